#!/usr/bin/env bash
# Installs what is missing, builds, and starts the password generator.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
./scripts/build.sh build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display: DISPLAY is not set, so the window cannot be shown (try scripts/screenshot.sh)." >&2
    exit 1
fi
exec ./build/passgen
