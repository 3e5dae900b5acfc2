# zw_options: what every target of the project compiles and links with. The
# targets link it privately, so nothing of it reaches a user of the libraries.

set(zw_warnings
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wold-style-cast -Wcast-qual -Wformat=2 -Wundef -Wnon-virtual-dtor
  -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wimplicit-fallthrough)
add_library(zw_options INTERFACE)
target_compile_features(zw_options INTERFACE cxx_std_20)
# The same arithmetic on every target: the order of the products and sums is
# fixed, so nothing may fuse or reorder them.
target_compile_options(zw_options INTERFACE
  ${zw_warnings}
  -ffp-contract=off
  $<$<BOOL:${ZW_WARNINGS_AS_ERRORS}>:-Werror>)
# A Windows program that needs no DLL beyond the system's: the C++ and GCC
# run-time libraries go into the executable.
if(MINGW)
  target_link_options(zw_options INTERFACE -static)
endif()

# Debian's hardening build flags, wherever the program is an ELF file, each
# one only where the packager's own flags (CXXFLAGS, CPPFLAGS, LDFLAGS, or the
# CMake variables made from them) have not chosen it already: fortified libc
# calls (they need the optimiser, so not in Debug), stack protector, full
# RELRO with immediate binding, position-independent executable.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  string(TOUPPER "${CMAKE_BUILD_TYPE}" zw_config)
  set(zw_packager_cflags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${zw_config}} $ENV{CPPFLAGS} $ENV{CXXFLAGS}")
  set(zw_packager_ldflags "${CMAKE_EXE_LINKER_FLAGS} $ENV{LDFLAGS}")
  if(NOT zw_packager_cflags MATCHES "_FORTIFY_SOURCE")
    # Level 2 whatever the compiler's own default.
    target_compile_options(zw_options INTERFACE
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  if(NOT zw_packager_cflags MATCHES "-f(no-)?stack-protector")
    target_compile_options(zw_options INTERFACE -fstack-protector-strong)
  endif()
  if(NOT zw_packager_ldflags MATCHES "relro")
    target_link_options(zw_options INTERFACE -Wl,-z,relro -Wl,-z,now)
  endif()
  if(NOT zw_packager_cflags MATCHES "-f(no-)?(pie|PIE|pic|PIC)")
    include(CheckPIESupported)
    check_pie_supported()
    target_compile_options(zw_options INTERFACE -fPIE)
    target_link_options(zw_options INTERFACE -pie)
  endif()
endif()

# Line and branch coverage counted by gcov (g++), which tests/tools/coverage.sh
# reports: every target compiled and linked with --coverage, and _Exit, by
# which the program ends on a failure, wrapped to write the counts first.
option(ZW_COVERAGE "Count line and branch coverage with gcov (g++)" OFF)
if(ZW_COVERAGE)
  add_library(zw_coverage_exit STATIC ${CMAKE_CURRENT_LIST_DIR}/coverage_exit.cpp)
  target_compile_options(zw_options INTERFACE --coverage)
  target_link_options(zw_options INTERFACE --coverage -Wl,--wrap=_Exit)
  target_link_libraries(zw_options INTERFACE zw_coverage_exit)
endif()
