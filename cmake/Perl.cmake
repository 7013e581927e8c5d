# The installed Perl library as the imported target Perl::Perl: its shared library, its headers
# (the CORE directory) and the compile flags it was built with. An embedding program must use the
# library's own flags: they fix the layout of the interpreter record. On the 32-bit target that
# depends on the release: Debian 12's armhf library is built with large files but 32-bit time_t,
# Debian 13's with both 64-bit (_TIME_BITS=64). Every program linked to Perl::Perl compiles
# launcher/perl_layout.cpp, which fails the build when its off_t or time_t differs from the
# library's.
#
# The values come from the library's configuration: on the host from the host Perl's Config, on a
# cross build from the target's Config_heavy.pl (found under the target's library directory; set
# WK_PERL_CONFIG to choose one file).
#
# Sets WK_PERL_VERSION, WK_PERL_CORE_DIR, WK_PERL_LIBRARY and WK_PERL_CCFLAGS.
# _wk_perl_value(NAME OUT): the configuration value NAME.
if(CMAKE_CROSSCOMPILING)
  set(WK_PERL_CONFIG "" CACHE FILEPATH "Config_heavy.pl of the target's Perl library")
  if(NOT WK_PERL_CONFIG)
    file(GLOB _wk_perl_candidates
      "${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/perl/*/Config_heavy.pl")
    set(_wk_perl_configs "")
    foreach(candidate IN LISTS _wk_perl_candidates)
      file(REAL_PATH "${candidate}" real)
      list(APPEND _wk_perl_configs "${real}")
    endforeach()
    list(REMOVE_DUPLICATES _wk_perl_configs)
    list(LENGTH _wk_perl_configs _wk_perl_config_count)
    if(NOT _wk_perl_config_count EQUAL 1)
      message(FATAL_ERROR "Perl library for ${CMAKE_LIBRARY_ARCHITECTURE}: expected one "
        "Config_heavy.pl, found '${_wk_perl_configs}'; set WK_PERL_CONFIG")
    endif()
    set(WK_PERL_CONFIG "${_wk_perl_configs}" CACHE FILEPATH
      "Config_heavy.pl of the target's Perl library" FORCE)
  endif()
  file(STRINGS "${WK_PERL_CONFIG}" _wk_perl_config_lines REGEX "^[a-z_0-9]+='[^']*'$")

  function(_wk_perl_value name out)
    list(FILTER _wk_perl_config_lines INCLUDE REGEX "^${name}='")
    if(NOT _wk_perl_config_lines)
      message(FATAL_ERROR "${WK_PERL_CONFIG} has no value '${name}'")
    endif()
    list(GET _wk_perl_config_lines 0 line)
    string(REGEX REPLACE "^${name}='(.*)'$" "\\1" value "${line}")
    set(${out} "${value}" PARENT_SCOPE)
  endfunction()
  set(_wk_perl_sysroot "${CMAKE_SYSROOT}")
else()
  find_program(WK_PERL_EXECUTABLE perl REQUIRED)

  # Only the installation's Config is asked, through the interpreter's own query switch.
  function(_wk_perl_value name out)
    execute_process(COMMAND "${WK_PERL_EXECUTABLE}" "-V:${name}"
      OUTPUT_VARIABLE line RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT line MATCHES "^${name}='(.*)';$")
      message(FATAL_ERROR "${WK_PERL_EXECUTABLE} has no configuration value '${name}'")
    endif()
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  endfunction()
  set(_wk_perl_sysroot "")
endif()

_wk_perl_value(version WK_PERL_VERSION)
_wk_perl_value(archlibexp _wk_perl_archlib)
_wk_perl_value(libperl _wk_perl_libname)
_wk_perl_value(useshrplib _wk_perl_shared)
_wk_perl_value(usemultiplicity _wk_perl_multiplicity)
_wk_perl_value(ccflags WK_PERL_CCFLAGS)
_wk_perl_value(lseeksize _wk_perl_off_t_size)
_wk_perl_value(longsize _wk_perl_long_size)

if(NOT _wk_perl_shared STREQUAL "true" OR NOT _wk_perl_multiplicity STREQUAL "define")
  message(FATAL_ERROR "Perl ${WK_PERL_VERSION}: need a shared library with multiplicity "
    "(useshrplib='${_wk_perl_shared}', usemultiplicity='${_wk_perl_multiplicity}')")
endif()

set(WK_PERL_CORE_DIR "${_wk_perl_sysroot}${_wk_perl_archlib}/CORE")
if(NOT EXISTS "${WK_PERL_CORE_DIR}/perl.h")
  message(FATAL_ERROR "Perl ${WK_PERL_VERSION}: no headers in ${WK_PERL_CORE_DIR} "
    "(install the library's development package)")
endif()

# The library file the configuration names (its soname), in the target's library directories.
find_library(WK_PERL_LIBRARY NAMES "${_wk_perl_libname}" PATHS "${WK_PERL_CORE_DIR}" REQUIRED)

separate_arguments(_wk_perl_ccflags_list UNIX_COMMAND "${WK_PERL_CCFLAGS}")
# Include directories in the flags (/usr/local/include) are those of the machine the library was
# built on; a cross build would take them from the build machine, so it leaves them out.
if(CMAKE_CROSSCOMPILING)
  set(_wk_perl_kept "")
  set(_wk_perl_drop_next FALSE)
  foreach(flag IN LISTS _wk_perl_ccflags_list)
    if(_wk_perl_drop_next)
      set(_wk_perl_drop_next FALSE)
    elseif(flag STREQUAL "-I")
      set(_wk_perl_drop_next TRUE)
    elseif(NOT flag MATCHES "^-I")
      list(APPEND _wk_perl_kept "${flag}")
    endif()
  endforeach()
  set(_wk_perl_ccflags_list "${_wk_perl_kept}")
endif()

# The sizes the library was built with. The configuration records off_t's; time_t's follows from
# the flags: 64 bits with _TIME_BITS=64, else the C library's default, a long.
if(WK_PERL_CCFLAGS MATCHES "(^| )-D_TIME_BITS=64( |$)")
  set(_wk_perl_time_t_size 8)
else()
  set(_wk_perl_time_t_size "${_wk_perl_long_size}")
endif()

# The library's link flags (perllibs: -ldl -lm -lpthread -lc -lcrypt; ldflags and ccdlflags) are
# left out on purpose: the shared library already names its own dependencies, and neither
# exporting the program's symbols nor the host's /usr/local/lib is needed to load extensions,
# which bind to the library's symbols.
add_library(Perl::Perl SHARED IMPORTED GLOBAL)
set_target_properties(Perl::Perl PROPERTIES
  IMPORTED_LOCATION "${WK_PERL_LIBRARY}"
  IMPORTED_SONAME "${_wk_perl_libname}"
  INTERFACE_INCLUDE_DIRECTORIES "${WK_PERL_CORE_DIR}"
  INTERFACE_COMPILE_OPTIONS "${_wk_perl_ccflags_list}"
  INTERFACE_COMPILE_DEFINITIONS
    "WK_PERL_OFF_T_SIZE=${_wk_perl_off_t_size};WK_PERL_TIME_T_SIZE=${_wk_perl_time_t_size}"
  INTERFACE_SOURCES "${PROJECT_SOURCE_DIR}/launcher/perl_layout.cpp")

list(JOIN _wk_perl_ccflags_list " " _wk_perl_flags_used)
message(STATUS "Perl library ${WK_PERL_VERSION}: ${WK_PERL_LIBRARY}, headers ${WK_PERL_CORE_DIR}, "
  "flags ${_wk_perl_flags_used}, off_t ${_wk_perl_off_t_size} and time_t ${_wk_perl_time_t_size} bytes")
