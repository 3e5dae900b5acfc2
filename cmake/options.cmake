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
# Nothing of where the tree and the build folder are reaches what is built:
# the debug information and __FILE__ name the sources from the top of the
# tree (.) and the build folder as "build", so that two folders build the
# same bytes. GCC takes the last map that fits a path and clang the longest,
# so the folder inside the other goes last.
string(FIND "${PROJECT_BINARY_DIR}/" "${PROJECT_SOURCE_DIR}/" zw_build_in_source)
set(zw_map_source "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
set(zw_map_build "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
if(zw_build_in_source EQUAL 0)
  target_compile_options(zw_options INTERFACE ${zw_map_source} ${zw_map_build})
else()
  target_compile_options(zw_options INTERFACE ${zw_map_build} ${zw_map_source})
endif()
# A Windows program that needs no DLL beyond the system's: the C++ and GCC
# run-time libraries go into the executable.
if(MINGW)
  target_link_options(zw_options INTERFACE -static)
  # The linker writes its time stamp into the PE header: SOURCE_DATE_EPOCH
  # when set, else the time of the link.
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
    SOURCE_DATE_EPOCH=${ZW_SOURCE_DATE_EPOCH})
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
