# Desktop integration (menu entry, AppStream data, icons, manual page) and the Debian
# package made by `cpack -G DEB` from the install rules.

# --version tells the project's version.
set_source_files_properties(src/shell/command_line.cpp PROPERTIES
  COMPILE_DEFINITIONS CLAVENOTE_VERSION="${PROJECT_VERSION}")

set(CLAVENOTE_ICON_SVG ${CMAKE_SOURCE_DIR}/data/pictures/app_icon.svg)
set(CLAVENOTE_ICON_DIR ${CLAVENOTE_STAGE_DIR}/${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(CLAVENOTE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(CLAVENOTE_ICON_PNGS)
foreach(size ${CLAVENOTE_ICON_SIZES})
  list(APPEND CLAVENOTE_ICON_PNGS ${CLAVENOTE_ICON_DIR}/${size}x${size}/apps/clavenote.png)
endforeach()

add_executable(make_icons tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(make_icons PROPERTIES AUTOMOC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(OUTPUT ${CLAVENOTE_ICON_PNGS}
  COMMAND make_icons ${CLAVENOTE_ICON_SVG} ${CLAVENOTE_ICON_DIR}
  DEPENDS make_icons ${CLAVENOTE_ICON_SVG}
  COMMENT "Drawing the program icon in the theme's sizes")
add_custom_target(clavenote_icons ALL DEPENDS ${CLAVENOTE_ICON_PNGS})

set(CLAVENOTE_APP_ID org.example.clavenote)
install(FILES desktop/clavenote.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/${CLAVENOTE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES desktop/clavenote.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CLAVENOTE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME clavenote.svg)
install(DIRECTORY ${CLAVENOTE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# ---- the Debian package ------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME clavenote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Clavenote developers")
set(CPACK_PACKAGE_CONTACT "Clavenote developers <clavenote@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music tutor for piano students")
set(CPACK_PACKAGE_DESCRIPTION
  "Clavenote teaches reading notes on the treble and bass staves: lessons in sight
reading, piano keys, key signatures, intervals, rhythm, chords and scales, four
games with a hall of fame, a player for 45 classical pieces and printable sheets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# The libraries come from the program's links; what it only opens at run time is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FluidSynth is one of those: libfluidsynth.so.3 comes in the package libfluidsynth3.
string(REGEX REPLACE "^lib(.*)\\.so\\.([0-9]+)$" "lib\\1\\2" fluidsynth_package "${CLAVENOTE_FLUIDSYNTH_SONAME}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "${fluidsynth_package}, fluid-soundfont-gm, qt6-qpa-plugins, fonts-liberation2, fonts-dejavu-core, fonts-oflb-euterpe, lilypond-fonts")
include(CPack)

# ---- tests of what a user installs ------------------------------------------------
if(CLAVENOTE_TESTS)
  enable_testing()
  add_test(NAME install_command_line
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/command_line.sh $<TARGET_FILE:clavenote> ${PROJECT_VERSION})
  add_test(NAME install_package
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(install_package PROPERTIES TIMEOUT 600)
endif()
