# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu compilers and the arm64 libraries that
# multiarch installs beside this machine's (scripts/install-deps.sh arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(BREVANDIL_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${BREVANDIL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BREVANDIL_CROSS_TRIPLE}-g++)
# pkg-config's cross wrapper reads the arm64 .pc files under /usr/lib/aarch64-linux-gnu/pkgconfig.
set(PKG_CONFIG_EXECUTABLE ${BREVANDIL_CROSS_TRIPLE}-pkg-config CACHE FILEPATH "pkg-config for the target")

# Multiarch keeps the target's libraries in /usr/lib/aarch64-linux-gnu and its headers in /usr/include, so
# the root is the machine's own; programs (Python, help2man, gzip) are this machine's.
set(CMAKE_LIBRARY_ARCHITECTURE ${BREVANDIL_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The built programs run under user-mode emulation: the tests, their discovery and the build steps that
# start a built tool (BREVANDIL_RUN_BUILT in cmake/BrevandilDefaults.cmake).
find_program(BREVANDIL_QEMU_AARCH64 qemu-aarch64-static)
if(NOT BREVANDIL_QEMU_AARCH64)
  message(FATAL_ERROR "running the arm64 build needs qemu-aarch64-static (Debian: qemu-user-static); "
                      "run scripts/install-deps.sh arm64")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${BREVANDIL_QEMU_AARCH64})
