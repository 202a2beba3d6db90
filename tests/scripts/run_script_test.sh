#!/usr/bin/env bash
# scripts/run.sh on a set-up build folder: it runs no cmake configure, and what it builds
# (every input of the targets it asks for) holds nothing of the tests or the benchmarks.
# The program it starts ends at once here: it is given a display platform that does not exist.
#   run_script_test.sh RUN_SCRIPT BUILD_DIR
set -euo pipefail
run=$1
build=$(cd "$2" && pwd)
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
real_cmake=$(command -v cmake)
cat >"$stubs/cmake" <<STUB
#!/bin/sh
echo "\$*" >>"$stubs/calls"
exec "$real_cmake" "\$@"
STUB
chmod +x "$stubs/cmake"

for call in 1 2; do
  PATH="$stubs:$PATH" BUILD_DIR="$build" QT_QPA_PLATFORM=no-such-platform "$run" >"$stubs/out" 2>&1 || true
  if ! grep -q 'no-such-platform' "$stubs/out"; then
    echo "call $call of run.sh did not start the program:"
    cat "$stubs/out"
    exit 1
  fi
done

if grep -v -- '--build' "$stubs/calls"; then
  echo "run.sh configured a set-up build folder (calls above)"
  exit 1
fi
targets=$(sed -n 's/.*--target //p' "$stubs/calls" | sort -u)
[ "$(echo "$targets" | wc -l)" -eq 1 ] || { echo "the two calls built different targets: $targets"; exit 1; }
for t in $targets; do
  ninja -C "$build" -t query "$t" >/dev/null || { echo "run.sh builds $t, which the build does not know"; exit 1; }
done
echo "run.sh builds: $targets"
# shellcheck disable=SC2086
inputs=$(ninja -C "$build" -t inputs $targets)
for t in quindral QuindralUSB; do
  echo "$targets" | grep -qw "$t" || { echo "run.sh does not build $t"; exit 1; }
done
if [ -e "$build/libQuindralSigrok.so" ] && ! echo "$inputs" | grep -qx 'libQuindralSigrok.so'; then
  echo "run.sh does not build the board library's libsigrok module"
  exit 1
fi
if echo "$inputs" | grep -E '(^|/)(tests|bench|fuzz)/|gtest|benchmark'; then
  echo "run.sh builds the inputs above, which belong to the tests or the benchmarks"
  exit 1
fi
