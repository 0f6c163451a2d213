#!/usr/bin/env bash
# Builds verev and runs every test: native unit tests (ctest), a short run of
# every fuzz target, the platform server's tests, the artwork check, then the
# Win32 test runners and end-to-end tests under Wine, and the checks of the Wine
# harness itself. Ends with one line "N passed, M failed, K skipped" over all of
# them: a skipped test is one that checked nothing here.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
BUILD="${VEREV_BUILD_DIR:-$ROOT/build}"
JOBS="${VEREV_JOBS:-2}"

bash tools/setup.sh || { echo "setup failed"; exit 1; }

passed=0; failed=0; skipped=0
count() { passed=$((passed + $1)); failed=$((failed + $2)); skipped=$((skipped + ${3:-0})); }

echo "== native build and unit tests"
cmake -S . -B "$BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$BUILD/native" -j "$JOBS" || exit 1
# The platform server's tests run on their own below, where their skips are counted.
ctest_out=$(ctest --test-dir "$BUILD/native" --output-on-failure -E '^platform_server$' 2>&1); ctest_rc=$?
echo "$ctest_out" | tail -n 25
# Count test cases, not ctest entries: each ctest entry is one GoogleTest binary.
for t in "$BUILD"/native/test_*; do
  [ -x "$t" ] || continue
  line=$("$t" --gtest_brief=1 2>&1 | grep -E '^\[  (PASSED|FAILED|SKIPPED)  ?\]' || true)
  p=$(echo "$line" | sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p'); f=$(echo "$line" | sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p')
  s=$(echo "$line" | sed -n 's/^\[  SKIPPED \] \([0-9]*\) test.*/\1/p')
  count "${p:-0}" "${f:-0}" "${s:-0}"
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

echo "== platform server"
# unittest ends with "Ran N tests" and "OK", "OK (skipped=K)" or "FAILED (failures=F, errors=E, skipped=K)".
if (cd tools/platform_server && /usr/bin/python3 -B -m unittest test_server) >"$BUILD/server-test.log" 2>&1; then
  server_ok=1
else
  server_ok=0; cat "$BUILD/server-test.log"
fi
tail -n 3 "$BUILD/server-test.log"
n=$(grep -Eo '^Ran [0-9]+' "$BUILD/server-test.log" | grep -Eo '[0-9]+')
s=$(grep -Eo 'skipped=[0-9]+' "$BUILD/server-test.log" | grep -Eo '[0-9]+')
f=$(grep -Eo '(failures|errors)=[0-9]+' "$BUILD/server-test.log" | grep -Eo '[0-9]+' | awk '{ s += $1 } END { print s + 0 }')
[ "$server_ok" -eq 1 ] || [ "${f:-0}" -gt 0 ] || f=1  # ended badly without a count
count $(( ${n:-0} - ${s:-0} - ${f:-0} )) "${f:-0}" "${s:-0}"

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
  # Each runner's line: "=== NAME: N passed, M failed, K skipped".
  wine_skipped=$(sed -n 's/^=== .*: [0-9]* passed, [0-9]* failed, \([0-9]*\) skipped$/\1/p' "$wine_out" | awk '{ s += $1 } END { print s + 0 }')
  count "$(echo "$summary" | cut -d' ' -f1)" "$(echo "$summary" | cut -d' ' -f3)" "${wine_skipped:-0}"
else
  echo "the Wine test run printed no summary"; count 0 1
fi

echo "== the Wine harness"
harness_out="$BUILD/wine-harness.log"
bash tools/wine/test_harness.sh "$BUILD/win" 2>&1 | tee "$harness_out"
summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$harness_out" | tail -n 1)
if [ -n "$summary" ]; then
  count "$(echo "$summary" | cut -d' ' -f1)" "$(echo "$summary" | cut -d' ' -f3)"
else
  echo "the harness check printed no summary"; count 0 1
fi

echo
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
