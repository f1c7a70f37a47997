# Cross-builds the project for 64-bit Windows with MinGW-w64 (posix threads).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#         -DZELM_QT_PREFIX=<static Qt> -DZELM_GTEST_PREFIX=<GoogleTest> ...
# scripts/windows.sh builds the two prefixes (scripts/windows_qt.sh) and passes
# them. Tests run under Wine, which ctest and gtest_discover_tests use as the
# emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZELM_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZELM_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELM_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELM_MINGW_HOST}-windres)

# The prefixes also reach the try_compile projects CMake makes.
if(NOT DEFINED ZELM_QT_PREFIX AND DEFINED ENV{ZELM_QT_PREFIX})
  set(ZELM_QT_PREFIX "$ENV{ZELM_QT_PREFIX}")
endif()
if(NOT DEFINED ZELM_GTEST_PREFIX AND DEFINED ENV{ZELM_GTEST_PREFIX})
  set(ZELM_GTEST_PREFIX "$ENV{ZELM_GTEST_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELM_QT_PREFIX ZELM_GTEST_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELM_MINGW_HOST} ${ZELM_QT_PREFIX} ${ZELM_GTEST_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One exe that needs only the system's DLLs, and the same bytes from every
# build of one source: no link time stamp in its header.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# A release build links the programs without symbols: they are shipped as
# linked. (Stripping them afterwards would stamp the time of the strip into
# the header: strip of binutils 2.40 takes the clock, or SOURCE_DATE_EPOCH.)
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")

# ctest runs the test programs (and lists their cases) under Wine; the caller
# sets WINEPREFIX and friends.
find_program(ZELM_WINE NAMES wine wine64)
if(ZELM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELM_WINE})
endif()
