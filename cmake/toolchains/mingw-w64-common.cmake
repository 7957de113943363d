# What both MinGW-w64 toolchains share. KELNO_MINGW_TRIPLE is set by the
# file that includes this one. GoogleTest is looked for under
# KELNO_GTEST_ROOT, a prefix it was installed into by the cross compiler
# (tools/build_gtest_windows.sh).
set(CMAKE_C_COMPILER ${KELNO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELNO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KELNO_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KELNO_MINGW_TRIPLE})
if(DEFINED ENV{KELNO_GTEST_ROOT})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{KELNO_GTEST_ROOT})
endif()
if(KELNO_GTEST_ROOT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KELNO_GTEST_ROOT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The tests run under Wine on a Linux host.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
