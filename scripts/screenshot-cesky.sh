#!/usr/bin/env bash
# Starts katalix107 under its own Xvfb display with a fresh home and the system locale C.UTF-8
# (no Czech in the system), lends a sample record as a user would, and saves screenshots of the
# list with the lent record, the film editor's "Postavy" tab and the book editor's "Kniha" tab
# to docs/seznam-pujceno.png, docs/editor-postavy.png and docs/editor-kniha-udaje.png.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${BIN:-$ROOT/build/bin/katalix107}
[ -x "$BIN" ] || { echo "screenshot-cesky: $BIN is missing; build it first" >&2; exit 1; }

. scripts/lib/xvfb-domov.sh
export LANG=C.UTF-8
unset LC_ALL LC_TIME LANGUAGE
"$BIN" >"$TMP/app.log" 2>&1 &
APP=$!

okno() { # "X Y W H" of the newest visible window
  local w
  w=$(xdotool search --onlyvisible --name '.' 2>/dev/null | tail -1)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  echo "$X $Y $WIDTH $HEIGHT"
}
snimek() {
  read -r x y w h < <(okno)
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
  echo "screenshot-cesky: saved $1"
}
klik() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.4}"; }
pis() { LC_ALL=C.UTF-8 xdotool type --delay 120 "$1"; }

MAIN=""
for _ in $(seq 100); do
  MAIN=$(xdotool search --onlyvisible --name "^Katalix" 2>/dev/null | head -1 || true)
  [ -n "$MAIN" ] && break
  sleep 0.2
done
[ -n "$MAIN" ] || { echo "screenshot-cesky: the window did not appear" >&2; cat "$TMP/app.log" >&2; exit 1; }
sleep 2

# xdotool maps the Czech letters to spare keys on first use: let that happen in the search box.
klik 202 368 0.2
pis "áéíóúýčďěňřšťůžÁÉÍÓÚÝČĎĚŇŘŠŤŮŽ"
xdotool key ctrl+a BackSpace
sleep 0.3

# A contact, then the first sample record lent to it: "Půjčit knihu" in the side panel, the
# borrower picked in the address book by a double click, "Uložit" by Enter.
klik 600 350
xdotool key ctrl+shift+n
sleep 1.5
pis "Jana Nováková"
xdotool key Return
sleep 1.5
klik 600 190 0.5
klik 182 258 1.5
klik 667 216 1.5
xdotool mousemove 500 255 click --repeat 2 --delay 80 1
sleep 1.5
xdotool key Return
sleep 1.5
klik 600 190 0.5
read -r x y w h < <(echo "$(eval "$(xdotool getwindowgeometry --shell "$MAIN")"; echo "$X $Y $WIDTH $HEIGHT")")
import -window root -crop "${w}x${h}+${x}+${y}" +repage docs/seznam-pujceno.png
echo "screenshot-cesky: saved docs/seznam-pujceno.png"

# The film (second row): Enter opens the editor, Ctrl+PgDown moves through its tabs to "Postavy".
xdotool key Down
sleep 0.3
xdotool key Return
sleep 2
for _ in 1 2 3 4; do xdotool key ctrl+Next; sleep 0.3; done
sleep 0.5
snimek docs/editor-postavy.png
xdotool key Escape
sleep 1

# The book (first row): its "Kniha" tab.
klik 600 190 0.5
xdotool key Home Return
sleep 2
for _ in 1 2; do xdotool key ctrl+Next; sleep 0.3; done
sleep 0.5
snimek docs/editor-kniha-udaje.png
xdotool key Escape
sleep 1
