#!/usr/bin/env bash
# Pictures of the restore window alone, as `corvane --restore` and the desktop
# entry "Corvane Restore" open it, on Qt's offscreen platform at 96 and 192 DPI
# (restore-frmRestore-<dpi>.png): three months of backups of a made-up
# Documents folder in a temporary home and prefix, made by the user backup's
# command with the real zip tool, and a zip file of another tool's.
#   bash scripts/restore-pictures.sh [FOLDER]   (default: build/pictures)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/pictures}")
source scripts/runtime-dir.sh
bash scripts/setup.sh --programs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/home/Documents/Letters" "$work/home/Documents/Photos"
export HOME=$work/home CORVANE_PREFIX=$work/prefix
user=$(id -un)
label=$(tr '[:lower:]' '[:upper:]' <<<"${user:0:1}")${user:1}
zips="$CORVANE_PREFIX/drive_c/Backup Zips"
for i in $(seq 1 12); do
  seq 1 "$((i * 1000))" >"$HOME/Documents/Letters/letter-$i.txt"
  head -c 200000 /dev/urandom >"$HOME/Documents/Photos/photo-$i.jpg"
done
# Three months, each the backup of the month's Documents under its own name.
for month in 202610 202611 202612; do
  build/view/corvane --backup-user "$user" --create-folders
  mv "$zips/$label-"[0-9]*.zip "$work/$label-$month.zip"
  echo "changed in $month" >>"$HOME/Documents/Letters/letter-1.txt"
done
mv "$work/$label-"*.zip "$zips/"
cp "$zips/$label-202610.zip" "$zips/old photos.zip"
for dpi in 96 192; do
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$((dpi / 96)) \
    build/view/corvane --picture "$out/restore-frmRestore-$dpi.png" --window frmRestore
done
