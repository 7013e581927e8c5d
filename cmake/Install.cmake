# What `cmake --install` (and so the packages) puts where, by the standard install directories.
# test and [ go to a directory of their own, lib/wrenkit/bin below the prefix: put first in PATH,
# or named by their path, they are used without replacing the system's own. The catalogues go to
# the locale directory that test binds ("/usr/share/locale" with the prefix /usr); the daemon
# object, which depends on the architecture, to a directory of its own below the library
# directory (with the prefix /usr on Debian the multiarch one, /usr/lib/<triplet>/wrenkit, as the
# Debian build places it), with a pkg-config module beside the libraries' that names it.
include(GNUInstallDirs)

set(WK_PROGRAM_DIR lib/${PROJECT_NAME}/bin)
install(TARGETS test_program bracket_program RUNTIME DESTINATION ${WK_PROGRAM_DIR})
install(TARGETS launcher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_OBJECTS:daemon_object>
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/${PROJECT_NAME} RENAME daemon.o)
configure_file(${PROJECT_SOURCE_DIR}/daemon/wrenkit-daemon.pc.in wrenkit-daemon.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/wrenkit-daemon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

foreach(lang IN LISTS WK_LINGUAS)
  install(FILES ${WK_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES/wrenkit.mo
    DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()

# Installed under their names with the section (test.1wrenkit.gz in man1), as man finds them.
foreach(page IN LISTS WK_MANUAL_PAGES)
  string(REGEX REPLACE "^.*\\.([0-9])[a-z]*$" "\\1" section ${page})
  install(FILES ${WK_MANUAL_BUILD_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${WK_MANUAL_BUILD_DIR}/bracket.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 RENAME "${WK_BRACKET_PAGE}.gz")

install(FILES ${WK_INFO_MANUAL} DESTINATION ${CMAKE_INSTALL_INFODIR})
