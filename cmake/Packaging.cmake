# One Debian package of all deliverables for the architecture being built (`cpack` or the
# "package" target; the file lands in the build directory).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Halden")
set(CPACK_PACKAGE_CONTACT "Halden wrenkit maintainers <wrenkit@halden.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "condition evaluator, embedded Perl launcher and detach routine")
# The extended description; CPack indents it and marks the empty lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "test evaluates a conditional expression given as operands (string tests,
integer comparisons of any length, file tests, ! -a -o and parentheses) and
answers through its exit status; its diagnostics are translated and quote the
operand with the quotation marks of the locale.

launcher runs a Perl program in one interpreter embedded from the Perl library.

daemon.o is an object module with the routine daemon(), which detaches a
process into the background.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${WK_HOME_PAGE_URL}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

# The architecture is the one the toolchain builds for, not the build machine's.
set(_wk_debian_architectures
  x86_64-linux-gnu=amd64 i386-linux-gnu=i386 aarch64-linux-gnu=arm64
  arm-linux-gnueabihf=armhf arm-linux-gnueabi=armel)
set(_wk_debian_architecture "")
foreach(pair IN LISTS _wk_debian_architectures)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 triplet)
  if(triplet STREQUAL CMAKE_LIBRARY_ARCHITECTURE)
    list(GET pair 1 _wk_debian_architecture)
  endif()
endforeach()
if(NOT _wk_debian_architecture)
  message(FATAL_ERROR "No Debian architecture known for '${CMAKE_LIBRARY_ARCHITECTURE}'")
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_wk_debian_architecture})

# Depends, worked out when the package is made, from the shared libraries that the built programs
# need (their NEEDED entries) and the shlibs records of the installed packages that provide them,
# as Debian's own tools do; this also works for a cross build, where those tools do not run.
set(_wk_shipped_programs "$<TARGET_FILE:test_program>")
if(TARGET launcher)
  string(APPEND _wk_shipped_programs ";$<TARGET_FILE:launcher>")
endif()
string(CONFIGURE [==[
set(programs "@_wk_shipped_programs@")
set(objdump "@CMAKE_OBJDUMP@")
set(triplet "@CMAKE_LIBRARY_ARCHITECTURE@")
set(depends "")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${objdump} -p ${program} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${objdump} -p ${program} failed")
  endif()
  string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE "^NEEDED +" "" soname "${entry}")
    set(owner "")
    foreach(dir /lib/${triplet} /usr/lib/${triplet} /lib /usr/lib)
      execute_process(COMMAND dpkg-query -S ${dir}/${soname}
        OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET)
      if(status EQUAL 0 AND found MATCHES "^([^:, ]+(:[a-z0-9]+)?): ")
        set(owner ${CMAKE_MATCH_1})
        break()
      endif()
    endforeach()
    if(NOT owner)
      message(FATAL_ERROR "${program} needs ${soname}, which no installed package provides")
    endif()
    # A shlibs line reads "NAME VERSION DEPENDENCY" for the soname NAME.so.VERSION.
    set(dependency "")
    if(soname MATCHES "^(.+)\\.so\\.(.+)$")
      set(name ${CMAKE_MATCH_1})
      set(version ${CMAKE_MATCH_2})
      execute_process(COMMAND dpkg-query --control-show ${owner} shlibs
        OUTPUT_VARIABLE shlibs ERROR_QUIET)
      string(REPLACE "\n" ";" shlibs "${shlibs}")
      foreach(line IN LISTS shlibs)
        if(line MATCHES "^${name} ${version} (.+)$")
          set(dependency "${CMAKE_MATCH_1}")
          break()
        endif()
      endforeach()
    endif()
    if(NOT dependency)
      string(REGEX REPLACE ":.*" "" dependency ${owner})
    endif()
    list(APPEND depends "${dependency}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES depends)
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
]==] _wk_depends_script @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackDepends.cmake CONTENT "${_wk_depends_script}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

# Our program and manual pages take paths that other packages may ship too: the maintainer scripts
# divert those (they name them under the prefix /usr set above) while the package is installed.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/cmake/deb/preinst ${PROJECT_SOURCE_DIR}/cmake/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
