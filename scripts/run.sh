#!/usr/bin/env bash
# Installs what varok needs, builds it, and runs every walk of scripts/walk/ on a fresh home: first
# the first start in each language (the language sheet, the splash advertisement, the home tab, an
# article), then the walks through the other screens. It prints each walk's commands and screen
# dumps and leaves the pictures in build/walk/. The application runs in a window (a virtual one
# when there is no display) against the sample news server, which it starts itself on a free
# loopback port (or against $VAROK_SERVER).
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
# The walks that publish a photo or save an avatar take one of a phone camera's size, made here
# rather than kept in the repository.
mkdir -p build/walk-input
python3 scripts/make-phone-photo.py build/walk-input/phone-photo.jpg
# The walks run in a window, so that the web engine draws the articles; without a display, in a
# virtual one.
window=(--window)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    window_runner=(xvfb-run -a)
else
    window_runner=()
fi
failed=()
# The first starts first, then the walks through the other screens.
for walk in scripts/walk/first-start-*.walk $(ls scripts/walk/*.walk | grep -v /first-start-); do
    home=$(mktemp -d)
    echo "== $walk (home $home)"
    if ! "${window_runner[@]}" "$varok" "${window[@]}" --home "$home" --script "$walk" \
        --shots "$shots"; then
        failed+=("$walk")
    fi
    rm -rf "$home"
done

echo "== Pictures in $shots/:"
ls "$shots"
if [ ${#failed[@]} -gt 0 ]; then
    echo "These walks stopped early: ${failed[*]}" >&2
    exit 1
fi
