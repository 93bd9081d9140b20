#!/usr/bin/env bash
# Installs the Debian package as a user would, into a clean Debian 12 (a debootstrap root from this
# machine's package source, kept in .cache/check-install/ and copied afresh for each run), with apt
# and without the packages only recommended, so Depends alone must bring what the program needs.
# Then starts the installed /usr/bin/passgen there as an ordinary user on a virtual X server, waits
# for its window, ends it with SIGTERM (which it handles by saving, as when the window is closed)
# and checks that it saved its settings in that user's ~/.config/passgen/passgen.INI.
# Needs root (debootstrap, chroot, mounts). The first run downloads Debian's base system (a few
# minutes), so it is run by hand, not by the tests.
# Usage: scripts/check-install.sh [package]   (default: dist/passgen_<version>_amd64.deb)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=x11.sh
source scripts/x11.sh

version=$(sed -n 's/^project(passgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=$(realpath "${1:-dist/passgen_${version}_amd64.deb}")
[ -f "$package" ] || { echo "check-install.sh: no $package; make it with scripts/package.sh" >&2; exit 1; }
./scripts/deps.sh debootstrap xvfb x11-utils

cache=.cache/check-install
base=$cache/bookworm
if [ ! -f "$base/etc/debian_version" ]; then
    # The first Debian address among the machine's package sources.
    mirror=$(awk '$1 == "URIs:" || $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:.*debian/) { print $i; exit } }' \
        /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true)
    echo "check-install.sh: making a Debian 12 root from ${mirror:=http://deb.debian.org/debian} in $base"
    rm -rf "$base"
    mkdir -p "$cache"
    debootstrap --variant=minbase bookworm "$base.part" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -20 "$cache/debootstrap.log" >&2; exit 1; }
    mv "$base.part" "$base"
fi

work=$(mktemp -d)
root=$work/root
xvfb_pid=
app_pid=
mounted=()
# The root holds this machine's /dev and X socket folder while they are mounted there: removing it
# then would remove them. So a mount that will not go leaves the whole work folder in place, and the
# removal never crosses into another file system. A bind mount of the folder's own file system (the
# X socket folder when both are in /tmp) looks like the same file system, hence the check of what is
# still mounted under it.
cleanup() {
    # Gone before the unmounting: a process still using the root keeps its mounts busy. The program
    # may be waiting on a message box; the X server removes its socket and lock file on SIGTERM.
    if [ -n "$app_pid" ]; then
        kill -KILL "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        if ! umount "${mounted[i]}"; then
            echo "check-install.sh: cannot unmount ${mounted[i]}; $work is left as it is" >&2
            exit 1
        fi
    done
    if awk -v work="$work/" 'index($5 "/", work) == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
        echo "check-install.sh: something is still mounted under $work; it is left as it is" >&2
        exit 1
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/tmp/.X11-unix"
mount -t proc proc "$root/proc"
mounted+=("$root/proc")
mount --bind /dev "$root/dev"
mounted+=("$root/dev")

cp "$package" "$root/tmp/"
echo "check-install.sh: apt install ./${package##*/} into the clean Debian 12"
chroot "$root" sh -c "apt-get update -qq && cd /tmp &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ./${package##*/}" \
    >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log" >&2; exit 1; }
chroot "$root" useradd --create-home --uid 1000 --user-group tester

start_xvfb "$work" 1024x768x24
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mounted+=("$root/tmp/.X11-unix")
chroot --userspec=1000:1000 "$root" env -i HOME=/home/tester USER=tester LANG=C.UTF-8 \
    PATH=/usr/bin:/bin DISPLAY="$DISPLAY" passgen >"$work/passgen.log" 2>&1 &
app_pid=$!

failures=0
fail() {
    echo "check-install.sh: $*" >&2
    failures=$((failures + 1))
}
if [ -z "$(wait_for_main_window 300)" ]; then
    fail "the installed program's window did not appear"
    cat "$work/passgen.log" >&2
fi
kill -TERM "$app_pid"
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    # It waits for a click: a message box is open, e.g. the one saying the settings were not saved.
    fail "the program still runs 10 s after SIGTERM"
    kill -KILL "$app_pid"
fi
wait "$app_pid" 2>/dev/null || fail "the program ended with status $? on SIGTERM"
app_pid=
settings=$root/home/tester/.config/passgen/passgen.INI
if [ -f "$settings" ]; then
    [ "$(stat -c %u "$settings")" = 1000 ] || fail "the settings file is not the user's"
else
    fail "closing the program saved no ~/.config/passgen/passgen.INI"
    cat "$work/passgen.log" >&2
fi
[ ! -e "$root/usr/bin/passgen.INI" ] || fail "the program wrote its settings beside itself in /usr/bin"

[ "$failures" -eq 0 ] && echo "check-install.sh: installed with apt, the window showed and closing it saved ~/.config/passgen/passgen.INI"
exit $((failures > 0))
