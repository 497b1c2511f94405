# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX threads flavour, for
# std::thread). The libraries built for it from Debian's sources (scripts/windows) are found
# through CMAKE_PREFIX_PATH; the programs and tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Headers, libraries and packages come from MinGW's own tree and from the prefixes of the
# cross-built libraries (LAUNCHER_MINGW_PREFIXES, a list), never from the build machine's.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LAUNCHER_MINGW_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${LAUNCHER_MINGW_PREFIXES})
set(CMAKE_PREFIX_PATH ${LAUNCHER_MINGW_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 warns of overlapping copies inside std::string's own inline code at -O3 (a false alarm
# of that version: gcc.gnu.org bug 105329).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# Programs with no DLLs beside them: the C and C++ runtimes and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs and build-time tools run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)

# pkg-config reads only the cross-built libraries' files.
set(mingw_pkg_config_dirs "")
foreach(prefix IN LISTS LAUNCHER_MINGW_PREFIXES)
  list(APPEND mingw_pkg_config_dirs ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" mingw_pkg_config_dirs "${mingw_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${mingw_pkg_config_dirs}")
