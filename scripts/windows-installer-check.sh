#!/usr/bin/env bash
# Makes the Windows installer (cpack -G NSIS in build-win/) and checks it as a
# Windows user meets it, each case in a fresh Wine prefix of its own:
#  1. nothing at WinZip's places: a silent install (/S, the default choices)
#     puts the programs, the Start-menu shortcuts (Corvane, and Corvane Restore
#     with --restore), the Apps & features entry and the zip tool at both
#     places; the installed corvane.exe backs up the Documents with no step of
#     the user's (scripts/windows-backup-check.sh);
#     the settings file made empty; installing again keeps what the Default
#     button wrote there, and a silent uninstall leaves nothing of ours but it.
#  2. another program at wzzip.exe: install, the user's own
#     `corvane.exe --install-tool` and uninstall all leave it as it was.
# Prints each thing it checked. Needs the Windows build (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."

(cd build-win && cpack -G NSIS >/dev/null)
installer=$(realpath "$(ls build-win/corvane-*-windows-x64.exe)")
work=$(mktemp -d)
trap 'wine_env_stop 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() {
  echo "windows installer check: FAILED: $*" >&2
  exit 1
}
ok() { echo "windows installer check: ok: $*"; }
source scripts/windows-backup-check.sh

# Wine mirrors each Start-menu shortcut into the Linux desktop's menus and icons
# under $HOME, which Wine also makes the Documents folder; Windows has none of
# that, and it would be backed up with the Documents.
export WINEDLLOVERRIDES=winemenubuilder.exe=d

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane'
program_files='C:\Program Files\Corvane'

# A fresh prefix with Wine's server kept up, as every Windows test has.
fresh_prefix() {
  wine_env_stop 2>/dev/null || true
  source scripts/wine-env.sh "$work/$1"
  drive_c=$WINEPREFIX/drive_c
  installed=$drive_c/Program\ Files/Corvane
  winzip=$drive_c/Program\ Files/WinZip
}

install_silently() {
  wine "$installer" /S || fail "the silent install ended with $?"
}

# The uninstaller Apps & features starts: it copies itself away to delete its
# own folder and returns at once. Without the kept-up server, the last of its
# processes to end takes the server with it, which `wineserver -w` waits for.
uninstall_silently() {
  local command
  command=$(wine reg query "$uninstall_key" /v UninstallString | tr -d '\r' |
            sed -n 's/.*REG_SZ *//p')
  [ -n "$command" ] || fail "no UninstallString to uninstall with"
  command=${command#\"}
  wineserver -k
  wine "${command%\"}" /S || fail "the uninstaller ended with $?"
  wineserver -w
}

# The value `name` of the uninstall key, empty without one.
uninstall_value() {
  wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

shortcut() { find "$drive_c" -ipath "*/Start Menu/Programs/Corvane/${1:-Corvane}.lnk" | head -1; }

check_installed() {
  local file
  for file in corvane.exe corvane-zip.exe README-Windows.txt Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "no $file in $program_files"
  done
  ok "corvane.exe, corvane-zip.exe, README-Windows.txt and Uninstall.exe in $program_files"
  local link
  link=$(shortcut)
  [ -n "$link" ] || fail "no Start-menu shortcut Corvane.lnk"
  # A shell link keeps its target's path, in UTF-16 or the ANSI code page.
  python3 - "$link" <<'PY' || fail "the Start-menu shortcut does not start corvane.exe"
import sys
data = open(sys.argv[1], "rb").read().lower()
target = "program files\\corvane\\corvane.exe"
sys.exit(0 if target.encode() in data or target.encode("utf-16-le") in data else 1)
PY
  ok "Start-menu shortcut ${link#"$drive_c"/} starts $program_files\\corvane.exe"
  link=$(shortcut "Corvane Restore")
  [ -n "$link" ] || fail "no Start-menu shortcut Corvane Restore.lnk"
  # Its arguments follow the target in the link, in the same encodings.
  python3 - "$link" <<'PY' || fail "the Start-menu shortcut Corvane Restore does not start corvane.exe --restore"
import sys
data = open(sys.argv[1], "rb").read().lower()
found = lambda text: text.encode() in data or text.encode("utf-16-le") in data
sys.exit(0 if found("program files\\corvane\\corvane.exe") and found("--restore") else 1)
PY
  ok "Start-menu shortcut ${link#"$drive_c"/} starts $program_files\\corvane.exe --restore"
  local name expected value
  while IFS='|' read -r name expected; do
    value=$(uninstall_value "$name")
    [ "$value" = "$expected" ] || fail "$name in the uninstall key is '$value', not '$expected'"
    ok "Apps & features: $name = $value"
  done <<EOF_VALUES
DisplayName|Corvane
DisplayVersion|$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
Publisher|Corvane developers
DisplayIcon|$program_files\\corvane.exe
UninstallString|"$program_files\\Uninstall.exe"
EOF_VALUES
  local program
  for program in corvane.exe corvane-zip.exe; do
    x86_64-w64-mingw32-windres -i "$installed/$program" -O rc 2>/dev/null |
      grep -q "RT_GROUP_ICON" || fail "$program has no icon"
    x86_64-w64-mingw32-windres -i "$installed/$program" -O rc 2>/dev/null |
      grep -q "VALUE \"ProductVersion\", \"$(uninstall_value DisplayVersion)\"" ||
      fail "$program has no version $(uninstall_value DisplayVersion)"
  done
  ok "corvane.exe and corvane-zip.exe carry the icon and version $(uninstall_value DisplayVersion)"
}

check_uninstalled() {
  local left=""
  [ ! -d "$installed" ] ||
    left=$(find "$installed" -mindepth 1 -printf '%P\n' | sort | paste -sd ' ')
  [ "$left" = "${1:-}" ] || fail "left in $program_files: ${left:-nothing}, expected ${1:-nothing}"
  [ -n "${1:-}" ] || [ ! -e "$installed" ] || fail "$program_files is still there, empty"
  ok "left in $program_files: ${left:-nothing, nor the folder}"
  [ -z "$(shortcut)" ] || fail "the Start-menu shortcut is still there"
  [ -z "$(shortcut "Corvane Restore")" ] || fail "the Start-menu shortcut Corvane Restore is still there"
  [ -z "$(find "$drive_c" -ipath '*/Start Menu/Programs/Corvane')" ] ||
    fail "the Start-menu folder Corvane is still there"
  ok "no Start-menu folder Corvane"
  ! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall key is still there"
  ! wine reg query 'HKLM\Software\Corvane developers' /s >"$work/vendor-key" 2>&1 ||
    fail "the registry key Software\\Corvane developers is still there: $(tr -d '\r' <"$work/vendor-key")"
  ok "no uninstall key, no key Software\\Corvane developers"
}

echo "windows installer check: $(basename "$installer")"

# What the pages say, from the script the installer was made from: the licence
# the EULA window shows (not CPack's placeholder), a last page that offers to
# start Corvane, and an uninstaller's last page that says what stays.
script=build-win/_CPack_Packages/windows-x64/NSIS/project.nsi
licence=$(sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"$/\1/p' "$script")
[ -n "$licence" ] || fail "the installer has no licence page"
head -1 "$licence" | grep -q '^End User License Agreement (EULA)' ||
  fail "the licence page shows $(head -1 "$licence")"
! grep -qi 'cpack' "$licence" || fail "the licence page shows CPack's placeholder"
ok "the licence page shows the EULA window's text"
grep -q '^!define MUI_FINISHPAGE_RUN .*corvane.exe"$' "$script" ||
  fail "the last page does not offer to start Corvane"
ok "the last page offers to start Corvane"
grep -A1 'MUI_FINISHPAGE_TEXT' "$script" | grep -q 'MUI_UNPAGE_FINISH' &&
  grep 'MUI_FINISHPAGE_TEXT' "$script" | grep -q 'DefaultDestinationPath.txt' ||
  fail "the uninstaller's last page does not say what stays"
ok "the uninstaller's last page says what stays"

echo "windows installer check: case 1: nothing at C:\\Program Files\\WinZip"
fresh_prefix wine-free
install_silently
check_installed
for tool in wzzip.exe winzip32.exe; do
  cmp -s "$winzip/$tool" "$installed/corvane-zip.exe" ||
    fail "the zip tool is not at C:\\Program Files\\WinZip\\$tool"
done
ok "the zip tool at C:\\Program Files\\WinZip\\wzzip.exe and winzip32.exe"
[ -f "$installed/DefaultDestinationPath.txt" ] && [ ! -s "$installed/DefaultDestinationPath.txt" ] ||
  fail "the install made no empty settings file"
ok "the install made the settings file, empty"
backup_check "$installed" "$work/extracted"
ok "the installed corvane.exe backs up $backed_up_files files, with no step of the user's"
# What the Default button writes: the destination, as one line. A new install
# (the old one taken away first) keeps it.
printf 'C:\\Backup Zips\r\n' >"$installed/DefaultDestinationPath.txt"
install_silently
[ "$(cat "$installed/DefaultDestinationPath.txt")" = $'C:\\Backup Zips\r' ] ||
  fail "installing again changed the settings file"
ok "installing again keeps the saved destination"
uninstall_silently
check_uninstalled DefaultDestinationPath.txt
[ ! -e "$winzip" ] || fail "C:\\Program Files\\WinZip is still there: $(ls "$winzip")"
ok "the zip tool's copies and the WinZip folder are gone"

echo "windows installer check: case 2: another program at C:\\Program Files\\WinZip\\wzzip.exe"
fresh_prefix wine-taken
mkdir -p "$winzip"
cp "$drive_c/windows/system32/notepad.exe" "$winzip/wzzip.exe"
cp "$winzip/wzzip.exe" "$work/other-program.exe"
install_silently
cmp -s "$winzip/wzzip.exe" "$work/other-program.exe" || fail "the install changed wzzip.exe"
[ ! -e "$winzip/winzip32.exe" ] || fail "the install put winzip32.exe, unasked"
ok "the install leaves wzzip.exe as it was and, the choice unticked, puts nothing at winzip32.exe"
# The user ticks the choice anyway, or runs the same step of the zip package.
wine "$installed/corvane.exe" --install-tool | tr -d '\r'
cmp -s "$winzip/wzzip.exe" "$work/other-program.exe" || fail "--install-tool changed wzzip.exe"
cmp -s "$winzip/winzip32.exe" "$installed/corvane-zip.exe" || fail "--install-tool put no winzip32.exe"
ok "--install-tool puts the tool at winzip32.exe only"
uninstall_silently
check_uninstalled DefaultDestinationPath.txt
cmp -s "$winzip/wzzip.exe" "$work/other-program.exe" || fail "the uninstall changed wzzip.exe"
[ ! -e "$winzip/winzip32.exe" ] || fail "the uninstall left the tool's copy at winzip32.exe"
ok "the uninstall leaves wzzip.exe as it was and takes the tool's winzip32.exe away"
echo "windows installer check: passed"
