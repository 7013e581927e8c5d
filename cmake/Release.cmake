# The version and its date, read from debian/changelog before project(): a release is one entry
# there, and everything else that names the version (the programs, the manual, the manual pages,
# the catalogues, the package files) is made from it.
#
# The package build puts one generated entry on top (scripts/release.sh), whose version carries the
# suffix of the Debian release built for, "~debNNuM"; the entry below it is then the release's own.
# Sets WK_VERSION (without the suffix, as project() takes it) and WK_RELEASE_DATE (YYYY-MM-DD, the
# date of that entry, which the manual pages carry: fixed, so that rebuilds give the same pages).

function(wk_read_changelog changelog)
  file(READ ${changelog} text)
  string(REGEX MATCHALL "(^|\n)[a-z0-9][a-z0-9.+-]* \\([^)\n]*\\)" headers "${text}")
  string(REGEX MATCHALL "\n -- [^\n]*>  [A-Z][a-z][a-z], [0-9][0-9]? [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9] "
    trailers "${text}")
  list(TRANSFORM headers REPLACE "^\n?[^ ]+ \\((.*)\\)$" "\\1" OUTPUT_VARIABLE versions)
  list(LENGTH versions entries)
  list(LENGTH trailers signed)
  if(entries EQUAL 0 OR NOT entries EQUAL signed)
    message(FATAL_ERROR "${changelog}: ${entries} entries but ${signed} signed lines with a date")
  endif()

  list(GET versions 0 newest)
  set(entry 0)
  if(newest MATCHES "^(.+)~deb[0-9]+u[0-9]+$")
    set(WK_VERSION ${CMAKE_MATCH_1})
    set(entry 1)
    if(entries LESS 2)
      message(FATAL_ERROR "${changelog}: the release entry ${newest} has no entry of ${WK_VERSION} below it")
    endif()
    list(GET versions 1 below)
    if(NOT below STREQUAL WK_VERSION)
      message(FATAL_ERROR "${changelog}: the release entry ${newest} lies on ${below}, not on ${WK_VERSION}")
    endif()
  else()
    set(WK_VERSION ${newest})
  endif()
  # A hyphen would be a Debian revision, which the native source cannot carry; project() takes
  # numbers only.
  if(NOT WK_VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
    message(FATAL_ERROR "${changelog}: the version ${WK_VERSION} is not numbers with dots")
  endif()

  list(GET trailers ${entry} trailer)
  string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) $" _ "${trailer}")
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${CMAKE_MATCH_2}" month)
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: no month ${CMAKE_MATCH_2} in '${trailer}'")
  endif()
  math(EXPR month "${month} + 1")
  if(month LESS 10)
    set(month 0${month})
  endif()
  string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
  set(WK_VERSION ${WK_VERSION} PARENT_SCOPE)
  set(WK_RELEASE_DATE ${year}-${month}-${day} PARENT_SCOPE)
endfunction()

set(WK_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
wk_read_changelog(${WK_CHANGELOG})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WK_CHANGELOG})
