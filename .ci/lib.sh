# Shared helpers for the CI steps, sourced by each .ci/<step>.sh.
# A stand-in with the driver's helper names until the driver's own lib.sh
# replaces it.

# A temporary folder under the run's ZW_CI_TMP, which the driver removes.
ci_tmpdir() {
  local dir="$ZW_CI_TMP/$1"
  mkdir -p "$dir"
  printf '%s\n' "$dir"
}

# The native x86-64 reference program in build/, built only if missing.
native_build() {
  if [ ! -x build/zwrotnica ]; then
    cmake -S . -B build -DZW_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    cmake --build build -j8
  fi
}

# A wine prefix of the step's own, started quietly first: wine's background
# processes keep the standard output of the command that started them.
wine_prefix() {
  export WINEPREFIX
  WINEPREFIX=$(ci_tmpdir "wine-$1")/prefix
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# 50,000 band-pass designs with cut-offs 1e-12 to 5e-10 apart (relative),
# where the capacitances rest on the difference of two nearly equal squares:
# the native program and the given command line must print the same screens.
close_bandpass_same() {
  native_build
  local dir
  dir=$(ci_tmpdir close-bandpass)
  awk 'BEGIN { srand(11); printf "s"; for (i = 0; i < 50000; i++) { f = 20 * 1000 ^ rand();
    printf " %.17g %.17g %.17g", f, f * (1 + 1e-12 + rand() * 4.99e-10), 2 + 14 * rand() }
    print " 0 k" }' > "$dir/input"
  build/zwrotnica < "$dir/input" > "$dir/native"
  "$@" < "$dir/input" > "$dir/other"
  cmp "$dir/native" "$dir/other"
  echo "close band-pass designs: $(grep -c '^ *L1 = ' "$dir/native") alike"
}
