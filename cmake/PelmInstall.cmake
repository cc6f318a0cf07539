# The installation: the program, its data folder under share/pelm, the desktop
# entry with its icon, the udev rule of the VU41 adapter, the README and the
# copyright file; and a Debian package of it (cpack -G DEB).
include(GNUInstallDirs)

install(TARGETS pelm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The data folder as the build makes it (shipped files and the generated
# translations database), without the build's own files and the udev rule.
install(DIRECTORY "${PELM_DATA_BUILD_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/pelm
    PATTERN CMakeFiles EXCLUDE
    PATTERN "*.cmake" EXCLUDE
    PATTERN udev EXCLUDE)

install(FILES "${CMAKE_SOURCE_DIR}/packaging/pelm.desktop"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/pelm.svg"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Packaged udev rules live under lib/udev/rules.d of the prefix (/usr on Debian).
install(FILES "${CMAKE_SOURCE_DIR}/data/udev/70-pelm-vu41.rules"
    DESTINATION lib/udev/rules.d)
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/packaging/copyright"
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME pelm)
set(CPACK_PACKAGE_VENDOR "pelm developers")
set(CPACK_PACKAGE_CONTACT "pelm developers <pelm@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Supervision, set-up and service of power-factor controllers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries the program links are found from the binary itself; only what it loads at
# run time cannot be seen there: the Qt plug-ins (the SQLite driver, the desktop's platform
# plug-in) and the spreadsheet library, loaded at the first export (src/CMakeLists.txt).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, libxlsxwriter4")
# The toolkit's own captions (message-box buttons, file and printer dialogs) in the program's
# language; without it pelm names the ones its dialogs show with its own texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
