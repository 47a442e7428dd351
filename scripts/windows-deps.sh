#!/usr/bin/env bash
# Installs the mingw-w64 compilers, Wine and NSIS from Debian's packages, then builds into
# DEPS_DIR the static Windows libraries Debian does not ship for mingw: libdeflate,
# libzip and GoogleTest. Each library is built once; a stamp in DEPS_DIR/stamps
# says it is there, so a second run costs next to nothing.
# Use: scripts/windows-deps.sh DEPS_DIR, then configure with
#   -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCORVANE_WINDOWS_DEPS=DEPS_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 DEPS_DIR" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$repo/cmake/mingw-w64.cmake
mkdir -p "$1"
deps=$(cd "$1" && pwd)
mingw_sysroot=/usr/x86_64-w64-mingw32
libdeflate_version=1.14
libzip_version=1.7.3
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Runs one stage with its output in DEPS_DIR/logs and prints one line with the time
# it took; on failure the end of the log says why. The stage runs as a job of its
# own because bash ignores set -e in a function called as a condition.
stage() {
  local name=$1; shift
  local log=$deps/logs/$name.log start=$SECONDS status=0
  mkdir -p "$deps/logs"
  "$@" >"$log" 2>&1 &
  wait $! || status=$?
  if [ $status -ne 0 ]; then
    echo "windows-deps: $name FAILED after $((SECONDS - start)) s; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  echo "windows-deps: $name: $((SECONDS - start)) s"
}

# A stage whose stamp holds the wanted version is skipped.
built() { [ "$(cat "$deps/stamps/$1" 2>/dev/null)" = "$2" ]; }
stamp() { mkdir -p "$deps/stamps" && echo "$2" >"$deps/stamps/$1"; }

install_packages() {
  local packages=(g++-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev wine wine64
                  dpkg-dev cmake ninja-build pkg-config make googletest nsis)
  local missing=() installed package
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
  for package in "${packages[@]}"; do
    grep -qx "$package install ok installed" <<<"$installed" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "installing ${missing[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt with a private copy of the machine's sources, turned into source indexes:
# /etc/apt stays as it is, and apt still checks the downloads against the signed
# index.
private_apt() {
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$deps/apt/parts" \
          -o Dir::State::Lists="$deps/apt/lists" -o Dir::Cache="$deps/apt/cache" "$@"
}

fetch_sources() {
  rm -rf "$deps/apt" "$deps/src"
  mkdir -p "$deps/apt/parts" "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" \
           "$deps/src"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$deps/apt/parts/$(basename "$file")"
  done
  private_apt update
  (cd "$deps/src" &&
   private_apt source --download-only libdeflate libzip &&
   dpkg-source -x libdeflate_"$libdeflate_version"-*.dsc libdeflate &&
   dpkg-source -x libzip_"$libzip_version"-*.dsc libzip)
}

build_libdeflate() {
  local src=$deps/src/libdeflate
  # On Windows targets the Makefile names the static library libdeflatestatic.lib.
  make -C "$src" -j2 CC=x86_64-w64-mingw32-gcc-posix \
    AR=x86_64-w64-mingw32-ar libdeflatestatic.lib
  mkdir -p "$deps/lib/pkgconfig" "$deps/include"
  cp "$src/libdeflatestatic.lib" "$deps/lib/libdeflate.a"
  cp "$src/libdeflate.h" "$deps/include/"
  cat >"$deps/lib/pkgconfig/libdeflate.pc" <<EOF
prefix=$deps
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libdeflate
Description: Fast implementation of DEFLATE, zlib and gzip (static, Windows)
Version: $libdeflate_version
Libs: -L\${libdir} -ldeflate
Cflags: -I\${includedir}
EOF
}

# Configures, builds and installs a CMake project with the toolchain into DEPS_DIR.
cmake_build() {
  local src=$1 build=$2; shift 2
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCORVANE_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$build" -j2
  cmake --install "$build"
}

build_libzip() {
  local off=() backend
  for backend in BZIP2 LZMA OPENSSL GNUTLS MBEDTLS COMMONCRYPTO; do
    off+=("-DENABLE_$backend=OFF")
  done
  cmake_build "$deps/src/libzip" "$deps/build/libzip" "${off[@]}" \
    -DENABLE_WINDOWS_CRYPTO=ON -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DZLIB_LIBRARY="$mingw_sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_sysroot/include"
  # Without ZIP_STATIC, zip.h declares every function __declspec(dllimport), as if
  # from zip.dll; the library here is static only.
  sed -i 's/^Cflags: .*/& -DZIP_STATIC/' "$deps/lib/pkgconfig/libzip.pc"
}

build_googletest() {
  cmake_build /usr/src/googletest "$deps/build/googletest" -DBUILD_GMOCK=ON
}

stage packages install_packages
googletest_version=$(dpkg-query -W -f='${Version}' googletest)
if built libdeflate "$libdeflate_version" && built libzip "$libzip_version"; then
  echo "windows-deps: libdeflate $libdeflate_version and libzip $libzip_version are there"
else
  stage sources fetch_sources
  built libdeflate "$libdeflate_version" ||
    { stage libdeflate build_libdeflate && stamp libdeflate "$libdeflate_version"; }
  built libzip "$libzip_version" ||
    { stage libzip build_libzip && stamp libzip "$libzip_version"; }
  rm -rf "$deps/src" "$deps/apt" "$deps/build/libzip"
fi
if built googletest "$googletest_version"; then
  echo "windows-deps: GoogleTest $googletest_version is there"
else
  stage googletest build_googletest && stamp googletest "$googletest_version"
  rm -rf "$deps/build/googletest"
fi
