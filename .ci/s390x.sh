# s390x Linux, big-endian: cross-build, the whole suite under qemu-s390x, the
# same screens as x86-64.
set -euo pipefail
source .ci/lib.sh

# There is no binfmt_misc here: CTest starts the s390x test programs through
# the toolchain file's emulator, and those start the s390x program through
# ZW_TEST_WRAPPER. The stream fuzz test starts qemu twice a stream, so it gets
# fewer streams than on x86-64.
qemu=(qemu-s390x -L /usr/s390x-linux-gnu)
cmake -S . -B build-s390x --toolchain cmake/s390x-linux-gnu.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-s390x -j "$ZW_JOBS"
# The host's locale archive is little-endian, which a big-endian libc cannot
# read: the decimal-comma locale is compiled for it, so the locale test runs.
locales=$(ci_tmpdir s390x-locales)
localedef --big-endian --no-archive -i pl_PL -f UTF-8 "$locales/pl_PL.UTF-8"
LOCPATH=$locales ZW_STREAMS=200 ZW_TEST_WRAPPER="${qemu[*]}" \
  ctest --test-dir build-s390x --output-on-failure --no-tests=error -j "$ZW_JOBS"
close_bandpass_same "${qemu[@]}" build-s390x/zwrotnica
