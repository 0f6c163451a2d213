#!/bin/bash
# wine_bench.sh BUILD-DIR [WHAT...]: the benchmarks and the leak check that run under
# Wine, each printing its figure beside its reference from the same run. WHAT is any of
#   gui       the hall's GDI and USER objects over 1,000 repaints, 1,000 tab switches,
#             200 skin message boxes and 200 skinned dialogs: PASS/FAIL per phase
#   repaint   the hall's full repaint with three tabs against one window-sized BitBlt
#   tabs      a new tab's way into the strip, the switch key to the next frame shown,
#             and the hall's memory with three tabs
#   download  HttpDownloadToFile against a bare WinINet loop, 64 MiB from the local
#             platform server
# (default: all four). Measures; fails only when the leak check fails or a run breaks.
# The screen is 1920 x 1080 (VEREV_SCREEN) unless the display is already up.
# Needs a cross build with VEREV_TEST_HOOKS (verev.exe, verev_e2e.exe, wintest_net.exe,
# the test programs) and VEREV_WINE_DIR / VEREV_DISPLAY as for tools/wine/env.sh.
set -u
if [ $# -lt 1 ] || [ ! -f "$1/verev_e2e.exe" ] || [ ! -f "$1/wintest_net.exe" ]; then
  echo "usage: wine_bench.sh BUILD-DIR [gui|repaint|tabs|download]... (with verev_e2e.exe and wintest_net.exe built)" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
shift
[ $# -eq 0 ] && set -- gui repaint tabs download
export VEREV_SCREEN=${VEREV_SCREEN:-1920x1080x24}

# One runner only: run_e2e.sh runs every runner it finds, and the others would each
# start just to find no test.
only=$(mktemp -d)
trap 'rm -rf "$only"' EXIT
link_runner() {  # link_runner RUNNER: BUILD-DIR without the other runners
  rm -rf "$only" && mkdir -p "$only"
  for f in "$build"/*; do
    case $(basename "$f") in
      wintest_*.exe|verev_e2e.exe) [ "$(basename "$f")" = "$1" ] || continue ;;
    esac
    ln -s "$f" "$only/"
  done
}

status=0
for what in "$@"; do
  case $what in
    gui) runner=verev_e2e.exe filter='HallE2e.DISABLED_BenchGuiObjectsStayFlat' ;;
    repaint) runner=verev_e2e.exe filter='HallE2e.DISABLED_BenchRepaint' ;;
    tabs) runner=verev_e2e.exe filter='HallE2e.DISABLED_BenchTabShowSwitchAndMemory' ;;
    download) runner=wintest_net.exe filter='HttpBench.DISABLED_*' ;;
    *) echo "wine_bench: unknown benchmark '$what'" >&2; exit 2 ;;
  esac
  echo "##### $what"
  link_runner "$runner"
  VEREV_E2E_TIMEOUT=${VEREV_E2E_TIMEOUT:-1800} "$here/../wine/run_e2e.sh" "$only" \
    --gtest_also_run_disabled_tests --gtest_filter="$filter" || status=1
done
exit $status
