#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest, with no display needed.
# Usage: scripts/test.sh [build-dir [extra cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build}
./scripts/deps.sh
./scripts/build.sh "$@"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
