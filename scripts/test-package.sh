#!/usr/bin/env bash
# Makes the release archives twice (scripts/package.sh) and checks that both runs give the same
# SHA256SUMS and that the archives hold what a user needs: the programs, the licence, the readmes
# (the Windows one as Notepad shows it: UTF-8 with a byte-order mark, CR LF), a valid desktop entry
# and its icons, no owner names, one fixed time.
# Usage: scripts/test-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./scripts/package.sh "$work/first" >/dev/null
./scripts/package.sh "$work/second" >/dev/null

failures=0
fail() {
    echo "test-package.sh: $*" >&2
    failures=$((failures + 1))
}

cmp -s "$work/first/SHA256SUMS" "$work/second/SHA256SUMS" || fail "two runs gave different archives"
(cd "$work/first" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not match the archives"

version=$(sed -n 's/^project(passgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
top=passgen-$version
tarball=$work/first/$top-linux-x86_64.tar.gz
zip=$work/first/$top-windows-x64.zip

expected_tar="$top/ $top/LICENSE $top/README.txt $top/icons/ $top/icons/hicolor/"
for size in 16 32 48; do
    expected_tar+=" $top/icons/hicolor/${size}x$size/ $top/icons/hicolor/${size}x$size/apps/"
    expected_tar+=" $top/icons/hicolor/${size}x$size/apps/passgen.png"
done
expected_tar+=" $top/passgen $top/passgen.desktop"
[ "$(tar -tzf "$tarball" | tr '\n' ' ')" = "$expected_tar " ] || fail "the Linux archive holds: $(tar -tzf "$tarball" | tr '\n' ' ')"
[ "$(tar --numeric-owner -tvzf "$tarball" | awk '{ print $2 }' | sort -u)" = 0/0 ] || fail "the Linux archive names owners"
[ "$(tar --full-time -tvzf "$tarball" | awk '{ print $4, $5 }' | sort -u | wc -l)" = 1 ] || fail "the Linux archive's times differ"
tar -tvzf "$tarball" "$top/passgen" | grep -q '^-rwxr-xr-x' || fail "passgen is not executable in the Linux archive"

zip_names=$(python3 -c 'import sys, zipfile; print(" ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")
[ "$zip_names" = "$top/LICENSE.txt $top/README.txt $top/passgen.exe" ] || fail "the Windows archive holds: $zip_names"

mkdir "$work/linux" "$work/windows"
tar -xzf "$tarball" -C "$work/linux"
python3 -m zipfile -e "$zip" "$work/windows"
desktop-file-validate "$work/linux/$top/passgen.desktop" || fail "the desktop entry is not valid"
cmp -s "$work/linux/$top/passgen.desktop" packaging/linux/passgen.desktop || fail "the desktop entry differs from packaging/linux"
readme=$work/windows/$top/README.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the Windows readme has no UTF-8 byte-order mark"
[ "$(tr -cd '\n' <"$readme" | wc -c)" = "$(grep -c $'\r$' "$readme")" ] || fail "the Windows readme has lines without CR LF"
grep -q "Генератор паролей $version" "$readme" || fail "the Windows readme does not name the program and version"
grep -q "libsodium23" "$work/linux/$top/README.txt" || fail "the Linux readme does not name the libraries"
cmp -s "$work/windows/$top/passgen.exe" build-windows/passgen.exe || fail "passgen.exe differs from the build's"

[ "$failures" -eq 0 ] && echo "test-package.sh: the archives are complete and the same on both runs"
exit $((failures > 0))
