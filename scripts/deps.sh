#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the program need and this
# machine lacks. Extra package names may be passed as arguments (the screenshot and fuzz scripts
# ask for theirs). Safe to run again: with nothing missing it installs nothing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config python3
    qt6-base-dev qt6-base-dev-tools libx11-dev
    libsodium-dev libgtest-dev libbenchmark-dev libxcb1-dev
    g++-mingw-w64-x86-64 googletest wine64 xvfb xauth fonts-wine
    fonts-liberation2 fonts-dejavu-core desktop-file-utils libc-l10n locales dpkg-dev lintian appstream
    openbox x11-utils xdotool wmctrl xclip qt6-wayland sway wtype wl-clipboard
    mutter xwayland dbus-daemon python3-gi gir1.2-glib-2.0
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done
# The tests run the program as a Russian user has it, in ru_RU.UTF-8: Debian's C library takes no
# LANGUAGE in the C.UTF-8 locale, where the program itself runs.
russian=ru_RU.UTF-8
has_russian() { locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; }
[ ${#missing[@]} -eq 0 ] && has_russian && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo)
else
    echo "deps.sh: missing packages (${missing[*]}) or the locale $russian; run as root or with password-less sudo to install them." >&2
    exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "deps.sh: installing ${missing[*]}"
    # A new machine's package lists are stale: refresh them once before installing.
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! has_russian; then
    # Listed in /etc/locale.gen, as Debian keeps it: the locales package makes the listed ones anew
    # whenever it is upgraded.
    echo "deps.sh: generating the locale $russian"
    if grep -q "^# *$russian UTF-8" /etc/locale.gen; then
        "${sudo[@]}" sed -i "s/^# *$russian UTF-8/$russian UTF-8/" /etc/locale.gen
    elif ! grep -q "^$russian UTF-8" /etc/locale.gen; then
        echo "$russian UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo[@]}" locale-gen
fi
