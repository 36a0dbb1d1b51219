#!/usr/bin/env bash
# Installs what varok needs, builds it, starts the sample news server on loopback and starts the
# application against it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release

port=${VAROK_PORT:-8087}
build/release/app/newsserver/varok-news-server "$port" resources/newsserver &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
export VAROK_SERVER="http://127.0.0.1:$port"
build/release/app/varok "$@"
