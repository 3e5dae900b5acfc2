# Windows (64-bit): MinGW-w64 cross build, clang-tidy over the Windows files,
# the unit tests under wine, the end-to-end tests of a Linux build run on
# zwrotnica.exe under wine, the same close band-pass screens, and the ZIP.
source .ci/lib.sh
native_build
wine_prefix windows
winehome=$(ci_tmpdir windows)
cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake -DZW_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build-windows -j "$ZW_JOBS"
# Linked statically: only system DLLs.
dlls=$(x86_64-w64-mingw32-objdump -p build-windows/zwrotnica.exe | sed -n 's/^\s*DLL Name: //p')
echo "zwrotnica.exe imports: ${dlls//$'\n'/ }"
if grep -iE 'libstdc|libgcc|winpthread' <<<"$dlls"; then
  echo "zwrotnica.exe needs a run-time DLL"; exit 1
fi
# The Windows files against the Windows headers: clang with the MinGW target
# and MinGW's C++ library headers (GCC's own intrinsics headers left out).
tidy_args=()
while read -r dir; do tidy_args+=("--extra-arg=-isystem$dir"); done < <(
  x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <...>/,/^End of search/s/^ //p' | grep '/c++')
mapfile -t windows_sources < <(git ls-files '*_windows.cpp')
if ! tidy=$(clang-tidy -p build-windows --quiet --extra-arg=--target=x86_64-w64-mingw32 \
    "${tidy_args[@]}" "${windows_sources[@]}" 2>&1); then
  printf '%s\n' "$tidy"
  exit 1
fi
# The unit tests, cross-built, through CTest's emulator (wine).
ctest --test-dir build-windows --output-on-failure --no-tests=error -j "$ZW_JOBS"
# The scripted sessions, the output failures and the console tests: a Linux
# build of the test programs runs zwrotnica.exe under wine, CR LF expected.
cmake -S . -B build-windows-e2e -DZW_WARNINGS_AS_ERRORS=ON \
  -DZW_PROGRAM_UNDER_TEST="$PWD/build-windows/zwrotnica.exe" -DZW_PROGRAM_LINE_END=CRLF
cmake --build build-windows-e2e -j "$ZW_JOBS" --target ui_session_test ui_io_failure_test ui_stream_fuzz_test \
  ui_wine_console_test spice_check
ZW_TEST_WRAPPER=wine ZW_STREAMS="${ZW_WINE_STREAMS:-300}" ctest --test-dir build-windows-e2e \
  --output-on-failure --no-tests=error -j "$ZW_JOBS" \
  -R '^(Session|SessionFault|OutputFailure|InputFailure|Shard/StreamFuzz|WineConsoleTest|SpiceSimulation)\.'
# The ZIP, unpacked, and its program on scripted sessions: the Linux build's
# screens line for line, every line ended in CR LF.
(cd build-windows && cpack)
mkdir -p "$winehome/zip"
(cd "$winehome/zip" && cmake -E tar xf "$OLDPWD"/build-windows/zwrotnica-*-win64.zip && find . -type f | sort)
packaged=$(echo "$winehome"/zip/zwrotnica-*-win64)
for f in zwrotnica.exe README.md LICENSE zwrotnica.txt; do
  test -f "$packaged/$f" || { echo "not in the ZIP: $f"; exit 1; }
done
grep -q 'zwrotnica - design third-order Butterworth' "$packaged/zwrotnica.txt"
# Every text file with Windows line ends; no link into the source tree that
# does not say it is there.
for f in README.md LICENSE zwrotnica.txt; do
  if grep -q -v $'\r$' "$packaged/$f"; then
    echo "$f in the ZIP: lines without CR LF"; exit 1
  fi
done
if grep -n -E '\]\((docs|packaging|tests|bench)/' "$packaged/README.md"; then
  echo "README.md in the ZIP: a link to a file the ZIP does not hold"; exit 1
fi
script='xd1000 8 0\ng3000 8 0\ns500 4000 8 0\nd1e-300 1e6\n'
linux=0
printf '%b' "$script" | build/zwrotnica > "$winehome/linux.txt" 2> "$winehome/linux-err.txt" ||
  linux=$?
windows=0
printf '%b' "$script" | wine "$packaged/zwrotnica.exe" > "$winehome/windows.txt" \
  2> "$winehome/windows-err.txt" || windows=$?
[ "$linux/$windows" = 3/3 ] || { echo "exit statuses $linux (Linux), $windows (Windows)"; exit 1; }
if grep -l -v $'\r$' "$winehome/windows.txt" "$winehome/windows-err.txt"; then
  echo "lines without CR LF from zwrotnica.exe"; exit 1
fi
diff <(tr -d '\r' < "$winehome/windows.txt") "$winehome/linux.txt"
diff <(tr -d '\r' < "$winehome/windows-err.txt") "$winehome/linux-err.txt"
grep -qx $'           C = 26.5258 uF\r' "$winehome/windows.txt"
grep -qx $'Floating point error: Overflow.\r' "$winehome/windows-err.txt"
echo "packaged Windows program: ok"
close_bandpass_same wine "$packaged/zwrotnica.exe"
