# NEWS, read for the Debian changelog and for the version checks; included by
# packaging.cmake, and run alone by the test of these rules:
#
#   cmake -DNEWS=FILE -DVERSION=X.Y.Z [-DFINAL=ON] [-DDATE_EPOCH=N] [-DOUT=FILE] -P news.cmake
#
# Each entry of NEWS starts with "zwrotnica X.Y.Z (DATE)", DATE as in
# "Thu, 24 Dec 2026". The first entry may instead be "(unreleased)": the work
# for the next version, written down as it lands. Such a head must name a
# version above the project's, and the entry under it must be the project's;
# otherwise the first entry must be the project's version. A final release
# (FINAL) takes no unreleased head: its NEWS is dated and names the version
# being released.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()

# zw_news_changelog(<news file> <project version> <final> <date epoch> <out var> <error var>)
#
# Sets <out var> to the Debian changelog made from NEWS, or <error var> to why
# NEWS does not fit the version. An unreleased head is the changelog's first
# entry with distribution UNRELEASED, as Debian writes one, dated
# <date epoch> (seconds since 1970, UTC).
function(zw_news_changelog news version final epoch out error)
  file(STRINGS ${news} lines)
  set(changelog "")
  set(entry_end "")
  set(versions "")
  set(unreleased "")
  # Debian's changelog holds at least one line of change in each entry: a head
  # without any yet has this one.
  set(no_change "\n  * No change yet.")
  set(empty "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^zwrotnica ([0-9]+\\.[0-9]+\\.[0-9]+) \\((.+)\\)$")
      set(entry_version ${CMAKE_MATCH_1})
      set(date ${CMAKE_MATCH_2})
      list(APPEND versions ${entry_version})
      if(date STREQUAL "unreleased")
        if(versions STREQUAL entry_version)
          set(unreleased ${entry_version})
        else()
          set(${error} "NEWS: only the first entry can be unreleased, not ${entry_version}"
            PARENT_SCOPE)
          return()
        endif()
        set(distribution UNRELEASED)
        string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
        if(NOT "${epoch}" STREQUAL "")
          # string(TIMESTAMP) takes its time from SOURCE_DATE_EPOCH.
          set(saved "$ENV{SOURCE_DATE_EPOCH}")
          set(ENV{SOURCE_DATE_EPOCH} ${epoch})
          string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
          set(ENV{SOURCE_DATE_EPOCH} "${saved}")
        endif()
      elseif(date MATCHES "^[A-Z][a-z][a-z], [0-9][0-9] [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9]$")
        set(distribution unstable)
        string(APPEND date " 12:00:00 +0000")
      else()
        set(${error} "NEWS: the entry for ${entry_version} has neither a date \
like 'Thu, 24 Dec 2026' nor 'unreleased': '${date}'" PARENT_SCOPE)
        return()
      endif()
      string(APPEND changelog
        "${empty}${entry_end}zwrotnica (${entry_version}) ${distribution}; urgency=medium\n")
      set(entry_end "\n\n -- zwrotnica maintainers <zwrotnica@example.org>  ${date}\n\n")
      set(empty "${no_change}")
    elseif(entry_end AND line MATCHES "^  ")
      string(APPEND changelog "\n${line}")
      set(empty "")
    endif()
  endforeach()
  string(APPEND changelog "${empty}\n${entry_end}")
  string(REGEX REPLACE "\n\n+" "\n\n" changelog "${changelog}")
  string(REGEX REPLACE "\n+$" "\n" changelog "${changelog}")

  list(LENGTH versions count)
  if(count EQUAL 0)
    set(${error} "NEWS: no entry" PARENT_SCOPE)
    return()
  endif()
  list(GET versions 0 head)
  if(unreleased)
    if(final)
      set(${error} "NEWS: the first entry, ${head}, is not released yet: a release \
needs it dated, and the project's version (${version}) raised to ${head}" PARENT_SCOPE)
      return()
    endif()
    set(released "")
    if(count GREATER 1)
      list(GET versions 1 released)
    endif()
    if(NOT head VERSION_GREATER version OR NOT released STREQUAL version)
      set(${error} "NEWS: an unreleased first entry is for the version after the \
project's (${version}), with the project's entry under it; it is for ${head}, \
over '${released}'" PARENT_SCOPE)
      return()
    endif()
  elseif(NOT head STREQUAL version)
    set(${error} "NEWS: the latest entry is for version '${head}', the project is ${version}"
      PARENT_SCOPE)
    return()
  endif()
  set(${out} "${changelog}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED FINAL)
    set(FINAL OFF)
  endif()
  if(NOT DEFINED DATE_EPOCH)
    set(DATE_EPOCH "")
  endif()
  zw_news_changelog(${NEWS} ${VERSION} ${FINAL} "${DATE_EPOCH}" changelog error)
  if(error)
    message(FATAL_ERROR "${error}")
  endif()
  if(OUT)
    file(WRITE ${OUT} "${changelog}")
  endif()
endif()
