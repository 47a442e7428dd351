#!/usr/bin/env bash
# Draws the main window during a running backup, with its progress window over
# it, on Qt's offscreen platform: a made-up Documents folder of about 150 MB
# in a temporary home and prefix, backed up by the user backup's ZIP button.
#   bash scripts/backup-picture.sh [FILE]     (default: corvane-backup.png)
set -euo pipefail
cd "$(dirname "$0")/.."
picture=$(realpath -m "${1:-corvane-backup.png}")
source scripts/runtime-dir.sh
bash scripts/setup.sh --programs
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
echo "Making a Documents folder to back up in $demo/home"
mkdir -p "$demo/home/Documents/Photos" "$demo/home/Documents/Letters"
for i in $(seq 1 60); do
  head -c 400000 /dev/urandom >"$demo/home/Documents/Photos/photo-$i.jpg"
  seq 1 300000 >"$demo/home/Documents/Letters/letter-$i.txt"
done
# On one CPU: the backup must outlast the picture's moment, however many cores
# the machine has.
HOME="$demo/home" XDG_STATE_HOME="$demo/state" CORVANE_PREFIX="$demo/prefix" QT_QPA_PLATFORM=offscreen \
  taskset -c 0 build/view/corvane --picture "$picture" --window frmProgress
