#!/bin/bash
# run_timeout.sh N CMD...   e.g.  tools/wine/run_timeout.sh 120 wine build/x/verev_e2e.exe
#
# Runs CMD for at most N seconds (TERM, then KILL 5 s later) and afterwards ends every
# Windows process that CMD left behind. `timeout` alone is not enough: each Windows
# process is a separate Linux process that is not a child of CMD, so a verev.exe started
# by a test would live on. CMD runs with a variable VEREV_RUN_ID unique to this run,
# which every process it starts inherits (Wine passes the environment on), so we end,
# by PID, exactly the processes of this run: not those of another run_timeout.sh beside
# it (a script may run a program in the background and drive it with vdrive.exe).
# Wine's own services, which a first program starts and which stay for the session,
# are left to `verev_wine_stop`.
#
# CMD's output is collected in a file and printed when it ends: Wine's services inherit
# the standard handles of the program that started them, so a pipe would stay open (and
# `$(...)` or `| tail` would wait) for as long as they live.
#
# Exit status: CMD's, or 124 when it was timed out. Requires a sourced tools/wine/env.sh.
set -u

if [ $# -lt 2 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: run_timeout.sh SECONDS COMMAND [ARGS...]" >&2
  exit 2
fi
: "${WINEPREFIX:?source tools/wine/env.sh first}"
limit=$1
shift

# Wine's session services: started once per wineserver, shared by every later program.
is_wine_service() {
  case "$1" in
    *'\services.exe'*|*'\winedevice.exe'*|*'\plugplay.exe'*|*'\svchost.exe'*|\
    *'\rpcss.exe'*|*'\explorer.exe /desktop'*) return 0 ;;
  esac
  return 1
}

# PIDs of the Windows programs of this run still alive, one per line.
run_programs() {
  local dir exe cmd
  for dir in /proc/[0-9]*; do
    exe=$(readlink "$dir/exe" 2>/dev/null) || continue
    case "${exe##*/}" in wineserver*) continue ;; wine*) ;; *) continue ;; esac
    tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "VEREV_RUN_ID=$VEREV_RUN_ID" || continue
    cmd=$(tr '\0' ' ' 2>/dev/null <"$dir/cmdline")
    is_wine_service "$cmd" && continue
    echo "${dir#/proc/}"
  done
}

export VEREV_RUN_ID="run-$$-$RANDOM-$(date +%s%N)"
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# In the background, so that an interrupt of this script (Ctrl-C, TERM from an outer
# time limit) is handled at once and still ends with the clean-up below.
timeout -k 5 "$limit" "$@" >"$output" 2>&1 </dev/null &
child=$!
interrupted=
trap 'interrupted=1; kill -TERM "$child" 2>/dev/null' INT TERM
wait "$child"
status=$?
if [ -n "$interrupted" ]; then
  wait "$child"
  status=130
fi
trap - INT TERM
cat "$output"
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "run_timeout: '$*' did not end within $limit s" >&2
  status=124
elif [ -n "$interrupted" ]; then
  echo "run_timeout: interrupted: '$*'" >&2
fi

leftovers=$(run_programs)
if [ -n "$leftovers" ]; then
  # shellcheck disable=SC2086  # one PID per word
  echo "run_timeout: ending left-over processes:" $leftovers >&2
  kill -TERM $leftovers 2>/dev/null
  for _ in $(seq 20); do
    alive=$(for p in $leftovers; do [ -d "/proc/$p" ] && echo "$p"; done)
    [ -z "$alive" ] && break
    sleep 0.1
  done
  [ -n "$alive" ] && kill -KILL $alive 2>/dev/null
fi
exit "$status"
