#!/usr/bin/env bash
# Builds verev and runs it under Wine against the local platform server.
#
# verev is installed into the Wine prefix's machine-wide application data
# folder, as the player's installed copy, with a platform.ini that points it
# at the local server, and started there.
#
# Without a display (no $DISPLAY), it runs on a virtual X server and saves a
# screenshot of the screen every few seconds into out/screenshots/ for
# VEREV_DEMO_SECONDS seconds (default 30). With a display, it runs there until
# verev ends.
#
# VEREV_DEMO_AUTOLOGIN=1 makes the installed copy's login page a "loadgame"
# command for a sample account, so the demo goes on from the login window to
# the hall with one game tab (useful where pages cannot be drawn).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
BUILD="${VEREV_BUILD_DIR:-$ROOT/build}"
PORT="${VEREV_SERVER_PORT:-18173}"
SECONDS_TO_RUN="${VEREV_DEMO_SECONDS:-30}"
SHOTS="$ROOT/out/screenshots"

bash tools/setup.sh || exit 1
cmake -S . -B "$BUILD/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DVEREV_TEST_HOOKS=ON >/dev/null || exit 1
cmake --build "$BUILD/win" --target verev || exit 1

headless=1
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  headless=0
  VEREV_DISPLAY="${DISPLAY#:}"
fi
export VEREV_WINE_DIR="${VEREV_WINE_DIR:-/tmp/verev-demo-wine}" VEREV_DISPLAY="${VEREV_DISPLAY:-77}"

/usr/bin/python3 tools/platform_server/server.py --port "$PORT" --exe "$BUILD/win/verev.exe" >"$BUILD/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 50); do grep -q listening "$BUILD/server.log" && break; sleep 0.1; done
grep -q listening "$BUILD/server.log" || { cat "$BUILD/server.log"; kill $SERVER_PID; exit 1; }

# shellcheck source=wine/env.sh
source tools/wine/env.sh
cleanup() {
  [ -n "${VEREV_PID:-}" ] && kill "$VEREV_PID" 2>/dev/null
  verev_wine_stop
  kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null
}
trap cleanup EXIT

INSTALL="$WINEPREFIX/drive_c/ProgramData/Vintro/GameLogin"
mkdir -p "$INSTALL"
cp "$BUILD/win/verev.exe" "$INSTALL/verev.exe"
host="http://127.0.0.1:$PORT"
printf '[Platform]\r\nStatHost=%s\r\nUpdateHost=%s\r\nWebHost=%s\r\nCallbackHost=%s\r\nQQHost=%s\r\nParvexHome=%s/\r\n' \
  "$host" "$host" "$host" "$host" "$host" "$host" >"$INSTALL/platform.ini"
if [ "${VEREV_DEMO_AUTOLOGIN:-0}" = 1 ]; then
  printf 'LoginPage=app://loadgame|1%%E6%%9C%%8D-demo-player1|%s/games/ef/play.htm\r\n' "$host" >>"$INSTALL/platform.ini"
fi

echo "verev: starting the installed copy (server at $host)"
(cd "$INSTALL" && exec wine 'C:\ProgramData\Vintro\GameLogin\verev.exe') &
VEREV_PID=$!

if [ $headless -eq 0 ]; then
  wait "$VEREV_PID"
  exit 0
fi

mkdir -p "$SHOTS"
end=$((SECONDS + SECONDS_TO_RUN)); n=0
while [ $SECONDS -lt $end ] && kill -0 "$VEREV_PID" 2>/dev/null; do
  sleep 3
  n=$((n + 1))
  import -display "$DISPLAY" -window root "$SHOTS/screen-$(printf %02d $n).png" 2>/dev/null
done
import -display "$DISPLAY" -window root "$SHOTS/screen-last.png" 2>/dev/null
echo "verev: screenshots in $SHOTS"
kill -0 "$VEREV_PID" 2>/dev/null && echo "verev: still running after ${SECONDS_TO_RUN}s; stopping it" || echo "verev: ended"
