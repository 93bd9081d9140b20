#!/usr/bin/env bash
# Configures (once) and builds the program, its tests and benchmarks in a build folder.
# Usage: scripts/build.sh [build-dir [extra cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build}
shift || true
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
fi
cmake --build "$dir" -j"$(nproc)"
