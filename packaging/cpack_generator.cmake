# Read by cpack once for each generator, with CPACK_GENERATOR naming it.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 zw_build_dir)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${zw_build_dir};zwrotnica;Unspecified;/;${zw_build_dir};zwrotnica;debian;/")
endif()
