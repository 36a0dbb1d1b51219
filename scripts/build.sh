#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   scripts/build.sh release   -> build/release   (optimised, with benchmarks)
#   scripts/build.sh debug     -> build/debug
#   scripts/build.sh asan      -> build/asan      (AddressSanitizer + UndefinedBehaviorSanitizer,
#                                                  with clang, and the fuzz targets)
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
  # Line tables only (-g1) in the optimised and sanitizer flavours: enough for stack traces,
  # profiles and sanitizer reports, and a fifth less compile time than full debug information.
  release) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  debug)   args=(-DCMAKE_BUILD_TYPE=Debug) ;;
  # clang, so that the code keeps building with the compiler the fuzz targets need, and they are
  # built and run (briefly, as tests) with everything else.
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVAROK_SANITIZE=ON -DVAROK_BENCH=OFF
                 -DVAROK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: $0 [release|debug|asan]" >&2; exit 2 ;;
esac

# A folder configured for another compiler is configured anew rather than switched over.
cache="build/$flavour/CMakeCache.txt"
for arg in "${args[@]}"; do
  if [[ $arg == -DCMAKE_CXX_COMPILER=* && -f $cache ]] &&
     ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=.*${arg#-DCMAKE_CXX_COMPILER=}" "$cache"; then
    rm -rf "$cache" "build/$flavour/CMakeFiles"
  fi
done
# A compiler cache, where there is one, makes a second build of the same sources (another clone,
# the other flavour's unchanged files) a matter of minutes.
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
fi
cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "build/$flavour" --parallel "$(nproc)"
