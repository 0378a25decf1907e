#!/usr/bin/env bash
# Starts katalix107 under its own Xvfb display with a fresh home (a first run makes the sample
# catalogue) and saves a screenshot of the main window to docs/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${BIN:-$ROOT/build/bin/katalix107}
OUT=${OUT:-$ROOT/docs/main-window.png}
[ -x "$BIN" ] || { echo "screenshot-main: $BIN is missing; build it first" >&2; exit 1; }

TMP=$(mktemp -d /tmp/katalix-shot-XXXXXX)
cleanup() {
  [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null || true
  [ -n "${XVFB:-}" ] && kill "$XVFB" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT

# A display number of our own: the first free one from 91 on.
DISP=91
while [ -e /tmp/.X11-unix/X$DISP ] || [ -e /tmp/.X$DISP-lock ]; do DISP=$((DISP + 1)); done
Xvfb ":$DISP" -screen 0 1024x700x24 -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$DISP ] && break; sleep 0.1; done

mkdir -p "$TMP/home/.local/share" "$TMP/home/.config" "$TMP/runtime"
chmod 700 "$TMP/runtime"
export DISPLAY=":$DISP" HOME="$TMP/home" XDG_DATA_HOME="$TMP/home/.local/share" \
  XDG_CONFIG_HOME="$TMP/home/.config" XDG_RUNTIME_DIR="$TMP/runtime" QT_QPA_PLATFORM=xcb \
  ASAN_OPTIONS=detect_leaks=0 LANG=cs_CZ.UTF-8
"$BIN" >"$TMP/app.log" 2>&1 &
APP=$!

# Wait for the main window, then give it a moment to paint.
WID=""
for _ in $(seq 100); do
  WID=$(xdotool search --name "^Katalix" 2>/dev/null | head -1 || true)
  [ -n "$WID" ] && break
  sleep 0.2
done
[ -n "$WID" ] || { echo "screenshot-main: the window did not appear" >&2; cat "$TMP/app.log" >&2; exit 1; }
xdotool windowmove "$WID" 0 0 windowsize "$WID" 1000 660 2>/dev/null || true
sleep 2
mkdir -p "$(dirname "$OUT")"
import -window root -crop 1000x660+0+0 +repage "$OUT"
echo "screenshot-main: saved $OUT"
