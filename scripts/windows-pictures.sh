#!/usr/bin/env bash
# Pictures of every window of the Windows build, as Windows (Wine, in a virtual
# desktop on an Xvfb screen) draws them at 96, 144 and 192 DPI: the main window,
# the users browser, the help and licence windows, the folder browser, a message
# box, and a backup's progress window over the main window; and the restore
# window alone at 96 and 192 DPI, on a backup of the Documents. Each is
# windows-<window>-<dpi>.png. The main window is also taken at 96 and 192 DPI on
# a black desktop colour (Windows 10 and 11's own) and a white one, whose
# captions must read as well as on Wine's: windows-frmCorvane-<black|white>-<dpi>.png.
#   bash scripts/windows-pictures.sh [FOLDER]   (default: build-win/pictures)
# Needs the Windows build (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-win/pictures}")
program=$PWD/build-win/view/win32/corvane.exe
[ -f "$program" ] || { echo "No $program: run scripts/windows.sh --test first" >&2; exit 1; }

# Wine's own fonts draw the caption buttons; Xvfb is the screen.
source scripts/debian-packages.sh
need_packages fonts-wine xvfb xauth

if [ "${2:-}" != "--on-screen" ]; then
  exec xvfb-run -a -s "-screen 0 2048x1536x24" bash "$0" "$out" --on-screen
fi

work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all HOME=$work/home
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$HOME" "$out"
wineboot -i 2>/dev/null
# Xvfb has no window manager: Wine's virtual desktop draws the windows' frames.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 2048x1536 /f >/dev/null
wineserver -w

# The machine as a user has it: the tool in place, a destination, and Documents
# enough for the backup to be pictured while it runs.
mkdir "$work/programs"
cp "$program" build-win/ziptool/corvane-zip.exe "$work/programs/"
program=$work/programs/corvane.exe
wine "$program" --install-tool >/dev/null
user=$(wine cmd /c echo %USERNAME% | tr -d '\r')
documents="$WINEPREFIX/drive_c/users/$user/Documents"
mkdir -p "$WINEPREFIX/drive_c/Backup Zips" "$documents/Photos" "$documents/Letters"
for i in $(seq 1 60); do
  head -c 400000 /dev/urandom >"$documents/Photos/photo-$i.jpg"
  seq 1 300000 >"$documents/Letters/letter-$i.txt"
done

# Wine reads the DPI when a program starts: each program started below draws
# at the one set before it. A picture that does not come within two minutes
# fails the run rather than holding it.
pictures=$(winepath -w "$out")
[ -n "$pictures" ] || { echo "windows-pictures: no Windows path for $out" >&2; exit 1; }
wine_desktop=$(wine reg query 'HKCU\Control Panel\Colors' /v Background | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
[ -n "$wine_desktop" ] || { echo "windows-pictures: no desktop colour in Wine's registry" >&2; exit 1; }
for dpi in 96 144 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  # A backup with nothing to change ends before its window can be pictured.
  rm -f "$WINEPREFIX/drive_c/Backup Zips/"*.zip
  for window in frmCorvane frmBrowseUsers frmHelp frmEULA FolderBrowser MessageBox frmProgress; do
    # On one CPU: the backup pictured must outlast the picture's moment,
    # however many cores the machine has.
    timeout 120 taskset -c 0 wine "$program" --picture "$pictures\\windows-$window-$dpi.png" --window "$window" |
      tr -d '\r'
  done
  [ "$dpi" != 144 ] || continue
  # Wine takes the desktop colour from the registry when a program starts (Windows
  # when the user logs on).
  for desktop in "black:0 0 0" "white:255 255 255"; do
    wine reg add 'HKCU\Control Panel\Colors' /v Background /d "${desktop#*:}" /f >/dev/null
    timeout 120 taskset -c 0 wine "$program" --picture "$pictures\\windows-frmCorvane-${desktop%%:*}-$dpi.png" \
      --window frmCorvane | tr -d '\r'
  done
  wine reg add 'HKCU\Control Panel\Colors' /v Background /d "$wine_desktop" /f >/dev/null
done
# The restore window alone, as the Start menu's "Corvane Restore" opens it, on
# a backup of the Documents the installed program made.
rm -f "$WINEPREFIX/drive_c/Backup Zips/"*.zip
wine "$program" --backup-user "$user" 2>&1 | tr -d '\r'
for dpi in 96 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  timeout 120 taskset -c 0 wine "$program" --picture "$pictures\\windows-frmRestore-$dpi.png" \
    --window frmRestore | tr -d '\r'
done
