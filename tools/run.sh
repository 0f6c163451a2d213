#!/usr/bin/env bash
# Builds verev and runs it under Wine against the local platform server, in a Wine
# virtual desktop, saving a screenshot of each step into build/demo-screenshots/.
#
# verev is installed into the Wine prefix's machine-wide application data folder, as
# the player's installed copy, with a platform.ini that points it at the local server,
# and started there. It runs on $DISPLAY when there is one, else on a virtual X server.
#
#   bash tools/run.sh                          the login window (01-login-window.png)
#   VEREV_DEMO_AUTOLOGIN=1 bash tools/run.sh   then the demo login: a sample account
#       logs in (02-hall-one-tab), the hall opens the notice (03-notice), and two more
#       accounts log in through the hall's add-account link (04-add-account), one game
#       process each, as three tabs of the hall (05-hall-three-tabs)
#
# Wine here has no HTML engine: the login page and the game pages stay empty. The demo
# login therefore gives each new game process a "loadgame" command address as its
# login page (platform.ini LoginPage, rewritten before each account), tells each game
# frame that its page loaded (the test build's seam), and, for the pictures, lifts each
# frame out of the hall to where it was, since Wine does not draw a window of one
# process inside a window of another (tools/wine/driver: FloatOutOfParent).
#
# VEREV_DEMO_SECONDS (default 5): how long verev stays up after the last picture.
# VEREV_DEMO_SHOTS: where the pictures go. Everything started here is ended at the end:
# verev and Wine's programs (the prefix's wineserver), the virtual X server, the server.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
BUILD="${VEREV_BUILD_DIR:-$ROOT/build}"
SECONDS_AFTER="${VEREV_DEMO_SECONDS:-5}"
SHOTS="${VEREV_DEMO_SHOTS:-$BUILD/demo-screenshots}"
AUTOLOGIN="${VEREV_DEMO_AUTOLOGIN:-0}"
DESKTOP=verev
DESKTOP_SIZE=1280x800
CAPTION="Vintro - Caldrevan"                  # the login window's and the hall's
ADD_ACCOUNT_CAPTION="登录其他账号"              # the hall's add-account question
PAGE_LOADED_TAG=0x5EA10AD                     # game/game_test_seam.h kCopyDataPageLoaded

bash tools/setup.sh || exit 1
cmake -S . -B "$BUILD/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DVEREV_TEST_HOOKS=ON >/dev/null || exit 1
cmake --build "$BUILD/win" --target verev vdrive || exit 1

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  VEREV_DISPLAY="${DISPLAY#:}"
fi
export VEREV_WINE_DIR="${VEREV_WINE_DIR:-/tmp/verev-demo-wine}" VEREV_DISPLAY="${VEREV_DISPLAY:-77}"

# A free port unless one is asked for: another run or a test may hold the usual one.
/usr/bin/python3 tools/platform_server/server.py --port "${VEREV_SERVER_PORT:-0}" \
  --exe "$BUILD/win/verev.exe" >"$BUILD/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 50); do grep -q listening "$BUILD/server.log" && break; sleep 0.1; done
host=$(sed -n 's/^listening on \(http:[^ ]*\)$/\1/p' "$BUILD/server.log")
[ -n "$host" ] || { cat "$BUILD/server.log"; kill "$SERVER_PID"; exit 1; }

# shellcheck source=wine/env.sh
source tools/wine/env.sh
cleanup() {
  # Only this run puts the prefix's programs into the virtual desktop.
  wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
  verev_wine_stop
  kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Every program of the prefix, verev and the driver alike, in one virtual desktop: no
# window of Wine's own (its system tray) lies over verev, and the driver sees verev's.
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$DESKTOP" /t REG_SZ /d "$DESKTOP_SIZE" /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d "$DESKTOP" /f >/dev/null 2>&1
# A desktop colour rather than black, which only a virtual desktop shows, so it stays.
wine reg add 'HKCU\Control Panel\Colors' /v Background /t REG_SZ /d '58 110 165' /f >/dev/null 2>&1

INSTALL="$WINEPREFIX/drive_c/ProgramData/Vintro/GameLogin"
mkdir -p "$INSTALL" "$SHOTS"
rm -f "$SHOTS"/*.png
cp "$BUILD/win/verev.exe" "$INSTALL/verev.exe"
game_page="$host/games/ef/play.htm"

# The local server everywhere; with a login page, the demo login's settings too.
write_platform_ini() {  # [LOGIN-PAGE]
  printf '[Platform]\r\nStatHost=%s\r\nUpdateHost=%s\r\nWebHost=%s\r\nCallbackHost=%s\r\nQQHost=%s\r\nParvexHome=%s/\r\n' \
    "$host" "$host" "$host" "$host" "$host" "$host" >"$INSTALL/platform.ini.new"
  if [ -n "${1:-}" ]; then
    # The notice 20 s after the first tab (5 s in a release: time for the first picture
    # here), 6 s on the screen.
    printf 'LoginPage=%s\r\nTestNoticeTimings=6000,2400000,20000\r\n' "$1" >>"$INSTALL/platform.ini.new"
  fi
  mv "$INSTALL/platform.ini.new" "$INSTALL/platform.ini"
}

# The login page of a demo account: the "loadgame" command the platform's page builds
# from the server and account fields, so the login goes on without the page.
demo_login_page() {  # SERVER-NUMBER ACCOUNT
  printf 'app://loadgame|%s%%E6%%9C%%8D-%s|%s' "$1" "$2" "$game_page"
}

vd() {  # the window driver, inside the virtual desktop; its answer on stdout
  tools/wine/run_timeout.sh 30 wine "$BUILD/win/vdrive.exe" "$@" 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

n_shots=0
shot() {  # NAME WHAT
  sleep 1  # what was just shown has painted
  if tools/wine/screenshot.sh "$SHOTS/$1.png" "$DESKTOP - Wine desktop"; then
    n_shots=$((n_shots + 1))
    printf '  %s  %s\n' "$SHOTS/$1.png" "$2"
  else
    echo "verev: could not take the picture $1" >&2
  fi
}

start_verev() {
  # The player's Windows reads the platform's GBK texts (the notice) in its ANSI code
  # page 936; Wine takes it from the locale.
  (cd "$INSTALL" && exec env LC_ALL=zh_CN.UTF-8 wine 'C:\ProgramData\Vintro\GameLogin\verev.exe') \
    >>"$BUILD/verev-wine.log" 2>&1 &
  VEREV_PID=$!
}

wait_pid_gone() {  # PID SECONDS
  local end=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -ge "$end" ] && return 1
    sleep 0.2
  done
  return 0
}

# The login window: the hall shares its caption, but stays 1 x 1 until its first tab.
find_login() {
  local end=$((SECONDS + 30)) h
  while [ $SECONDS -lt $end ]; do
    for h in $(vd find --title "$CAPTION" --class '#32770' --visible | cut -d' ' -f1); do
      if vd info --hwnd "$h" | grep -Eq '^rect -?[0-9]+,-?[0-9]+ [0-9]{3,}x'; then
        echo "$h"
        return 0
      fi
    done
    sleep 0.3
  done
  return 1
}

# Waits until the server has answered PATH at least once.
server_saw() {  # PATH SECONDS
  /usr/bin/python3 - "$host" "$1" "$2" <<'PY'
import json, sys, urllib.request
host, path, seconds = sys.argv[1:]
url = "%s/__control/log?path=%s&wait=1&timeout_ms=%d" % (host, path, int(seconds) * 1000)
with urllib.request.urlopen(url, timeout=int(seconds) + 5) as answer:
    sys.exit(0 if json.load(answer)["complete"] else 1)
PY
}

pause() {  # SECONDS, cut short by Ctrl-C or TERM
  sleep "$1" &
  wait $!
}

fail() {
  echo "verev: $*" >&2
  exit 1
}

echo "verev: the local platform server is at $host; pictures go to $SHOTS"

# --- the login window, with the platform's login page --------------------------------
write_platform_ini
start_verev
login=$(find_login) || fail "no login window appeared"
server_saw /games/ef/dlq 10 || echo "verev: the login page was not asked for" >&2
shot 01-login-window "the login window; its panel would hold the platform's login page (empty: no HTML engine here)"

if [ "$AUTOLOGIN" != 1 ]; then
  pause "$SECONDS_AFTER"
  # Closing it gives up the login: the hall, which has no game yet, ends with it.
  vd post --hwnd "$login" --msg 0x10 >/dev/null  # WM_CLOSE
  wait_pid_gone "$VEREV_PID" 15 && echo "verev: the login window was closed; verev ended" ||
    echo "verev: still running after its login window was closed; ending it"
  echo "verev: $n_shots picture(s) in $SHOTS"
  echo "verev: VEREV_DEMO_AUTOLOGIN=1 bash tools/run.sh logs in three sample accounts as tabs of the hall"
  exit 0
fi

vd post --hwnd "$login" --msg 0x10 >/dev/null
wait_pid_gone "$VEREV_PID" 15 || fail "verev did not end when its login window was closed"

# --- the demo login: three accounts, one game process and tab each --------------------
accounts=("1 demo-player1" "1 demo-player2" "2 demo-player3")

wait_until() {  # SECONDS COMMAND...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge "$end" ] && return 1
    sleep 0.3
  done
}
hall_maximized() { vd info --hwnd "$hall" | grep -Eq '^rect -?[0-9]+,-?[0-9]+ [0-9]{4,}x'; }
window_hidden() { vd info --hwnd "$1" | grep -qx 'visible 0'; }
new_frame() {  # the game frame still inside the hall: the newest tab's
  vd children --hwnd "$hall" | sed -n 's/^\(0x[0-9A-F]*\) 0 verev\.fw\.Frame [a-z]* "'"$CAPTION"'"$/\1/p' | head -n 1
}

# The newest tab's game frame: once the hall has taken it as a tab (its first tab
# maximises the hall, a later one hides the tab before), its page "loads" (the seam),
# so it moves into the tab area and shows; then it is lifted out for the pictures. A
# hall that moved or raised itself after that would come over it again.
show_new_frame() {  # [PREVIOUS-FRAME]
  local frame=
  wait_until 30 eval 'frame=$(new_frame); [ -n "$frame" ]' || return 1
  if [ -z "${1:-}" ]; then
    wait_until 15 hall_maximized || return 1
  else
    wait_until 15 window_hidden "$1" || return 1
  fi
  last_frame=$frame
  vd copydata --hwnd "$frame" --tag "$PAGE_LOADED_TAG" --text "Caldrevan"$'\n'"$game_page" >/dev/null &&
    vd float --hwnd "$frame" >/dev/null
}

find_hall() {  # the hall once its first game frame is in it
  local end=$((SECONDS + 40)) h
  while [ $SECONDS -lt $end ]; do
    for h in $(vd find --title "$CAPTION" --class '#32770' | cut -d' ' -f1); do
      if vd children --hwnd "$h" | grep -q ' verev\.fw\.Frame '; then
        echo "$h"
        return 0
      fi
    done
    sleep 0.5
  done
  return 1
}

# The notice popup: the hall's only dialog without a window text.
visible_notice() {
  vd find --class '#32770' --visible | grep -E '^0x[0-9A-F]+ [0-9]+ #32770 ""$' | cut -d' ' -f1
}

read -r server account <<<"${accounts[0]}"
write_platform_ini "$(demo_login_page "$server" "$account")"
start_verev
hall=$(find_hall) || fail "the hall never showed a game"
show_new_frame || fail "the first game frame did not show"
shot 02-hall-one-tab "the hall with the first account's tab; its game page is white (no HTML engine here)"
[ -z "$(visible_notice)" ] || echo "verev: the notice came early: it is in 02-hall-one-tab too" >&2

notice=
for _ in $(seq 60); do
  notice=$(visible_notice)
  [ -n "$notice" ] && break
  sleep 0.5
done
[ -n "$notice" ] || fail "the notice did not show"
shot 03-notice "the platform's notice, which the hall opens a while after its first tab, at the screen's corner"
# Gone after its time on the screen, before the next frames are lifted over its place.
for _ in $(seq 60); do
  [ -z "$(visible_notice)" ] && break
  sleep 0.5
done
# The hall, active again when the notice went, came over the game frame.
vd float --hwnd "$last_frame" >/dev/null

for i in 1 2; do
  read -r server account <<<"${accounts[$i]}"
  # Read by the next game process when it starts.
  write_platform_ini "$(demo_login_page "$server" "$account")"
  # The link's own click notification (STN_CLICKED from control 1005), posted: a real
  # click would bring the hall above the lifted game frame.
  vd post --hwnd "$hall" --msg 0x111 --wparam 0x3ED >/dev/null || fail "the add-account link could not be clicked"
  question=
  for _ in $(seq 30); do
    question=$(vd find --class '#32770' --visible | grep -F "\"$ADD_ACCOUNT_CAPTION\"" | cut -d' ' -f1)
    [ -n "$question" ] && break
    sleep 0.3
  done
  [ -n "$question" ] || fail "the add-account question did not show"
  [ "$i" = 1 ] && shot 04-add-account "the hall's add-account question: another account as a tab of this hall?"
  vd click --hwnd "$question" --id 1 >/dev/null || fail "the add-account question could not be answered"
  show_new_frame "$last_frame" || fail "the game frame of account $((i + 1)) did not show"
done
shot 05-hall-three-tabs "the hall with three accounts, each tab a game process of its own"

pause "$SECONDS_AFTER"
echo "verev: $n_shots pictures in $SHOTS; ending verev"
