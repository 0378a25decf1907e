#!/usr/bin/env bash
# Starts katalix107 under its own Xvfb display with a fresh home and the system's text at 150 %
# (144 dpi, as a user sets it for the whole desktop), and saves screenshots of the main window and
# of the book editor opened from the keyboard to docs/pristupnost-150-hlavni.png and
# docs/pristupnost-150-kniha.png; then the same two on a high-contrast desktop (GTK_THEME=HighContrastInverse)
# to docs/pristupnost-kontrast-hlavni.png and docs/pristupnost-kontrast-kniha.png.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${BIN:-$ROOT/build/bin/katalix107}
[ -x "$BIN" ] || { echo "screenshot-pristupnost: $BIN is missing; build it first" >&2; exit 1; }

. scripts/lib/xvfb-domov.sh
# The display is larger than the default: the windows grow by half.
kill "$XVFB" 2>/dev/null || true
wait "$XVFB" 2>/dev/null || true
Xvfb ":$DISP" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$TMP/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$DISP ] && break; sleep 0.1; done

# Starts the program with the given environment on a fresh home, saves the main window to
# docs/pristupnost-$1-hlavni.png and a new book from the keyboard (Ctrl+Num 3, the title typed into
# the box that has the focus) to docs/pristupnost-$1-kniha.png, and ends the program.
dvoje_okna() {
  local nazev=$1
  shift
  rm -rf "$HOME" && mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
  env "$@" "$BIN" >"$TMP/app.log" 2>&1 &
  APP=$!
  cekej_na_okno screenshot-pristupnost
  xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus "$MAIN" || true
  eval "$(xdotool getwindowgeometry --shell "$MAIN")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "docs/pristupnost-$nazev-hlavni.png"
  xdotool key ctrl+KP_3
  sleep 2
  pis "Cesta do Brna"
  sleep 0.5
  W=$(xdotool search --onlyvisible --name '.' 2>/dev/null | tail -1)
  eval "$(xdotool getwindowgeometry --shell "$W")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "docs/pristupnost-$nazev-kniha.png"
  echo "screenshot-pristupnost: saved docs/pristupnost-$nazev-hlavni.png and docs/pristupnost-$nazev-kniha.png"
  kill "$APP" 2>/dev/null || true
  wait "$APP" 2>/dev/null || true
  APP=""
}

dvoje_okna 150 QT_FONT_DPI=144
# The inverse high-contrast theme, white on black, at 100 %.
dvoje_okna kontrast GTK_THEME=HighContrastInverse
