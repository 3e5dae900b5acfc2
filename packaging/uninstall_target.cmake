# `cmake --build BUILD --target uninstall` takes back what `cmake --install
# BUILD` put in: the files that CMake lists in install_manifest.txt, and the
# folders that the install made for them, which it notes first thing in
# install_folders.txt (a folder that was there before stays, empty or not).
# The install of the whole project only: a package's install (one component)
# notes nothing.
include(GNUInstallDirs)
# Every folder an install puts files in.
set(zw_install_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
  ${CMAKE_INSTALL_DOCDIR})
set(zw_folders_record ${PROJECT_BINARY_DIR}/install_folders.txt)
install(CODE "
if(NOT CMAKE_INSTALL_COMPONENT)
  set(made)
  if(EXISTS \"${zw_folders_record}\")
    file(STRINGS \"${zw_folders_record}\" made)
  endif()
  foreach(folder IN ITEMS ${zw_install_folders})
    if(NOT IS_ABSOLUTE \"\${folder}\")
      set(folder \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    endif()
    set(folder \"\$ENV{DESTDIR}\${folder}\")
    cmake_path(NORMAL_PATH folder)
    string(REGEX REPLACE \"(.)/+$\" \"\\\\1\" folder \"\${folder}\")
    while(NOT EXISTS \"\${folder}\" AND NOT IS_SYMLINK \"\${folder}\")
      list(APPEND made \"\${folder}\")
      get_filename_component(folder \"\${folder}\" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES made)
  list(JOIN made \"\\n\" made)
  file(WRITE \"${zw_folders_record}\" \"\${made}\\n\")
endif()")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DZW_BUILD_DIR=${PROJECT_BINARY_DIR}
    -P ${PROJECT_SOURCE_DIR}/packaging/uninstall.cmake
  COMMENT "Removing what `cmake --install` put in"
  VERBATIM)
