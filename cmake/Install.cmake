# What `cmake --install` puts in place and `cpack -G DEB` packages, in two components:
#   cli (package printer-settings): the program, its options file in the system configuration
#     folder, the manual page and the udev rule that gives the user at the machine's screen the
#     maker's USB printers. Qt Core, the print client library and libusb are all it needs, so a
#     print server or a container installs it without any window library.
#   gui (package printer-settings-gui, which depends on the first): the forms module the program
#     loads for a run with windows, the desktop entry, the icon and the AppStream metadata.
# The Debian documents (copyright, changelog, compressed manual page) are built in the build
# folder from packaging/debian.
include(GNUInstallDirs)

set(PS_PACKAGE_MAINTAINER "printer-settings team <printer-settings@example.org>"
    CACHE STRING "The Maintainer field of the Debian packages: the team and its address")
set(PS_DEB_RELEASE 1 CACHE STRING "The Debian revision of the packages")
set(PS_DEB_VERSION ${PROJECT_VERSION}-${PS_DEB_RELEASE})
set(ps_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(ps_packaging_out ${PROJECT_BINARY_DIR}/packaging)

# --- The command-line program -------------------------------------------------------------------
install(TARGETS printer-settings RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
# The options file: /etc for the /usr prefix (the package's), <prefix>/etc for any other. Decided
# when installing, since cpack installs for /usr whatever prefix the build folder has; a program
# in /usr/bin looks in /etc (SystemConfigFolderOf in src/platform/ProgramPath.h).
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(ps_sysconfdir /etc)
  else()
    set(ps_sysconfdir \"\${CMAKE_INSTALL_PREFIX}/etc\")
  endif()
  file(INSTALL DESTINATION \"\${ps_sysconfdir}/printer-settings\" TYPE FILE
       FILES \"${PROJECT_SOURCE_DIR}/resources/options/printer-settings.ini\")
" COMPONENT cli)
install(FILES ${ps_packaging}/udev/70-printer-settings.rules
        DESTINATION lib/udev/rules.d COMPONENT cli)

# --- The windows --------------------------------------------------------------------------------
install(TARGETS printer-settings-forms
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/printer-settings COMPONENT gui)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/printer-settings.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/printer-settings.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
set(ps_metainfo org.example.printer_settings.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/${ps_metainfo}.in
               ${ps_packaging_out}/${ps_metainfo} @ONLY)
install(FILES ${ps_packaging_out}/${ps_metainfo}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)

# --- Debian documents ---------------------------------------------------------------------------
find_program(PS_GZIP gzip REQUIRED)
configure_file(${ps_packaging}/debian/changelog.in ${ps_packaging_out}/changelog @ONLY)
# gzip -n: no name and no time stamp in the compressed files, so that builds are reproducible.
add_custom_command(
  OUTPUT ${ps_packaging_out}/changelog.Debian.gz ${ps_packaging_out}/printer-settings.1.gz
  COMMAND ${PS_GZIP} -9nc ${ps_packaging_out}/changelog > ${ps_packaging_out}/changelog.Debian.gz
  COMMAND ${PS_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/printer-settings.1 >
          ${ps_packaging_out}/printer-settings.1.gz
  DEPENDS ${ps_packaging_out}/changelog ${PROJECT_SOURCE_DIR}/docs/printer-settings.1
  VERBATIM)
add_custom_target(ps_debian_documents ALL DEPENDS ${ps_packaging_out}/changelog.Debian.gz
                                                  ${ps_packaging_out}/printer-settings.1.gz)
# The manual page: plain for `cmake --install`, compressed in the package as policy asks.
install(FILES ${PROJECT_SOURCE_DIR}/docs/printer-settings.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ps_packaging_out}/printer-settings.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli EXCLUDE_FROM_ALL)
# Each package's copyright, changelog and lintian overrides, in the packages only.
function(ps_debian_documents component package)
  install(FILES ${ps_packaging}/debian/copyright ${ps_packaging_out}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component}
          EXCLUDE_FROM_ALL)
  install(FILES ${ps_packaging}/debian/${package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
ps_debian_documents(cli printer-settings)
ps_debian_documents(gui printer-settings-gui)

# --- The libraries loaded at run time -----------------------------------------------------------
# libcups and libusb are loaded with dlopen (src/platform/system/SystemLibraries.cpp), so they are
# not among the program's NEEDED entries and dpkg-shlibdeps does not see them there. This module,
# which is not installed, is linked against them alone and refers to every function the program
# resolves: dpkg-shlibdeps on it, when cpack runs, names their packages and the versions that
# have those functions (cmake/CPackProjectConfig.cmake.in).
add_library(ps_dlopen_libraries MODULE ${ps_packaging}/dlopen-libraries.cpp)
target_include_directories(ps_dlopen_libraries PRIVATE ${PROJECT_SOURCE_DIR}/src
                           ${CUPS_INCLUDE_DIR} ${LIBUSB_INCLUDE_DIR}
                           $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(ps_dlopen_libraries PRIVATE ${CUPS_LIBRARY} ${LIBUSB_LIBRARY})
# The header names Qt types only: no reference to Qt Core.
target_compile_definitions(ps_dlopen_libraries PRIVATE QT_NO_VERSION_TAGGING)
# Only the two libraries: not the C and C++ run times, which the program's own entries bring.
target_link_options(ps_dlopen_libraries PRIVATE -nostdlib -Wl,--no-undefined)
set_target_properties(ps_dlopen_libraries PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ps_packaging_out})
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in
               ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)

# --- The packages -------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME printer-settings)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PS_DEB_RELEASE})
set(CPACK_PACKAGE_CONTACT "${PS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PS_PACKAGE_MAINTAINER}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
# For /usr, whatever prefix this build folder was configured with; installed with DESTDIR so that
# the install script sees the prefix /usr and puts the options file in /etc.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli gui)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The description's first line is the synopsis; CPack indents the others and marks the empty one.
# Depends from dpkg-shlibdeps: the program's and the module's NEEDED libraries here, the
# libraries loaded at run time in CPackProjectConfig.cmake.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME printer-settings)
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS cups)
configure_file(${ps_packaging}/debian/printer-settings.conffiles ${ps_packaging_out}/cli/conffiles
               COPYONLY)
configure_file(${ps_packaging}/debian/printer-settings.postinst ${ps_packaging_out}/cli/postinst
               COPYONLY)
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA
    ${ps_packaging_out}/cli/conffiles ${ps_packaging_out}/cli/postinst)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "reads and changes the settings of dot-matrix and ink-jet printers
printer-settings reads the settings of the maker's dot-matrix and ink-jet
printers and sends new ones, over USB, through CUPS queues or over TCP. It
keeps snapshots of the settings, compares and applies them, and lists the
printers it can reach.

This package holds the command-line program and the udev rule that lets the
user at the machine's screen use the maker's USB printers. It needs no window
library; install printer-settings-gui for the windows.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME printer-settings-gui)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION x11)
set(CPACK_COMPONENT_GUI_DEPENDS cli)
set(CPACK_DEBIAN_GUI_DESCRIPTION
    "printer settings utility - windows
printer-settings reads the settings of the maker's dot-matrix and ink-jet
printers and sends new ones, over USB, through CUPS queues or over TCP.

This package holds the windows of the program (Qt Widgets), its entry in the
desktop's menu and its description for software centres.")
include(CPack)
