#!/usr/bin/env bash
# Configures (once) and cross-builds the toolkit-free core and its tests for 64-bit Windows with
# MinGW-w64, and makes the build folder's Wine prefix. `ctest --test-dir build-windows` then runs
# the tests under Wine; scripts/test-windows.sh does that much faster.
# Usage: scripts/build-windows.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-windows}
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$dir" -j2

# Making a prefix takes half a minute, longer than test discovery waits for a program to list its
# tests. Nothing may hold on to this script's output: Wine's background services outlive it.
prefix=$(realpath "$dir")/wine
if [ ! -f "$prefix/system.reg" ]; then
    echo "build-windows.sh: making the Wine prefix $prefix"
    ./scripts/wine-run.sh "$prefix" cmd /c exit </dev/null >/dev/null 2>&1
fi
