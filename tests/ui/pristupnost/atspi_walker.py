#!/usr/bin/python3
"""Reads the program through the AT-SPI bus as a screen reader does.

Commands come one a line on stdin, each answer is one JSON line on stdout:
  jmena PID [OKNO]     the interactive controls without a name, in every window of the process
  tabulka PID NAZEV    the table called NAZEV: row and column counts, headers, cells, selection
  fokus PID            the focused object: role, name and, for a table cell, its row
"""
import json
import sys

import pyatspi

INTERAKTIVNI = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_SLIDER, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_DATE_EDITOR, pyatspi.ROLE_LINK, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_MENU,
}


def aplikace(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def cesta(o):
    kusy = []
    while o is not None and o.getRole() != pyatspi.ROLE_APPLICATION:
        kusy.append("%s[%s]" % (o.getRoleName(), o.name))
        o = o.parent
    return " / ".join(reversed(kusy))


def projdi(o, vysledek, hloubka=0):
    if o is None or hloubka > 60:
        return
    role = o.getRole()
    # A scroll bar belongs to its view; a combo box's own edit and list are named through it.
    if role == pyatspi.ROLE_SCROLL_BAR:
        return
    if role == pyatspi.ROLE_COMBO_BOX:
        if not o.name.strip():
            vysledek.append(cesta(o))
        return
    if role in INTERAKTIVNI and not o.name.strip():
        vysledek.append(cesta(o))
    # The rows of a large table are read through the table interface, not walked.
    if role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        return
    for i in range(o.childCount):
        try:
            projdi(o.getChildAtIndex(i), vysledek, hloubka + 1)
        except Exception:
            continue


def jmena(pid, okno_nazev=None):
    app = aplikace(pid)
    if app is None:
        return {"chyba": "aplikace nenalezena"}
    chybi = []
    okna = []
    for okno in app:
        if okno is None or (okno_nazev and okno.name != okno_nazev):
            continue
        okna.append(okno.name)
        projdi(okno, chybi)
    return {"okna": okna, "bezJmena": chybi}


def najdi(o, nazev, role, hloubka=0):
    if o is None or hloubka > 60:
        return None
    if o.getRole() in role and o.name == nazev:
        return o
    for i in range(o.childCount):
        try:
            n = najdi(o.getChildAtIndex(i), nazev, role, hloubka + 1)
        except Exception:
            n = None
        if n is not None:
            return n
    return None


def tabulka(pid, nazev):
    app = aplikace(pid)
    if app is None:
        return {"chyba": "aplikace nenalezena"}
    t = None
    for okno in app:
        t = najdi(okno, nazev, (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE))
        if t is not None:
            break
    if t is None:
        return {"chyba": "tabulka nenalezena"}
    ti = t.queryTable()
    radky, sloupce = ti.nRows, ti.nColumns
    hlavicky = [ti.getColumnDescription(c) for c in range(sloupce)]
    bunky = []
    for r in range(min(radky, 20)):
        radek = []
        for c in range(sloupce):
            b = ti.getAccessibleAt(r, c)
            radek.append(b.name if b is not None else None)
        bunky.append(radek)
    return {
        "radky": radky,
        "sloupce": sloupce,
        "hlavicky": hlavicky,
        "bunky": bunky,
        "vybraneRadky": list(ti.getSelectedRows()),
    }


def fokus(pid):
    app = aplikace(pid)
    if app is None:
        return {"chyba": "aplikace nenalezena"}
    nalez = []

    def hledej(o, hloubka=0):
        if o is None or hloubka > 60 or nalez:
            return
        # A focused table speaks of its focused cell, as a screen reader follows it.
        if o.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
            ti = o.queryTable()
            for r in range(ti.nRows):
                for c in range(ti.nColumns):
                    b = ti.getAccessibleAt(r, c)
                    if b is not None and b.getState().contains(pyatspi.STATE_FOCUSED):
                        nalez.append(b)
                        return
        if o.getState().contains(pyatspi.STATE_FOCUSED):
            nalez.append(o)
            return
        if o.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
            return
        for i in range(o.childCount):
            try:
                hledej(o.getChildAtIndex(i), hloubka + 1)
            except Exception:
                continue

    for okno in app:
        hledej(okno)
    if not nalez:
        return {"role": None}
    o = nalez[0]
    odpoved = {"role": o.getRoleName(), "jmeno": o.name}
    if o.getRole() == pyatspi.ROLE_TABLE_CELL:
        # The row through the table: older bridges have no cell interface of their own.
        try:
            odpoved["radek"] = o.parent.queryTable().getRowAtIndex(o.getIndexInParent())
        except Exception as e:
            odpoved["chybaRadku"] = repr(e)
    return odpoved


def main():
    for radek in sys.stdin:
        kusy = radek.split(None, 2)
        if not kusy:
            continue
        try:
            if kusy[0] == "jmena":
                odpoved = jmena(int(kusy[1]), kusy[2].strip() if len(kusy) > 2 else None)
            elif kusy[0] == "tabulka":
                odpoved = tabulka(int(kusy[1]), kusy[2].strip())
            elif kusy[0] == "fokus":
                odpoved = fokus(int(kusy[1]))
            else:
                odpoved = {"chyba": "neznámý příkaz"}
        except Exception as e:  # the answer names the failure instead of hanging the test
            odpoved = {"chyba": repr(e)}
        sys.stdout.write(json.dumps(odpoved, ensure_ascii=False) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
