# `cmake --install`: the game behind a launcher that starts it in its data
# folder, the scripted runner, the data folder, a desktop entry, the icon and
# the licences. Paths relative to the prefix keep a staged (DESTDIR) or moved
# install working.
include(GNUInstallDirs)

set(KIRIBANE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kiribane)
set(KIRIBANE_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kiribane)

install(TARGETS kiribane RUNTIME DESTINATION ${KIRIBANE_GAME_DIR})
install(TARGETS kiribane_scripted RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/game/ DESTINATION ${KIRIBANE_DATA_DIR}
  PATTERN Slash_Log.txt EXCLUDE)

file(RELATIVE_PATH KIRIBANE_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${KIRIBANE_DATA_DIR})
file(RELATIVE_PATH KIRIBANE_GAME_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${KIRIBANE_GAME_DIR}/kiribane)
configure_file(${CMAKE_SOURCE_DIR}/packaging/kiribane.sh.in ${CMAKE_BINARY_DIR}/packaging/kiribane @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/kiribane DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/kiribane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/game/Resources/Icon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME kiribane.png)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/game/LICENSE-content.txt
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kiribane)
