#!/usr/bin/env bash
# Builds the Linux program and passgen.exe twice from the same commit, in two temporary folders of
# different names and lengths, the second with every file's time set to now, with ccache off so
# nothing comes from an earlier build; then compares the two builds byte for byte. Takes a while
# (four builds from scratch), so it is not part of the tests.
# Usage: scripts/check-reproducible.sh [commit]   (default: HEAD; uncommitted changes are not built)
set -euo pipefail
cd "$(dirname "$0")/.."

commit=${1:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CCACHE_DISABLE=1
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER SOURCE_DATE_EPOCH

copies=("$work/a" "$work/second-copy-in-a-longer-folder")
for copy in "${copies[@]}"; do
    mkdir -p "$copy"
    git archive "$commit" | tar -x -C "$copy"
done
find "${copies[1]}" -exec touch {} +

for copy in "${copies[@]}"; do
    echo "check-reproducible.sh: building $copy"
    cmake -S "$copy" -B "$copy/build" -DCMAKE_BUILD_TYPE=Release -DPASSGEN_BENCH=OFF >/dev/null
    cmake --build "$copy/build" -j"$(nproc)" --target passgen >/dev/null
    cmake -S "$copy" -B "$copy/build-windows" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DPASSGEN_BENCH=OFF >/dev/null
    cmake --build "$copy/build-windows" -j"$(nproc)" --target passgen >/dev/null
done

status=0
for program in build/passgen build-windows/passgen.exe; do
    if cmp -s "${copies[0]}/$program" "${copies[1]}/$program"; then
        echo "check-reproducible.sh: $program is the same: $(sha256sum <"${copies[0]}/$program" | cut -d' ' -f1)"
    else
        echo "check-reproducible.sh: $program differs between the two builds" >&2
        cmp -l "${copies[0]}/$program" "${copies[1]}/$program" | head -5 >&2 || true
        status=1
    fi
done
exit "$status"
