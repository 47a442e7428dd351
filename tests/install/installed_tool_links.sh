#!/usr/bin/env bash
# An installed corvane links the prefix's zip tool paths to the corvane-zip
# installed beside it: not to the build tree's copy (still present here), nor to
# the folder the build was configured for, and wherever the installed tree is
# moved. Links to a corvane-zip that is gone or is another copy are repaired; a
# program the user put there stays.
#   installed_tool_links.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/installed" >/dev/null
prefix="$work/prefix"
tools="$prefix/drive_c/Program Files/WinZip"

start() { # start the corvane of an installed tree and let it end
  CORVANE_PREFIX="$prefix" QT_QPA_PLATFORM=offscreen "$1/bin/corvane" --picture "$work/main.png" >/dev/null
}
expect_links() {
  for name in wzzip.exe winzip32.exe; do
    local target
    target=$(readlink "$tools/$name") || fail "$2: $name is no link"
    [ "$target" = "$1" ] || fail "$2: $name leads to $target, not $1"
  done
}

start "$work/installed"
expect_links "$work/installed/bin/corvane-zip" "a fresh prefix"

cp -a "$work/installed" "$work/moved"
start "$work/moved"
expect_links "$work/moved/bin/corvane-zip" "the installed tree moved elsewhere"

ln -sfn "$work/gone/bin/corvane-zip" "$tools/wzzip.exe"
rm -rf "$work/moved"
start "$work/installed"
expect_links "$work/installed/bin/corvane-zip" "links to a removed copy"

printf '#!/bin/sh\nexit 0\n' >"$work/users-wzzip"
chmod 755 "$work/users-wzzip"
rm "$tools/wzzip.exe" "$tools/winzip32.exe"
cp "$work/users-wzzip" "$tools/wzzip.exe"
ln -s "$work/users-wzzip" "$tools/winzip32.exe"
start "$work/installed"
[ ! -L "$tools/wzzip.exe" ] && cmp -s "$work/users-wzzip" "$tools/wzzip.exe" ||
  fail "the user's own wzzip.exe was replaced"
[ "$(readlink "$tools/winzip32.exe")" = "$work/users-wzzip" ] ||
  fail "the user's own link winzip32.exe was replaced"
echo "installed tool links: all cases passed"
