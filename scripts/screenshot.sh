#!/usr/bin/env bash
# Starts the program on a virtual X server (Xvfb) and saves a picture of its main window to
# docs/screenshot.png. The program runs from a copy in a temporary folder, so it starts from its
# defaults rather than from the settings of earlier runs, and leaves no settings file behind.
# With --dark it runs as on a dark desktop, with qt6ct's "darker" colour scheme (Qt's own way of
# giving programs a desktop's palette), and saves docs/screenshot-dark.png.
# Usage: scripts/screenshot.sh [--dark] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=x11.sh
source scripts/x11.sh

dark=false
if [ "${1:-}" = --dark ]; then
    dark=true
    shift
fi
dir=${1:-build}
picture=docs/screenshot.png
extra=()
if $dark; then
    picture=docs/screenshot-dark.png
    extra=(qt6ct)
fi
./scripts/deps.sh xvfb imagemagick x11-utils "${extra[@]}"
./scripts/build.sh "$dir"

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 800x600x24

cp "$dir/passgen" "$work/passgen"
theme=()
if $dark; then
    mkdir -p "$work/config/qt6ct"
    cat >"$work/config/qt6ct/qt6ct.conf" <<'CONF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF
    theme=(env QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config")
fi
QT_QPA_PLATFORM=xcb "${theme[@]}" "$work/passgen" >"$work/passgen.log" 2>&1 &
app_pid=$!

window=$(wait_for_main_window 100)
if [ -z "$window" ]; then
    echo "screenshot.sh: the window did not appear" >&2
    cat "$work/passgen.log" >&2
    exit 1
fi
sleep 1  # let it finish painting

mkdir -p docs
import -window "$window" "$picture"
echo "screenshot.sh: saved $picture"
