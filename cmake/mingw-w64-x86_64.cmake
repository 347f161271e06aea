# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, headers and import libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BREVANDIL_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model carries the whole C++ thread library; its pthread runtime is linked in statically.
set(CMAKE_C_COMPILER ${BREVANDIL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BREVANDIL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BREVANDIL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BREVANDIL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static C and C++ runtimes: an executable needs nothing beyond the system's DLLs and d3dx9_43.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and test discovery run the executables under Wine, in the session that scripts/wine-session.sh opens.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
