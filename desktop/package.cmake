# The Debian package that scripts/package makes with CPack from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME evergleam)
set(CPACK_PACKAGE_VENDOR "Quillfern Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web browser in a holiday-decorated window")
# Lines of at most 72 characters, as Debian's tools show them unwrapped.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Evergleam Browser shows web pages in one festive window: snow falls\n"
    "beside the pages, strings of light bulbs around them show where you\n"
    "have been, pages can be kept as greeting cards on the window, and\n"
    "holiday songs play when the music box is switched on. Links from\n"
    "other programs open in a new browser window.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.quillfern.com/products/evergleambrowser/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillfern Software <evergleam@quillfern.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time rather than links: the display plugins, the font of the
# window's texts, a General MIDI SoundFont for the music and the SQLite driver of the history.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-comic-neue, timgm6mb-soundfont | sf2-soundfont-gm, libqt6sql6-sqlite")
# Offered to the desktop as a web browser, as Debian's browsers are.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
