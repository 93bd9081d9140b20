#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest, with no display needed;
# then builds the toolkit-free core for Windows and runs its tests under Wine (scripts/test-windows.sh)
# and makes and checks the release archives (scripts/test-package.sh), unless PASSGEN_TEST_WINDOWS=0.
# Usage: scripts/test.sh [build-dir [extra cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build}
./scripts/deps.sh
./scripts/build.sh "$@"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"

if [ "${PASSGEN_TEST_WINDOWS:-1}" != 0 ]; then
    ./scripts/test-windows.sh build-windows
    ./scripts/test-package.sh
fi
