#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs each
# reader in turn, one job at a time and at the lowest priority.
#   scripts/fuzz.sh [seconds per target] [target ...]
# Targets: calibration text_to_float number_format bmp run_file journal open run_records analysis formula (default: all).
# The corpora grow in build-fuzz/corpus/<target>, seeded by the program's own writers; crashes land
# in build-fuzz/crashes/<target>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(calibration text_to_float number_format bmp run_file journal open run_records analysis formula)

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUINDRAL_FUZZ=ON -DQUINDRAL_TESTS=OFF -DQUINDRAL_BENCH=OFF ${FUZZ_CMAKE_ARGS:-}
cmake --build "$build" --target fuzzers --parallel "$(nproc)"
"$build/fuzz_seeds" "$build/seeds"

# The largest single allocation a reader may make, in MB. The BMP reader's picture is bounded
# by its file: at most 255 pixels for every two bytes of run-length data, 33 MB of 32-bit
# pixels from the longest input. The other readers never allocate beyond their input; the
# open target's chart and CSV stay within a few times its input.
limit_for() { case $1 in bmp) echo 40 ;; *) echo 16 ;; esac; }
# Input length: a small picture with a palette, a few thousand calibration values.
max_len_for() { case $1 in bmp) echo 65536 ;; calibration | run_file | journal | open) echo 16384 ;; *) echo 4096 ;; esac; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}
export QT_QPA_PLATFORM=offscreen
# Each input goes through a scratch file: in memory it is sixty times faster than on disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes" "$build/seeds/$t"
  echo "== fuzz_$t for ${seconds}s"
  rc=0
  nice -n 19 "$build/fuzz_$t" "$corpus" "$build/seeds/$t" -max_total_time="$seconds" \
    -malloc_limit_mb="$(limit_for "$t")" -rss_limit_mb=1024 -max_len="$(max_len_for "$t")" \
    -artifact_prefix="$crashes/" -print_final_stats=1 >"$build/fuzz_$t.log" 2>&1 || rc=$?
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|ERROR|SUMMARY' \
    "$build/fuzz_$t.log" | tail -n 12 || true
  if [ $rc -ne 0 ]; then
    echo "fuzz_$t found a fault: see $build/fuzz_$t.log and $crashes"
    status=1
  fi
done
exit $status
