#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each for the given number of seconds.
#   tools/fuzz.sh [seconds per target, default 60] [target ...]
# Targets: bookstructure replies form farsi. Corpora grow in <build>/fuzz/corpus/<target>; a crash
# leaves its input in <build>/fuzz/ and ends the script with an error.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${DORVI_BUILD_DIR:-$ROOT/build}"
SECONDS_EACH="${1:-60}"
shift || true
TARGETS="${*:-bookstructure replies form farsi}"

"$ROOT/tools/deps.sh" --fuzz
# The fuzz build shares the main build's generated settings header.
if [ ! -f "$BUILD/generated/BuildConfig.h" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G "Unix Makefiles" ${DORVI_CMAKE_ARGS:-} >/dev/null
fi
FUZZ="$BUILD/fuzz"
if [ ! -f "$FUZZ/CMakeCache.txt" ]; then
  cmake -S "$ROOT/fuzz" -B "$FUZZ" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ \
    -DDORVI_GENERATED="$BUILD/generated" ${DORVI_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$FUZZ" -j"$(nproc)" >/dev/null

export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for t in $TARGETS; do
  corpus="$FUZZ/corpus/$t"
  mkdir -p "$corpus"
  seeds=("$ROOT/fuzz/seeds/$t")
  if [ "$t" = bookstructure ]; then seeds+=("$ROOT/assets/xml_v5"); fi
  log="$FUZZ/fuzz_$t.log"
  status=0
  (cd "$FUZZ" && "./fuzz_$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=4096 -max_len=65536 \
     -print_final_stats=1 "$corpus" "${seeds[@]}") >"$log" 2>&1 || status=$?
  runs=$(grep -m1 "^stat::number_of_executed_units" "$log" | awk '{print $2}')
  echo "fuzz_$t: ${SECONDS_EACH} s, ${runs:-0} inputs, $(ls "$corpus" | wc -l) in the corpus, exit $status"
  if [ "$status" -ne 0 ]; then
    grep -E "^(==|SUMMARY|.*runtime error|artifact_prefix|Test unit written)" "$log" | head -20
    failed=1
  fi
done
exit "$failed"
