# What `cmake --install` (and so the packages) puts where, by the standard install directories.
# The catalogues go to the locale directory that test binds ("/usr/share/locale" with the
# prefix /usr); the daemon object to a directory of its own below the library directory.
include(GNUInstallDirs)

install(TARGETS test_program bracket_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Each deliverable is installed once its target exists.
if(TARGET launcher)
  install(TARGETS launcher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET daemon_object)
  install(FILES $<TARGET_OBJECTS:daemon_object>
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/${PROJECT_NAME} RENAME daemon.o)
endif()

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
