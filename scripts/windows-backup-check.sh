# To be sourced by the Windows package checks, after scripts/wine-env.sh and
# with a function `fail MESSAGE`: `backup_check PROGRAM_FOLDER SCRATCH` backs up
# the Windows user's Documents with the window program's picture mode (the
# progress window, pictured during the backup) and checks that the zip holds
# the Documents, byte for byte. Prints how many files it backed up. The zip
# tool must already be where the program looks for it.

backup_check() {
  local programs=$1 scratch=$2 user documents archive
  user=$(wine cmd /c echo %USERNAME% | tr -d '\r')
  documents="$WINEPREFIX/drive_c/users/$user/Documents"
  # Enough to keep the tool busy while the picture is taken: the bar must move.
  # The ledger is text, which takes the deflater's time.
  python3 - "$documents" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(7)
for folder in range(20):
    os.makedirs(f"{root}/Folder {folder}", exist_ok=True)
    for number in range(25):
        size = random.choice([0, 100, 5000, 200000])
        with open(f"{root}/Folder {folder}/file {number}.txt", "xb") as out:
            out.write(random.randbytes(size // 2) + b"a" * (size - size // 2))
with open(f"{root}/large.bin", "xb") as out:
    out.write(random.randbytes(64 << 20))
with open(f"{root}/ledger.txt", "x") as out:
    out.writelines(f"entry {n}: {random.randrange(10**9)}\n" for n in range(4_000_000))
PY

  # The destination is there, as after a first backup: the question whether to
  # make it is not this check's.
  mkdir -p "$WINEPREFIX/drive_c/Backup Zips"
  # On one CPU, so that the backup outlasts the picture's moment however many
  # cores the machine has.
  taskset -c 0 wine "$programs/corvane.exe" --picture 'C:\backup.png' --window frmProgress |
    tr -d '\r' ||
    fail "the backup through the window program failed"
  [ -s "$WINEPREFIX/drive_c/backup.png" ] || fail "no picture of the backup"
  # Named after the profile folder, whose letter case Windows does not care for.
  archive=$(find "$WINEPREFIX/drive_c/Backup Zips" -iname "$user-$(date +%Y%m).zip" | head -1)
  [ -f "$archive" ] || fail "no archive $user-$(date +%Y%m).zip in C:\\Backup Zips"
  unzip -tq "$archive" >/dev/null || fail "unzip -t finds faults in $archive"
  mkdir "$scratch"
  unzip -q "$archive" -d "$scratch"
  diff -r "$documents" "$scratch" >/dev/null || fail "the archive does not hold the Documents"
  backed_up_files=$(find -L "$documents" -type f | wc -l)
}
