# The Windows build's package: `cpack` in the build tree makes a ZIP file that
# holds one folder with zwrotnica.exe, the texts written for Windows users
# (README.txt, and the manual as zwrotnica.txt), the licence (as LICENSE.txt,
# which Notepad opens on a double-click) and the notices of the libraries
# linked into the program, every text with Windows line ends so that Notepad
# shows its lines. The program needs no DLL that Windows lacks.

set(zw_win_dir ${PROJECT_BINARY_DIR}/packaging/windows)
# GCC's run-time libraries are linked in (-static): their licence's exception
# goes into the notices.
# configure_file gives CR LF to the lines of the file only, not to those of a
# value it puts in.
file(READ ${PROJECT_SOURCE_DIR}/packaging/gcc-runtime-library-exception.txt GCC_EXCEPTION)
string(STRIP "${GCC_EXCEPTION}" GCC_EXCEPTION)
string(REPLACE "\n" "\r\n" GCC_EXCEPTION "${GCC_EXCEPTION}")
set(zw_win_text "")
foreach(name README.txt zwrotnica.txt THIRD-PARTY-NOTICES.txt)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/${name} ${zw_win_dir}/${name}
    @ONLY NEWLINE_STYLE CRLF)
  list(APPEND zw_win_text ${zw_win_dir}/${name})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zw_win_dir}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
list(APPEND zw_win_text ${zw_win_dir}/LICENSE.txt)

install(TARGETS zwrotnica RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${zw_win_text} DESTINATION . COMPONENT windows)

set(CPACK_GENERATOR ZIP)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
else()
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};windows;/")
