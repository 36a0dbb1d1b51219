#!/usr/bin/env bash
# Installs what varok needs, builds it, and walks the application through a first start in each
# language on a fresh home (scripts/walk/): the language sheet, the splash advertisement, the
# home tab, an article. It prints each walk's commands and screen dumps and leaves the pictures
# in build/walk/. The application runs headless against the sample news server, which it starts
# itself on a free loopback port (or against $VAROK_SERVER).
#
# With arguments, runs varok with them instead of the walks:
#   bash scripts/run.sh --script my.walk --home /tmp/varok-home --shots /tmp/shots
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release

varok=build/release/app/varok
if [ $# -gt 0 ]; then
    exec "$varok" "$@"
fi

shots=build/walk
rm -rf "$shots"
mkdir -p "$shots"
failed=()
for language in ug zh; do
    home=$(mktemp -d)
    echo "== First start in $language (home $home)"
    if ! "$varok" --home "$home" --script "scripts/walk/first-start-$language.walk" \
        --shots "$shots"; then
        failed+=("$language")
    fi
    rm -rf "$home"
done

echo "== Pictures in $shots/:"
ls "$shots"
if [ ${#failed[@]} -gt 0 ]; then
    echo "The walk stopped early in: ${failed[*]}" >&2
    exit 1
fi
