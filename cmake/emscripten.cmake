# The web preset's toolchain: Debian's emscripten, and its JavaScript tools pointed at Debian's node
# modules. Debian's emscripten runs acorn and friends from /usr/share/nodejs, which a Node.js that is not
# Debian's own does not search; NODE_PATH makes every node that emcc starts find them.
set(BREVANDIL_NODE_MODULES /usr/share/nodejs)
set(ENV{NODE_PATH} "${BREVANDIL_NODE_MODULES}")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# WebAssembly's 128-bit vectors, which every browser of the last years runs: the device's fills and copies
# and the page's conversion of each frame go four pixels at a time.
set(CMAKE_CXX_FLAGS_INIT "-msimd128 -mbulk-memory")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-msimd128 -mbulk-memory")
# The build runs emcc outside of CMake's environment: each compile and link gets NODE_PATH too.
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${BREVANDIL_NODE_MODULES})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${BREVANDIL_NODE_MODULES})
