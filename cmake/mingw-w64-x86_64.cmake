# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 and runs the results under Wine.
# Usage: cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PASSGEN_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix-thread variant: the win32 one has no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${PASSGEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PASSGEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PASSGEN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PASSGEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything of the compiler's own runtime goes into the executable, so it needs no DLL beside it
# and imports only those every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and test discovery run the executables through Wine, in a prefix of this build folder's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
