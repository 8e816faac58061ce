# Installing and packaging: `cmake --install` and `cpack` (a Debian package).
#
# Two layouts of the same files. `cmake --install` puts the programs in bin/
# and the fallback image, the sounds and the example levels in
# share/raycaster/, under any prefix. The Debian package (component deb, which
# only cpack installs) follows Debian's policy for games, as Debian's own game
# packages do: the programs in /usr/games, their data in
# /usr/share/games/raycaster, their manual pages in section 6. The game and
# the replay tool find their fallback image in either
# (src/game/missing_image.cpp), and the game its sounds in sounds/ beside it.
# raylib is linked in statically; the package depends on the shared libraries
# the programs load (found by dpkg-shlibdeps) and on libgl1, which SDL opens
# at run time.

set(CPACK_PACKAGE_NAME raycaster)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(RAYCASTER_MAINTAINER "raycaster developers <raycaster@example.org>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")

# The manual pages and the package's changelog, compressed as Debian wants
# them (gzip -9n: no name or time stamp in the archive, so the same bytes
# every time).
set(PACKAGE_FILES ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${PACKAGE_FILES}/changelog @ONLY)
set(compressed "")
foreach(source ${CMAKE_SOURCE_DIR}/docs/man/raycaster.6 ${CMAKE_SOURCE_DIR}/docs/man/raycaster-replay.6
               ${PACKAGE_FILES}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${PACKAGE_FILES}/${name}.gz
    COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh ${source} ${PACKAGE_FILES}/${name}.gz
    DEPENDS ${source}
    COMMENT "Compressing ${name}" VERBATIM)
  list(APPEND compressed ${PACKAGE_FILES}/${name}.gz)
endforeach()
add_custom_target(raycaster-package-files ALL DEPENDS ${compressed})
set(MAN_PAGES ${PACKAGE_FILES}/raycaster.6.gz ${PACKAGE_FILES}/raycaster-replay.6.gz)
set(DESKTOP_ENTRY ${CMAKE_SOURCE_DIR}/assets/desktop/raycaster.desktop)
set(ICON ${CMAKE_SOURCE_DIR}/assets/desktop/raycaster.svg)

# The example levels, with their tileset and textures, kept in their folders
# so that the paths the maps name hold.
file(GLOB LEVEL_FILES ${CMAKE_SOURCE_DIR}/levels/*.tmx ${CMAKE_SOURCE_DIR}/levels/*.tsx)
file(GLOB LEVEL_TEXTURES ${CMAKE_SOURCE_DIR}/levels/textures/*.png)
file(GLOB EPISODE_FILES ${CMAKE_SOURCE_DIR}/levels/episode/*.tmx ${CMAKE_SOURCE_DIR}/levels/episode/*.tsx)

set(PROGRAMS raycaster-replay)
if(TARGET raycaster)
  list(PREPEND PROGRAMS raycaster)
endif()

# cmake --install
install(TARGETS ${PROGRAMS} RUNTIME DESTINATION bin COMPONENT user)
install(FILES ${CMAKE_SOURCE_DIR}/assets/missing.png DESTINATION share/raycaster COMPONENT user)
install(FILES ${CMAKE_SOURCE_DIR}/assets/weapons/pistol.png DESTINATION share/raycaster/weapons COMPONENT user)
install(FILES ${LEVEL_FILES} DESTINATION share/raycaster/levels COMPONENT user)
install(FILES ${LEVEL_TEXTURES} DESTINATION share/raycaster/levels/textures COMPONENT user)
install(FILES ${EPISODE_FILES} DESTINATION share/raycaster/levels/episode COMPONENT user)
file(GLOB SOUNDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.wav)
install(FILES ${SOUNDS} DESTINATION share/raycaster/sounds COMPONENT user)
install(FILES ${MAN_PAGES} DESTINATION share/man/man6 COMPONENT user)
install(FILES ${DESKTOP_ENTRY} DESTINATION share/applications COMPONENT user)
install(FILES ${ICON} DESTINATION share/icons/hicolor/scalable/apps COMPONENT user)

# The Debian package
install(TARGETS ${PROGRAMS} RUNTIME DESTINATION games COMPONENT deb EXCLUDE_FROM_ALL)
# Stripped as Debian's dh_strip does: the symbols, and the compilers' notes in
# .comment and .note too.
foreach(program ${PROGRAMS})
  install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                  --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/${program}\"
                  COMMAND_ERROR_IS_FATAL ANY)"
          COMPONENT deb EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/missing.png DESTINATION share/games/raycaster COMPONENT deb
        EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/assets/weapons/pistol.png DESTINATION share/games/raycaster/weapons
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${LEVEL_FILES} DESTINATION share/games/raycaster/levels COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${LEVEL_TEXTURES} DESTINATION share/games/raycaster/levels/textures COMPONENT deb
        EXCLUDE_FROM_ALL)
install(FILES ${EPISODE_FILES} DESTINATION share/games/raycaster/levels/episode COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${SOUNDS} DESTINATION share/games/raycaster/sounds COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${MAN_PAGES} DESTINATION share/man/man6 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${DESKTOP_ENTRY} DESTINATION share/applications COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${ICON} DESTINATION share/icons/hicolor/scalable/apps COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${PACKAGE_FILES}/changelog.gz
        DESTINATION share/doc/raycaster COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};raycaster;deb;/")
set(CPACK_PACKAGE_CONTACT "${RAYCASTER_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RAYCASTER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small first-person ray-casting game")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A 1600 x 900 window shows an 800 x 450 view rendered in software: textured\n"
  "floors, walls found by casting one grid ray per screen column, billboard\n"
  "sprites and fog. Also the headless replay tool, raycaster-replay.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package's own test: builds the .deb and checks what is in it.
if(TARGET raycaster AND RAYCASTER_TESTS)
  add_test(NAME package.deb COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/deb.sh
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(package.deb PROPERTIES
    ENVIRONMENT "RAYCASTER_BUILD=${CMAKE_BINARY_DIR};RAYCASTER_SOURCE=${CMAKE_SOURCE_DIR}"
    LABELS slow RESOURCE_LOCK package TIMEOUT 300)
endif()
