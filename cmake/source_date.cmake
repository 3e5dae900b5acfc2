# ZW_SOURCE_DATE_EPOCH: the one time a build writes into what it makes, in
# seconds since 1970: SOURCE_DATE_EPOCH when the environment sets it, else the
# time of the commit being built, else (a source archive, without git) the
# commit's time that `git archive` wrote into packaging/source-date.
set(ZW_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(ZW_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE ZW_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE zw_git_result ERROR_QUIET)
    if(NOT zw_git_result EQUAL 0)
      set(ZW_SOURCE_DATE_EPOCH "")
    endif()
  endif()
endif()
if(ZW_SOURCE_DATE_EPOCH STREQUAL "")
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/source-date zw_recorded LIMIT_COUNT 1)
  if(zw_recorded MATCHES "^[0-9]+$")
    set(ZW_SOURCE_DATE_EPOCH ${zw_recorded})
  endif()
endif()
if(NOT ZW_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the build's time stamps: set SOURCE_DATE_EPOCH \
(seconds since 1970), or build from a git checkout or from the source archive")
endif()
