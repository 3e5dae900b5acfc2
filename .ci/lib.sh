# shellcheck shell=bash
# Helpers shared by the CI driver (.ci/run) and its steps (.ci/STEP.sh).

# At most this many compile jobs and test processes: other builds share the
# machine.
ZW_JOBS=${ZW_JOBS:-8}

# A folder of this run's temporary tree (made by the driver, removed by its
# one cleanup), made if missing; prints its path.
ci_tmpdir() {
  : "${ZW_CI_TMP:?run the steps through .ci/run}"
  mkdir -p "$ZW_CI_TMP/$1"
  printf '%s\n' "$ZW_CI_TMP/$1"
}

# The native x86-64 build in `build`, the reference that other platforms'
# screens are compared with: configured and built only when build/zwrotnica is
# missing, so that a step that needs it runs on its own too.
native_build() {
  if [ ! -x build/zwrotnica ]; then
    cmake --preset default -DZW_WARNINGS_AS_ERRORS=ON
    cmake --build build -j "$ZW_JOBS"
  fi
}

# Configures the preset PRESET with Ninja, with the further cmake arguments
# given: a build folder that an earlier run configured with another
# generator, which CMake cannot change, is made anew.
#   ninja_configure PRESET FOLDER [CMAKE_ARGS...]
ninja_configure() {
  local preset=$1 dir=$2
  shift 2
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake --preset "$preset" -G Ninja "$@"
}

# A wine of its own for the calling step: WINEPREFIX under ZW_CI_TMP (the
# driver's cleanup ends its wineserver), no debug output, no Mono or Gecko
# installer; the wineserver started quietly first, because wine's background
# processes keep the standard output of the command that started them.
wine_prefix() {
  WINEPREFIX=$(ci_tmpdir "wine/${1:-default}")
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# 50,000 band-pass designs with cut-offs 1e-12 to 5e-10 apart (relative),
# where the capacitances rest on the difference of two nearly equal squares:
# `build/zwrotnica` and the command line RUNNER... (another platform's
# program, with its emulator) must print the same screens.
close_bandpass_same() {
  native_build
  local dir
  dir=$(ci_tmpdir close-bandpass)
  if [ ! -f "$dir/input" ]; then
    awk 'BEGIN { srand(11); printf "s"; for (i = 0; i < 50000; i++) { f = 20 * 1000 ^ rand();
      printf " %.17g %.17g %.17g", f, f * (1 + 1e-12 + rand() * 4.99e-10), 2 + 14 * rand() }
      print " 0 k" }' > "$dir/input"
    build/zwrotnica < "$dir/input" > "$dir/native"
  fi
  "$@" < "$dir/input" > "$dir/other"
  # A Windows program ends its lines in CR LF.
  sed -i 's/\r$//' "$dir/other"
  cmp "$dir/native" "$dir/other"
  echo "close band-pass designs: $(grep -c '^ *L1 = ' "$dir/native") alike"
}

# The comparisons with the x87 (label x87) in the build folder BUILD, with
# EXTENDED random cases of each operation of the extended format and DECIMAL
# entries of the number reader: each must run, none be skipped.
#   x87_comparisons BUILD EXTENDED DECIMAL
x87_comparisons() {
  local out
  out=$(ci_tmpdir "x87-$1")
  ZW_EXTENDED_CASES=$2 ZW_DECIMAL_CASES=$3 \
    ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$ZW_JOBS" -L x87 |
    tee "$out/x87.txt"
  ! grep -q 'Skipped' "$out/x87.txt" || { echo "an x87 comparison was skipped in $1"; return 1; }
}

# Lintian says nothing about the Debian package DEB at any level up to info
# (root must allow itself to run it); prints what it said otherwise.
lintian_clean() {
  local lint
  lint=$(lintian --allow-root --display-info --fail-on error,warning,info "$1" 2>&1) ||
    { printf '%s\n' "$lint"; return 1; }
  [ -z "$lint" ] || { printf '%s\n' "$lint"; return 1; }
  echo "lintian: no tag over $(basename "$1")"
}

# The driver's record of the steps run: names, seconds, results.
ci_steps=()
ci_times=()
ci_results=()
ci_record() {
  local now=$EPOCHREALTIME
  ci_steps+=("$1")
  ci_times+=("$(awk -v a="$2" -v b="$now" 'BEGIN { printf "%.1f", b - a }')")
  ci_results+=("$3")
}

ci_table() {
  local i total=0
  printf '\n%-12s %9s  %s\n' step seconds result
  for i in "${!ci_steps[@]}"; do
    printf '%-12s %9s  %s\n' "${ci_steps[i]}" "${ci_times[i]}" "${ci_results[i]}"
    total=$(awk -v a="$total" -v b="${ci_times[i]}" 'BEGIN { print a + b }')
  done
  printf '%-12s %9.1f\n' total "$total"
}

ci_cleanup() {
  local prefix
  for prefix in "$ZW_CI_TMP"/wine/*/; do
    if [ -d "$prefix" ]; then
      WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    fi
  done
  rm -rf "$ZW_CI_TMP"
}
