#!/usr/bin/env bash
# A deleted file got back as a Windows user gets it, under Wine on an Xvfb
# screen without a window manager: the installer run silently, the Documents
# backed up by `corvane.exe --backup-user`, a letter deleted, then the
# Start-menu entry "Corvane Restore" started and its window driven by the
# keyboard alone: Find, the version picked, Restore to where it came from, the
# message; then, the letter written again, the old one restored beside it
# through the question of the file already there. A picture of each step,
# windows-restore-<step>-<what>.png, at 96 DPI; fails unless each letter is
# where it belongs byte for byte, the first with its time.
#   bash scripts/windows-restore-walkthrough.sh [FOLDER]   (default: build-win/pictures)
# Needs the Windows build (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-win/pictures}")

source scripts/debian-packages.sh
need_packages fonts-wine xvfb xauth xdotool imagemagick python3

if [ "${2:-}" != "--on-screen" ]; then
  (cd build-win && cpack -G NSIS >/dev/null)
  exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$out" --on-screen
fi
installer=$(realpath "$(ls build-win/corvane-*-windows-x64.exe)")

screen_who="windows restore walk-through"
source scripts/wine-screen.sh
fresh_wine_prefix

# Keys for the window: Wine gives them to the window last clicked, and the
# window's top right corner is its title bar's empty end.
keys() {
  local id=$1
  shift
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + WIDTH - 12)) $((Y + 8)) click 1
  sleep 0.3
  for key in "$@"; do
    case $key in
    text:*) xdotool type --delay 60 "${key#text:}" ;;
    *) xdotool key "$key" ;;
    esac
    sleep 0.4
  done
  sleep 1
}

wine "$installer" /S || fail "the silent install ended with $?"
user=$(wine cmd /c echo %USERNAME% | tr -d '\r')
documents=$WINEPREFIX/drive_c/users/$user/Documents
mkdir -p "$documents/Letters" "$WINEPREFIX/drive_c/Backup Zips"
printf 'Dear Ann,\r\nthe garden is in bloom.\r\n' >"$documents/Letters/to Ann.txt"
touch -d '2026-11-03 10:00:00' "$documents/Letters/to Ann.txt"
cp -p "$documents/Letters/to Ann.txt" "$work/kept.txt"
wine 'C:\Program Files\Corvane\corvane.exe' --backup-user "$user" | tr -d '\r' ||
  fail "the backup of the Documents failed"
rm "$documents/Letters/to Ann.txt"

link=$(find "$WINEPREFIX/drive_c" -ipath "*/Start Menu/Programs/Corvane/Corvane Restore.lnk" | head -1)
[ -n "$link" ] || fail "no Start-menu entry Corvane Restore"
wine start /unix "$link"
window=$(window_named '^Corvane Restore')
snap "$window" "$out/windows-restore-1-opened.png"

# Tab from the folder to Find: Browse..., the backups, their files.
keys "$window" Tab Tab Tab Tab "text:to ann" Return
snap "$window" "$out/windows-restore-2-found.png"

# On to the files found, the first one picked by the arrow key.
keys "$window" Tab Tab Down
snap "$window" "$out/windows-restore-3-picked.png"

# Past "to where they came from" to Restore; the letter is gone, so nothing
# there is asked about. The progress window bears the program's name too: the
# message is the window of that name once the letter is back.
keys "$window" Tab Tab Return
tries=0
until [ -f "$documents/Letters/to Ann.txt" ]; do
  ((++tries < 120)) || fail "the letter did not come back"
  sleep 0.5
done
sleep 2
message=$(window_named '^Corvane Desktop$')
snap "$message" "$out/windows-restore-4-told.png"
keys "$message" Return
snap "$window" "$out/windows-restore-5-done.png"

cmp -s "$work/kept.txt" "$documents/Letters/to Ann.txt" ||
  fail "the letter is not back as it was"
[ "$(stat -c %Y "$work/kept.txt")" = "$(stat -c %Y "$documents/Letters/to Ann.txt")" ] ||
  fail "the letter is back without its time"
# The letter written again since, and the old one restored over it: the
# question comes first, and Enter keeps both.
printf 'Dear Ann,\r\nthe garden is bare.\r\n' >"$documents/Letters/to Ann.txt"
cp -p "$documents/Letters/to Ann.txt" "$work/new.txt"
keys "$window" Return
tries=0
until question=$(xdotool search --onlyvisible --name '^Corvane Restore' 2>/dev/null | grep -vx "$window" | tail -1) &&
  [ -n "$question" ]; do
  ((++tries < 120)) || fail "no question of the file already there"
  sleep 0.5
done
snap "$question" "$out/windows-restore-6-asked.png"
keys "$question" Return
tries=0
until compgen -G "$documents/Letters/to Ann (restored *).txt" >/dev/null; do
  ((++tries < 120)) || fail "the old letter did not come back beside the new one"
  sleep 0.5
done
sleep 2
message=$(window_named '^Corvane Desktop$')
snap "$message" "$out/windows-restore-7-kept-both.png"
keys "$message" Return
cmp -s "$work/new.txt" "$documents/Letters/to Ann.txt" || fail "the letter there was not kept"
restored=("$documents/Letters/to Ann (restored "*").txt")
[ -f "${restored[0]}" ] && cmp -s "$work/kept.txt" "${restored[0]}" ||
  fail "the old letter is not beside the new one"
echo "windows restore walk-through: ok: Letters\\to Ann.txt is back in $user's Documents, and its old version beside its new one"
