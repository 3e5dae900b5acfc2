# 32-bit Windows: MinGW-w64 cross build, its tests under wine (wine32), the
# ZIP package beside the 64-bit one.
set -euo pipefail
source .ci/lib.sh
native_build
wine_prefix win32

cmake -S . -B build-win32 --toolchain cmake/mingw-w64-i686.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-win32 -j "$ZW_JOBS"
# A 32-bit program, linked statically: only system DLLs.
i686-w64-mingw32-objdump -f build-win32/zwrotnica.exe | grep -q 'file format pei-i386' ||
  { i686-w64-mingw32-objdump -f build-win32/zwrotnica.exe; exit 1; }
dlls=$(i686-w64-mingw32-objdump -p build-win32/zwrotnica.exe | sed -n 's/^\s*DLL Name: //p')
echo "zwrotnica.exe imports: ${dlls//$'\n'/ }"
if grep -iE 'libstdc|libgcc|winpthread' <<<"$dlls"; then
  echo "zwrotnica.exe needs a run-time DLL"; exit 1
fi
# The unit tests, cross-built, through CTest's emulator (wine).
ctest --test-dir build-win32 --output-on-failure --no-tests=error -j "$ZW_JOBS"
# The scripted sessions, the output failures and the console tests: a Linux
# build of the test programs runs zwrotnica.exe under wine, CR LF expected.
cmake -S . -B build-win32-e2e -DZW_WARNINGS_AS_ERRORS=ON \
  -DZW_PROGRAM_UNDER_TEST="$PWD/build-win32/zwrotnica.exe" -DZW_PROGRAM_LINE_END=CRLF
cmake --build build-win32-e2e -j "$ZW_JOBS" --target ui_session_test ui_io_failure_test \
  ui_stream_fuzz_test ui_wine_console_test spice_check
ZW_TEST_WRAPPER=wine ZW_STREAMS="${ZW_WINE_STREAMS:-300}" ctest --test-dir build-win32-e2e \
  --output-on-failure --no-tests=error -j "$ZW_JOBS" \
  -R '^(Session|SessionFault|OutputFailure|InputFailure|Shard/StreamFuzz|WineConsoleTest|SpiceSimulation)\.'
# The same screens as x86-64 once each CR LF is a line feed.
win32_lf() { wine build-win32/zwrotnica.exe | sed 's/\r$//'; }
close_bandpass_same win32_lf
# The ZIP, unpacked, and its program on scripted sessions: the Linux build's
# screens line for line, every line ended in CR LF.
rm -f build-win32/zwrotnica-*.zip
(cd build-win32 && cpack)
zip=$(echo build-win32/zwrotnica-*-win32.zip)
[ -f "$zip" ] || { ls build-win32/*.zip; echo "no win32 ZIP"; exit 1; }
out=$(ci_tmpdir win32)
rm -rf "$out/zip"
mkdir "$out/zip"
(cd "$out/zip" && cmake -E tar xf "$OLDPWD/$zip" && find . -type f | sort)
packaged=$(echo "$out"/zip/zwrotnica-*-win32)
for f in zwrotnica.exe README.md LICENSE zwrotnica.txt; do
  test -f "$packaged/$f" || { echo "not in the ZIP: $f"; exit 1; }
done
grep -q 'zwrotnica - design third-order Butterworth' "$packaged/zwrotnica.txt"
script='xd1000 8 0\ng3000 8 0\ns500 4000 8 0\nd1e-300 1e6\n'
linux=0
printf '%b' "$script" | build/zwrotnica > "$out/linux.txt" 2> "$out/linux-err.txt" || linux=$?
windows=0
printf '%b' "$script" | wine "$packaged/zwrotnica.exe" > "$out/windows.txt" \
  2> "$out/windows-err.txt" || windows=$?
[ "$linux/$windows" = 3/3 ] || { echo "exit statuses $linux (Linux), $windows (Windows)"; exit 1; }
if grep -l -v $'\r$' "$out/windows.txt" "$out/windows-err.txt"; then
  echo "lines without CR LF from zwrotnica.exe"; exit 1
fi
diff <(tr -d '\r' < "$out/windows.txt") "$out/linux.txt"
diff <(tr -d '\r' < "$out/windows-err.txt") "$out/linux-err.txt"
grep -qx $'           C = 26.5258 uF\r' "$out/windows.txt"
grep -qx $'Floating point error: Overflow.\r' "$out/windows-err.txt"
echo "packaged 32-bit Windows program: ok"
