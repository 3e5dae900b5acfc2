# ARM64: cross build, the whole suite under qemu-aarch64, the same screens as
# x86-64. There is no binfmt_misc here: CTest starts the aarch64 test programs
# through the toolchain file's emulator, and those start the aarch64 program
# through ZW_TEST_WRAPPER. The stream fuzz starts qemu twice a stream, so it
# gets fewer streams than on x86-64.
source .ci/lib.sh
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-arm64 -j "$ZW_JOBS"
ZW_STREAMS=200 ZW_TEST_WRAPPER="${qemu[*]}" ctest --test-dir build-arm64 --output-on-failure \
  --no-tests=error -j "$ZW_JOBS"
close_bandpass_same "${qemu[@]}" build-arm64/zwrotnica
