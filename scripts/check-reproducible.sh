#!/usr/bin/env bash
# Makes the release (scripts/package.sh) twice from the same commit, in two temporary clones of
# different names and lengths, the second with every file's time set to now, with ccache off so
# nothing comes from an earlier build; then compares the two releases (the programs, the archives
# and the Debian package) byte for byte. Takes a while (four builds from scratch), so it is not
# part of the tests.
# Usage: scripts/check-reproducible.sh [commit]   (default: HEAD; uncommitted changes are not built)
set -euo pipefail
cd "$(dirname "$0")/.."

commit=$(git rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CCACHE_DISABLE=1
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER SOURCE_DATE_EPOCH PASSGEN_PACKAGE_DIRTY

copies=("$work/a" "$work/second-copy-in-a-longer-folder")
for copy in "${copies[@]}"; do
    git clone -q --no-checkout "$PWD" "$copy"
    git -C "$copy" checkout -q --detach "$commit"
done
find "${copies[1]}" -path "${copies[1]}/.git" -prune -o -exec touch {} +

for copy in "${copies[@]}"; do
    echo "check-reproducible.sh: building and packing $copy"
    "$copy/scripts/package.sh" "$copy/dist" >/dev/null
done

status=0
for file in build-release/passgen build-release/installed/passgen build-release-windows/passgen.exe dist/SHA256SUMS; do
    if cmp -s "${copies[0]}/$file" "${copies[1]}/$file"; then
        echo "check-reproducible.sh: $file is the same: $(sha256sum <"${copies[0]}/$file" | cut -d' ' -f1)"
    else
        echo "check-reproducible.sh: $file differs between the two builds" >&2
        cmp -l "${copies[0]}/$file" "${copies[1]}/$file" | head -5 >&2 || true
        status=1
    fi
done
[ "$status" -eq 0 ] && sed 's/^/check-reproducible.sh: /' "${copies[0]}/dist/SHA256SUMS"
exit "$status"
