#!/bin/bash
# screenshot.sh OUT.png [WINDOW-TITLE]
#
# Saves the whole X display ($DISPLAY, set by a sourced tools/wine/env.sh) as a PNG, or,
# with a title, only the rectangle of the first visible window whose whole title is
# exactly WINDOW-TITLE. Wine (with Managed=N) gives every top-level window its own
# X window, so the X geometry is the Windows window rectangle; layered and shaped
# windows are cut out of the root picture, which is what a player would see.
set -u

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: screenshot.sh OUT.png [WINDOW-TITLE]" >&2
  exit 2
fi
: "${DISPLAY:?no DISPLAY: source tools/wine/env.sh first}"
out=$1

if [ $# -eq 1 ]; then
  exec import -window root "$out"
fi

# xdotool matches a regular expression: escape the title and anchor it.
pattern="^$(printf '%s' "$2" | sed 's/[][\.|$(){}?+*^]/\\&/g')\$"
id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
if [ -z "$id" ]; then
  echo "screenshot: no visible window titled '$2'" >&2
  exit 1
fi

info=$(xwininfo -id "$id") || exit 1
field() { sed -n "s/^ *$1: *\(-\{0,1\}[0-9]*\).*/\1/p" <<<"$info"; }
x=$(field 'Absolute upper-left X')
y=$(field 'Absolute upper-left Y')
w=$(field 'Width')
h=$(field 'Height')
# Parts off the screen are cut away by import; a window entirely off it is an error.
if [ "$w" -le 0 ] || [ "$h" -le 0 ]; then
  echo "screenshot: window '$2' has no area" >&2
  exit 1
fi
[ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
[ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
exec import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
