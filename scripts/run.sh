#!/usr/bin/env bash
# Installs what varok needs, builds it, and runs every walk of scripts/walk/ on a fresh home: first
# the first start in each language (the language sheet, the splash advertisement, the home tab, an
# article), then the walks through the other screens. The application runs in a window (a virtual
# one when there is no display) against the sample news server, which it starts itself on a free
# loopback port (or against $VAROK_SERVER).
#
# It prints one line a walk and a summary. Everything else stays in build/walk/: the pictures
# (NAME.png), the view dump taken after each (NAME.txt), and each walk's log (WALK.log: its
# commands as they ran, and what the application, the web engine and GStreamer said). The
# compiler's output is in build/release-build.log.
#
# With arguments, runs varok with them instead of the walks:
#   bash scripts/run.sh --script my.walk --home /tmp/varok-home --shots /tmp/shots --dumps
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

mkdir -p build
build_log=build/release-build.log
echo "Building varok (release build; the compiler's output goes to $build_log)"
if ! bash scripts/build.sh release >"$build_log" 2>&1; then
    tail -n 40 "$build_log" >&2
    echo "The build failed; its whole output is in $build_log" >&2
    exit 1
fi

varok=build/release/app/varok
if [ $# -gt 0 ]; then
    exec "$varok" "$@"
fi

shots=build/walk
rm -rf "$shots"
mkdir -p "$shots"
# The walks that publish a photo or save an avatar take one of a phone camera's size, and those
# that crop a panorama an 8000 x 1000 one, made here rather than kept in the repository.
mkdir -p build/walk-input
python3 scripts/make-phone-photo.py build/walk-input/phone-photo.jpg
python3 scripts/make-phone-photo.py build/walk-input/panorama.jpg 8000 1000
# The walks run in a window, so that the web engine draws the articles; without a display, in a
# virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    window_runner=(xvfb-run -a)
else
    window_runner=()
fi

# The first starts first, then the walks through the other screens.
walks=(scripts/walk/first-start-*.walk)
for walk in scripts/walk/*.walk; do
    case "$walk" in scripts/walk/first-start-*) ;; *) walks+=("$walk") ;; esac
done

echo "Running ${#walks[@]} walks"
failed=0
for walk in "${walks[@]}"; do
    name=$(basename "$walk" .walk)
    log="$shots/$name.log"
    home=$(mktemp -d)
    if "${window_runner[@]}" "$varok" --window --home "$home" --script "$walk" \
        --shots "$shots" >"$log" 2>&1; then
        pictures=$(grep -c '^saved .*\.png$' "$log" || true)
        printf '  ran     %-20s %s pictures\n' "$name" "$pictures"
    else
        failed=$((failed + 1))
        # The runner names the line that stopped the walk and why.
        reason=$(grep -m 1 "^$walk:[0-9]*: " "$log" || tail -n 1 "$log")
        printf '  STOPPED %-20s %s (see %s)\n' "$name" "$reason" "$log"
    fi
    rm -rf "$home"
done

echo "$((${#walks[@]} - failed)) of ${#walks[@]} walks ran to the end; pictures in $shots/"
[ "$failed" -eq 0 ]
