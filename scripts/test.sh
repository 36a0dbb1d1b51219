#!/usr/bin/env bash
# Installs what varok needs, then builds and runs every test twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build with clang, which also builds the fuzz
# targets and runs each over its seed corpus for a few seconds. The benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
# The sanitizer flavour's programs carry their sanitizers' settings and suppressions themselves
# (tests/SanitizerDefaults.cpp): nothing to set here.

for flavour in release asan; do
  echo "== $flavour build"
  bash scripts/build.sh "$flavour"
  echo "== $flavour tests"
  # A test that fails is run once more: real playback through GStreamer has been seen to stall
  # once in a whole-program run on a loaded machine (not reproduced since); a second failure
  # still fails the run.
  ctest --test-dir "build/$flavour" --output-on-failure --parallel "$jobs" --timeout 300 \
    --repeat until-pass:2
done

# The article walks in a window under the sanitizers: the web engine's script contexts come and go
# there as a person's would, which the tests' short-lived pages do not show.
echo "== asan article walks"
for walk in scripts/walk/article-*.walk; do
  home=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1280x1024x24" build/asan/app/varok --window --home "$home" \
    --script "$walk" --shots "$home/shots" >"$home/walk.log" 2>&1 || {
      tail -n 40 "$home/walk.log" >&2
      echo "$walk failed under the sanitizers" >&2
      exit 1
    }
  rm -rf "$home"
  echo "$walk: clean"
done
