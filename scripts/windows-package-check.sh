#!/usr/bin/env bash
# Makes the Windows package (cpack -G ZIP in build-win/), unpacks it into a
# fresh Wine prefix of its own, puts the zip tool in place with
# `corvane.exe --install-tool`, backs up the Windows user's Documents with the
# window program's picture mode (the progress window, pictured during the
# backup) and checks that the zip holds the Documents, byte for byte
# (scripts/windows-backup-check.sh). Needs the Windows build
# (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."

(cd build-win && cpack -G ZIP >/dev/null)
package=$(ls build-win/corvane-*-windows-x64.zip)
work=$(mktemp -d)
source scripts/wine-env.sh "$work/wine"
source scripts/windows-backup-check.sh
trap 'wine_env_stop; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() {
  echo "windows package check: $*" >&2
  exit 1
}

unzip -q "$package" -d "$work/unpacked"
programs=$(echo "$work"/unpacked/corvane-*)
[ -f "$programs/README-Windows.txt" ] || fail "the package has no README-Windows.txt"
wine "$programs/corvane.exe" --install-tool | tr -d '\r'
[ -f "$WINEPREFIX/drive_c/Program Files/WinZip/wzzip.exe" ] || fail "--install-tool put no tool in place"

backup_check "$programs" "$work/extracted"
echo "windows package check: $(basename "$package") backs up $backed_up_files files through corvane.exe and corvane-zip.exe"
