# Run by cpack after it has made its packages (CPACK_PACKAGE_FILES): each ZIP
# is written again by packaging/zip.sh, its members in order and with fixed
# times and modes, so that the same build makes the same bytes.
find_program(zw_zip zip)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$" AND NOT zw_zip)
    message(WARNING "No zip (Debian: apt-get install zip): ${package} is cpack's own, "
      "with the times, modes and owners of this build")
  elseif(package MATCHES "\\.zip$")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ZW_SOURCE_DATE_EPOCH=${CPACK_ZW_SOURCE_DATE_EPOCH}
      bash ${CPACK_ZW_ZIP_SCRIPT} ${package} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "packaging/zip.sh could not write ${package} again")
    endif()
  endif()
endforeach()
