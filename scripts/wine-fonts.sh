#!/usr/bin/env bash
# Puts Wine's own fonts (Debian's fonts-wine: Tahoma, "MS Sans Serif" and the other faces a Windows
# system has) into a Wine prefix's Fonts folder, where Windows keeps its fonts and where Wine
# always looks. Debian's Wine 8 does not look in /usr/share/wine/fonts, where the package puts
# them, so without this every Windows face falls back to Liberation Sans. Links, made again on
# every call: nothing to do when they are there.
# Usage: scripts/wine-fonts.sh PREFIX
set -euo pipefail

fonts=$1/drive_c/windows/Fonts
if [ ! -d /usr/share/wine/fonts ]; then
    echo "wine-fonts.sh: /usr/share/wine/fonts is missing (Debian's fonts-wine)" >&2
    exit 1
fi
mkdir -p "$fonts"
for font in /usr/share/wine/fonts/*; do
    [ -e "$fonts/${font##*/}" ] || ln -s "$font" "$fonts/"
done
