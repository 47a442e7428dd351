# Read by CMake after its Windows platform files (the toolchain file names it as the
# rules override): they list import libraries (.dll.a) first, so find_library, and
# with it pkg_check_modules' IMPORTED_TARGETs, would pick libz.dll.a over libz.a and
# the programs would need zlib1.dll. The build is static all through; -static only
# affects -l flags, not the full paths CMake links with.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
