# Cross-builds 64-bit Windows programs with Debian's mingw-w64 compilers; Wine runs
# them for the tests. Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#   -DCORVANE_WINDOWS_DEPS=<folder scripts/windows-deps.sh filled>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(mingw_sysroot /usr/${mingw_triplet})

# The -posix variants: the default win32-thread ones have no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Libraries Debian does not ship for mingw (libzip, libdeflate, GoogleTest) live in
# this folder. try_compile projects read this file again, so they must see it too.
set(CORVANE_WINDOWS_DEPS "" CACHE PATH "Folder with the Windows builds of the libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVANE_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH ${mingw_sysroot} ${CORVANE_WINDOWS_DEPS})
# Build tools come from the host; everything linked into the programs from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Through a script that starts a program again when Wine failed to start it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-start.sh)

# Fully static programs need only the DLLs every Windows has: no libstdc++, libgcc,
# winpthread or zlib DLL to ship next to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static.cmake)

# pkg-config must never answer with the host's Linux libraries. PKG_CONFIG_LIBDIR
# replaces its default search path; PKG_CONFIG_PATH would only add to it.
set(pkg_config_libdir ${mingw_sysroot}/lib/pkgconfig)
if(CORVANE_WINDOWS_DEPS)
    string(PREPEND pkg_config_libdir ${CORVANE_WINDOWS_DEPS}/lib/pkgconfig:)
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${pkg_config_libdir})
unset(ENV{PKG_CONFIG_PATH})
# Every library is linked statically, so the static flags (libzip's -lbcrypt and
# the like, from Libs.private) are the true ones for every pkg_check_modules call,
# including the IMPORTED_TARGETs built from the plain flags.
set(PKG_CONFIG_ARGN --static)
