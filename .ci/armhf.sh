# 32-bit ARM Linux (armhf): cross-build, the whole suite under qemu-arm, the
# same screens as x86-64, and the Debian package.
set -euo pipefail
source .ci/lib.sh
source .ci/lib-debian.sh

# CTest starts the armhf test programs through the toolchain file's emulator,
# and those start the armhf program through ZW_TEST_WRAPPER; the stream fuzz
# test starts qemu twice a stream, so it gets fewer streams than on x86-64.
# The armhf libc and C++ library are Debian's multiarch packages (libc6:armhf,
# libstdc++6:armhf), as the toolchain file's emulator expects once they are
# installed: the cross compiler's copy under /usr/arm-linux-gnueabihf stays
# for linking only.
test -f /lib/arm-linux-gnueabihf/libc.so.6 -a -f /usr/lib/arm-linux-gnueabihf/libstdc++.so.6 ||
  { echo "armhf: libc6:armhf and libstdc++6:armhf are not installed"; exit 1; }
qemu=(qemu-arm)
cmake -S . -B build-armhf --toolchain cmake/arm-linux-gnueabihf.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-armhf -j "$ZW_JOBS"
ZW_STREAMS=200 ZW_TEST_WRAPPER="${qemu[*]}" \
  ctest --test-dir build-armhf --output-on-failure --no-tests=error -j "$ZW_JOBS"
close_bandpass_same "${qemu[@]}" build-armhf/zwrotnica
debian_package build-armhf armhf "${qemu[@]}"
