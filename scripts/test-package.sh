#!/usr/bin/env bash
# Makes the release twice (scripts/package.sh) from the working tree and checks that both runs give
# the same bytes and that the archives and the Debian package hold what a user needs: release builds
# of the programs (no sanitizer, optimised), the licence, the readmes (the Windows ones as Notepad
# shows them: UTF-8 with a byte-order mark, CR LF), a valid desktop entry and its icons, no owner
# names, one fixed time; that the Linux readme's menu step works from any folder name; that the
# archive's program keeps its settings beside itself and the Debian package's, run from a folder it
# may write (as root may /usr/bin), in ~/.config only, starting from a site's defaults; that lintian
# finds nothing to say; that a distribution's `cmake -DCMAKE_INSTALL_PREFIX=/usr` build and
# `cmake --install` lay out the package's files, which desktop-file-validate and appstreamcli find
# nothing to say about; that installed into /usr/local, the entry starts the program and it keeps its
# settings in ~/.config; and that package.sh refuses a working tree with changes.
# Usage: scripts/test-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What is tested is the packaging of this working tree, committed or not.
export PASSGEN_PACKAGE_DIRTY=1
./scripts/package.sh "$work/first" >/dev/null
./scripts/package.sh "$work/second" >/dev/null

failures=0
fail() {
    echo "test-package.sh: $*" >&2
    failures=$((failures + 1))
}

version=$(sed -n 's/^project(passgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
top=passgen-$version
tarball=$work/first/$top-linux-x86_64.tar.gz
zip=$work/first/$top-windows-x64.zip
deb=$work/first/passgen_${version}_amd64.deb
app_id=$(sed -n 's/^PASSGEN_APP_ID:[A-Z]*=//p' build-release/CMakeCache.txt)
icon_sizes=(16 32 48 128 256)

cmp -s "$work/first/SHA256SUMS" "$work/second/SHA256SUMS" || fail "two runs gave different archives"
(cd "$work/first" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not match the archives"
listed=$(awk '{ print $2 }' "$work/first/SHA256SUMS" | tr '\n' ' ')
[ "$listed" = "${tarball##*/} ${zip##*/} ${deb##*/} " ] || fail "SHA256SUMS lists: $listed"

expected_tar="$top/ $top/LICENSE $top/README.txt $top/icons/ $top/icons/hicolor/"
for size in $(printf '%s\n' "${icon_sizes[@]}" | sort); do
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

mkdir "$work/linux" "$work/windows" "$work/deb"
tar -xzf "$tarball" -C "$work/linux"
python3 -m zipfile -e "$zip" "$work/windows"
dpkg-deb -x "$deb" "$work/deb"
desktop-file-validate "$work/linux/$top/passgen.desktop" || fail "the desktop entry is not valid"
cmp -s "$work/linux/$top/passgen.desktop" packaging/linux/passgen.desktop || fail "the desktop entry differs from packaging/linux"
for text in README.txt LICENSE.txt; do
    file=$work/windows/$top/$text
    [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the Windows $text has no UTF-8 byte-order mark"
    [ "$(tr -cd '\n' <"$file" | wc -c)" = "$(grep -c $'\r$' "$file")" ] || fail "the Windows $text has lines without CR LF"
done
readme=$work/windows/$top/README.txt
grep -q "Генератор паролей $version" "$readme" || fail "the Windows readme does not name the program and version"
# Windows 7 and 8 have no Get-FileHash; certutil is on every Windows.
grep -q "certutil -hashfile $top-windows-x64.zip SHA256" "$readme" || fail "the Windows readme does not show certutil"
grep -q "Get-FileHash $top-windows-x64.zip" "$readme" || fail "the Windows readme does not show Get-FileHash"
grep -q "libsodium23" "$work/linux/$top/README.txt" || fail "the Linux readme does not name the libraries"

# A release build: no sanitizer runtime, and optimised. An unoptimised (-O0) function sets up a
# frame pointer right after its endbr64; an optimised build does so in a handful of functions.
check_release_build() {
    local program=$1
    if grep -aqE '__(a|ub)san_' "$program"; then fail "$program carries a sanitizer runtime"; fi
    [ "$(head -c 4 "$program" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || return 0
    if readelf -dW "$program" | grep NEEDED | grep -Eq 'lib(a|ub)san'; then fail "$program needs a sanitizer runtime"; fi
    local counts
    counts=$(objdump -d --no-show-raw-insn -j .text "$program" | awk '$1 ~ /:$/ { $1 = ""; sub(/^ +/, ""); print }' |
        awk '{ line[NR] = $0 } END {
            for (i = 1; i <= NR; i++)
                if (line[i] ~ /^endbr64/) { all++; if (line[i + 1] ~ /^push +%rbp/ && line[i + 2] ~ /^mov +%rsp,%rbp/) framed++ }
            print all + 0, framed + 0 }')
    read -r all framed <<<"$counts"
    [ "$all" -gt 0 ] && [ $((framed * 4)) -lt "$all" ] || fail "$program is not optimised: $framed of $all functions set up a frame pointer"
}
check_release_build "$work/linux/$top/passgen"
check_release_build "$work/windows/$top/passgen.exe"
check_release_build "$work/deb/usr/bin/passgen"

# The program a desktop entry's Exec key starts, read by the freedesktop.org desktop entry rules: the
# string's escapes first, then the quoted arguments with their backslashes, and "%%" for "%".
exec_command() {
    python3 - "$1" <<'EOF'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
raw = next(line for line in lines if line.startswith("Exec="))[len("Exec="):]
escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
value, i = "", 0
while i < len(raw):
    if raw[i] == "\\" and raw[i + 1 : i + 2] in escapes:
        value, i = value + escapes[raw[i + 1]], i + 2
    else:
        value, i = value + raw[i], i + 1
args, word, quoted, i = [], None, False, 0
while i < len(value):
    c, i = value[i], i + 1
    if quoted and c == "\\" and value[i : i + 1] in ('"', "`", "$", "\\"):
        word, i = (word or "") + value[i], i + 1
    elif c == '"':
        quoted, word = not quoted, word or ""
    elif c == " " and not quoted:
        args, word = args + [word] if word is not None else args, None
    elif c == "%":
        if value[i : i + 1] != "%":
            sys.exit(f"a field code in {raw}")
        word, i = (word or "") + "%", i + 1
    else:
        word = (word or "") + c
print("\n".join(args + [word] if word is not None else args))
EOF
}

# The readme's applications-menu step, run as written from a folder whose name holds every
# character the desktop entry's Exec key treats specially; the entry must start that program.
menu_step=$(awk '/^Меню приложений/ { on = 1 } /^Проверка подлинности/ { on = 0 } on && /^    / { print substr($0, 5) }' \
    packaging/linux/README.txt)
folder="$work/menu/Мои программы & 100% \"x\" \$HOME \\ \`q\` 'y'"
mkdir -p "$folder" "$work/home"
cp -r "$work/linux/$top/." "$folder"
for shell in sh bash; do
    rm -rf "$work/home/.local"
    (cd "$folder" && HOME=$work/home $shell -c "$menu_step") || fail "the readme's menu step failed in $shell"
    entry=$work/home/.local/share/applications/passgen.desktop
    desktop-file-validate "$entry" || fail "the menu step's desktop entry ($shell) is not valid"
    [ -f "$work/home/.local/share/icons/hicolor/256x256/apps/passgen.png" ] || fail "the menu step copies no icons"
    command=$(exec_command "$entry") || true
    [ "$command" = "$folder/passgen" ] || fail "the menu step's entry ($shell) starts: $command"
done

# Starts a program on the offscreen platform with HOME and the given variables only, waits until it
# handles SIGTERM (its window is up), ends it with SIGTERM (it saves, as when its window is closed)
# and waits for it to end. One still running 10 s later waits for a click on a message: a failure.
# Usage: run_and_close PROGRAM HOME [NAME=VALUE...]
run_and_close() {
    local program=$1 home=$2 pid caught
    shift 2
    mkdir -p "$home/runtime"
    chmod 700 "$home/runtime"
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" LC_ALL=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen "$@" "$program" >"$home/log" 2>&1 &
    pid=$!
    for _ in $(seq 300); do
        caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        [ -n "$caught" ] && (((16#$caught >> 14) & 1)) && break
        sleep 0.1
    done
    kill -TERM "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$program still runs 10 s after SIGTERM: $(cat "$home/log")"
        kill -KILL "$pid"
    fi
    wait "$pid" 2>/dev/null || true
}

# Where the programs keep their settings. The archive's is portable: beside itself. The Debian
# package's is installed: run from its own folder, which this user may write as root may /usr/bin,
# it keeps them in ~/.config only, starting from the first site's defaults in $XDG_CONFIG_DIRS.
run_and_close "$work/linux/$top/passgen" "$work/portable-home"
[ -f "$work/linux/$top/passgen.INI" ] || fail "the archive's program kept no passgen.INI beside itself: $(cat "$work/portable-home/log")"
[ ! -e "$work/portable-home/.config" ] || fail "the archive's program wrote into ~/.config though its folder may be written"
mkdir -p "$work/site-empty" "$work/site/passgen"
printf '[Checked]\r\nSpinEdit1=17\r\n; set up by the administrator\r\n' | tee "$work/site-defaults" >"$work/site/passgen/passgen.INI"
run_and_close "$work/deb/usr/bin/passgen" "$work/installed-home" XDG_CONFIG_DIRS="$work/site-empty:$work/site"
[ ! -e "$work/deb/usr/bin/passgen.INI" ] || fail "the Debian package's program wrote its settings beside itself"
user_settings=$work/installed-home/.config/passgen/passgen.INI
if [ -f "$user_settings" ]; then
    grep -q $'^SpinEdit1=17\r$' "$user_settings" || fail "the user's settings did not start from the site's: $(cat "$user_settings")"
    grep -q '^; set up by the administrator' "$user_settings" || fail "the site's own lines did not carry over"
else
    fail "the Debian package's program kept no ~/.config/passgen/passgen.INI: $(cat "$work/installed-home/log")"
fi
cmp -s "$work/site/passgen/passgen.INI" "$work/site-defaults" || fail "the Debian package's program wrote the site's defaults"

# The Debian package.
expected_deb="usr/bin/passgen usr/share/applications/$app_id.desktop usr/share/doc/passgen/changelog.gz"
expected_deb+=" usr/share/doc/passgen/copyright"
for size in $(printf '%s\n' "${icon_sizes[@]}" | sort); do
    expected_deb+=" usr/share/icons/hicolor/${size}x$size/apps/passgen.png"
done
expected_deb+=" usr/share/man/man1/passgen.1.gz usr/share/metainfo/$app_id.metainfo.xml"
deb_files=$(cd "$work/deb" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$deb_files" = "$expected_deb " ] || fail "the Debian package holds: $deb_files"
[ "$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u)" = root/root ] || fail "the Debian package's files are not root's"
[ "$(dpkg-deb -c "$deb" | awk '{ print $4, $5 }' | sort -u | wc -l)" = 1 ] || fail "the Debian package's times differ"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6 (>= .*libsodium23 (>= ' ||
    fail "Depends lacks the libraries: $(dpkg-deb -f "$deb" Depends)"
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] ||
    fail "the Debian package does not recommend Qt's Wayland plugin: $(dpkg-deb -f "$deb" Recommends)"
# Desktops match the window to this entry by the app id the program gives (Wayland) or by its
# window class (X11).
grep -aqF "$app_id" "$work/deb/usr/bin/passgen" || fail "the program does not name its desktop entry $app_id"
grep -qx 'StartupWMClass=passgen' "$work/deb/usr/share/applications/$app_id.desktop" ||
    fail "the desktop entry names no window class"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$(sed -n 's/^PASSGEN_MAINTAINER:[A-Z]*=//p' build-release/CMakeCache.txt)" ] ||
    fail "the Maintainer is not the build's"
[ "$(dpkg-deb -f "$deb" Installed-Size)" -gt 0 ] || fail "the Debian package has no Installed-Size"
cmp -s "$work/deb/usr/share/applications/$app_id.desktop" packaging/linux/passgen.desktop ||
    fail "the Debian package's desktop entry differs from packaging/linux"
grep -q "<id>$app_id</id>" "$work/deb/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo's id is not $app_id"
lintian=$(lintian --allow-root --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || fail "lintian: $lintian"
grep -q '^License: Expat$' "$work/deb/usr/share/doc/passgen/copyright" || fail "the copyright file names no licence"
grep -q 'THE SOFTWARE IS PROVIDED "AS IS"' "$work/deb/usr/share/doc/passgen/copyright" || fail "the copyright file lacks the licence's text"

# What cmake --install lays out, from a distribution's commands as they stand (the release's compiler
# flags, configured for /usr, without the tests): exactly the Debian package's files but its
# /usr/share/doc, byte for byte (the program once stripped, as the package's is), with a valid desktop
# entry and metainfo.
(
    unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
    export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
    cmake -S . -B "$work/b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
    cmake --build "$work/b"
    DESTDIR=$work/staged cmake --install "$work/b"
) >"$work/install.log" 2>&1 || fail "the build for installing failed: $(tail -20 "$work/install.log")"
staged_files=$(cd "$work/staged" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
deb_files_but_doc=$(cd "$work/deb" && find . ! -type d ! -path './usr/share/doc/*' | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$staged_files" = "$deb_files_but_doc" ] || fail "cmake --install lays out: $staged_files"
for file in $staged_files; do
    staged=$work/staged/$file
    if [ "$file" = usr/bin/passgen ]; then
        strip --strip-all -o "$work/staged-program" "$staged"
        staged=$work/staged-program
    fi
    cmp -s "$staged" "$work/deb/$file" || fail "cmake --install lays out another $file than the Debian package's"
done
desktop-file-validate "$work/staged/usr/share/applications/$app_id.desktop" || fail "the installed desktop entry is not valid"
# Besides errors and warnings, appstreamcli 1.0 notes a deprecated or missing developer tag.
appstream=$(appstreamcli validate --no-net "$work/staged/usr/share/metainfo/$app_id.metainfo.xml" 2>&1) &&
    ! grep -Eq '^[EW]:|developer-' <<<"$appstream" || fail "appstreamcli: $appstream"

# Installed into /usr/local, the entry starts the installed program: its Exec, looked up on a search
# path with /usr/local/bin first, as every distribution's, and its icon in /usr/local/share. Started
# from there, in a folder it may write, the program keeps its settings in the user's folder.
local_root=$work/usr-local
DESTDIR=$local_root cmake --install "$work/b" --prefix /usr/local >/dev/null
local_entry=$local_root/usr/local/share/applications/$app_id.desktop
program=$(exec_command "$local_entry" | head -1)
program=$(PATH=$local_root/usr/local/bin:$local_root/usr/bin:$local_root/bin command -v "$program" || true)
icon=$(sed -n 's/^Icon=//p' "$local_entry")
[ -f "$local_root/usr/local/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the entry's icon $icon is not in /usr/local/share"
if [ "$program" = "$local_root/usr/local/bin/passgen" ]; then
    run_and_close "$program" "$work/local-home"
    [ -f "$work/local-home/.config/passgen/passgen.INI" ] ||
        fail "the program installed in /usr/local kept no ~/.config/passgen/passgen.INI: $(cat "$work/local-home/log")"
    [ ! -e "$local_root/usr/local/bin/passgen.INI" ] || fail "the program installed in /usr/local wrote its settings beside itself"
else
    fail "the entry installed in /usr/local starts ${program:-nothing}, not /usr/local/bin/passgen"
fi

# A release is made from a commit: a working tree with changes is refused, before anything is built.
for change in "edit tracked.txt" "add untracked.txt"; do
    copy=$work/dirty-${change%% *}
    mkdir -p "$copy/scripts"
    cp scripts/package.sh "$copy/scripts/"
    echo one >"$copy/tracked.txt"
    git -C "$copy" init -q
    git -C "$copy" add .
    git -C "$copy" -c user.name=test -c user.email=test@example.org commit -qm copy
    echo two >"$copy/${change#* }"
    if env -u PASSGEN_PACKAGE_DIRTY "$copy/scripts/package.sh" "$copy/dist" 2>"$copy/log" >/dev/null; then
        fail "package.sh made a release from a working tree with changes ($change)"
    fi
    grep -q "commit them first" "$copy/log" || fail "package.sh does not say why it refused: $(cat "$copy/log")"
done

[ "$failures" -eq 0 ] && echo "test-package.sh: the archives and the Debian package are complete and the same on both runs"
exit $((failures > 0))
