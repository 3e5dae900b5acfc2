# The Debian package for ARM64 from the ARM64 cross build (built here if the
# arm64 step has not built it).
set -euo pipefail
source .ci/lib.sh
source .ci/lib-debian.sh

cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-arm64 -j "$ZW_JOBS"
# The arm64 libc is Debian's multiarch package libc6:arm64, as for armhf.
debian_package build-arm64 arm64 qemu-aarch64
