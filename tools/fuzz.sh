#!/usr/bin/env bash
# Builds the libFuzzer targets (src/<folder>/<name>_fuzz.cpp; clang with ASan and
# UBSan) and runs each one from its kept seed corpus (tests/fuzz/<name>/).
#
#   bash tools/fuzz.sh                     every target for 10 million executions
#   bash tools/fuzz.sh --runs N [NAME...]  N executions each, only the named targets
#   bash tools/fuzz.sh --seconds S         S seconds each (the test command uses 3)
#   (--runs and --seconds together: whichever comes first)
#
# The seeds are only read; what the fuzzer learns goes to build/fuzz/corpus/<name>.
# A finding stops its target and is saved as build/fuzz/findings/<name>-crash-*
# (replay it with build/fuzz/fuzz_<name> FILE). Prints one line per target with
# its executions, then "N passed, M failed" (a target passes when it ran with no
# finding).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
BUILD="${VEREV_BUILD_DIR:-$ROOT/build}/fuzz"
JOBS="${VEREV_JOBS:-2}"

limit=()
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) limit+=(-runs="$2"); shift 2 ;;
    --seconds) limit+=(-max_total_time="$2"); shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#limit[@]} -eq 0 ] && limit=(-runs=10000000)
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/*/; do targets+=("$(basename "$d")"); done
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVEREV_FUZZ=ON >/dev/null || exit 1
cmake --build "$BUILD" -j "$JOBS" || exit 1

passed=0; failed=0
mkdir -p "$BUILD/findings"
for t in "${targets[@]}"; do
  exe="$BUILD/fuzz_$t"
  if [ ! -x "$exe" ] || [ ! -d "tests/fuzz/$t" ]; then
    echo "fuzz $t: no such target or no seeds"; failed=$((failed + 1)); continue
  fi
  corpus="$BUILD/corpus/$t"; log="$BUILD/fuzz_$t.log"
  mkdir -p "$corpus"
  # Texts take a byte a unit at most; 1 KiB passes every field limit. The tab
  # model's events take one to three bytes: 256 bytes make a long story.
  maxlen=1024; [ "$t" = tab_model ] && maxlen=256
  "$exe" "${limit[@]}" -max_len=$maxlen -print_final_stats=1 -artifact_prefix="$BUILD/findings/$t-" \
    "$corpus" "tests/fuzz/$t" >"$log" 2>&1
  rc=$?
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -n 1)
  secs=$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | grep -Eo '[0-9]+ second' | grep -Eo '[0-9]+' | tail -n 1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} executions in ${secs:-?} s, no finding"; passed=$((passed + 1))
  else
    echo "fuzz $t: FINDING after ${runs:-?} executions (exit $rc), see $log"
    grep -E 'broken rule|ERROR:|runtime error' "$log" | head -n 3
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
