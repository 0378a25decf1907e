#!/usr/bin/env bash
# Starts katalix107 under its own Xvfb display with a fresh home and a small catalogue whose titles
# show the Czech sort order, opens the list's context menu (with a greyed-out command) and saves a
# screenshot of the main window to docs/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${BIN:-$ROOT/build/bin/katalix107}
OUT=${OUT:-$ROOT/docs/main-window.png}
[ -x "$BIN" ] || { echo "screenshot-main: $BIN is missing; build it first" >&2; exit 1; }

. scripts/lib/xvfb-domov.sh

# The catalogue: the documented first version of the file (the program reads every version), in
# the default place of the default user, so that the program opens it at start.
USERDIR="$XDG_DATA_HOME/Velmora/Katalix 1/Users/ktlx1_admin"
mkdir -p "$USERDIR"
/usr/bin/python3 - "$USERDIR/ktlx1.katalix.dtb" "$ROOT/tests/fixtures" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from make_media_fixtures import n8, n16, n32, flag, t8, t16, date, dt, idlist, header, column_v1, code_list

def record(id_, typ, nazev, puvodni, interpret, rok, hodnoceni):
    b = n32(id_) + flag(False) + flag(False)
    b += dt(3, 4, 2010, 8, 9, 10) + dt(5, 6, 2011, 11, 12, 13)
    b += n16(typ) + t8('') + n8(hodnoceni) + n8(0) + n8(0)
    b += t8(nazev) + t8(puvodni) + t8(interpret)
    b += date(0, 0, 0) + date(1, 1, rok)
    b += t8('Česky') + t8('Česko') + t16('')
    b += t8('') + n8(1) + flag(False) + flag(True) + n8(hodnoceni) + n8(0) + n32(-1)
    b += idlist(()) + idlist(()) + flag(False)
    b += n16(0) + t8('www.example.cz') + t8('')
    return b + n8(0)

zaznamy = [
    (2, 'Žába na prameni', 'The Frog at the Spring', 'Tereza Malá', 2004, 70),
    (3, 'Čas sklizně', 'Harvest Time', 'Karel Dvořák', 1998, 85),
    (1, 'Zebra v dešti', 'Zebra in the Rain', 'Modrý kámen', 2007, 60),
    (2, 'Řeka bez jména', 'The Nameless River', 'Jana Horáková', 2009, 90),
    (3, 'Cesta na sever', 'The Way North', 'Petr Šimek', 2001, 75),
    (1, 'Šumění lesa', 'Forest Murmur', 'Kvarteto Vřes', 2006, 80),
    (2, 'Dům u potoka', 'The House by the Brook', 'Eva Černá', 2012, 65),
    (3, 'Rok na vsi', 'A Year in the Village', 'Josef Holub', 1995, 95),
    (1, 'Srdce z kamene', 'Heart of Stone', 'Kvarteto Vřes', 2003, 55),
    (3, 'Hora u moře', 'The Hill by the Sea', 'Lucie Nová', 2014, 70),
    (1, 'Anděl na střeše', 'Angel on the Roof', 'Jan Veselý', 2008, 90),
]
b = header('TarqMediaList', 1, 4)
b += n32(len(zaznamy)) + n32(len(zaznamy) + 1)
b += t8('Katalix') + dt(1, 2, 2008, 10, 11, 12) + dt(2, 3, 2009, 13, 14, 15)
b += t8('Moje sbírka') + t8('') + flag(False) + t8('') + t16('')
sloupce = [('slTyp', 'Typ', 22, False, True), ('slNazev', 'Název/Původní', 220, True, True),
           ('slInterpret', 'Interpret / Režie / Autor', 170, True, True),
           ('slRokVydani', 'Rok', 45, False, False), ('slHodnoceni', 'Hodnocení', 70, False, False)]
b += n16(1) + n32(len(sloupce)) + n32(len(sloupce) + 1)
for i, (klic, titulek, sirka, menitelna, vlevo) in enumerate(sloupce):
    b += column_v1(i + 1, klic, titulek, '', sirka, True, menitelna, vlevo)
b += n16(1) + n32(0) + n32(1)
b += code_list(1, []) + code_list(1, [])
for i, z in enumerate(zaznamy):
    b += record(i + 1, *z)
open(sys.argv[1], 'wb').write(b)
PY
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
# The list's context menu, opened on a row right of the titles (the window is at 0,0): its
# "Obnovit vymazaný záznam..." is greyed out on this tab.
xdotool mousemove "${MENU_X:-600}" "${MENU_Y:-250}" click 3
sleep 1
mkdir -p "$(dirname "$OUT")"
import -window root -crop 1000x660+0+0 +repage "$OUT"
echo "screenshot-main: saved $OUT"
