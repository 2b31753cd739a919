# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration (menu entry, AppStream data, icons, manual page), the licence
# and changelog files, and the Debian package made by `cpack -G DEB` from the install
# rules.

# --version tells the project's version.
set_source_files_properties(src/shell/command_line.cpp PROPERTIES
  COMPILE_DEFINITIONS CLAVENOTE_VERSION="${PROJECT_VERSION}")

# The AppStream ID: it names the menu entry and the metainfo file, and the program
# tells the desktop it so that its windows are matched to the menu entry.
set(CLAVENOTE_APP_ID io.github.clavenote.clavenote)
set_property(SOURCE src/app/main.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS CLAVENOTE_APP_ID="${CLAVENOTE_APP_ID}")

# Debian's hardening flags (those of dpkg-buildflags) for every target of the normal
# build, the tests included: they share the program's objects, and the flags cost
# neither build time nor test time worth measuring. Applied once the whole project
# is read, so that targets defined later (private libraries of the program) get them
# too. Not with the sanitizers, which bring their own checks.
function(clavenote_harden_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE -fstack-protector-strong)
      # _FORTIFY_SOURCE needs an optimised build.
      target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    clavenote_harden_targets(${subdir})
  endforeach()
endfunction()
if(NOT CLAVENOTE_SANITIZE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL clavenote_harden_targets ${CMAKE_SOURCE_DIR})
endif()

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

# The manual page and the changelog are installed compressed as Debian wants them:
# gzip -9n, without a name or time stamp, so that every build gives the same bytes.
# They are made in the build tree beside the other generated files.
find_program(GZIP gzip REQUIRED)
set(CLAVENOTE_MAN_PAGE ${CLAVENOTE_STAGE_DIR}/${CMAKE_INSTALL_MANDIR}/man1/clavenote.1.gz)
set(CLAVENOTE_CHANGELOG ${CLAVENOTE_STAGE_DIR}/${CMAKE_INSTALL_DOCDIR}/changelog.gz)
function(clavenote_compress source compressed)
  string(REGEX REPLACE "[.]gz$" "" plain ${compressed})
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${plain}
    COMMAND ${GZIP} -9nf ${plain}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endfunction()
clavenote_compress(desktop/clavenote.1 ${CLAVENOTE_MAN_PAGE})
clavenote_compress(desktop/changelog ${CLAVENOTE_CHANGELOG})
add_custom_target(clavenote_docs ALL DEPENDS ${CLAVENOTE_MAN_PAGE} ${CLAVENOTE_CHANGELOG})

install(FILES desktop/${CLAVENOTE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/${CLAVENOTE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CLAVENOTE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES desktop/copyright ${CLAVENOTE_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CLAVENOTE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME clavenote.svg)
install(DIRECTORY ${CLAVENOTE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# ---- the Debian package ------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME clavenote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Clavenote authors")
# The project's address at its home on GitHub, where it takes reports.
set(CPACK_PACKAGE_CONTACT "Clavenote developers <clavenote@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/clavenote/clavenote)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music tutor for piano students")
set(CPACK_PACKAGE_DESCRIPTION
  "Clavenote teaches reading notes on the treble and bass staves: lessons in
sight reading, piano keys, key signatures, intervals, rhythm, chords and
scales, four games with a hall of fame, a player for 45 classical pieces and
printable practice sheets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# What Debian's own packaging strips besides: the compiler's notes in .comment and
# .note, from every program and library the project installs (the install manifest,
# complete once the whole project is read).
function(clavenote_strip_notes)
  install(CODE "set(clavenote_strip \"${CMAKE_STRIP}\")")
  install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        set(file "$ENV{DESTDIR}${file}")
        if(NOT IS_SYMLINK "${file}" AND EXISTS "${file}")
          file(READ "${file}" magic LIMIT 4 HEX)
          if(magic STREQUAL "7f454c46")
            execute_process(COMMAND "${clavenote_strip}" --remove-section=.comment --remove-section=.note "${file}"
              COMMAND_ERROR_IS_FATAL ANY)
          endif()
        endif()
      endforeach()
    endif()
  ]])
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL clavenote_strip_notes)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Control files owned by root with the modes Debian's policy asks for.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the program's links; what it only opens at run time is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FluidSynth is one of those: libfluidsynth.so.3 comes in the package libfluidsynth3.
# Qt's SQLite driver (the answer history) and platform plugins are others.
string(REGEX REPLACE "^lib(.*)\\.so\\.([0-9]+)$" "lib\\1\\2" fluidsynth_package "${CLAVENOTE_FLUIDSYNTH_SONAME}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "${fluidsynth_package}, fluid-soundfont-gm, qt6-qpa-plugins, libqt6sql6-sqlite, fonts-liberation2, fonts-dejavu-core, fonts-oflb-euterpe, lilypond-fonts")
include(CPack)

# ---- tests of what a user installs ------------------------------------------------
if(CLAVENOTE_TESTS)
  enable_testing()
  add_test(NAME install_command_line
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/command_line.sh $<TARGET_FILE:clavenote> ${PROJECT_VERSION})
  add_test(NAME install_package
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CLAVENOTE_APP_ID})
  set_tests_properties(install_package PROPERTIES TIMEOUT 600)
endif()
