#!/usr/bin/env bash
# A picture of the notification a failed scheduled backup shows on Windows, as
# Wine draws it: Wine's virtual desktop on an Xvfb screen, whose taskbar holds
# the notification area, and a run of the Task Scheduler's command whose
# destination's drive is gone. The balloon comes from the icon the run puts in
# the notification area.
#   bash scripts/windows-notification-picture.sh [FILE]
#   (default: build-win/pictures/windows-notification-failed-backup.png)
# Needs the Windows build (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-win/pictures/windows-notification-failed-backup.png}")
program=$PWD/build-win/view/win32/corvane.exe
tool=$PWD/build-win/ziptool/corvane-zip.exe
[ -f "$program" ] || { echo "No $program: run scripts/windows.sh --test first" >&2; exit 1; }

source scripts/debian-packages.sh
need_packages fonts-wine xvfb xauth imagemagick

if [ "${2:-}" != "--on-screen" ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$out" --on-screen
fi

work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all HOME=$work/home
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$HOME" "$(dirname "$out")"
wineboot -i 2>/dev/null
# Every program in the one virtual desktop, Xvfb having no window manager.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null
wineserver -w

# The machine as a user has it: the tool in place, a folder to back up, and the
# window's default destination on a drive that is no longer there.
mkdir "$work/programs"
cp "$program" "$tool" "$work/programs/"
wine "$work/programs/corvane.exe" --install-tool >/dev/null
settings="$WINEPREFIX/drive_c/Program Files/Corvane"
mkdir -p "$settings" "$WINEPREFIX/drive_c/Photos"
printf 'E:\\Backups' >"$settings/DefaultDestinationPath.txt"
echo "a photo" >"$WINEPREFIX/drive_c/Photos/holiday.jpg"

# The desktop with its taskbar up, before the run.
wine explorer /desktop=Default,800x600 >/dev/null 2>&1 &
pixel() { convert "$1" -format "%[pixel:p{$2}]" info:; }
for _ in $(seq 60); do
  sleep 0.5
  import -window root "$work/now.png"
  [ "$(pixel "$work/now.png" 400,300)" = "srgb(0,0,0)" ] || break
done
desktop=$(pixel "$work/now.png" 700,500)

# As the Task Scheduler runs it; the run shows the balloon for ten seconds,
# above the icon at the taskbar's right end, over the point watched here.
wine "$work/programs/corvane.exe" --scheduled --backup-folder 'C:\Photos' --label photos \
  >"$work/said.txt" 2>&1 &
run=$!
shown=""
for _ in $(seq 40); do
  sleep 0.25
  import -window root "$work/now.png"
  if [ "$(pixel "$work/now.png" 700,500)" != "$desktop" ]; then
    # Drawn whole a moment after it first appears.
    sleep 0.5
    import -window root "$out"
    shown=yes
    break
  fi
done
code=0
wait "$run" || code=$?
echo "the scheduled run ended with exit code $code"
[ -n "$shown" ] || { echo "windows-notification-picture: no notification came" >&2; exit 1; }
echo "picture: $out"
