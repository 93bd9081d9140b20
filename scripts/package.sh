#!/usr/bin/env bash
# Builds both programs (scripts/build.sh, scripts/build-windows.sh) and makes the release archives
# with their SHA256SUMS: passgen-<version>-windows-x64.zip and passgen-<version>-linux-x86_64.tar.gz.
# The archives carry the time of the commit they are built from (or SOURCE_DATE_EPOCH), so two
# runs on the same commit give the same bytes.
# Usage: scripts/package.sh [out-dir]   (default: dist)
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-dist}
./scripts/build.sh >/dev/null
./scripts/build-windows.sh >/dev/null

version=$(sed -n 's/^project(passgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
rm -f "$out"/passgen-*.tar.gz "$out"/passgen-*.zip "$out"/SHA256SUMS
python3 packaging/make_archives.py --version "$version" --epoch "$epoch" --linux build/passgen \
    --windows build-windows/passgen.exe --out "$out"
