#!/usr/bin/env bash
# Builds the Windows tests (scripts/build-windows.sh) and runs them through ctest under Wine, with
# one Wine server kept for the whole run: each program then starts in a fraction of a second
# instead of seconds.
# Usage: scripts/test-windows.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-windows}
./scripts/build-windows.sh "$dir"

export WINEPREFIX
WINEPREFIX=$(realpath "$dir")/wine
# A server left over from an earlier program would go on its own, unkept; this run's goes with it.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
# The first program a server runs also starts Wine's background services, which inherit its output
# and keep it open as long as the server lives: whoever reads that output to its end (test
# discovery, a pipe) would wait forever. So a program with no output attached starts them.
./scripts/wine-run.sh "$WINEPREFIX" cmd /c exit </dev/null >/dev/null 2>&1

# Now and then Wine fails to start a program at all (seen once in some two thousand starts): such
# tests alone run once more (scripts/unstarted-tests.py); any other failure fails the run at once.
if ! ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"; then
    unstarted=$(python3 scripts/unstarted-tests.py "$dir") || { echo "$unstarted" >&2; exit 1; }
    echo "test-windows.sh: Wine did not start tests $unstarted; running them once more"
    ctest --test-dir "$dir" --output-on-failure -I "0,0,0,$unstarted"
fi
