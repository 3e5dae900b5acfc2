# THIRD-PARTY-NOTICES.txt of the page's folder, made at configure time from
# THIRD-PARTY-NOTICES.txt.in with the licence files of the parts themselves:
# xterm.js's package LICENSE, and emscripten's musl COPYRIGHT; the Apache
# licence of LLVM's libraries from the installation's libc++ LICENSE.TXT
# where it ships one, else from the system's common licences (Debian's
# emscripten leaves LICENSE.TXT out and refers to those).
function(zw_page_notices output)
  set(root ${EMSCRIPTEN_ROOT_PATH})
  file(READ ${ZW_XTERM_DIR}/LICENSE ZW_XTERM_LICENSE)
  file(READ ${ZW_XTERM_DIR}/package.json package)
  string(JSON ZW_XTERM_VERSION GET "${package}" version)
  file(READ ${root}/emscripten-version.txt ZW_EMSCRIPTEN_VERSION)
  string(REGEX REPLACE "[\"\r\n ]" "" ZW_EMSCRIPTEN_VERSION "${ZW_EMSCRIPTEN_VERSION}")
  file(READ ${root}/system/lib/libc/musl/COPYRIGHT ZW_MUSL_COPYRIGHT)
  set(llvm_license ${root}/system/lib/libcxx/LICENSE.TXT)
  if(EXISTS ${llvm_license})
    file(READ ${llvm_license} ZW_APACHE_LICENSE)
  elseif(EXISTS /usr/share/common-licenses/Apache-2.0)
    set(llvm_license /usr/share/common-licenses/Apache-2.0)
    file(READ ${llvm_license} ZW_APACHE_LICENSE)
  else()
    message(FATAL_ERROR "The page's notices need the Apache License 2.0 of LLVM's "
      "libraries: neither ${root}/system/lib/libcxx/LICENSE.TXT nor "
      "/usr/share/common-licenses/Apache-2.0 is there.")
  endif()
  foreach(text ZW_XTERM_LICENSE ZW_MUSL_COPYRIGHT ZW_APACHE_LICENSE)
    string(STRIP "${${text}}" ${text})
  endforeach()
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt.in ${output} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${ZW_XTERM_DIR}/LICENSE ${ZW_XTERM_DIR}/package.json
    ${root}/system/lib/libc/musl/COPYRIGHT ${llvm_license})
endfunction()
