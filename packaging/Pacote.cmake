# The Debian package: `cpack -G DEB` from the build folder gives
# vedev_<version>_<arch>.deb with the four programs, the desktop entry and
# its icon. Installed programs read TOLM.INI from ~/.config/vedev (or
# /etc/vedev) and write LOG_TCEAL.XML to ~/.local/share/vedev.
include(GNUInstallDirs)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
install(TARGETS vedev vedev-gerar vedev-conferir vedev-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vedev.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vedev.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vedev)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${VEDEV_VERSION_BUILD}")
set(CPACK_PACKAGE_VENDOR "VED-EV")
set(CPACK_PACKAGE_CONTACT "Equipe VED-EV <vedev@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Remessas do VED-EV para o Sicap do Tribunal de Contas do Tocantins")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON) # the build keeps its debug information; the package does not
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The Qt 6 runtime (its platform plugins come with libqt6gui6), the Firebird
# client, and the engine that opens a local database in-process.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libfbclient2 (>= 3.0), firebird3.0-server-core (>= 3.0)")
include(CPack)
