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

cekej_na_okno screenshot-cesky

# The first sample record lent: "Půjčit knihu" in the side panel, the borrower's name typed into
# the loan page, "Uložit" by Enter. Without a window manager the main window (790 x 560) stands
# centred at 117,70 and the editor (880 x 522) at 72,89; the clicks below rely on that.
klik 600 185 1
klik 182 258 4
pis "Petr Svoboda"
sleep 0.5
xdotool key Return
sleep 3
klik 600 185 1
import -window root -crop 790x560+117+70 +repage docs/seznam-pujceno.png
echo "screenshot-cesky: saved docs/seznam-pujceno.png"

# The film (second row): Enter opens the editor, a click its "Postavy" tab.
xdotool key Down
sleep 0.5
xdotool key Return
sleep 4
klik 507 212 1.5
import -window root -crop 880x522+72+89 +repage docs/editor-postavy.png
echo "screenshot-cesky: saved docs/editor-postavy.png"
xdotool key Escape
sleep 2

# The book (first row): its "Kniha" tab.
klik 600 185 0.5
xdotool key Home Return
sleep 4
klik 409 212 1.5
import -window root -crop 880x522+72+89 +repage docs/editor-kniha-udaje.png
echo "screenshot-cesky: saved docs/editor-kniha-udaje.png"
xdotool key Escape
sleep 1
