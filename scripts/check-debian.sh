#!/usr/bin/env bash
# Runs the two commands a newcomer runs, from a fresh clone of a commit, in a clean Debian root:
# ./scripts/test.sh (which installs what is missing, builds both programs and runs every test, among
# them a distribution's build and `cmake --install` in scripts/test-package.sh), then
# ./scripts/run.sh, which must start the program (on a virtual X server; still running after a while
# counts as started). The root is a minimal debootstrap of the release from this machine's package
# source, kept in .cache/check-debian/ and copied afresh for each run, with no LANG set, as in CI.
# Needs root (debootstrap, chroot, mounts) and takes long (every build from scratch), so it is run
# by hand, not by the tests. Its output goes to the terminal; the builds' and tests' to
# .cache/check-debian/test-<release>.log.
# Usage: scripts/check-debian.sh [release [commit]]   (default: trixie, HEAD; uncommitted changes are not used)
set -euo pipefail
cd "$(dirname "$0")/.."

release=${1:-trixie}
commit=$(git rev-parse "${2:-HEAD}")
./scripts/deps.sh debootstrap

cache=.cache/check-debian
base=$cache/$release
if [ ! -f "$base/etc/debian_version" ]; then
    # The first Debian address among the machine's package sources.
    mirror=$(awk '$1 == "URIs:" || $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:.*debian/) { print $i; exit } }' \
        /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true)
    echo "check-debian.sh: making a Debian $release root from ${mirror:=http://deb.debian.org/debian} in $base"
    rm -rf --one-file-system "$base" "$base.part"
    mkdir -p "$cache"
    debootstrap --variant=minbase "$release" "$base.part" "$mirror" >"$cache/debootstrap-$release.log" 2>&1 ||
        { tail -20 "$cache/debootstrap-$release.log" >&2; exit 1; }
    mv "$base.part" "$base"
fi

work=$(mktemp -d)
root=$work/root
mounted=()
cleanup() {
    # A process the commands left running inside the root (a Wine server, the program) would keep
    # its mounts busy.
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill -KILL "${process#/proc/}" 2>/dev/null
    done
    sleep 1
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        # A root still mounted on the machine's /dev or /proc must not be removed.
        umount "${mounted[i]}" || { echo "check-debian.sh: cannot unmount ${mounted[i]}; $work is left" >&2; exit 1; }
    done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root a mount point of its own, as a machine's "/" is: the tests that mount a medium in a
# private mount namespace make "/" private there first, which a plain folder cannot be made.
mount --bind "$root" "$root" && mounted+=("$root")
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
mount -t tmpfs tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")

# The clone needs git inside the root, as a newcomer's machine has it; the rest is deps.sh's to install.
chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq git ca-certificates' \
    >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log" >&2; exit 1; }
git clone -q --no-checkout "$PWD" "$root/src/passgen"
git -C "$root/src/passgen" checkout -q --detach "$commit"

# COMMAND run in the clone inside the root, with an environment as bare as CI's.
network=()
inside() {
    "${network[@]}" chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        sh -c "cd /src/passgen && $1"
}
started=$(date +%s)
echo "check-debian.sh: ./scripts/deps.sh in a clean Debian $release"
inside ./scripts/deps.sh >"$work/deps.log" 2>&1 || { tail -20 "$work/deps.log" >&2; exit 1; }
# The rest runs without the machine's network: the virtual X servers' sockets, named in the network
# namespace, then never meet the machine's own, and nothing reaches out.
network=(unshare --net)
echo "check-debian.sh: ./scripts/test.sh in a clean Debian $release ($(cat "$root/etc/debian_version")), commit ${commit:0:10}; output in $work/test.log"
status=0
inside ./scripts/test.sh >"$work/test.log" 2>&1 || status=$?
echo "check-debian.sh: ./scripts/test.sh ended with status $status after $((($(date +%s) - started) / 60)) min"
# Kept for a look, whether the run passed or not: the work folder goes with the run.
cp "$work/test.log" "$cache/test-$release.log"
echo "check-debian.sh: the builds' and tests' output is kept in $cache/test-$release.log"
if [ "$status" -ne 0 ]; then
    tail -60 "$work/test.log" >&2
    exit 1
fi
status=0
inside 'timeout 60 xvfb-run -a ./scripts/run.sh' >"$work/run.log" 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
    cat "$work/run.log" >&2
    echo "check-debian.sh: ./scripts/run.sh ended with status $status instead of showing the program" >&2
    exit 1
fi
echo "check-debian.sh: in a clean Debian $release, ./scripts/test.sh passed and ./scripts/run.sh started the program," \
    "in $((($(date +%s) - started) / 60)) min"
