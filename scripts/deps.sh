#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the program need and this
# machine lacks. Extra package names may be passed as arguments (the screenshot and fuzz scripts
# ask for theirs). Safe to run again: with nothing missing it installs nothing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config python3
    qt6-base-dev qt6-base-dev-tools
    libsodium-dev libgtest-dev libbenchmark-dev
    g++-mingw-w64-x86-64 googletest wine64 xvfb xauth xdotool fonts-wine
    fonts-liberation2 fonts-dejavu-core desktop-file-utils libc-l10n dpkg-dev lintian appstream
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo)
else
    echo "deps.sh: missing packages (${missing[*]}); run as root or with password-less sudo to install them." >&2
    exit 1
fi

echo "deps.sh: installing ${missing[*]}"
# A new machine's package lists are stale: refresh them once before installing.
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
