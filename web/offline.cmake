# What makes the page's folder work offline and ship as a release, from the
# list of its files (zw_page_files, and the module): the service worker sw.js,
# which keeps them all (offline.js registers it) under a cache named after
# the version; FILE.gz and FILE.br beside each, as static hosts serve them;
# LICENSE and THIRD-PARTY-NOTICES.txt. Sets zw_page_offline, the files made.

# THIRD-PARTY-NOTICES.txt of the page's folder, made at configure time from
# THIRD-PARTY-NOTICES.txt.in with the licence files of the parts themselves:
# xterm.js's and uPlot's package LICENSE, and emscripten's musl COPYRIGHT; the Apache
# licence of LLVM's libraries from the installation's libc++ LICENSE.TXT
# where it ships one, else from the system's common licences (Debian's
# emscripten leaves LICENSE.TXT out and refers to those).
function(zw_page_notices output)
  set(root ${EMSCRIPTEN_ROOT_PATH})
  file(READ ${ZW_XTERM_DIR}/LICENSE ZW_XTERM_LICENSE)
  file(READ ${ZW_XTERM_DIR}/package.json package)
  string(JSON ZW_XTERM_VERSION GET "${package}" version)
  file(READ ${ZW_UPLOT_DIR}/LICENSE ZW_UPLOT_LICENSE)
  file(READ ${ZW_UPLOT_DIR}/package.json package)
  string(JSON ZW_UPLOT_VERSION GET "${package}" version)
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
  foreach(text ZW_XTERM_LICENSE ZW_UPLOT_LICENSE ZW_MUSL_COPYRIGHT ZW_APACHE_LICENSE)
    string(STRIP "${${text}}" ${text})
  endforeach()
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt.in ${output} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${ZW_XTERM_DIR}/LICENSE ${ZW_XTERM_DIR}/package.json
    ${ZW_UPLOT_DIR}/LICENSE ${ZW_UPLOT_DIR}/package.json
    ${root}/system/lib/libc/musl/COPYRIGHT ${llvm_license})
endfunction()

set(ZW_PAGE_CACHED)
foreach(file IN LISTS zw_page_files ITEMS zwrotnica.js zwrotnica.wasm analysis.js analysis.wasm)
  get_filename_component(name ${file} NAME)
  string(APPEND ZW_PAGE_CACHED "\n  '${name}',")
endforeach()
configure_file(sw.js.in ${zw_page_dir}/sw.js @ONLY)
find_program(ZW_NODE node)
if(NOT ZW_NODE)
  message(FATAL_ERROR "The page's compressed files are made with node, not found")
endif()
set(zw_page_compressed ${zw_page_files} ${zw_page_dir}/sw.js ${zw_page_dir}/zwrotnica.js
  ${zw_page_dir}/zwrotnica.wasm ${zw_page_dir}/analysis.js ${zw_page_dir}/analysis.wasm)
list(TRANSFORM zw_page_compressed APPEND .gz OUTPUT_VARIABLE zw_page_gz)
list(TRANSFORM zw_page_compressed APPEND .br OUTPUT_VARIABLE zw_page_br)
# A module (FILE.wasm) is written by its program's link beside the loader
# (FILE.js), which is the target's file: no rule names the module as its
# output, so the command depends on the target (and through it on the loader),
# not on the module's file, which Ninja would find no rule for.
set(zw_page_by_rules ${zw_page_compressed})
list(FILTER zw_page_by_rules EXCLUDE REGEX "[.]wasm$")
add_custom_command(OUTPUT ${zw_page_gz}
  BYPRODUCTS ${zw_page_br}
  COMMAND ${ZW_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/compress.mjs ${zw_page_compressed}
  DEPENDS zwrotnica analysis ${zw_page_by_rules} ${CMAKE_CURRENT_SOURCE_DIR}/compress.mjs)
add_custom_command(OUTPUT ${zw_page_dir}/LICENSE
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zw_page_dir}/LICENSE
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
zw_page_notices(${zw_page_dir}/THIRD-PARTY-NOTICES.txt)
set(zw_page_offline ${zw_page_gz} ${zw_page_dir}/LICENSE)
