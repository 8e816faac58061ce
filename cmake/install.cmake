# Installing and packaging: `cmake --install` and `cpack` (a Debian package).
#
# The game finds its fallback image in <bin>/../share/raycaster when the start
# folder has none, so the two folders below stay side by side under any prefix.
# raylib is linked in statically; the package depends on the shared libraries
# the programs load (found by dpkg-shlibdeps) and on libgl1, which SDL opens at
# run time.

if(TARGET raycaster)
  install(TARGETS raycaster RUNTIME DESTINATION bin)
endif()
install(TARGETS raycaster-replay RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/assets/missing.png DESTINATION share/raycaster)
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/raycaster.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/raycaster.svg
        DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME raycaster)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "raycaster developers <raycaster@localhost>")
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
