#!/usr/bin/env bash
# Sets everything up, builds the program alone (with its board library and the board's
# libsigrok module) and starts it on the simulated board; arguments go to the program (a run
# file to open). The tests and benchmarks are built by scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
# Configured once: afterwards the build's own rule runs cmake again when a CMakeLists.txt changes.
if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
fi
# The board library brings its module with it, where libsigrok was found.
cmake --build "$build" --parallel "$(nproc)" --target quindral QuindralUSB
exec "$build/quindral" "$@"
