#!/usr/bin/env bash
# Installs what Corvane needs from Debian's packages (Debian 12), then configures
# and builds it in build/: with --programs only the two programs (corvane and
# corvane-zip), else everything, tests and benchmarks too; with --sanitize also
# build-asan/, the AddressSanitizer and UndefinedBehaviorSanitizer build the
# tests run as well; with --clang also build-clang/, everything built by clang
# with ThreadSanitizer, whose tests run too. The accessibility test reads the
# window through AT-SPI: the bus launcher and registry (at-spi2-core), a D-Bus
# daemon for the buses and pyatspi.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev attr util-linux
          qt6-base-dev libgl-dev fonts-liberation fonts-dejavu-core
          libzip-dev libdeflate-dev unzip zip strace python3 mount xvfb xauth clang-format
          clang libclang-rt-14-dev clang-tidy pigz p7zip-full time dpkg-dev file
          at-spi2-core python3-pyatspi dbus-daemon dbus-bin libsystemd-dev)

# One query for all of them: the second run should cost next to nothing.
missing=()
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
for package in "${packages[@]}"; do
  grep -qx "$package install ok installed" <<<"$installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing the Debian packages Corvane needs: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A build folder is configured once; later builds re-run CMake by themselves
# when a CMakeLists.txt changes.
configure_and_build() {
  local dir=$1 what=$2; shift 2
  local targets=("$@")
  if [ ! -f "$dir/build.ninja" ]; then
    echo "Configuring $dir/"
    cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
  fi
  echo "Building $what in $dir/ (the first build takes a while)"
  cmake --build "$dir" ${targets[@]+--target "${targets[@]}"}
}

case "${1:-}" in
--programs)
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  configure_and_build build "corvane and corvane-zip" corvane corvane-zip
  ;;
*)
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  configure_and_build build "Corvane, its tests and benchmarks"
  if [ "${1:-}" = "--sanitize" ]; then
    options=(-DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON)
    configure_and_build build-asan "the sanitizer build of Corvane and its tests"
  fi
  # A second compiler's warnings, and the threads checked: one build for both,
  # optimised because ThreadSanitizer slows every memory access.
  if [ "${1:-}" = "--clang" ]; then
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_SANITIZE_THREAD=ON)
    configure_and_build build-clang "the clang and ThreadSanitizer build of Corvane and its tests"
  fi
  ;;
esac
