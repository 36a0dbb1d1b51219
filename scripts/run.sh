#!/usr/bin/env bash
# Installs what varok needs, builds it and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release
exec build/release/app/varok "$@"
