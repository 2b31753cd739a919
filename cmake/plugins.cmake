# SPDX-License-Identifier: GPL-3.0-or-later
# The program's plug-ins: the code that brings large libraries with it, opened
# only when first needed (src/platform/plugins.h):
#   clavenote_midi      the MIDI keyboard's port: RtMidi, JACK, the ALSA sequencer
#   clavenote_capture   the microphone's stream: RtAudio (JACK, PulseAudio, ALSA)
#   clavenote_progress  the answer history and the Progress window: Qt SQL, Qt Charts
# They live in <libdir>/clavenote, in the build tree as in an installed program, and
# the program finds them there from its own folder.

# Debian's place for a program's private libraries is the machine's own library
# folder (lib/x86_64-linux-gnu/clavenote); there they are not the loader's business
# (no ldconfig call in the package's scripts).
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(CLAVENOTE_PLUGIN_SUBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/clavenote)
else()
  set(CLAVENOTE_PLUGIN_SUBDIR ${CMAKE_INSTALL_LIBDIR}/clavenote)
endif()
set(CLAVENOTE_STAGE_PLUGINS ${CLAVENOTE_STAGE_DIR}/${CLAVENOTE_PLUGIN_SUBDIR})
set_property(SOURCE src/platform/plugins.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  CLAVENOTE_PLUGIN_RELATIVE="../${CLAVENOTE_PLUGIN_SUBDIR}")

# The progress plug-in uses the program's own functions (the staff drawing, the
# message boxes, the settings): the program exports its symbols to it.
set_target_properties(clavenote PROPERTIES ENABLE_EXPORTS ON)

# ---- the MIDI keyboard's port ---------------------------------------------------
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
add_library(clavenote_midi MODULE src/midi/midi_port_plugin.cpp)
target_include_directories(clavenote_midi PRIVATE src)
target_link_libraries(clavenote_midi PRIVATE PkgConfig::RTMIDI PkgConfig::JACK PkgConfig::ALSA)
# It needs nothing of the program: every symbol is found at link time.
target_link_options(clavenote_midi PRIVATE LINKER:--no-undefined)
set_target_properties(clavenote_midi PROPERTIES
  AUTOMOC OFF
  PREFIX lib
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CLAVENOTE_STAGE_PLUGINS})

# ---- the microphone's capture --------------------------------------------------------
pkg_check_modules(RTAUDIO REQUIRED IMPORTED_TARGET rtaudio)
add_library(clavenote_capture MODULE src/capture/capture_port_plugin.cpp)
target_include_directories(clavenote_capture PRIVATE src)
target_link_libraries(clavenote_capture PRIVATE PkgConfig::RTAUDIO)
target_link_options(clavenote_capture PRIVATE LINKER:--no-undefined)
set_target_properties(clavenote_capture PROPERTIES
  AUTOMOC OFF
  PREFIX lib
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CLAVENOTE_STAGE_PLUGINS})

# The capture with real parts: a PulseAudio null sink of the test's own, notes played into it.
if(CLAVENOTE_TESTS)
  add_executable(capture_probe tests/capture/capture_probe.cpp)
  target_link_libraries(capture_probe PRIVATE clavenote_core ${CMAKE_DL_LIBS})
  set_target_properties(capture_probe PROPERTIES AUTOMOC OFF)
  add_dependencies(capture_probe clavenote_capture clavenote_piano_tests)
  add_test(NAME capture_null_sink COMMAND ${CMAKE_SOURCE_DIR}/tests/capture/null_sink.sh
    $<TARGET_FILE:capture_probe> $<TARGET_FILE:clavenote_capture> ${CLAVENOTE_PIANO_DIR}/test_notes.wav)
  set_tests_properties(capture_null_sink PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()

# ---- the answer history and the Progress window -----------------------------------
# A shared library rather than a module: the tests of the history and the window
# link it directly.
find_package(Qt6 REQUIRED COMPONENTS Sql Charts)
file(GLOB PROGRESS_SOURCES CONFIGURE_DEPENDS src/progress/*.cpp src/progress/*.h)
add_library(clavenote_progress SHARED ${PROGRESS_SOURCES})
# The core's functions come from the program too (it carries the whole core for
# that), so there is one copy of each of the core's variables in the process.
target_include_directories(clavenote_progress PRIVATE src)
target_link_libraries(clavenote_progress PRIVATE Qt6::Widgets Qt6::Sql Qt6::Charts)
# A program that links the plug-in (the tests of the history) gives it the
# program's functions it uses: the library of windows comes after it.
target_link_libraries(clavenote_progress INTERFACE clavenote_ui)
set_target_properties(clavenote_progress PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CLAVENOTE_STAGE_PLUGINS})
add_dependencies(clavenote clavenote_midi clavenote_capture clavenote_progress)

install(TARGETS clavenote_midi clavenote_capture clavenote_progress
  LIBRARY DESTINATION ${CLAVENOTE_PLUGIN_SUBDIR})

# ---- tests and benchmarks that use the plug-ins directly ------------------------------
foreach(t ui_test_progress_history_file ui_test_progress_lessons)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE clavenote_progress)
  endif()
endforeach()
if(TARGET ui_test_file_kinds)
  target_link_libraries(ui_test_file_kinds PRIVATE clavenote_progress)
endif()
if(TARGET bench_progress)
  target_link_libraries(bench_progress PRIVATE clavenote_progress)
endif()
if(TARGET bench_history)
  target_link_libraries(bench_history PRIVATE clavenote_progress Qt6::Sql)
endif()
if(TARGET ui_test_midi_keyboard)
  # The test's own JACK server and keyboard.
  target_link_libraries(ui_test_midi_keyboard PRIVATE PkgConfig::JACK)
endif()
if(CLAVENOTE_TESTS)
  add_test(NAME install_plugins
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/plugins.sh $<TARGET_FILE:clavenote> ${CLAVENOTE_STAGE_PLUGINS})
endif()
