# The Windows build's package: `cpack` in the build tree makes a ZIP file that
# holds one folder with zwrotnica.exe, the README, the manual page as plain
# text and the licence. The program needs no DLL that Windows lacks.

set(zw_win_dir ${PROJECT_BINARY_DIR}/packaging/windows)

# The manual page rendered as text, with Windows line ends; mandoc or man
# renders it.
find_program(ZW_MANDOC mandoc)
find_program(ZW_MAN man)
if(ZW_MANDOC)
  set(zw_render ${ZW_MANDOC} -T ascii)
elseif(ZW_MAN)
  set(zw_render ${ZW_MAN} -l)
endif()
if(zw_render)
  add_custom_command(OUTPUT ${zw_win_dir}/zwrotnica.txt
    COMMAND ${CMAKE_COMMAND} "-DRENDER=${zw_render}" -DPAGE=${PROJECT_SOURCE_DIR}/docs/zwrotnica.1
      -DOUT=${zw_win_dir}/zwrotnica.txt -P ${PROJECT_SOURCE_DIR}/packaging/render_manual.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/zwrotnica.1 ${PROJECT_SOURCE_DIR}/packaging/render_manual.cmake
    VERBATIM)
  add_custom_target(zw_manual_text ALL DEPENDS ${zw_win_dir}/zwrotnica.txt)
  install(FILES ${zw_win_dir}/zwrotnica.txt DESTINATION . COMPONENT windows)
else()
  message(WARNING "Neither mandoc nor man was found: the package will not hold the manual page as text.")
endif()

install(TARGETS zwrotnica RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
  COMPONENT windows)

set(CPACK_GENERATOR ZIP)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
else()
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};windows;/")
