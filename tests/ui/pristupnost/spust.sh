#!/bin/sh
# Runs a test program as a screen reader meets it: a real X server of its own, a private session
# bus, the accessibility bus started before the program so that Qt registers with it.
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh -c '
dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null || exit 1
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"' sh "$@"
