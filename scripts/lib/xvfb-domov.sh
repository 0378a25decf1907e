# Sourced by the screenshot scripts: a temporary folder, an Xvfb display of our own (the first
# free one from 91 on) and a fresh home for the program; all of it goes when the script ends.
# The caller starts the program and keeps its process id in APP.
TMP=$(mktemp -d /tmp/katalix-shot-XXXXXX)
cleanup() {
  [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null || true
  [ -n "${XVFB:-}" ] && kill "$XVFB" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT

DISP=91
while [ -e /tmp/.X11-unix/X$DISP ] || [ -e /tmp/.X$DISP-lock ]; do DISP=$((DISP + 1)); done
Xvfb ":$DISP" -screen 0 1024x700x24 -nolisten tcp -noreset >"$TMP/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$DISP ] && break; sleep 0.1; done

mkdir -p "$TMP/home/.local/share" "$TMP/home/.config" "$TMP/runtime"
chmod 700 "$TMP/runtime"
export DISPLAY=":$DISP" HOME="$TMP/home" XDG_DATA_HOME="$TMP/home/.local/share" \
  XDG_CONFIG_HOME="$TMP/home/.config" XDG_RUNTIME_DIR="$TMP/runtime" QT_QPA_PLATFORM=xcb \
  ASAN_OPTIONS=detect_leaks=0 LANG=cs_CZ.UTF-8

# Clicks at a place of the screen and waits; types text as keys (Czech letters included).
klik() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.4}"; }
pis() { LC_ALL=C.UTF-8 xdotool type --delay 120 "$1"; }

# Waits until the main window shows (its id in MAIN) and settles; $1 names the script.
cekej_na_okno() {
  MAIN=""
  for _ in $(seq 100); do
    MAIN=$(xdotool search --onlyvisible --name "^Katalix" 2>/dev/null | head -1 || true)
    [ -n "$MAIN" ] && break
    sleep 0.2
  done
  [ -n "$MAIN" ] || { echo "$1: the window did not appear" >&2; cat "$TMP/app.log" >&2; exit 1; }
  sleep 2
}
