#!/usr/bin/env bash
# Pictures of every window of the Windows build, as Windows (Wine, in a virtual
# desktop on an Xvfb screen) draws them: the main window, the users browser, the
# help and licence windows, the folder browser, a message box, and a backup's
# progress window over the main window.
#   bash scripts/windows-pictures.sh [FOLDER]   (default: build-win/pictures)
# Needs the Windows build (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-win/pictures}")
program=$PWD/build-win/view/win32/corvane.exe
[ -f "$program" ] || { echo "No $program: run scripts/windows.sh --test first" >&2; exit 1; }

# Wine's own fonts draw the caption buttons; Xvfb is the screen.
missing=()
for package in fonts-wine xvfb xauth; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "${2:-}" != "--on-screen" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$out" --on-screen
fi

work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all HOME=$work/home
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$HOME" "$out"
wineboot -i 2>/dev/null
# Xvfb has no window manager: Wine's virtual desktop draws the windows' frames.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null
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
  seq 1 30000 >"$documents/Letters/letter-$i.txt"
done

for window in frmCorvane frmBrowseUsers frmHelp frmEULA FolderBrowser MessageBox frmProgress; do
  wine "$program" --picture "$(winepath -w "$out/windows-$window.png")" --window "$window" | tr -d '\r'
done
