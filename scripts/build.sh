#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   scripts/build.sh release   -> build/release   (optimised, with benchmarks)
#   scripts/build.sh debug     -> build/debug
#   scripts/build.sh asan      -> build/asan      (AddressSanitizer + UndefinedBehaviorSanitizer)
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
  # Line tables only (-g1) in the optimised and sanitizer flavours: enough for stack traces,
  # profiles and sanitizer reports, and a fifth less compile time than full debug information.
  release) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  debug)   args=(-DCMAKE_BUILD_TYPE=Debug) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVAROK_SANITIZE=ON -DVAROK_BENCH=OFF) ;;
  *) echo "usage: $0 [release|debug|asan]" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "build/$flavour" --parallel "$(nproc)"
