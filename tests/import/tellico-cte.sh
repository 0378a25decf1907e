#!/bin/sh
# Opens FILE in the real Tellico under a private X server and session bus, and prints through
# Tellico's D-Bus interface the identifiers of its entries ("ids: ...") and the given fields of
# every entry ("FIELD ID: values"). Everything it starts is stopped again.
# usage: tellico-cte.sh FILE FIELD...
set -u
if [ "${1:-}" = "--uvnitr" ]; then
    shift
    soubor=$1
    shift
    tellico --nofile >"$HOME/tellico.log" 2>&1 &
    tpid=$!
    T="gdbus call --session --dest org.kde.tellico --object-path"
    i=0
    until gdbus introspect --session --dest org.kde.tellico --object-path /Tellico >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -gt 120 ] || ! kill -0 $tpid 2>/dev/null; then
            echo "tellico did not start"
            kill $tpid 2>/dev/null
            exit 1
        fi
        sleep 0.5
    done
    $T /Tellico --method org.kde.tellico.openFile "file://$soubor" >/dev/null
    i=0
    ids="(@ai [],)"
    while [ "$ids" = "(@ai [],)" ] && [ $i -lt 40 ]; do
        sleep 0.5
        ids=$($T /Tellico --method org.kde.tellico.filteredEntries)
        i=$((i + 1))
    done
    echo "ids: $ids"
    for id in $(echo "$ids" | tr -c '0-9\n' ' '); do
        for pole in "$@"; do
            echo "$pole $id: $($T /Collections --method org.kde.tellico.entryValues "$id" "$pole")"
        done
    done
    kill $tpid
    wait $tpid 2>/dev/null
    exit 0
fi
soubor=$(readlink -f "$1")
n=150
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
domov=$(mktemp -d)
mkdir -p "$domov/.config"
printf '[TipOfDay]\nRunOnStart=false\n' >"$domov/.config/tellicorc"
sleep 1
shift
DISPLAY=:$n HOME="$domov" XDG_RUNTIME_DIR="$domov" QTWEBENGINE_DISABLE_SANDBOX=1 \
    timeout 120 dbus-run-session -- "$0" --uvnitr "$soubor" "$@" 2>/dev/null
rc=$?
kill $xpid
wait $xpid 2>/dev/null
rm -rf "$domov"
exit $rc
