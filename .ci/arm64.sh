# ARM64: cross build, the whole suite under qemu-aarch64, the same screens as
# x86-64.
source .ci/lib.sh
source .ci/lib-linux.sh
multiarch_runtime arm64 aarch64-linux-gnu
linux_step arm64 qemu-aarch64
