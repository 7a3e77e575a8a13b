# `make package`: a Debian package made by CPack from the install rules. Its runtime
# dependencies come from the programs' shared libraries (dpkg-shlibdeps); the font that shows
# the Chinese interface, Qt's own Chinese texts and Qt's window-system plugins are named here,
# as no library link reveals them.
set(QUORIN_PACKAGE_MAINTAINER "Quorin developers <quorin@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorin")
set(CPACK_PACKAGE_CONTACT "${QUORIN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "purchase, sales and inventory for a small business (进销存)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Quorin is a desktop program for the purchase, sales and inventory work of a small\n"
  "business. Its menu, windows, look-ups, formulas, report layouts and document numbering\n"
  "are rows of its own SQLite database, from which a small set of generic form templates\n"
  "build themselves. The interface is in Chinese. The package holds the program, the\n"
  "headless companion quorin-tool, a desktop entry, icons and manual pages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme")
include(CPack)
