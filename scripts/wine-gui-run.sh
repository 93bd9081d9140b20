#!/usr/bin/env bash
# Runs a Windows program that makes windows under Wine, on a private virtual X screen (Xvfb) and in
# a prefix of its own, with Wine's Windows fonts: windows need a display, which the other tests'
# prefix runs without. Wine is stopped afterwards, so the next run starts on its own screen. The
# program's exit status is this script's; one other than 0 is also told on standard error, as
# scripts/wine-run.sh tells it.
# With PASSGEN_WINE_WM=openbox, openbox manages the screen, framing and placing the windows as
# on a Linux desktop.
# Usage: [PASSGEN_WINE_DPI=dpi] [PASSGEN_WINE_WM=openbox] scripts/wine-gui-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail

export WINEPREFIX=$1
shift
"$(dirname "$0")/wine-fonts.sh" "$WINEPREFIX"
export WINEDEBUG=-all
# Wine names Unix files in the locale's character set: in a session with none (no LANG, as in a
# minimal root, CI or cron) a Cyrillic name would become bytes of a Windows code page.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_ALL=C.UTF-8
fi
# Neither Mono nor Gecko: without these Wine offers to download them when it makes the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

# Wine takes the DPI when its session starts: one asked for (PASSGEN_WINE_DPI) is set, and that
# session ended, before the program's starts.
if [ -n "${PASSGEN_WINE_DPI:-}" ]; then
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    DISPLAY= /usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$PASSGEN_WINE_DPI" /f \
        </dev/null >/dev/null 2>&1
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w
fi

# A window manager announces itself on the root window once it manages the screen.
start_manager='
if [ "${PASSGEN_WINE_WM:-}" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        [ $tries -lt 200 ] || { echo "wine-gui-run.sh: openbox did not take over the screen" >&2; exit 1; }
        sleep 0.05
    done
fi'
status=0
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    sh -c "$start_manager"'
/usr/lib/wine/wine64 "$@"; code=$?; /usr/lib/wine/wineserver -k 2>/dev/null; exit $code' \
    wine-gui-run "$@" </dev/null || status=$?
[ "$status" -eq 0 ] || echo "wine-gui-run.sh: exit status $status" >&2
exit "$status"
