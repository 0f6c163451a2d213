#!/bin/bash
# test_harness.sh BUILD-DIR: checks run_timeout.sh and run_e2e.sh themselves, with the
# programs of a cross build (echo_window.exe, verev_e2e.exe), and the run command's
# login-only run (tools/run.sh) when BUILD-DIR is the win folder of a build tree.
# Prints one line per check and ends with "N passed, M failed"; exit status 0 only when
# all passed.
set -u

if [ $# -ne 1 ] || [ ! -f "$1/echo_window.exe" ] || [ ! -f "$1/verev_e2e.exe" ]; then
  echo "usage: test_harness.sh BUILD-DIR (with echo_window.exe and verev_e2e.exe built)" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; verev_wine_stop' EXIT
# shellcheck source=env.sh
source "$here/env.sh"

passed=0
failed=0
check() {  # check NAME CONDITION-STATUS [DETAIL]
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok    $1"
  else
    failed=$((failed + 1))
    echo "FAIL  $1 ${3:-}"
  fi
}

# Echo windows of our prefix still alive, by PID.
echo_windows() {
  local p
  for p in $(pgrep -f 'echo_window\.exe'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
}

cd "$build" || exit 1
run_timeout=$here/run_timeout.sh

"$run_timeout" 20 wine echo_window.exe --exit 3 >/dev/null 2>&1
status=$?
check "run_timeout passes the exit status on" $((status != 3)) "(got $status)"

start=$SECONDS
"$run_timeout" 2 wine echo_window.exe --sleep 60000 >/dev/null 2>&1
status=$?
check "run_timeout ends a program at its limit with 124" $((status != 124 || SECONDS - start > 10)) \
  "(status $status after $((SECONDS - start)) s)"
check "  ... and leaves no process behind" $(( $(echo_windows | wc -l) != 0 ))

# The program started by cmd outlives cmd: only the clean-up after the run ends it.
"$run_timeout" 20 wine cmd /c start /b echo_window.exe --sleep 60000 >/dev/null 2>&1
left=$(echo_windows)
check "run_timeout ends what the program started" $(( $(wc -w <<<"$left") != 0 )) "(left: $left)"

# Its output must not hold a pipe open after it ends, even with Wine's services about.
out=$(timeout 30 "$run_timeout" 20 wine echo_window.exe --exit 0; echo "end $?")
check "run_timeout output can be read to its end" $(( $(grep -c '^end 0$' <<<"$out") != 1 ))

# vdrive.exe against an echo window: answers on stdout, status 0 / 1 (not found) / 2 (usage).
if [ -f vdrive.exe ]; then
  vd() { "$run_timeout" 20 wine vdrive.exe "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
  title="vdrive check $$"
  "$run_timeout" 60 wine echo_window.exe --title "$title" >/dev/null 2>&1 &
  echo_run=$!
  vd wait-window --title "$title" --timeout 10000 >/dev/null
  check "vdrive wait-window finds the window" $?
  vd click --title "$title" --caption "确定" >/dev/null
  # The click is posted: read the log until it shows (each read is a Wine start).
  for _ in $(seq 10); do
    log=$(vd text --title "$title" --id 1002)
    grep -qx 'click 1001' <<<"$log" && break
  done
  check "vdrive click and text" $(( $(grep -cx 'click 1001' <<<"$log") != 1 )) "(log: $log)"
  answer=$(vd copydata --title "$title" --text "abc" --tag 2)
  check "vdrive copydata prints the answer" $(( answer != 8 )) "(answer: $answer)"
  vd text --title "no such window $$" >/dev/null
  status=$?
  check "vdrive reports a missing window with 1" $(( status != 1 )) "(status $status)"
  vd keys Hyper+A >/dev/null
  status=$?
  check "vdrive reports a bad key with 2" $(( status != 2 )) "(status $status)"
  vd post --title "$title" --msg 0x112 --wparam 0xF060 --lparam 6173 >/dev/null &&
    vd wait-gone --title "$title" --timeout 5000 >/dev/null
  check "vdrive post closes the window" $?
  wait "$echo_run"
fi

# A fake build: a real runner (filtered by run_e2e's extra arguments) and a runner
# that never ends (echo_window.exe ignores the gtest switches and shows its window).
fake=$scratch/build
mkdir -p "$fake"
cp verev_e2e.exe echo_window.exe "$fake/"
out=$("$here/run_e2e.sh" "$fake" --gtest_filter='KeyChordTest.*:ControlLogTest.*' 2>&1)
status=$?
check "run_e2e sums a clean run" $(( status != 0 )) "(status $status)"
check "  ... into its closing line" $(( $(tail -n 1 <<<"$out" | grep -cx '2 passed, 0 failed') != 1 )) \
  "($(tail -n 1 <<<"$out"))"

out=$("$here/run_e2e.sh" "$fake" --gtest_also_run_disabled_tests \
       --gtest_filter='KeyChordTest.*:HarnessSelfCheck.*' 2>&1)
status=$?
check "run_e2e fails when tests fail" $(( status == 0 ))
check "  ... and counts each failed test" $(( $(tail -n 1 <<<"$out" | grep -cx '1 passed, 2 failed') != 1 )) \
  "($(tail -n 1 <<<"$out"))"

cp echo_window.exe "$fake/wintest_hangs.exe"
out=$(VEREV_E2E_TIMEOUT=3 "$here/run_e2e.sh" "$fake" --gtest_filter='KeyChordTest.*' 2>&1)
status=$?
check "run_e2e fails when a runner times out" $(( status == 0 ))
check "  ... and counts it as one failure" $(( $(tail -n 1 <<<"$out" | grep -cx '1 passed, 1 failed') != 1 )) \
  "($(tail -n 1 <<<"$out"))"

# The run command's login-only run (tools/run.sh), last: it ends the prefix's programs.
# It builds in the tree that holds BUILD-DIR as its "win" folder, so only such a tree.
if [ "$(basename "$build")" = win ] && [ -f "$build/CMakeCache.txt" ]; then
  shots=$scratch/shots
  picture=$shots/01-login-window.png
  out=$(VEREV_BUILD_DIR=$(dirname "$build") VEREV_DEMO_SHOTS=$shots VEREV_DEMO_SECONDS=0 \
        VEREV_DEMO_AUTOLOGIN=0 VEREV_WINE_DIR=$VEREV_WINE_DIR VEREV_DISPLAY=$VEREV_DISPLAY \
        timeout 120 bash "$here/../run.sh" 2>&1)
  status=$?
  check "run.sh shows the login window and ends it" \
    $(( status != 0 || $(grep -c 'verev ended$' <<<"$out") != 1 )) "(status $status: $(tail -n 3 <<<"$out"))"
  check "  ... and prints where its picture is" $(( $(grep -cF "$picture" <<<"$out") != 1 ))
  # An unpainted screen is one colour; the window over the desktop is not.
  spread=$(convert "$picture" -format '%[fx:standard_deviation]' info: 2>/dev/null || echo 0)
  check "  ... a picture with something drawn in it" \
    "$(awk -v s="$spread" 'BEGIN { print (s > 0.05) ? 0 : 1 }')" "(spread $spread)"
else
  echo "skip  run.sh (BUILD-DIR is not the win folder of a configured build tree)"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
