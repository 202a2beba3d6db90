#!/usr/bin/env bash
# Gathers the texts marked for translation from every room into translations/*.ts; new ones
# come in unfinished, for Qt Linguist (`linguist translations/quindral_fr.ts`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --target update_translations
