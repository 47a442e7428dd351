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

source scripts/debian-packages.sh
need_packages fonts-wine xvfb xauth xdotool imagemagick

if [ "${2:-}" != "--on-screen" ]; then
  (cd build-win && cpack -G NSIS >/dev/null)
  exec xvfb-run -a -s "-screen 0 2048x1536x24" bash "$0" "$out" --on-screen
fi
installer=$(realpath "$(ls build-win/corvane-*-windows-x64.exe)")

screen_who="windows installer pictures"
source scripts/wine-screen.sh
fresh_wine_prefix

# The Enter key, after a click on the window's top right corner, which on
# every page of these is a picture or the page's title: Wine gives the keys
# to the window last clicked.
press_enter() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
  sleep 0.3
  xdotool key Return
  sleep 1.5
}

for dpi in 96 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  wine "$installer" &
  setup=$(window_named 'Corvane Setup')
  step=1
  for page in welcome licence folder start-menu components; do
    snap "$setup" "$out/windows-installer-$step-$page-$dpi.png"
    press_enter "$setup"
    step=$((step + 1))
  done
  # The files page goes on to the last one by itself once all is done.
  snap "$setup" "$out/windows-installer-$step-finish-$dpi.png"
  # Finish, with "Run Corvane" ticked as the page offers it.
  press_enter "$setup"
  started=$(window_named '^Corvane - ')
  snap "$started" "$out/windows-installer-$((step + 1))-started-$dpi.png"
  wineserver -k
  wineserver -w

  wine 'C:\Program Files\Corvane\Uninstall.exe' &
  remove=$(window_named 'Corvane Uninstall')
  snap "$remove" "$out/windows-uninstaller-1-confirm-$dpi.png"
  press_enter "$remove"
  snap "$remove" "$out/windows-uninstaller-2-finish-$dpi.png"
  wineserver -k
  wineserver -w
done
