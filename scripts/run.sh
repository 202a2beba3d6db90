#!/usr/bin/env bash
# Sets everything up, builds, and starts the program on the simulated board.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/quindral"
