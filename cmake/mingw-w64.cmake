# Cross-builds for Windows with Debian's mingw-w64 (its posix thread model, so
# that std::thread and std::mutex exist). 64-bit by default; configure with
# -DKORVEL_WINDOWS_ARCH=i686 for 32-bit Windows.
#
# The runtime is linked statically: what is built needs nothing but the DLLs
# that come with Windows. Tests run under wine through tools/wine-run, which
# CTest uses as the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(KORVEL_WINDOWS_ARCH x86_64 CACHE STRING "Windows target: x86_64 or i686")
set_property(CACHE KORVEL_WINDOWS_ARCH PROPERTY STRINGS x86_64 i686)
set(CMAKE_SYSTEM_PROCESSOR ${KORVEL_WINDOWS_ARCH})
set(KORVEL_MINGW_TRIPLE ${KORVEL_WINDOWS_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${KORVEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVEL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KORVEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages also outside the target's root: a consumer finds an installed
# KorvelSettings wherever CMAKE_PREFIX_PATH says.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# libgcc, libstdc++ and winpthread inside every executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
