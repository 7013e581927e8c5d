# What `cmake --install` (and so the packages) puts where, by the standard install directories.
# The catalogues go to the locale directory that test binds ("/usr/share/locale" with the
# prefix /usr); the daemon object, which depends on the architecture, to a directory of its own
# below the library directory (with the prefix /usr on Debian the multiarch one,
# /usr/lib/<triplet>/wrenkit, as the Debian build places it).
include(GNUInstallDirs)

install(TARGETS test_program bracket_program launcher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_OBJECTS:daemon_object>
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/${PROJECT_NAME} RENAME daemon.o)

foreach(lang IN LISTS WK_LINGUAS)
  install(FILES ${WK_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES/wrenkit.mo
    DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()

foreach(page IN LISTS WK_MANUAL_PAGES)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
  install(FILES ${WK_MANUAL_BUILD_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${WK_MANUAL_BUILD_DIR}/bracket.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 RENAME "${WK_BRACKET_PAGE}.gz")

install(FILES ${WK_INFO_MANUAL} DESTINATION ${CMAKE_INSTALL_INFODIR})
