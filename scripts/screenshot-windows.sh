#!/usr/bin/env bash
# Starts the Windows program under Wine on a virtual X server (Xvfb) and saves a picture of its main
# window to docs/screenshot-windows.png. The program runs from a copy in a temporary folder, so it
# starts from its defaults and leaves no settings file behind. Wine runs in the window tests'
# prefix, build-windows/wine-gui (made here when missing, which takes half a minute).
# Usage: scripts/screenshot-windows.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-windows}
./scripts/deps.sh imagemagick x11-utils
./scripts/build-windows.sh "$dir"

work=$(mktemp -d)
xvfb_pid=
export WINEPREFIX
WINEPREFIX=$(realpath "$dir")/wine-gui
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses: Xvfb picks it and writes it to the given descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
exec 3>&-
export DISPLAY=":$(cat "$work/display")"

cp "$dir/passgen.exe" "$work/passgen.exe"
/usr/lib/wine/wine64 "$work/passgen.exe" </dev/null >"$work/passgen.log" 2>&1 &

window=
for _ in $(seq 900); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Генератор паролей"/ { print $1; exit }')
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "screenshot-windows.sh: the window did not appear" >&2
    cat "$work/passgen.log" >&2
    exit 1
fi
sleep 2  # let it finish painting

mkdir -p docs
import -window "$window" docs/screenshot-windows.png
echo "screenshot-windows.sh: saved docs/screenshot-windows.png"
