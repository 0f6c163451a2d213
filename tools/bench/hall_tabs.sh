#!/bin/bash
# hall_tabs.sh BUILD-DIR: the hall's tab benchmark under Wine. Prints how long a
# new tab takes to appear in the strip and the switch key to show the next frame,
# and the hall's memory with three tabs. Measures; never fails on a figure.
# Needs verev.exe, verev_e2e.exe and fake_game_tab.exe built in BUILD-DIR, and
# VEREV_WINE_DIR / VEREV_DISPLAY as for tools/wine/env.sh.
set -u
if [ $# -ne 1 ] || [ ! -f "$1/verev_e2e.exe" ]; then
  echo "usage: hall_tabs.sh BUILD-DIR (with verev_e2e.exe built)" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Only the end-to-end runner: the others would each start just to find no test.
only=$(mktemp -d)
trap 'rm -rf "$only"' EXIT
for f in "$1"/*; do
  case $(basename "$f") in wintest_*) ;; *) ln -s "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" "$only/" ;; esac
done
"$here/../wine/run_e2e.sh" "$only" --gtest_also_run_disabled_tests \
  --gtest_filter='HallE2e.DISABLED_BenchTabShowSwitchAndMemory'
