# shellcheck shell=bash
# One Linux cross build, checked as the native one is:
#   linux_build NAME
# configures the preset NAME (CMakePresets.json) with warnings as errors and
# builds it in build-NAME;
#   linux_step NAME [RUNNER...]
# then runs the whole suite there through CTest, which starts the test
# programs through the toolchain file's emulator, and those start the program
# under test through RUNNER (ZW_TEST_WRAPPER; nothing where the machine runs
# the target's code itself), and compares the program's screens of the 50,000
# close band-pass designs, run through RUNNER, with x86-64's. There is no
# binfmt_misc here. The stream fuzz test starts the emulator twice a stream, so
# under one it gets fewer streams than natively.
linux_build() {
  cmake --preset "$1" -DZW_WARNINGS_AS_ERRORS=ON
  cmake --build "build-$1" -j "$ZW_JOBS"
}

linux_step() {
  local name=$1
  shift
  linux_build "$name"
  local run=()
  (($#)) && run=(env ZW_STREAMS=200 ZW_TEST_WRAPPER="$*")
  "${run[@]}" ctest --test-dir "build-$name" --output-on-failure --no-tests=error -j "$ZW_JOBS"
  close_bandpass_same "$@" "build-$name/zwrotnica"
}

# The target's libc and C++ library are Debian's multiarch packages
# (libc6:ARCH, libstdc++6:ARCH), as the ARM toolchain files' emulator expects
# once they are installed: the cross compiler's copy under /usr/TRIPLET stays
# for linking only.
#   multiarch_runtime ARCH TRIPLET
multiarch_runtime() {
  test -f "/lib/$2/libc.so.6" -a -f "/usr/lib/$2/libstdc++.so.6" ||
    { echo "$1: libc6:$1 and libstdc++6:$1 are not installed"; return 1; }
}
