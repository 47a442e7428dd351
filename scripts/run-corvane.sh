#!/usr/bin/env bash
# Sets up Corvane (Debian packages, the two programs) and starts it in a window.
# Without a display it says so and runs the headless demo instead, with the same
# two programs on a temporary prefix: a picture of the main window from Qt's
# offscreen platform, and a backup written by corvane-zip.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/runtime-dir.sh
bash scripts/setup.sh --programs
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Corvane"
  exec build/view/corvane
fi

echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set): running the headless demo."
demo=$(mktemp -d)
prefix="$demo/prefix"
echo "Starting Corvane on Qt's offscreen platform with a new prefix, $prefix:"
CORVANE_PREFIX="$prefix" QT_QPA_PLATFORM=offscreen build/view/corvane --picture "$demo/corvane-main-window.png"

# The backup the main window's ZIP button would start, through the same link to
# corvane-zip that Corvane put in its prefix, on a small folder made up here.
tool="$prefix/drive_c/Program Files/WinZip/wzzip.exe"
echo "Its zip tool: C:\\Program Files\\WinZip\\wzzip.exe -> $(readlink "$tool")"
source_folder="$prefix/drive_c/Demo Documents"
mkdir -p "$source_folder/Letters" "$prefix/drive_c/Backup Zips"
echo "Dear Ann, the backup runs monthly." >"$source_folder/Letters/ann.txt"
seq 1 2000 >"$source_folder/numbers.txt"
head -c 65536 /dev/urandom >"$source_folder/photo.raw"
zip_name="Demo-$(date +%Y%m).zip"
zip_file="C:\\Backup Zips\\$zip_name"
echo "Backing up C:\\Demo Documents\\*.* into $zip_file:"
CORVANE_PREFIX="$prefix" "$tool" -u -p -r "$zip_file" "C:\\Demo Documents\\*.*"
unzip -l "$prefix/drive_c/Backup Zips/$zip_name"
