# Cross build for 32-bit ARM Linux (armhf) with Debian's g++-arm-linux-gnueabihf:
#   cmake -S . -B build-armhf --toolchain cmake/arm-linux-gnueabihf.cmake
# The tests run under qemu-arm (qemu-user) through CTest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
find_program(ZW_QEMU qemu-arm)
# The run-time libraries: Debian's multiarch packages where the libc is
# installed (then the C++ library is needed too), else the cross compiler's
# own copy. Never the two mixed: the loader of the cross copy would find the
# multiarch libc through the host's loader cache, and crash on threads and
# fork.
if(ZW_QEMU AND EXISTS /lib/arm-linux-gnueabihf/libc.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZW_QEMU})
elseif(ZW_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZW_QEMU} -L /usr/arm-linux-gnueabihf)
endif()
