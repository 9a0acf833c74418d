# Installing Dabble as a desktop program. `cmake --install BUILD [--prefix PREFIX]` puts `dabble`
# in PREFIX/bin, the window player it starts in PREFIX/libexec/dabble, its asset pack in PREFIX/share/dabble/assets (where an installed dabble looks
# for it), and the desktop entry, the icon and the AppStream metadata where Linux desktops find
# them. `cpack -G DEB` in the build directory makes a Debian package of the same files.
include(GNUInstallDirs)
set(DABBLE_APP_ID com.dabble.Dabble)
set(DABBLE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/linux)

if(TARGET dabble)
  install(TARGETS dabble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS dabble-window RUNTIME DESTINATION ${DABBLE_WINDOW_PLAYER_DIR})
endif()
install(DIRECTORY ${DABBLE_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dabble/assets)
install(FILES ${DABBLE_PACKAGING_DIR}/${DABBLE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DABBLE_PACKAGING_DIR}/${DABBLE_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${DABBLE_PACKAGING_DIR}/${DABBLE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME dabble)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Drawing and colouring for young children")
set(CPACK_PACKAGE_DESCRIPTION
  "Dabble lets a child trace a picture's outline, colour it in with brushes, crayons and\
 glitter, decorate it and keep it in a gallery. Korean and English.")
set(CPACK_PACKAGE_CONTACT "Dabble developers <dabble@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time (dlopen) when the first HTTP request goes out, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
include(CPack)
