# 32-bit Windows programs (the Windows whose DOS sessions run the BBS itself)
# from Linux, with Debian's MinGW-w64 (its POSIX thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELNO_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
