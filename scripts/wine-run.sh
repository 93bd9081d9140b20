#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix, with no display and no desktop
# integration. The program's exit status is this script's; one other than 0 is also told on standard
# error, where a test's log keeps it (scripts/unstarted-tests.py reads it there). CMake runs the tests
# through it with the build folder's own prefix, <build-dir>/wine, which scripts/build-windows.sh
# makes.
# Usage: scripts/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail

export WINEPREFIX=$1
shift
export WINEDEBUG=-all
# Wine names Unix files in the locale's character set: in a session with none (no LANG, as in a
# minimal root, CI or cron) a Cyrillic name would become bytes of a Windows code page.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_ALL=C.UTF-8
fi
# Neither Mono nor Gecko: without these Wine offers to download them when it makes the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=
unset WAYLAND_DISPLAY
status=0
/usr/lib/wine/wine64 "$@" || status=$?
[ "$status" -eq 0 ] || echo "wine-run.sh: exit status $status" >&2
exit "$status"
