#!/usr/bin/env bash
# Starts the program on a virtual X server (Xvfb) and saves a picture of its main window to
# docs/screenshot.png. The program runs from a copy in a temporary folder, so it starts from its
# defaults rather than from the settings of earlier runs, and leaves no settings file behind.
# Usage: scripts/screenshot.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=x11.sh
source scripts/x11.sh

dir=${1:-build}
./scripts/deps.sh xvfb imagemagick x11-utils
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
QT_QPA_PLATFORM=xcb "$work/passgen" >"$work/passgen.log" 2>&1 &
app_pid=$!

window=$(wait_for_main_window 100)
if [ -z "$window" ]; then
    echo "screenshot.sh: the window did not appear" >&2
    cat "$work/passgen.log" >&2
    exit 1
fi
sleep 1  # let it finish painting

mkdir -p docs
import -window "$window" docs/screenshot.png
echo "screenshot.sh: saved docs/screenshot.png"
