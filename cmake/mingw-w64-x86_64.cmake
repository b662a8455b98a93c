# Cross-compiles VARNEL for 64-bit Windows with Debian's mingw-w64
# (g++-mingw-w64-x86-64, the posix thread model, which std::thread needs).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triplet x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_triplet}-gcc-posix ${_triplet}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_triplet}-g++-posix ${_triplet}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_triplet}-windres)

# Libraries and headers come from the mingw-w64 tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# VARNEL_QT_WINDOWS names a Qt for Windows (scripts/qt-windows.sh builds one). Its
# DLLs use the mingw run-time DLLs, so programs built against it use them too and
# ship them beside themselves. Without Qt, each program carries its run-time and
# runs anywhere on its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNEL_QT_WINDOWS)
if(VARNEL_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VARNEL_QT_WINDOWS})
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()

# Tests found by gtest_discover_tests run through wine when it is there.
find_program(_wine NAMES wine wine64)
if(_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_wine})
endif()
