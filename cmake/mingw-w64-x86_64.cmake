# Cross-compiles incwrap for 64-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix). The program is linked statically, so
# incwrap.exe needs no DLL beside it. Test programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(INCWRAP_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${INCWRAP_MINGW_PREFIX}-gcc-posix ${INCWRAP_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${INCWRAP_MINGW_PREFIX}-g++-posix ${INCWRAP_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${INCWRAP_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${INCWRAP_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest starts the test programs through wine; tests/windows/wine-env.sh
# prepares the prefix and the server that these runs share.
find_program(INCWRAP_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(INCWRAP_WINE)
  # Through a script that runs a program once more after a failed start of
  # wine, and after nothing else.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/start.sh)
endif()
