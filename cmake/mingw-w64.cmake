# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_prefix x86_64-w64-mingw32)
# The POSIX thread model: GoogleTest's threading needs std::mutex, which GCC 12's win32
# model lacks (winpthread is linked statically with the rest).
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

# Libraries and headers come from the cross root only (and the deps built beside the build by
# scripts/build-win-deps.sh); the host's would be Linux ones.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix} ${CMAKE_CURRENT_LIST_DIR}/../build-win/deps)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Header-only host libraries, without the host's /usr/include on the include path.
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/win)

# Programs carry their runtime: no libstdc++/libgcc DLLs to ship or to find under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables run under Wine (ctest, and test discovery at test time).
find_program(QUELVO_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUELVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUELVO_WINE})
endif()
