#!/usr/bin/env bash
# Starts katalix107 under its own Xvfb display with a fresh home, types a few contacts in as a
# user would, lends a sample record to one of them, and saves screenshots of the address book
# and of the loan editor to docs/adresar.png and docs/pujcka.png.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${BIN:-$ROOT/build/bin/katalix107}
[ -x "$BIN" ] || { echo "screenshot-kontakty: $BIN is missing; build it first" >&2; exit 1; }

. scripts/lib/xvfb-domov.sh
"$BIN" >"$TMP/app.log" 2>&1 &
APP=$!

# The newest visible window other than the main window: "X Y W H".
dialog() {
  local w g
  w=$(xdotool search --onlyvisible --name '.' 2>/dev/null | tail -1)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  echo "$X $Y $WIDTH $HEIGHT"
}
snimek() { # file: the newest dialog's area of the screen
  read -r x y w h < <(dialog)
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
  echo "screenshot-kontakty: saved $1"
}

# Without a window manager the windows keep the places the program gives them: the main window
# (790 x 560) centred at 117,70, the dialogs centred over it. The clicks below rely on that.
cekej_na_okno screenshot-kontakty

# xdotool maps the Czech letters to spare keys on first use: let that happen in the search box.
klik 202 368 0.2
pis "áéíóúýčďěňřšťůžÁÉÍÓÚÝČĎĚŇŘŠŤŮŽ"
xdotool key ctrl+a BackSpace
sleep 0.3

# Contacts: "Přidat nový kontakt..." (Ctrl+Shift+N), the name, Tab, the first phone, a group
# row (by its height), Enter saves.
while IFS='|' read -r jmeno telefon skupina; do
  klik 600 350
  xdotool key ctrl+shift+n
  sleep 1.5
  pis "$jmeno"; xdotool key Tab; pis "$telefon"
  [ -n "$skupina" ] && { klik 550 "$skupina" 0.2; klik 425 245 0.2; }
  xdotool key Return
  sleep 1.5
done <<'SEZNAM'
Jana Nováková|602 111 222|236
Petr Svoboda|603 987 654|250
Lucie Dvořáková|777 123 456|264
Tomáš Černý|608 555 010|
Eva Malá|721 404 303|250
SEZNAM

# The address book from the side panel, the second contact picked.
klik 182 306 1.5
klik 500 255 0.5
snimek docs/adresar.png
xdotool key Escape
sleep 0.7

# Lend the first sample record ("Půjčit knihu" in the side panel) to the second contact, picked
# in the address book by a double click; a fee, a part paid, returned four days late.
klik 600 190 0.5
klik 182 258 1.5
klik 667 216 1.5
xdotool mousemove 500 255 click --repeat 2 --delay 80 1
sleep 1.5
klik 316 412 0.2; xdotool key ctrl+a; pis "45"
klik 316 437 0.2; xdotool key ctrl+a; pis "20"
klik 294 362 0.3
klik 297 387 0.2; xdotool key Up Up Up Up
klik 690 467 0.2; pis "petr@example.cz"
sleep 0.5
snimek docs/pujcka.png
