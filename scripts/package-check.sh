#!/usr/bin/env bash
# Builds Corvane's Debian package from build/, installs it with apt, checks the
# installed programs (a picture of the main window with the prefix's tool links
# leading to the installed corvane-zip, and a backup) and removes it again.
# Needs root or sudo; leaves no package behind, also when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/runtime-dir.sh
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

if dpkg-query -W -f='${Status}' corvane 2>/dev/null | grep -q "install ok installed"; then
  echo "A corvane package is installed already; not touching it." >&2
  exit 1
fi

work=$(mktemp -d)
chmod 755 "$work" # apt reads the package as its own unprivileged user
installed=no
cleanup() {
  if [ "$installed" = yes ]; then
    echo "Removing the package"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq corvane >/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package check: $*" >&2
  exit 1
}

echo "Building corvane, corvane-zip and their Debian package"
cmake --build build --target corvane corvane-zip
cpack --config build/CPackConfig.cmake -G DEB -B "$work/package" >/dev/null
package=$(echo "$work"/package/corvane_*.deb)
[ -f "$package" ] || fail "cpack made no corvane_*.deb"
echo "$(basename "$package"): $(stat -c %s "$package") bytes, Depends: $(dpkg-deb -f "$package" Depends)"

echo "Installing it with apt"
installed=yes
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$package" >/dev/null
for file in /usr/bin/corvane /usr/bin/corvane-zip /usr/share/applications/corvane.desktop \
            /usr/share/applications/corvane-restore.desktop \
            /usr/share/icons/hicolor/scalable/apps/corvane.svg; do
  dpkg -L corvane | grep -qx "$file" || fail "the package lacks $file"
done

prefix="$work/prefix"
echo "Running the installed corvane on Qt's offscreen platform"
(cd "$work" && CORVANE_PREFIX="$prefix" QT_QPA_PLATFORM=offscreen /usr/bin/corvane --picture main.png)
[ -s "$work/main.png" ] || fail "no picture of the main window"
for name in wzzip.exe winzip32.exe; do
  link=$(readlink "$prefix/drive_c/Program Files/WinZip/$name") || fail "no $name in the prefix"
  [ "$link" = /usr/bin/corvane-zip ] || fail "$name leads to $link, not /usr/bin/corvane-zip"
done

echo "Backing up with the installed corvane-zip"
mkdir -p "$prefix/drive_c/src/sub"
echo one >"$prefix/drive_c/src/a.txt"
seq 1 5000 >"$prefix/drive_c/src/sub/b.txt"
: >"$prefix/drive_c/src/sub/empty"
CORVANE_PREFIX="$prefix" /usr/bin/corvane-zip -u -p -r 'C:\x.zip' 'C:\src\*.*'
unzip -tq "$prefix/drive_c/x.zip"
listed=$(unzip -Z1 "$prefix/drive_c/x.zip" | grep -v '/$' | sort | tr '\n' ' ')
[ "$listed" = "a.txt sub/b.txt sub/empty " ] || fail "the archive holds: $listed"
(cd "$work" && mkdir out && cd out && unzip -q "$prefix/drive_c/x.zip" && diff -r "$prefix/drive_c/src" .) ||
  fail "the archive does not extract to its source"

echo "Removing the package"
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq corvane >/dev/null
installed=no
[ ! -e /usr/bin/corvane ] && [ ! -e /usr/bin/corvane-zip ] || fail "the programs stayed after removal"
echo "package check passed"
