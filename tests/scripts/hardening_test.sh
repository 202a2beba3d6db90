#!/usr/bin/env bash
# Debian's hardening in the build folder: every compile of ours with the stack protector, the
# stack clash probes and (in a full build) _FORTIFY_SOURCE=2; every program and shared library
# with read-only relocations bound at once, every program position independent; the program
# and the board library pass hardening-check in full (its control flow check aside: Debian's
# own packages do not enable it). Stack protection and fortified calls can only be seen in a
# file whose code needs them, so the other files are checked through their compiles.
#   hardening_test.sh BUILD_DIR full|sanitized
set -euo pipefail
build=$1
mode=$2
status=0
command -v hardening-check >/dev/null || { echo "hardening-check (devscripts) is not installed: scripts/setup.sh"; exit 1; }

wanted=(-fstack-protector-strong -fstack-clash-protection)
[ "$mode" = full ] && wanted+=(-D_FORTIFY_SOURCE=2)
compiles=$(python3 -c 'import json,sys
for c in json.load(open(sys.argv[1])): print(c["command"])' "$build/compile_commands.json")
[ -n "$compiles" ] || { echo "no compile in $build/compile_commands.json"; exit 1; }
for flag in "${wanted[@]}"; do
  missing=$(grep -cv -- " $flag" <<<"$compiles" || true)
  if [ "$missing" -ne 0 ]; then
    echo "$missing compiles lack $flag, such as:"
    grep -v -- " $flag" <<<"$compiles" | head -n 2
    status=1
  fi
done

checked=0
for f in "$build"/*; do
  [ -f "$f" ] && [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  name=$(basename "$f")
  options=(--nocfprotection)
  case "$name" in
  quindral | libQuindralUSB.so) [ "$mode" = full ] || options+=(--nofortify --nostackprotector) ;;
  *) options+=(--nofortify --nostackprotector) ;;
  esac
  if ! report=$(hardening-check "${options[@]}" "$f" 2>&1); then
    echo "$report"
    status=1
  fi
  checked=$((checked + 1))
done
[ -e "$build/quindral" ] || { echo "no quindral in $build"; exit 1; }
echo "$checked files checked"
exit $status
