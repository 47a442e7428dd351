#!/usr/bin/env bash
# clang-tidy over every C++ source of one build, two at a time; .clang-tidy makes
# any finding an error. "linux" takes every source that build/ compiles, "windows"
# those that only build-win/ compiles, as the mingw-w64 compiler sees them. Its
# count of findings in other people's headers, which it does not show, is left out.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
linux)
  build=build
  files=$(bash scripts/compiled-sources.sh build)
  target=()
  ;;
windows)
  build=build-win
  files=$(bash scripts/compiled-sources.sh build-win build)
  # clang reads mingw-w64's C++ library where the cross compiler does; its own
  # intrinsics stay in place of gcc's, which clang cannot parse.
  target=(--extra-arg-before=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
  while read -r folder; do
    case $folder in
    */c++ | */c++/*) target+=(--extra-arg=-isystem"$(realpath "$folder")") ;;
    esac
  done < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' | grep '^ ')
  ;;
*)
  echo "usage: $0 linux|windows" >&2
  exit 2
  ;;
esac

xargs -P2 -n4 clang-tidy -p "$build" --quiet "${target[@]}" <<<"$files" \
  2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
