#!/usr/bin/env bash
# Builds the Windows program and its start-up benchmark (bench/bench_startup_win32*.cpp) and runs
# the benchmark under Wine: the main window against a bare Win32 window and the yardstick (the main
# window's native controls and captions alone), each from starting the process to its first paint,
# runs taken in turn, medians compared. Also checks the size of passgen.exe. Not part of the tests
# or CI.
# Wine runs on a private Xvfb screen and in the build folder's own benchmark prefix,
# <build-dir>/wine-bench (made here when missing, which takes half a minute), with one Wine server
# kept for the whole run: without it every process would also pay for starting Wine's server and
# services (seconds), which neither window's own start-up has to do on Windows.
# Then the same windows are measured from outside, as a user sees them: from launching each under
# Wine to its window's map on the X server, runs alternated, with the Linux build's bench_startup
# (built here in the Linux build folder, default build).
# Usage: scripts/bench-windows.sh [runs] [build-dir] [linux-build-dir]   (default 15 runs of each)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=x11.sh
source scripts/x11.sh

runs=${1:-15}
dir=${2:-build-windows}
native=${3:-build}
./scripts/deps.sh
if [ ! -f "$native/CMakeCache.txt" ]; then
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$native" -j2 --target bench_startup
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$dir" -j2 --target passgen bench_startup_win32

work=$(mktemp -d)
xvfb_pid=
export WINEPREFIX
WINEPREFIX=$(realpath "$dir")/wine-bench
scripts/wine-fonts.sh "$WINEPREFIX"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1024x768x24

# A server left over from an earlier run would go on its own, unkept; this run's goes with it.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w
mkdir -p "$WINEPREFIX"  # the server needs the folder; the first program fills it
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
# The first program starts Wine's background services (and makes the prefix when missing), which
# keep the output they inherit open as long as the server lives; so it gets none.
/usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1

size=$(stat -c %s "$dir/passgen.exe")
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/lib/wine/wine64 "$dir/bench/bench_startup_win32.exe" "$runs" </dev/null
"$native/bench/bench_startup" --wine "$dir" "$runs" </dev/null
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v size="$size" 'BEGIN { printf "passgen.exe: %d bytes = %.2f MiB (target <= 1.50 MiB)\n", size, size / 1048576 }'
