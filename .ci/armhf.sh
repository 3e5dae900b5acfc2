# 32-bit ARM Linux (armhf): cross-build, the whole suite under qemu-arm, the
# same screens as x86-64, and the Debian package.
source .ci/lib.sh
source .ci/lib-linux.sh
source .ci/lib-debian.sh
multiarch_runtime armhf arm-linux-gnueabihf
linux_step armhf qemu-arm
debian_package build-armhf armhf qemu-arm
