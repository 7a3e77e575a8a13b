# What `cmake --install` puts where (DESTDIR honoured): the two programs, the desktop entry,
# the icon in the hicolor theme and a manual page for each program. The package is made of
# exactly these files.
include(GNUInstallDirs)

# Installing and packaging need the two programs only, never the tests and benchmarks of
# `all`: the make targets build the programs first, then install or package them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS quorin quorin-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/quorin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
file(GLOB quorin_icon_sizes LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/packaging/icons
     CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/*x*)
foreach(size ${quorin_icon_sizes})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}/quorin.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

# Manual pages carry the version and are installed compressed, as Debian keeps them. Both are
# made when CMake configures, so installing needs nothing built beyond the programs.
string(TIMESTAMP QUORIN_MAN_DATE "%Y-%m-%d" UTC)
foreach(page quorin quorin-tool)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  file(ARCHIVE_CREATE OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
       PATHS ${CMAKE_BINARY_DIR}/man/${page}.1 FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
