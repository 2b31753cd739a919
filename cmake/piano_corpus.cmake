# SPDX-License-Identifier: GPL-3.0-or-later
# Rendered piano notes for the listening tests and benchmark: our MIDI files,
# played by FluidSynth through Debian's SoundFonts into WAV files of the build tree.
find_program(CLAVENOTE_FLUIDSYNTH_PROGRAM fluidsynth REQUIRED)
set(CLAVENOTE_SOUNDFONT_DIR /usr/share/sounds/sf2)
set(CLAVENOTE_PIANO_DIR ${CMAKE_BINARY_DIR}/piano)
add_executable(make_piano_midi tools/make_piano_midi.cpp)
target_link_libraries(make_piano_midi PRIVATE clavenote_core)
set_target_properties(make_piano_midi PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# clavenote_render_piano(<name> <soundfont file> <velocity> <seconds each> <chord>...)
function(clavenote_render_piano name soundfont velocity seconds)
  set(mid ${CLAVENOTE_PIANO_DIR}/${name}.mid)
  set(wav ${CLAVENOTE_PIANO_DIR}/${name}.wav)
  add_custom_command(OUTPUT ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CLAVENOTE_PIANO_DIR}
    COMMAND make_piano_midi ${mid} ${velocity} ${seconds} ${ARGN}
    COMMAND ${CLAVENOTE_FLUIDSYNTH_PROGRAM} -q -F ${wav} -r 48000 -ni ${CLAVENOTE_SOUNDFONT_DIR}/${soundfont} ${mid}
    DEPENDS make_piano_midi
    COMMENT "Rendering piano notes ${name}")
  set(CLAVENOTE_PIANO_FILES ${CLAVENOTE_PIANO_FILES} ${wav} PARENT_SCOPE)
endfunction()

set(CLAVENOTE_PIANO_FILES)
# The tests: a few notes in every register, and chords.
clavenote_render_piano(test_notes FluidR3_GM.sf2 80 1.0 21 28 33 40 45 48 55 57 60 64 69 72 79 84 88 96 103 108)
clavenote_render_piano(test_chords FluidR3_GM.sf2 80 1.0 48,52,55 52,55,60 60,64,67 57,60,64 64,67,72 72,76,79 67,71,74)
add_custom_target(clavenote_piano_tests DEPENDS ${CLAVENOTE_PIANO_FILES})

if(CLAVENOTE_BENCH)
  # The benchmark: every key A0-C8 from two SoundFonts at three velocities, and
  # major and minor triads in every position from C3 to C6.
  set(CLAVENOTE_PIANO_FILES)
  set(keys)
  foreach(note RANGE 21 108)
    list(APPEND keys ${note})
  endforeach()
  foreach(font FluidR3_GM TimGM6mb)
    foreach(velocity 40 80 120)
      clavenote_render_piano(keys_${font}_${velocity} ${font}.sf2 ${velocity} 1.0 ${keys})
    endforeach()
  endforeach()
  set(triads)
  foreach(root RANGE 48 84)
    foreach(third 4 3)
      math(EXPR t "${root} + ${third}")
      math(EXPR f "${root} + 7")
      math(EXPR r8 "${root} + 12")
      math(EXPR t8 "${t} + 12")
      list(APPEND triads ${root},${t},${f} ${t},${f},${r8} ${f},${r8},${t8})
    endforeach()
  endforeach()
  clavenote_render_piano(triads_FluidR3_GM FluidR3_GM.sf2 80 1.0 ${triads})
  clavenote_render_piano(triads_TimGM6mb TimGM6mb.sf2 80 1.0 ${triads})
  add_custom_target(clavenote_piano_corpus DEPENDS ${CLAVENOTE_PIANO_FILES})
  add_executable(listening_accuracy bench/listening_accuracy.cpp)
  target_link_libraries(listening_accuracy PRIVATE clavenote_core)
  set_target_properties(listening_accuracy PROPERTIES AUTOMOC OFF)
  target_compile_definitions(listening_accuracy PRIVATE CLAVENOTE_PIANO_CORPUS="${CLAVENOTE_PIANO_DIR}")
  add_dependencies(listening_accuracy clavenote_piano_corpus)
endif()
