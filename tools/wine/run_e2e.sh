#!/bin/bash
# run_e2e.sh BUILD-DIR [GTEST-ARGS...]
#
# Runs every Wine test runner of a cross build, one at a time: each wintest_*.exe, then
# verev_e2e.exe, each under run_timeout.sh with --gtest_brief=1 (plus GTEST-ARGS, e.g.
# --gtest_filter=...). Builds nothing. Around the run it starts the local platform
# server on 127.0.0.1 (port $VEREV_SERVER_PORT, or a free one, exported to the tests as
# VEREV_SERVER_PORT) and stops it by PID at the end, as it does the Wine prefix; and it
# puts a fake xdg-open first in PATH that appends each address it is given, one per
# line, to the file named by VEREV_XDG_LOG.
#
# Ends with one line "N passed, M failed" (GoogleTest tests summed over the runners; a
# runner that crashes, times out or ends badly without a failed test counts as one
# failure). Exit status 0 only when nothing failed and at least one runner ran.
#
# Environment: VEREV_WINE_DIR and VEREV_DISPLAY as for env.sh; VEREV_E2E_TIMEOUT, the
# limit per runner in seconds (default 600).
set -u

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: run_e2e.sh BUILD-DIR [GTEST-ARGS...]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
shift
limit=${VEREV_E2E_TIMEOUT:-600}

server_pid=
scratch=$(mktemp -d)
server_out=$scratch/server.out
runner_out=$scratch/runner.out
finish() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$scratch"
  declare -F verev_wine_stop >/dev/null && verev_wine_stop
}
trap finish EXIT
trap 'exit 130' INT TERM  # the clean-up above runs on an interrupt too

start_server() {
  local script=$repo/tools/platform_server/server.py
  if [ ! -f "$script" ]; then
    echo "run_e2e: warning: $script is missing; running without the platform server" >&2
    return
  fi
  /usr/bin/python3 "$script" --port "${VEREV_SERVER_PORT:-0}" >"$server_out" 2>&1 &
  server_pid=$!
  local line=
  for _ in $(seq 100); do
    line=$(grep -m1 '^listening on ' "$server_out")
    [ -n "$line" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$line" ]; then
    echo "run_e2e: the platform server did not start:" >&2
    cat "$server_out" >&2
    exit 1
  fi
  export VEREV_SERVER_PORT=${line##*:}
  echo "run_e2e: platform server on 127.0.0.1:$VEREV_SERVER_PORT (pid $server_pid)"
}

# The number in the last summary line of stdin that matches the sed pattern; 0 if none.
summary_count() {
  local n
  n=$(sed -n "s/^$1.*/\\1/p" | tail -n 1)
  echo "${n:-0}"
}

# Wine hands every ShellExecuteW("open", address) to xdg-open: a fake one first in PATH
# records the addresses instead of opening a browser (and never reaches a public host).
fake_browser() {
  local bin=$scratch/bin
  mkdir -p "$bin"
  export VEREV_XDG_LOG=$scratch/xdg-open.log
  : >"$VEREV_XDG_LOG"
  cat >"$bin/xdg-open" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$*" >>"$VEREV_XDG_LOG"
SCRIPT
  chmod +x "$bin/xdg-open"
  export PATH="$bin:$PATH"
}

start_server
fake_browser
# shellcheck source=env.sh
source "$here/env.sh"

passed=0
failed=0
runners=0
shopt -s nullglob
for exe in "$build"/wintest_*.exe "$build"/verev_e2e.exe; do
  [ -f "$exe" ] || continue
  name=$(basename "$exe")
  runners=$((runners + 1))
  echo "=== $name"
  (cd "$build" && "$here/run_timeout.sh" "$limit" wine "./$name" --gtest_brief=1 "$@") \
    >"$runner_out" 2>&1
  status=$?
  output=$(tr -d '\r' <"$runner_out")
  printf '%s\n' "$output"
  # --gtest_brief leaves out the list of failed tests: failed = ran - passed - skipped.
  ran=$(summary_count '\[==========\] \([0-9][0-9]*\) tests\{0,1\} from .* ran\.' <<<"$output")
  ok=$(summary_count '\[  PASSED  \] \([0-9][0-9]*\) tests\{0,1\}\.' <<<"$output")
  skipped=$(summary_count '\[  SKIPPED \] \([0-9][0-9]*\) tests\{0,1\}' <<<"$output")
  bad=$((ran - ok - skipped))
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then
    echo "run_e2e: $name ended with status $status without a failed test: counted as one failure"
    bad=1
  fi
  echo "=== $name: $ok passed, $bad failed, $skipped skipped"
  passed=$((passed + ok))
  failed=$((failed + bad))
done

if [ "$runners" -eq 0 ]; then
  echo "run_e2e: no wintest_*.exe or verev_e2e.exe in $build" >&2
  failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
