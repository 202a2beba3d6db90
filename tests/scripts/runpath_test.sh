#!/usr/bin/env bash
# Every program and shared library in the build folder searches its own folder and no other:
# an empty entry would be the current folder, a path of this machine would not travel.
#   runpath_test.sh BUILD_DIR
set -euo pipefail
build=$1
checked=0
status=0
for f in "$build"/*; do
  [ -f "$f" ] && [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  dynamic=$(readelf -d "$f")
  runpath=$(sed -n 's/.*(RUNPATH) *Library runpath: \[\(.*\)\]$/\1/p' <<<"$dynamic")
  if grep -q '(RPATH)' <<<"$dynamic" || [ "$runpath" != '$ORIGIN' ]; then
    echo "$(basename "$f"): $(grep -E '\((RUN)?PATH\)' <<<"$dynamic" || echo 'no RUNPATH')"
    status=1
  fi
  checked=$((checked + 1))
done
[ -e "$build/quindral" ] || { echo "no quindral in $build"; exit 1; }
echo "$checked files checked"
exit $status
