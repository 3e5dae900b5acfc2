# 64-bit Windows: the MinGW-w64 cross build, clang-tidy over the Windows
# files, and the checks of lib-windows.sh (tests under wine, the ZIP).
source .ci/lib.sh
source .ci/lib-windows.sh
windows_step win64 x86_64-w64-mingw32

# The Windows files against the Windows headers: clang with the MinGW target
# and MinGW's C++ library headers (GCC's own intrinsics headers left out).
tidy_args=()
while read -r dir; do tidy_args+=("--extra-arg=-isystem$dir"); done < <(
  x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <...>/,/^End of search/s/^ //p' | grep '/c++')
mapfile -t windows_sources < <(git ls-files '*_windows.cpp')
if ! tidy=$(clang-tidy -p build-win64 --quiet --extra-arg=--target=x86_64-w64-mingw32 \
    "${tidy_args[@]}" "${windows_sources[@]}" 2>&1); then
  printf '%s\n' "$tidy"
  exit 1
fi
echo "clang-tidy: clean over ${windows_sources[*]}"
