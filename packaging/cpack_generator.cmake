# Read by cpack once for each generator, with CPACK_GENERATOR naming it.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 zw_build_dir)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${zw_build_dir};zwrotnica;Unspecified;/;${zw_build_dir};zwrotnica;debian;/")
endif()
# The time of every member of a package: SOURCE_DATE_EPOCH if cpack runs with
# it, else the one that configure took (cmake/source_date.cmake). The DEB
# generator reads it from the environment; the ZIPs are written again by
# packaging/zip.sh (CPACK_POST_BUILD_SCRIPTS), which does too.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ZW_SOURCE_DATE_EPOCH})
endif()
