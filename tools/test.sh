#!/usr/bin/env bash
# Builds verev and runs every test: native unit tests (ctest), a short run of
# every fuzz target, the artwork check, then the Win32 test runners and
# end-to-end tests under Wine.
# Ends with one line "N passed, M failed" over all of them.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
BUILD="${VEREV_BUILD_DIR:-$ROOT/build}"
JOBS="${VEREV_JOBS:-2}"

bash tools/setup.sh || { echo "setup failed"; exit 1; }

passed=0; failed=0
count() { passed=$((passed + $1)); failed=$((failed + $2)); }

echo "== native build and unit tests"
cmake -S . -B "$BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$BUILD/native" -j "$JOBS" || exit 1
ctest_out=$(ctest --test-dir "$BUILD/native" --output-on-failure 2>&1); ctest_rc=$?
echo "$ctest_out" | tail -n 25
# Count test cases, not ctest entries: each ctest entry is one GoogleTest binary.
for t in "$BUILD"/native/test_*; do
  [ -x "$t" ] || continue
  line=$("$t" --gtest_brief=1 2>&1 | grep -E '^\[  (PASSED|FAILED)  \]' || true)
  p=$(echo "$line" | sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p'); f=$(echo "$line" | sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p')
  count "${p:-0}" "${f:-0}"
done
[ $ctest_rc -ne 0 ] && count 0 1

# Each fuzz target counts as one test: it passes when a short run from its
# seeds finds nothing. tools/fuzz.sh runs them long.
echo "== fuzz targets, ${VEREV_FUZZ_SECONDS:-3} s each from their seed corpora (tools/fuzz.sh)"
fuzz_out=$(bash tools/fuzz.sh --seconds "${VEREV_FUZZ_SECONDS:-3}" 2>&1)
echo "$fuzz_out" | grep -v -E '^[0-9]+ passed, [0-9]+ failed$'
fuzz_summary=$(echo "$fuzz_out" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n 1)
if [ -n "$fuzz_summary" ]; then
  count "$(echo "$fuzz_summary" | cut -d' ' -f1)" "$(echo "$fuzz_summary" | cut -d' ' -f3)"
else
  echo "the fuzz run printed no summary"; count 0 1
fi

echo "== skin artwork"
if /usr/bin/python3 -m unittest tools/art/test_make_skins.py >"$BUILD/art-test.log" 2>&1; then
  n=$(grep -Eo 'Ran [0-9]+' "$BUILD/art-test.log" | grep -Eo '[0-9]+'); count "${n:-0}" 0
else
  cat "$BUILD/art-test.log"; count 0 1
fi

echo "== Win32 build"
cmake -S . -B "$BUILD/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DVEREV_TEST_HOOKS=ON >/dev/null || exit 1
cmake --build "$BUILD/win" -j "$JOBS" || exit 1
if bash tools/check_exe.sh "$BUILD/win/verev.exe"; then count 1 0; else count 0 1; fi

echo "== Win32 tests under Wine"
wine_out="$BUILD/wine-tests.log"
bash tools/wine/run_e2e.sh "$BUILD/win" 2>&1 | tee "$wine_out"
summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$wine_out" | tail -n 1)
if [ -n "$summary" ]; then
  count "$(echo "$summary" | cut -d' ' -f1)" "$(echo "$summary" | cut -d' ' -f3)"
else
  echo "the Wine test run printed no summary"; count 0 1
fi

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
