#!/usr/bin/env bash
# Starts katalix107 under its own Xvfb display with a fresh home, opens a generated catalogue of
# 2,000 records through "Otevřít..." as a user would, opens "Statistiky..." (F7) and saves its
# three tabs to docs/statistiky-prehled.png, docs/statistiky-graf.png and docs/statistiky-pozde.png.
# The catalogue comes from the benchmark's generator: run `make bench` first (or set GEN).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${BIN:-$ROOT/build/bin/katalix107}
GEN=${GEN:-$ROOT/build-bench/bench/bench_statistiky}
[ -x "$BIN" ] || { echo "screenshot-statistiky: $BIN is missing; build it first" >&2; exit 1; }
[ -x "$GEN" ] || { echo "screenshot-statistiky: $GEN is missing; run make bench first" >&2; exit 1; }

. scripts/lib/xvfb-domov.sh
"$GEN" --generate "$TMP/sbirka.dtb" --records 2000
"$BIN" >"$TMP/app.log" 2>&1 &
APP=$!

# The newest visible window other than the main window: "X Y W H".
dialog() {
  local w
  w=$(xdotool search --onlyvisible --name 'Statistiky' 2>/dev/null | tail -1)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  echo "$X $Y $WIDTH $HEIGHT"
}
snimek() { # file: the statistics dialog's area of the screen
  read -r x y w h < <(dialog)
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
  echo "screenshot-statistiky: saved $1"
}

cekej_na_okno screenshot-statistiky
# "Otevřít..." (Ctrl+O): the sample catalogue of the first run is not kept ("Ne"), and the path
# is typed into the file dialog's name box.
klik 600 350
xdotool key ctrl+o
sleep 1.5
xdotool key alt+n
sleep 2
LC_ALL=C.UTF-8 xdotool type --delay 40 "$TMP/sbirka.dtb"
xdotool key Return
sleep 4

# Back in the list (no window manager gives the main window the focus again), then F7.
klik 600 250
xdotool key F7
sleep 3
snimek docs/statistiky-prehled.png
# The charts: Ctrl+Tab to the next tab, the first chart (categories) is shown.
xdotool key ctrl+Tab
sleep 1.5
snimek docs/statistiky-graf.png
xdotool key ctrl+Tab
sleep 1.5
snimek docs/statistiky-pozde.png
xdotool key Escape
sleep 0.5
