# What the installed program carries beside itself: the licence, a compressed
# manual page, and for the Debian package its copyright file and changelog.
#
# Components: the program and its manual page are in the default one; the
# licence file is in "license" (every install but the Debian package, whose
# copyright file holds the same text); "debian" holds what only the Debian
# package installs, and a plain `cmake --install` leaves it out.

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT license)

find_program(ZW_GZIP gzip)
set(zw_pkg_dir ${PROJECT_BINARY_DIR}/packaging)

# gzip -n: no name or time stamp inside, so the same page gives the same bytes.
function(zw_gzip source name)
  add_custom_command(OUTPUT ${zw_pkg_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${zw_pkg_dir}/${name}
    COMMAND ${ZW_GZIP} -n -9 -f ${zw_pkg_dir}/${name}
    DEPENDS ${source}
    VERBATIM)
endfunction()

if(ZW_GZIP)
  zw_gzip(${PROJECT_SOURCE_DIR}/docs/zwrotnica.1 zwrotnica.1)
  zw_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
  add_custom_target(zw_compressed_docs ALL
    DEPENDS ${zw_pkg_dir}/zwrotnica.1.gz ${zw_pkg_dir}/changelog.gz)
  install(FILES ${zw_pkg_dir}/zwrotnica.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${zw_pkg_dir}/changelog.gz DESTINATION share/doc/${PROJECT_NAME}
    COMPONENT debian EXCLUDE_FROM_ALL)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/docs/zwrotnica.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The changelog's latest entry and the manual page's footer name the version
# being built.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog zw_changelog_top LIMIT_COUNT 1)
if(NOT zw_changelog_top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the latest entry is not for version "
    "${PROJECT_VERSION}: ${zw_changelog_top}")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/zwrotnica.1 zw_man_os REGEX "^\\.Os")
if(NOT zw_man_os STREQUAL ".Os ${PROJECT_NAME} ${PROJECT_VERSION}")
  message(FATAL_ERROR "docs/zwrotnica.1: the .Os line is not for version "
    "${PROJECT_VERSION}: ${zw_man_os}")
endif()

# The Debian copyright file, in the machine-readable format, made from LICENSE
# so that the two cannot differ.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/docs/zwrotnica.1)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zw_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" zw_notice "${zw_license}")
set(zw_holder "${CMAKE_MATCH_1}")
string(FIND "${zw_license}" "Permission is hereby granted" zw_terms_at)
string(SUBSTRING "${zw_license}" ${zw_terms_at} -1 zw_terms)
string(STRIP "${zw_terms}" zw_terms)
string(REPLACE "\n\n" "\n.\n" zw_terms "${zw_terms}")
string(REPLACE "\n" "\n " zw_terms "${zw_terms}")
file(WRITE ${zw_pkg_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${zw_holder}
License: Expat
 ${zw_terms}
")
install(FILES ${zw_pkg_dir}/copyright DESTINATION share/doc/${PROJECT_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)

# The Debian package takes the default component and "debian"; every other
# generator takes everything that a plain install takes.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_generator.cmake)

# With the C++ runtime linked in, no libc call of the program is fortified
# (see the file), which lintian reports.
if(ZW_STATIC_RUNTIME)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION share/lintian/overrides RENAME ${PROJECT_NAME}
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()
