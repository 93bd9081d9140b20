#!/usr/bin/env bash
# Makes a release from the last commit: builds the programs in the release configuration, whatever
# the developer's build folders hold, and makes passgen-<version>-windows-x64.zip,
# passgen-<version>-linux-x86_64.tar.gz, passgen_<version>_amd64.deb and their SHA256SUMS.
# Everything carries the commit's time (or SOURCE_DATE_EPOCH), so two runs on one commit give the
# same bytes; a working tree with changes is refused, as no commit gives what it would pack
# (PASSGEN_PACKAGE_DIRTY=1 packs it anyway, to try packaging out).
# The release is built in build-release/ and build-release-windows/. The Linux folder makes both Linux
# programs: the portable one the archive ships, and the installed one, which `cmake --install` lays
# out with its desktop entry, icons, metainfo and manual page in a staging folder; the Debian package
# is made from that folder, and the archive takes its entry and icons from it. The addresses, the
# package's id and maintainer are build-release's cache settings
# (cmake -S . -B build-release -DPASSGEN_APP_ID=...).
# Usage: scripts/package.sh [out-dir]   (default: dist)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

out=${1:-dist}
if [ -n "$(git status --porcelain)" ]; then
    if [ "${PASSGEN_PACKAGE_DIRTY:-0}" != 1 ]; then
        echo "package.sh: the working tree has changes, and a release is made from the last commit only:" >&2
        echo "package.sh: commit them first (or set PASSGEN_PACKAGE_DIRTY=1 to try packaging out)." >&2
        exit 1
    fi
    echo "package.sh: PASSGEN_PACKAGE_DIRTY=1: packing uncommitted changes; NO COMMIT REPRODUCES THIS RELEASE." >&2
fi

# The release configuration, set anew on every run. The compiler flags a developer's environment
# may hold would reach only a folder's first configuration; they are cleared.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
release=(-DCMAKE_BUILD_TYPE=Release -DPASSGEN_SANITIZE=OFF -DPASSGEN_FUZZ=OFF -DPASSGEN_BENCH=OFF -DBUILD_TESTING=ON
         -DCMAKE_CXX_FLAGS= "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG")
# The manual page's and the metainfo's date is the one every file carries.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
# The cache entries that decide what the compiler makes of the sources (the toolchain file's choices
# show in the compiler and linker flags it sets), and the settings the program and the package
# carry, and whether the tests are built, as the fortify probe is one of their targets. A developer's
# folder that agrees with the release folder in all of them builds the same program (the benchmarks
# and tests are other targets), so that one is built instead: no second build of the same program.
shaping='^(CMAKE_BUILD_TYPE|CMAKE_CXX_COMPILER|CMAKE_CXX_FLAGS(_RELEASE)?|CMAKE_EXE_LINKER_FLAGS(_RELEASE)?|BUILD_TESTING|PASSGEN_[A-Z_]+):'
shaping_entries() {
    grep -E "$shaping" "$1/CMakeCache.txt" | grep -v '^PASSGEN_BENCH:' | sed 's/:[A-Z]*=/=/' | sort
}

# Configures the release folder, builds the targets in it or in the developer's folder that agrees
# with it, checks the programs' hardening and prints the folder used.
# Usage: release_build RELEASE-DIR DEVELOPER-DIR "TARGET..." "PROGRAM..." [cmake options...]
release_build() {
    local own=$1 developer=$2 targets programs program
    read -ra targets <<<"$3"
    read -ra programs <<<"$4"
    shift 4
    cmake -S . -B "$own" "${release[@]}" "$@" >/dev/null
    local dir=$own
    if [ -f "$developer/CMakeCache.txt" ] && [ "$(shaping_entries "$developer")" = "$(shaping_entries "$own")" ]; then
        dir=$developer
        # Configured anew, so that its dated files carry this release's date.
        cmake -S . -B "$dir" >/dev/null
    fi
    # The probe, compiled with the programs' flags, stops the build when they lose _FORTIFY_SOURCE.
    cmake --build "$dir" -j2 --target "${targets[@]}" fortify_probe >/dev/null
    for program in "${programs[@]}"; do
        tests/hardening/check_hardening.sh "$dir/$program" >/dev/null
    done
    echo "$dir"
}
# The archives' programs keep their settings beside themselves where they can (portable); the one
# cmake --install lays out keeps them in the user's folder (installed).
linux=$(release_build build-release build "passgen passgen_installed passgen_manual" "passgen installed/passgen")
# The toolchain is chosen once, when the folder is first configured.
toolchain=()
[ -f build-release-windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
windows=$(release_build build-release-windows build-windows passgen passgen.exe "${toolchain[@]}")
cache() {
    sed -n "s/^$1:[A-Z]*=//p" "$linux/CMakeCache.txt"
}

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
# Stripped, as distributions ship programs.
DESTDIR=$staging cmake --install "$linux" --prefix /usr --strip >/dev/null

version=$(sed -n 's/^project(passgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
epoch=$SOURCE_DATE_EPOCH
rm -f "$out"/passgen-*.tar.gz "$out"/passgen-*.zip "$out"/passgen_*.deb "$out"/SHA256SUMS
# -B: make_deb.py imports make_archives.py, and no compiled copy of it may be left in the tree.
python3 -B packaging/make_archives.py --version "$version" --epoch "$epoch" --linux "$linux/passgen" \
    --staging "$staging" --windows "$windows/passgen.exe" --out "$out"
python3 -B packaging/make_deb.py --version "$version" --epoch "$epoch" --staging "$staging" \
    --maintainer "$(cache PASSGEN_MAINTAINER)" --home-url "$(cache PASSGEN_HOME_URL)" --out "$out"
cd "$out"
sha256sum "passgen-$version-linux-x86_64.tar.gz" "passgen-$version-windows-x64.zip" \
    "passgen_${version}_amd64.deb" | tee SHA256SUMS
