#!/bin/sh
# Fails when the program named loads Qt's widgets, or when ldd cannot read it.
libs=$(ldd "$1") || exit 1
if printf '%s\n' "$libs" | grep libQt6Widgets; then exit 1; fi
exit 0
