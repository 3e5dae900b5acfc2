# i686 Linux: cross-build, the whole suite run directly on the x86-64 kernel,
# the same screens as x86-64. Here long double is the x87's own format, so the
# comparisons of the extended format and the number reader with the x87 run
# against the real x87, also in longer runs.
set -euo pipefail
source .ci/lib.sh

cmake -S . -B build-i686 --toolchain cmake/i686-linux-gnu.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-i686 -j "$ZW_JOBS"
ctest --test-dir build-i686 --output-on-failure --no-tests=error -j "$ZW_JOBS"
# The program is i686 code.
readelf -h build-i686/zwrotnica | grep -qE 'Class: +ELF32' &&
  readelf -h build-i686/zwrotnica | grep -qE 'Machine: +Intel 80386' ||
  { readelf -h build-i686/zwrotnica; exit 1; }
# The x87 comparisons again, longer; each must run, none be skipped.
out=$(ci_tmpdir i686)
ZW_EXTENDED_CASES=${ZW_I686_EXTENDED_CASES:-3000000} ZW_DECIMAL_CASES=${ZW_I686_DECIMAL_CASES:-100000} \
  ctest --test-dir build-i686 --output-on-failure --no-tests=error -j "$ZW_JOBS" -L x87 |
  tee "$out/x87.txt"
! grep -q 'Skipped' "$out/x87.txt" || { echo "an x87 comparison was skipped on i686"; exit 1; }
close_bandpass_same build-i686/zwrotnica
