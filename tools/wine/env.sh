# Source this file to get a quiet 32-bit-capable Wine prefix and a headless X server.
#
#   VEREV_WINE_DIR   where the prefix lives (default: /tmp/verev-wine-$USER); one per
#                    concurrent user of this script, since a prefix has one wineserver
#   VEREV_DISPLAY    X display number for Xvfb (default 57)
#   VEREV_SCREEN     the screen Xvfb makes when it is not up yet (default 1280x1024x24)
#
# After sourcing: WINEPREFIX, DISPLAY and WINEDEBUG are exported, a persistent
# wineserver runs, and `verev_wine_stop` ends exactly what was started here.

: "${VEREV_WINE_DIR:=/tmp/verev-wine-${USER:-root}}"
: "${VEREV_DISPLAY:=57}"
export WINEPREFIX="$VEREV_WINE_DIR/pfx" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winealsa.drv,winepulse.drv,wineoss.drv=d"
export DISPLAY=":$VEREV_DISPLAY"
mkdir -p "$VEREV_WINE_DIR"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf "$WINEPREFIX"
  DISPLAY= wineboot -i >/dev/null 2>&1 && wineserver -w
fi
# Settings are applied once per prefix; a prefix made before a new setting gets it too.
if [ ! -f "$WINEPREFIX/.verev-ready-2" ]; then
  # `wineserver -w` below waits for the server to end, which a persistent one (left by an
  # earlier sourcing) never does: end it first. This prefix is ours alone.
  wineserver -k 2>/dev/null
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # Chinese texts need a font that has the glyphs; the dialog fonts fall back to it.
  for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "SimSun" "微软雅黑"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$WINEPREFIX/.verev-ready-2"
fi

# Wine does not find its own Marlett (from fonts-wine) here and draws the title bar's
# buttons as the letters "0 1 r" in another font; a copy in the prefix's font folder
# is found by every program started after it.
marlett=/usr/share/wine/fonts/marlett.ttf
if [ -f "$marlett" ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
  cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
fi

if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 "${VEREV_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
  VEREV_XVFB_PID=$!
  for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
fi
# The server outlives this shell: keep it off our standard handles, or a pipe reading
# them (`source env.sh | tee`, `$(...)`) would never see its end.
wineserver -p </dev/null >/dev/null 2>&1

verev_wine_stop() {
  wineserver -k 2>/dev/null
  if [ -n "${VEREV_XVFB_PID:-}" ]; then kill "$VEREV_XVFB_PID" 2>/dev/null; wait "$VEREV_XVFB_PID" 2>/dev/null; fi
  VEREV_XVFB_PID=
}
