# ARM64: cross build, the whole suite under qemu-aarch64, the same screens as
# x86-64. There is no binfmt_misc here: CTest starts the aarch64 test programs
# through the toolchain file's emulator, and those start the aarch64 program
# through ZW_TEST_WRAPPER. The stream fuzz starts qemu twice a stream, so it
# gets fewer streams than on x86-64.
source .ci/lib.sh
# The arm64 libc and C++ library are Debian's multiarch packages (libc6:arm64,
# libstdc++6:arm64), as the toolchain file's emulator expects once they are
# installed: the cross compiler's copy under /usr/aarch64-linux-gnu stays for
# linking only.
test -f /lib/aarch64-linux-gnu/libc.so.6 -a -f /usr/lib/aarch64-linux-gnu/libstdc++.so.6 ||
  { echo "arm64: libc6:arm64 and libstdc++6:arm64 are not installed"; exit 1; }
qemu=(qemu-aarch64)
cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-arm64 -j "$ZW_JOBS"
ZW_STREAMS=200 ZW_TEST_WRAPPER="${qemu[*]}" ctest --test-dir build-arm64 --output-on-failure \
  --no-tests=error -j "$ZW_JOBS"
close_bandpass_same "${qemu[@]}" build-arm64/zwrotnica
