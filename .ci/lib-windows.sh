# shellcheck shell=bash
# One Windows build, checked as a Windows user gets it:
#   windows_step NAME TRIPLET
# NAME is the ZIP's suffix, the configure preset's (CMakePresets.json) and the
# build folder's (build-NAME), TRIPLET the MinGW-w64 target
# (x86_64-w64-mingw32, i686-w64-mingw32). It cross-builds with warnings as
# errors, checks that the program needs no run-time DLL, runs the unit tests under wine (CTest's
# emulator) and the end-to-end tests of a Linux build of the test programs on
# zwrotnica.exe under wine, then unpacks the ZIP, checks its texts for Windows
# users and runs their cmd examples, and compares its program's screens with
# the Linux build's: a scripted session with a fault line for line, and the
# 50,000 close band-pass designs, every line ended in CR LF.
windows_step() {
  local name=$1 triplet=$2
  local build=build-$name
  native_build
  wine_prefix "$name"
  local out
  out=$(ci_tmpdir "$name")

  cmake --preset "$name" -DZW_WARNINGS_AS_ERRORS=ON
  cmake --build "$build" -j "$ZW_JOBS"
  # Linked statically: only system DLLs.
  local dlls
  dlls=$("$triplet-objdump" -p "$build/zwrotnica.exe" | sed -n 's/^\s*DLL Name: //p')
  echo "zwrotnica.exe imports: ${dlls//$'\n'/ }"
  if grep -iE 'libstdc|libgcc|winpthread' <<<"$dlls"; then
    echo "zwrotnica.exe needs a run-time DLL"; return 1
  fi

  # The unit tests, cross-built, through CTest's emulator (wine).
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$ZW_JOBS"
  # The scripted sessions, the faults, the output failures and the console
  # tests: a Linux build of the test programs runs zwrotnica.exe under wine,
  # CR LF expected.
  cmake -S . -B "$build-e2e" -DZW_WARNINGS_AS_ERRORS=ON \
    -DZW_PROGRAM_UNDER_TEST="$PWD/$build/zwrotnica.exe" -DZW_PROGRAM_LINE_END=CRLF
  cmake --build "$build-e2e" -j "$ZW_JOBS" --target ui_session_test ui_io_failure_test \
    ui_stream_fuzz_test ui_wine_console_test spice_check
  ZW_TEST_WRAPPER=wine ZW_STREAMS="${ZW_WINE_STREAMS:-300}" ctest --test-dir "$build-e2e" \
    --output-on-failure --no-tests=error -j "$ZW_JOBS" -L e2e

  # The ZIP, unpacked.
  rm -f "$build"/zwrotnica-*.zip
  (cd "$build" && cpack)
  local zip
  zip=$(echo "$build"/zwrotnica-*-"$name".zip)
  [ -f "$zip" ] || { ls "$build"/*.zip; echo "no $name ZIP"; return 1; }
  rm -rf "$out/zip"
  mkdir "$out/zip"
  (cd "$out/zip" && cmake -E tar xf "$OLDPWD/$zip" && find . -type f | sort)
  local packaged f
  packaged=$(echo "$out"/zip/zwrotnica-*-"$name")
  for f in zwrotnica.exe README.txt zwrotnica.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    test -f "$packaged/$f" || { echo "not in the ZIP: $f"; return 1; }
  done
  # Every text file with Windows line ends.
  for f in README.txt zwrotnica.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    if grep -q -v $'\r$' "$packaged/$f"; then
      echo "$f in the ZIP: lines without CR LF"; return 1
    fi
  done
  # README.txt says what the first start of an unsigned program looks like.
  tr -d '\r' < "$packaged/README.txt" | tr -s ' \n' '  ' |
    grep -q 'SmartScreen.*"More info", then "Run anyway"' ||
    { echo "the ZIP's README.txt does not say how to get past SmartScreen"; return 1; }
  # The texts for Windows users: nothing of a Unix system, and no file that
  # is neither in the ZIP nor made by one of their own examples.
  if grep -n -w -E 'stty|SIGPIPE|TERM|apt-get' "$packaged"/{README,zwrotnica}.txt ||
    grep -n -E '(^|[^[:alnum:]_])\./build([^[:alnum:]_]|$)' "$packaged"/{README,zwrotnica}.txt; then
    echo "the ZIP's README.txt or zwrotnica.txt: words of a Unix system"; return 1
  fi
  local named made missing
  named=$(tr -d '\r' < <(cat "$packaged"/{README,zwrotnica}.txt) |
    grep -o -E '[[:alnum:]_.-]+\.(txt|exe|md|zip|png|html|js|dll|cmd|bat|ps1|gz|deb)\b' | sort -u)
  made=$(tr -d '\r' < <(cat "$packaged"/{README,zwrotnica}.txt) |
    sed -n 's/^    C:\\zwrotnica>.*> *\([[:alnum:]_.-]*\).*$/\1/p' | sort -u)
  missing=$(comm -23 <(printf '%s\n' "$named") \
    <( (cd "$packaged" && ls) | cat - <(printf '%s\n' "$made") | sort -u))
  [ -z "$missing" ] || { echo "the ZIP's texts name files it does not hold: $missing"; return 1; }
  # Their cmd examples, run as written in a copy of the folder.
  tests/tools/cmd_examples.sh "$packaged" README.txt zwrotnica.txt

  # Its program on a scripted session ending in a fault: the Linux build's
  # screens and error output line for line, every line ended in CR LF.
  local script='xd1000 8 0\ng3000 8 0\ns500 4000 8 0\nd1e-300 1e6\n'
  local linux=0 windows=0
  printf '%b' "$script" | build/zwrotnica > "$out/linux.txt" 2> "$out/linux-err.txt" || linux=$?
  printf '%b' "$script" | wine "$packaged/zwrotnica.exe" > "$out/windows.txt" \
    2> "$out/windows-err.txt" || windows=$?
  [ "$linux/$windows" = 3/3 ] || { echo "exit statuses $linux (Linux), $windows (Windows)"; return 1; }
  if grep -l -v $'\r$' "$out/windows.txt" "$out/windows-err.txt"; then
    echo "lines without CR LF from zwrotnica.exe"; return 1
  fi
  diff <(tr -d '\r' < "$out/windows.txt") "$out/linux.txt"
  diff <(tr -d '\r' < "$out/windows-err.txt") "$out/linux-err.txt"
  grep -qx $'           C = 26.5258 uF\r' "$out/windows.txt"
  grep -qx $'Floating point error: Overflow.\r' "$out/windows-err.txt"
  echo "packaged $name program: ok"
  close_bandpass_same wine "$packaged/zwrotnica.exe"
}
