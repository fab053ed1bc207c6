# Cross-compiles Quillmere without Qt (path and file layer, engine, rules, quillmere-convert,
# the Win32 window quillmere.exe) and its tests into 64-bit Windows executables with
# mingw-w64 on Debian, and runs them under wine:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DQUILLMERE_BUILD_BENCH=OFF
# Needs the Debian packages g++-mingw-w64-x86-64-posix (compilers and windres) and
# libz-mingw-w64-dev, the static libzip that scripts/mingw-libzip.sh builds into
# build/mingw-deps and, to run the tests, wine64 and wine. scripts/test-windows.sh does all of it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLMERE_MINGW_PREFIX x86_64-w64-mingw32)

# The -posix compilers by name: the win32-thread variant, which wins the default name when
# both are installed, has no std::mutex or std::thread in GCC 12.
set(CMAKE_C_COMPILER ${QUILLMERE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLMERE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLMERE_MINGW_PREFIX}-windres)

# Debian's mingw libraries, and the ones we build ourselves (scripts/mingw-libzip.sh).
set(QUILLMERE_MINGW_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/mingw-deps)
cmake_path(NORMAL_PATH QUILLMERE_MINGW_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMERE_MINGW_PREFIX} ${QUILLMERE_MINGW_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the executables need no libgcc/libstdc++/libwinpthread DLLs at run time
# (without them wine ends a dynamically linked exe with a bare exit code 53).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables, and GoogleTest's discovery at build time, run through wine. The
# wrapper from the "wine" package first; wine64 alone has no command on PATH.
find_program(QUILLMERE_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUILLMERE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMERE_WINE})
endif()
