# The Debian package for ARM64 from the ARM64 cross build (built here if the
# arm64 step has not built it). The arm64 libc is Debian's multiarch package
# libc6:arm64, as for armhf.
source .ci/lib.sh
source .ci/lib-linux.sh
source .ci/lib-debian.sh
linux_build arm64
debian_package build-arm64 arm64 qemu-aarch64
