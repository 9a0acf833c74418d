# Installing Dabble as a desktop program. `cmake --install BUILD [--prefix PREFIX]` puts `dabble`
# in PREFIX/bin, the window player it starts in PREFIX/libexec/dabble, its asset pack in
# PREFIX/share/dabble/assets (where an installed dabble looks for it), its manual page, copyright
# and changelog, and the desktop entry, the icon and the AppStream metadata where Linux desktops
# find them. `cpack -G DEB` in the build directory makes a Debian package of the same files.
include(GNUInstallDirs)
set(DABBLE_APP_ID com.dabble.dabble)
set(DABBLE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/linux)
set(DABBLE_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)

# Who answers for the package, and where people read about it: set them for a real release
# (`-DDABBLE_MAINTAINER="Name <address>"`); the package, its changelog and the metadata use them.
set(DABBLE_MAINTAINER "Dabble developers <developers@dabble.example>" CACHE STRING
  "The package's maintainer, \"Name <address>\"")
set(DABBLE_HOMEPAGE "https://dabble.example" CACHE STRING
  "Dabble's home page; the AppStream screenshot is at HOMEPAGE/screenshots/colouring.png")
set(DABBLE_LICENSE MIT)  # SPDX name; packaging/debian/copyright holds the text
set(DABBLE_RELEASE_DATE 2026-12-24)
set(DABBLE_RELEASE_CHANGELOG_DATE "Thu, 24 Dec 2026 19:00:00 +0000")
set(DABBLE_RELEASE_EPOCH 1798138800)  # the same moment, for reproducible dates in generated files

set(DABBLE_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${DABBLE_PACKAGING_DIR}/${DABBLE_APP_ID}.metainfo.xml.in
  ${DABBLE_PACKAGING_OUT}/${DABBLE_APP_ID}.metainfo.xml @ONLY)
configure_file(${DABBLE_DEBIAN_DIR}/changelog.in ${DABBLE_PACKAGING_OUT}/changelog @ONLY)

# Debian wants its documentation compressed, reproducibly (no name or time in the header).
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${DABBLE_PACKAGING_OUT}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nkf ${DABBLE_PACKAGING_OUT}/changelog
  DEPENDS ${DABBLE_PACKAGING_OUT}/changelog VERBATIM)
set(DABBLE_DOC_FILES ${DABBLE_PACKAGING_OUT}/changelog.gz)

# The manual page is `dabble --help` and `dabble --version` read by help2man. The binary runs at
# build time, through the cross-compiling emulator where there is one.
find_program(HELP2MAN_PROGRAM help2man)
if(TARGET dabble AND HELP2MAN_PROGRAM)
  set(DABBLE_HELP_RUNNER ${DABBLE_PACKAGING_OUT}/dabble)
  string(JOIN " " DABBLE_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
  file(GENERATE OUTPUT ${DABBLE_HELP_RUNNER}
    CONTENT "#!/bin/sh\nexec ${DABBLE_EMULATOR} \"$<TARGET_FILE:dabble>\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ)
  add_custom_command(OUTPUT ${DABBLE_PACKAGING_OUT}/dabble.1.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${DABBLE_RELEASE_EPOCH}
      ${HELP2MAN_PROGRAM} --no-info --section=1
      "--name=drawing and colouring for young children" --output=dabble.1 ${DABBLE_HELP_RUNNER}
    COMMAND ${GZIP_PROGRAM} -9nf dabble.1
    WORKING_DIRECTORY ${DABBLE_PACKAGING_OUT}
    DEPENDS dabble VERBATIM)
  add_custom_target(manpage ALL DEPENDS ${DABBLE_PACKAGING_OUT}/dabble.1.gz)
  install(FILES ${DABBLE_PACKAGING_OUT}/dabble.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(TARGET dabble)
  message(STATUS "no manual page: help2man is not installed")
endif()
add_custom_target(package_docs ALL DEPENDS ${DABBLE_DOC_FILES})

if(TARGET dabble)
  install(TARGETS dabble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS dabble-window RUNTIME DESTINATION ${DABBLE_WINDOW_PLAYER_DIR})
endif()
install(DIRECTORY ${DABBLE_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dabble/assets)
install(FILES ${DABBLE_PACKAGING_DIR}/${DABBLE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DABBLE_PACKAGING_DIR}/${DABBLE_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${DABBLE_PACKAGING_OUT}/${DABBLE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DABBLE_DEBIAN_DIR}/copyright ${DABBLE_DOC_FILES}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dabble)

set(CPACK_PACKAGE_NAME dabble)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Drawing and colouring for young children")
set(CPACK_PACKAGE_DESCRIPTION
  "Dabble lets a child trace a picture's outline, colour it in with brushes,\n\
crayons and glitter, decorate it and keep it in a gallery. Korean and English.")
set(CPACK_PACKAGE_CONTACT "${DABBLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DABBLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DABBLE_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Loaded at run time (dlopen) when the first HTTP request goes out, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
include(CPack)
