#!/usr/bin/env bash
# Starts katalix107 under its own Xvfb display with a fresh home and saves screenshots of the
# catalogue properties page (docs/vlastnosti-databaze.png) and the login page (docs/login.png).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${BIN:-$ROOT/build/bin/katalix107}
[ -x "$BIN" ] || { echo "screenshot-pages: $BIN is missing; build it first" >&2; exit 1; }

. scripts/lib/xvfb-domov.sh
"$BIN" >"$TMP/app.log" 2>&1 &
APP=$!

# The window whose title begins with $1, once it is up.
okno() {
  local wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name "^$1" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.2
  done
  echo "screenshot-pages: the window \"$1\" did not appear" >&2
  cat "$TMP/app.log" >&2
  return 1
}
snimek() { # window id, output file
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
  echo "screenshot-pages: saved $2"
}

HLAVNI=$(xdotool search --sync --name "^Katalix" | head -1)
xdotool windowmove "$HLAVNI" 0 0 windowsize "$HLAVNI" 1000 660
sleep 2
# No window manager: a click on the list gives the window the keyboard.
xdotool mousemove 500 300 click 1
sleep 0.5
xdotool key alt+Return
VLASTNOSTI=$(okno "Vlastnosti databáze")
xdotool windowmove "$VLASTNOSTI" 20 20
snimek "$VLASTNOSTI" "$ROOT/docs/vlastnosti-databaze.png"
xdotool key Escape
sleep 1

# F9 saves the first run's catalogue (the save dialog proposes its name) and opens the login page.
xdotool mousemove 500 300 click 1
sleep 0.5
xdotool key F9
ULOZIT=$(okno "Uložit databázi jako...")
sleep 1
xdotool key Return
LOGIN=$(okno "Přihlášení uživatele")
xdotool windowmove "$LOGIN" 20 20
snimek "$LOGIN" "$ROOT/docs/login.png"
