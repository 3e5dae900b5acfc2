# i686 Linux: cross-build, the whole suite run directly on the x86-64 kernel,
# the same screens as x86-64. Here long double is the x87's own format, so the
# comparisons of the extended format and the number reader with the x87 run
# against the real x87, also in longer runs.
source .ci/lib.sh
source .ci/lib-linux.sh
linux_step i686
# The program is i686 code.
readelf -h build-i686/zwrotnica | grep -qE 'Class: +ELF32' &&
  readelf -h build-i686/zwrotnica | grep -qE 'Machine: +Intel 80386' ||
  { readelf -h build-i686/zwrotnica; exit 1; }
x87_comparisons build-i686 "${ZW_I686_EXTENDED_CASES:-3000000}" "${ZW_I686_DECIMAL_CASES:-100000}"
