# i686 Linux: cross-build, the whole suite run directly on the x86-64 kernel,
# the same screens as x86-64. Here long double is the x87's own format, so the
# comparisons of the extended format and the number reader with the x87 run
# against the real x87, also in longer runs.
set -euo pipefail
source .ci/lib.sh

cmake -S . -B build-i686 --toolchain cmake/i686-linux-gnu.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-i686 -j8
ctest --test-dir build-i686 --output-on-failure --no-tests=error -j8
# The program is i686 code.
readelf -h build-i686/zwrotnica | grep -qE 'Class: +ELF32' &&
  readelf -h build-i686/zwrotnica | grep -qE 'Machine: +Intel 80386' ||
  { readelf -h build-i686/zwrotnica; exit 1; }
out=$(ci_tmpdir i686)
# Runs one test program's x87 comparisons; each must run, none be skipped.
x87_run() {
  "$@" --gtest_filter='*X87*' | tee "$out/x87.txt"
  grep -q '^\[  PASSED  \] [1-9]' "$out/x87.txt" || { echo "no x87 comparison ran"; return 1; }
  ! grep -q '^\[  SKIPPED \]' "$out/x87.txt" || { echo "an x87 comparison was skipped"; return 1; }
}
ZW_EXTENDED_CASES=${ZW_I686_EXTENDED_CASES:-3000000} x87_run build-i686/tests/calc_extended_test
ZW_DECIMAL_CASES=${ZW_I686_DECIMAL_CASES:-100000} x87_run build-i686/tests/console_number_test
close_bandpass_same build-i686/zwrotnica
