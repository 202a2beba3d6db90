#!/usr/bin/env bash
# Builds the run's tests with ThreadSanitizer (in build-tsan/, option QUINDRAL_TSAN) and runs
# them: the run without a window, the run against its chart, and the window's runs from the
# event loop. Any race reported fails the script. `scripts/tsan.sh TARGET...` builds and runs
# only those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TSAN_BUILD_DIR:-$root/build-tsan}
targets=(acquisition_tests acquisition_chart_tests shell_tests)
if [ $# -gt 0 ]; then targets=("$@"); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINDRAL_TSAN=ON -DQUINDRAL_BENCH=OFF \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
for t in "${targets[@]}"; do
  echo "== $t"
  "$build/$t" --gtest_brief=1
done
