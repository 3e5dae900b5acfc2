# 32-bit ARM Linux (armhf): cross-build, the whole suite under qemu-arm, the
# same screens as x86-64, and the Debian package.
set -euo pipefail
source .ci/lib.sh
source .ci/lib-debian.sh

# CTest starts the armhf test programs through the toolchain file's emulator,
# and those start the armhf program through ZW_TEST_WRAPPER; the stream fuzz
# test starts qemu twice a stream, so it gets fewer streams than on x86-64.
qemu=(qemu-arm -L /usr/arm-linux-gnueabihf)
cmake -S . -B build-armhf --toolchain cmake/arm-linux-gnueabihf.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-armhf -j8
ZW_STREAMS=200 ZW_TEST_WRAPPER="${qemu[*]}" \
  ctest --test-dir build-armhf --output-on-failure --no-tests=error -j8
close_bandpass_same "${qemu[@]}" build-armhf/zwrotnica
debian_package build-armhf armhf "${qemu[@]}"
