# 32-bit Windows: the MinGW-w64 cross build (g++-mingw-w64-i686) under wine32,
# with the checks of lib-windows.sh (tests under wine, the win32 ZIP). The
# Windows files' clang-tidy run is the windows step's.
source .ci/lib.sh
source .ci/lib-windows.sh
windows_step win32 i686-w64-mingw32
# A 32-bit program.
i686-w64-mingw32-objdump -f build-win32/zwrotnica.exe | grep -q 'file format pei-i386' ||
  { i686-w64-mingw32-objdump -f build-win32/zwrotnica.exe; exit 1; }
