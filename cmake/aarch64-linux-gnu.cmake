# Cross build for Linux on ARM64 with Debian's g++-aarch64-linux-gnu:
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake
# The tests run under qemu-aarch64 (qemu-user) through CTest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
find_program(ZW_QEMU qemu-aarch64)
# The run-time libraries: Debian's multiarch packages where the libc is
# installed (then the C++ library is needed too), else the cross compiler's
# own copy. Never the two mixed: the loader of the cross copy would find the
# multiarch libc through the host's loader cache, and crash on threads and
# fork.
if(ZW_QEMU AND EXISTS /lib/aarch64-linux-gnu/libc.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZW_QEMU})
elseif(ZW_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZW_QEMU} -L /usr/aarch64-linux-gnu)
endif()
