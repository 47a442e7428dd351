#!/usr/bin/env bash
# Builds the Windows programs in build-win/ with Debian's mingw-w64 compilers,
# after installing them (and Wine) and building the libraries Debian does not
# ship for Windows (scripts/windows-deps.sh; once). With --test it builds the
# tests too and runs every one of them under Wine, in a Wine prefix of the
# build's own (scripts/wine-env.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/windows-deps.sh build-win/deps
if [ ! -f build-win/build.ninja ]; then
  echo "Configuring build-win/"
  cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCORVANE_WINDOWS_DEPS="$PWD/build-win/deps" >/dev/null
fi

if [ "${1:-}" != "--test" ]; then
  echo "Building corvane-zip.exe in build-win/"
  cmake --build build-win --target corvane-zip
  echo "Built: build-win/ziptool/corvane-zip.exe"
  exit 0
fi

# The test programs are asked for their tests under Wine while they are built.
source scripts/wine-env.sh build-win/wine
trap wine_env_stop EXIT
echo "Building the Windows programs and tests in build-win/"
cmake --build build-win
# One test at a time: Wine runs every window on one desktop, where a second
# program takes the activation (and the keyboard) from a view test, and the
# fault suite's timed rows need the machine to themselves.
ctest --test-dir build-win --output-on-failure -j1
