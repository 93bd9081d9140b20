#!/usr/bin/env bash
# Starts the Windows program under Wine on a virtual X server (Xvfb) and saves a picture of its main
# window to docs/screenshot-windows.png, then clicks its «О программе» and saves the About window to
# docs/screenshot-windows-about.png. The program runs from a copy in a temporary folder, so it
# starts from its defaults and leaves no settings file behind. Wine runs in the window tests'
# prefix, build-windows/wine-gui (made here when missing, which takes half a minute), with Wine's
# Windows fonts.
# With --dark it saves only the main window, to docs/screenshot-windows-dark.png, in Windows' High
# Contrast Black colours (HKCU\Control Panel\Colors), in a prefix of its own (build-dir/wine-dark)
# so that the tests' keeps the standard colours. Wine 8 never reports high contrast as on, so this
# shows the colours chosen because the designed ones do not read on black.
# Usage: scripts/screenshot-windows.sh [--dark] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=x11.sh
source scripts/x11.sh

dark=
if [ "${1:-}" = --dark ]; then
    dark=1
    shift
fi
dir=${1:-build-windows}
./scripts/deps.sh imagemagick x11-utils xdotool
./scripts/build-windows.sh "$dir"

work=$(mktemp -d)
xvfb_pid=
export WINEPREFIX
WINEPREFIX=$(realpath "$dir")/wine-gui
[ -n "$dark" ] && WINEPREFIX=$(realpath "$dir")/wine-dark
scripts/wine-fonts.sh "$WINEPREFIX"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -n "$dark" ]; then
    # Windows' High Contrast Black, as its colour scheme writes it.
    while read -r name colour; do
        /usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Colors' /v "$name" /d "$colour" /f >/dev/null 2>&1
    done <<'COLOURS'
ActiveBorder 0 0 0
ActiveTitle 0 0 255
ButtonAlternateFace 0 0 0
ButtonDkShadow 0 0 0
ButtonFace 0 0 0
ButtonHilight 255 255 255
ButtonLight 0 0 0
ButtonShadow 128 128 128
ButtonText 255 255 255
GrayText 63 242 63
Hilight 26 235 255
HilightText 0 0 0
HotTrackingColor 255 255 0
InactiveTitle 0 0 0
InactiveTitleText 255 255 255
InfoText 255 255 255
InfoWindow 0 0 0
Menu 0 0 0
MenuText 255 255 255
Scrollbar 0 0 0
TitleText 255 255 255
Window 0 0 0
WindowFrame 255 255 255
WindowText 255 255 255
COLOURS
fi
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 800x600x24

cp "$dir/passgen.exe" "$work/passgen.exe"
/usr/lib/wine/wine64 "$work/passgen.exe" </dev/null >"$work/passgen.log" 2>&1 &

window=$(wait_for_main_window 900)
if [ -z "$window" ]; then
    echo "screenshot-windows.sh: the window did not appear" >&2
    cat "$work/passgen.log" >&2
    exit 1
fi
sleep 2  # let it finish painting

mkdir -p docs
if [ -n "$dark" ]; then
    import -window "$window" docs/screenshot-windows-dark.png
    echo "screenshot-windows.sh: saved docs/screenshot-windows-dark.png"
    exit 0
fi
import -window "$window" docs/screenshot-windows.png
echo "screenshot-windows.sh: saved docs/screenshot-windows.png"

# The link «О программе» stands at 32, 267 in the main window's client area, which is all the X
# window shows.
xdotool mousemove --window "$window" 40 273 click 1
about=
for _ in $(seq 100); do
    about=$(xwininfo -root -tree 2>/dev/null | awk '/"О программе"/ { print $1; exit }')
    [ -n "$about" ] && break
    sleep 0.1
done
if [ -z "$about" ]; then
    echo "screenshot-windows.sh: the About window did not appear" >&2
    exit 1
fi
xdotool mousemove 0 0  # the pointer off the window, so no link shows it
sleep 2
import -window "$about" docs/screenshot-windows-about.png
echo "screenshot-windows.sh: saved docs/screenshot-windows-about.png"
