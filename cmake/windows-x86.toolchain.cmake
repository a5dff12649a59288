# 32-bit Windows with MinGW-w64 (posix threads); tests run under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZENTREL_MINGW_TRIPLE i686-w64-mingw32)
# SSE2 arithmetic instead of x87: floats are summed and multiplied in single
# precision, as in the 64-bit build, not in 80-bit registers.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
