# Takes back an install from the build folder ZW_BUILD_DIR (the uninstall
# target runs it): removes each file of install_manifest.txt, then each folder
# of install_folders.txt that the install made and that is empty now, the
# deepest first.
#
#   cmake -DZW_BUILD_DIR=BUILD -P packaging/uninstall.cmake
set(manifest ${ZW_BUILD_DIR}/install_manifest.txt)
set(record ${ZW_BUILD_DIR}/install_folders.txt)
if(NOT EXISTS ${manifest})
  message(FATAL_ERROR "No ${manifest}: nothing was installed from this build "
    "folder (cmake --install writes it).")
endif()
file(STRINGS ${manifest} files)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
      message(FATAL_ERROR "${file} is a folder now: left as it is")
    endif()
    file(REMOVE "${file}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
    message(STATUS "Removed ${file}")
  endif()
endforeach()

set(made)
if(EXISTS ${record})
  file(STRINGS ${record} made)
endif()
list(SORT made)
list(REVERSE made) # a folder after the folders in it
set(kept)
foreach(folder IN LISTS made)
  if(NOT IS_DIRECTORY "${folder}" OR IS_SYMLINK "${folder}")
    continue()
  endif()
  file(GLOB inside LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(inside)
    list(APPEND kept "${folder}")
    message(STATUS "Kept ${folder}: it holds other files")
  else()
    file(REMOVE_RECURSE "${folder}") # empty
    message(STATUS "Removed ${folder}")
  endif()
endforeach()
# What is left is still the install's, should another install fill it.
if(kept)
  list(JOIN kept "\n" kept)
  file(WRITE ${record} "${kept}\n")
else()
  file(REMOVE ${record})
endif()
