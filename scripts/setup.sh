#!/usr/bin/env bash
# Installs what Corvane needs from Debian's packages (Debian 12), then configures
# and builds it: build/ for use, and with --sanitize also build-asan/, the
# AddressSanitizer and UndefinedBehaviorSanitizer build the tests run as well.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev attr util-linux
          qt6-base-dev libgl-dev fonts-liberation fonts-dejavu-core
          libzip-dev libdeflate-dev unzip zip strace python3 mount xvfb xauth clang-format
          pigz p7zip-full time)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${1:-}" = "--sanitize" ]; then
  configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON
fi
