#!/usr/bin/env bash
# Pictures of every page of the Windows installer and its uninstaller as a user
# goes through them with the Enter key, at 96 and 192 DPI, each
# windows-installer-<step>-<page>-<dpi>.png (and, after the installer's last
# page has started it, windows-installer-7-started-<dpi>.png). Windows draws
# them under Wine on an Xvfb screen without a window manager, so they have no
# frames. Fails when a page does not come.
#   bash scripts/windows-installer-pictures.sh [FOLDER]   (default: build-win/pictures)
# Needs the Windows build (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-win/pictures}")

missing=()
for package in fonts-wine xvfb xauth xdotool imagemagick; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
