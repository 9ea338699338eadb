# What `cmake --install` puts in place and `cpack -G DEB` packages: the program, its options
# file in the system configuration folder (where an installed program looks for it), the
# desktop entry and icon for the desktop's menu, and the manual page.
include(GNUInstallDirs)

# The forms module, which the program loads for a run with windows, in a folder of its own.
install(TARGETS printer-settings RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS printer-settings-forms LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/printer-settings)
# The configuration folder is absolute (/etc for the /usr prefix) and compiled into the program.
install(FILES ${PROJECT_SOURCE_DIR}/resources/options/printer-settings.ini
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/printer-settings)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/printer-settings.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/printer-settings.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/docs/printer-settings.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME printer-settings)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Reads and changes the settings of dot-matrix and ink-jet printers")
set(CPACK_PACKAGE_CONTACT "printer-settings maintainers <printer-settings@localhost>")
# The package holds the paths the program was built for.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6svg6 (>= 6.4), libcups2 (>= 2.3), libusb-1.0-0, zlib1g, libc6, libstdc++6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
include(CPack)
