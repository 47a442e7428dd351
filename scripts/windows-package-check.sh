#!/usr/bin/env bash
# Makes the Windows package (cpack -G ZIP in build-win/), unpacks it into a
# fresh Wine prefix of its own, puts the zip tool in place with
# `corvane.exe --install-tool`, backs up the Windows user's Documents with the
# window program's picture mode (the progress window, pictured during the
# backup) and checks that the zip holds the Documents, byte for byte. Needs the
# Windows build (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."

(cd build-win && cpack -G ZIP >/dev/null)
package=$(ls build-win/corvane-*-windows-x64.zip)
work=$(mktemp -d)
source scripts/wine-env.sh "$work/wine"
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

user=$(wine cmd /c echo %USERNAME% | tr -d '\r')
documents="$WINEPREFIX/drive_c/users/$user/Documents"
# Enough to keep the tool busy while the picture is taken: the bar must move.
python3 - "$documents" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(7)
for folder in range(20):
    os.makedirs(f"{root}/Folder {folder}", exist_ok=True)
    for number in range(25):
        size = random.choice([0, 100, 5000, 200000])
        with open(f"{root}/Folder {folder}/file {number}.txt", "wb") as out:
            out.write(random.randbytes(size // 2) + b"a" * (size - size // 2))
with open(f"{root}/large.bin", "wb") as out:
    out.write(random.randbytes(64 << 20))
PY

# The destination is there, as after a first backup: the question whether to
# make it is not this check's.
mkdir -p "$WINEPREFIX/drive_c/Backup Zips"
wine "$programs/corvane.exe" --picture 'C:\backup.png' --window frmProgress | tr -d '\r' ||
  fail "the backup through the window program failed"
[ -s "$WINEPREFIX/drive_c/backup.png" ] || fail "no picture of the backup"
# Named after the profile folder, whose letter case Windows does not care for.
archive=$(find "$WINEPREFIX/drive_c/Backup Zips" -iname "$user-$(date +%Y%m).zip" | head -1)
[ -f "$archive" ] || fail "no archive $user-$(date +%Y%m).zip in C:\\Backup Zips"
unzip -tq "$archive" >/dev/null || fail "unzip -t finds faults in $archive"
mkdir "$work/extracted"
unzip -q "$archive" -d "$work/extracted"
diff -r "$documents" "$work/extracted" >/dev/null || fail "the archive does not hold the Documents"
echo "windows package check: $(basename "$package") backs up $(find -L "$documents" -type f | wc -l) files through corvane.exe and corvane-zip.exe"
