# Each case: a NEWS, the project's version, whether the build is a final
# release, and what must come of it: "ok" and lines the Debian changelog must
# hold, or "error" and words of the message. (A case is a list item, so its
# patterns match the semicolon of the changelog with a dot.)
cmake_minimum_required(VERSION 3.20)

set(dated_110 "zwrotnica 1.1.0 (Thu, 24 Dec 2026)\n\n  * Second.\n\nzwrotnica 1.0.0 (Wed, 23 Dec 2026)\n\n  * First.\n")
set(head_120 "zwrotnica 1.2.0 (unreleased)\n\n  * Third.\n\n")

# name | NEWS | version | final | outcome | expected (a regular expression)
set(cases
  "released head|${dated_110}|1.1.0|OFF|ok|^zwrotnica \\(1\\.1\\.0\\) unstable. urgency=medium\n\n  \\* Second\\.\n\n -- zwrotnica maintainers <zwrotnica@example.org>  Thu, 24 Dec 2026 12:00:00 \\+0000\n\nzwrotnica \\(1\\.0\\.0\\) unstable"
  "released head, final|${dated_110}|1.1.0|ON|ok|^zwrotnica \\(1\\.1\\.0\\) unstable"
  "unreleased head|${head_120}${dated_110}|1.1.0|OFF|ok|^zwrotnica \\(1\\.2\\.0\\) UNRELEASED. urgency=medium\n\n  \\* Third\\.\n\n -- zwrotnica maintainers <zwrotnica@example.org>  Fri, 01 Jan 2027 00:00:00 \\+0000\n\nzwrotnica \\(1\\.1\\.0\\) unstable"
  "unreleased head without changes|zwrotnica 1.2.0 (unreleased)\n\n${dated_110}|1.1.0|OFF|ok|^zwrotnica \\(1\\.2\\.0\\) UNRELEASED. urgency=medium\n\n  \\* No change yet\\.\n\n -- "
  "unreleased head, final|${head_120}${dated_110}|1.1.0|ON|error|not released yet: a release needs it dated, and the project's version \\(1\\.1\\.0\\) raised to 1\\.2\\.0"
  "version raised, head not dated|${head_120}${dated_110}|1.2.0|OFF|error|unreleased first entry is for the version after the project's \\(1\\.2\\.0\\)"
  "head below the project|${head_120}${dated_110}|1.3.0|OFF|error|unreleased first entry"
  "head dated, version not raised|zwrotnica 1.2.0 (Fri, 01 Jan 2027)\n\n  * Third.\n\n${dated_110}|1.1.0|ON|error|latest entry is for version '1\\.2\\.0', the project is 1\\.1\\.0"
  "unreleased under the head|${dated_110}zwrotnica 0.9.0 (unreleased)\n\n  * Zero.\n|1.1.0|OFF|error|only the first entry can be unreleased, not 0\\.9\\.0"
  "neither dated nor unreleased|zwrotnica 1.1.0 (soon)\n\n  * Second.\n|1.1.0|OFF|error|neither a date"
  "no entry|Nothing here.\n|1.1.0|OFF|error|NEWS: no entry"
)

file(MAKE_DIRECTORY ${WORK})
set(failed 0)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 news)
  list(GET fields 2 version)
  list(GET fields 3 final)
  list(GET fields 4 outcome)
  list(GET fields 5 expected)
  math(EXPR index "${index} + 1")
  string(REPLACE "\\n" "\n" news "${news}")
  file(WRITE ${WORK}/NEWS-${index} "${news}")
  file(REMOVE ${WORK}/changelog-${index})
  # 1 Jan 2027, 00:00 UTC: the date of an unreleased head.
  execute_process(COMMAND ${CMAKE_COMMAND} -DNEWS=${WORK}/NEWS-${index} -DVERSION=${version}
      -DFINAL=${final} -DDATE_EPOCH=1798761600 -DOUT=${WORK}/changelog-${index}
      -P ${NEWS_SCRIPT}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " message "${output}")
  if(outcome STREQUAL "ok")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: refused: ${output}")
      continue()
    endif()
    file(READ ${WORK}/changelog-${index} changelog)
    if(NOT changelog MATCHES "${expected}")
      message(SEND_ERROR "${name}: the changelog does not match '${expected}':\n${changelog}")
    endif()
  else()
    if(result EQUAL 0)
      message(SEND_ERROR "${name}: accepted")
    elseif(NOT message MATCHES "${expected}")
      message(SEND_ERROR "${name}: the message does not match '${expected}': ${output}")
    endif()
  endif()
endforeach()
