# What the installed program carries beside itself, and the packages: `cpack`
# in a build tree makes the Debian package (the Windows build: a ZIP file).
#
# Components: the program and its manual page are in the default one; the
# licence file is in "license" (every install but the Debian package, whose
# copyright file holds the same text); "debian" holds what only the Debian
# package installs, and a plain `cmake --install` leaves it out.

include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT license)

find_program(ZW_GZIP gzip)
set(zw_pkg_dir ${PROJECT_BINARY_DIR}/packaging)
set(zw_manual ${PROJECT_BINARY_DIR}/zwrotnica.1)

# The Debian changelog, made from NEWS: each version's entry with its date.
# NEWS begins with the version being built, or with an unreleased entry for
# the next one over it (packaging/news.cmake); a release
# (packaging/release.sh --final) takes only the former.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS
  ${PROJECT_SOURCE_DIR}/LICENSE)
include(${CMAKE_CURRENT_LIST_DIR}/news.cmake)
zw_news_changelog(${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_VERSION} OFF
  "${ZW_SOURCE_DATE_EPOCH}" zw_changelog zw_news_error)
if(zw_news_error)
  message(FATAL_ERROR "${zw_news_error}")
endif()
file(WRITE ${zw_pkg_dir}/changelog.debian "${zw_changelog}")

# gzip -n: no name or time stamp inside, so the same page gives the same bytes.
function(zw_gzip source name)
  add_custom_command(OUTPUT ${zw_pkg_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${zw_pkg_dir}/${name}
    COMMAND ${ZW_GZIP} -n -9 -f ${zw_pkg_dir}/${name}
    DEPENDS ${source}
    VERBATIM)
endfunction()

if(ZW_GZIP)
  zw_gzip(${zw_manual} zwrotnica.1)
  zw_gzip(${zw_pkg_dir}/changelog.debian changelog)
  add_custom_target(zw_compressed_docs ALL
    DEPENDS ${zw_pkg_dir}/zwrotnica.1.gz ${zw_pkg_dir}/changelog.gz)
  install(FILES ${zw_pkg_dir}/zwrotnica.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${zw_pkg_dir}/changelog.gz DESTINATION share/doc/${PROJECT_NAME}
    COMPONENT debian EXCLUDE_FROM_ALL)
else()
  install(FILES ${zw_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian copyright file, in the machine-readable format, made from LICENSE
# so that the two cannot differ, with the notices of what the program has
# linked into it from the toolchain: the parts it uses of GCC's libstdc++ and
# libgcc, and the GNU C Library's start-up files. (The link map beside the
# program, zwrotnica.map, lists what went in; packaging/release.sh checks each
# package against it.)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zw_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" zw_notice "${zw_license}")
set(zw_holder "${CMAKE_MATCH_1}")
string(FIND "${zw_license}" "Permission is hereby granted" zw_terms_at)
string(SUBSTRING "${zw_license}" ${zw_terms_at} -1 zw_terms)
# A license text as the copyright file holds it: each line indented by one
# space, an empty line as " .".
function(zw_copyright_text text out)
  string(STRIP "${text}" text)
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}" PARENT_SCOPE)
endfunction()
zw_copyright_text("${zw_terms}" zw_terms)
file(READ ${PROJECT_SOURCE_DIR}/packaging/gcc-runtime-library-exception.txt zw_gcc_exception)
zw_copyright_text("GCC's run-time libraries are free software: you can redistribute them
and/or modify them under the terms of the GNU General Public License as
published by the Free Software Foundation, either version 3 of the License,
or (at your option) any later version, with the GCC Runtime Library
Exception, version 3.1, which follows.

On Debian systems, the complete text of the GNU General Public License
version 3 can be found in /usr/share/common-licenses/GPL-3.

${zw_gcc_exception}" zw_gcc_terms)
set(zw_linked_in "")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(zw_linked_in "
Files: usr/bin/zwrotnica
Copyright: ${zw_holder}
 Free Software Foundation, Inc.
License: Expat and GPL-3+ with GCC-Runtime-3.1 exception and LGPL-2.1+ with glibc-link exception
Comment: The program has linked into it the parts it uses of GCC's C++
 library (libstdc++) and of its run-time support library (libgcc), and of
 the GNU C Library (glibc) its start-up files (Scrt1.o or crt1.o, crti.o,
 crtn.o) and what it links statically (libc_nonshared.a); the rest of the C
 library is the shared libc6.
")
endif()
file(WRITE ${zw_pkg_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${zw_holder}
License: Expat
${zw_linked_in}
License: Expat
${zw_terms}

License: GPL-3+ with GCC-Runtime-3.1 exception
${zw_gcc_terms}

License: LGPL-2.1+ with glibc-link exception
 The GNU C Library is free software; you can redistribute it and/or modify it
 under the terms of the GNU Lesser General Public License as published by the
 Free Software Foundation; either version 2.1 of the License, or (at your
 option) any later version.
 .
 On Debian systems, the complete text of the GNU Lesser General Public
 License version 2.1 can be found in /usr/share/common-licenses/LGPL-2.1.
 .
 In addition to the permissions in the GNU Lesser General Public License,
 the Free Software Foundation gives you unlimited permission to link the
 compiled version of this file with other programs, and to distribute those
 programs without any restriction coming from the use of this file. (The GNU
 Lesser General Public License restrictions do apply in other respects; for
 example, they cover modification of the file, and distribution when not
 linked into another program.)
")
install(FILES ${zw_pkg_dir}/copyright DESTINATION share/doc/${PROJECT_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)

# The link map beside the program: what went into it, archive member by member.
target_link_options(zwrotnica PRIVATE "LINKER:-Map=${PROJECT_BINARY_DIR}/zwrotnica.map")

# With the C++ runtime linked in, no libc call of the program is fortified
# (see the file), which lintian reports.
if(ZW_STATIC_RUNTIME)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION share/lintian/overrides RENAME ${PROJECT_NAME}
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# The packages.
set(CPACK_PACKAGE_NAME zwrotnica)
set(CPACK_PACKAGE_VENDOR "zwrotnica")
set(CPACK_PACKAGE_CONTACT "zwrotnica maintainers <zwrotnica@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "third-order Butterworth loudspeaker crossover designer for the console")
# Lines of at most 79 columns: the package's control file indents each by one.
set(CPACK_PACKAGE_DESCRIPTION
  "zwrotnica designs 18 dB per octave Butterworth passive crossover sections
(low-pass, high-pass and band-pass) for a loudspeaker driven from an amplifier.
It asks for the cut-off frequencies and the load resistance and prints a
drawing of the ladder network with every inductor in mH and every capacitor in
uF. The screen text is Polish, without diacritics.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# cpack asks dpkg for the package's architecture, which names the machine's
# own; a cross build names its target's.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(zw_debian_arch arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    set(zw_debian_arch armhf)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    set(zw_debian_arch i386)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(zw_debian_arch amd64)
  else()
    set(zw_debian_arch ${CMAKE_SYSTEM_PROCESSOR})
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${zw_debian_arch})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
# The Debian package takes the default component and "debian"; every other
# generator takes everything that a plain install takes.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_generator.cmake)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
endif()
include(CPack)
