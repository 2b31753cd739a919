// SPDX-License-Identifier: GPL-3.0-or-later
// The printed practice sheets, drawn in twips on any surface: empty staves, the
// sight-reading fun paper and the scale sheet with its chords, each with its
// footer. The caller ends the document after the footer.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/random.h"
#include "core/scale_drawing.h"
#include "core/surface.h"

namespace cn {

inline constexpr int sheet_left = 500;
inline constexpr int printed_staff_length = 9600;

// Font, colour, text position, fill and line width every sheet but the empty
// staff starts with.
void setup_printer_page(Surface& s);
// Five lines 180 apart from left to left + 9600, with end bars.
void print_staff(Surface& s, int top, int left);
// The clefs on paper: line width 4 for the strokes, then 2.
void print_treble_clef(Surface& s, int top_line, int x);
void print_bass_clef(Surface& s, int top_line, int x);

// A note head at staff step s of a block with top a (head centre a + 590 + 90 s),
// with stem, ledger lines and its written accidental ('#', 'b', 'n', 'x', '*' or ' ').
// Engraved, stem gives a beamed group's or chord's direction (see draw_scale_note_at).
void print_note(Surface& s, int block_top, int x, ScaleNoteKind kind, int step, char accidental, int stem = 0);

// The footer: the print text, "Printed using "A Clavenote"", at x 500 from y.
void print_footer(Surface& s, int y, const std::string& print_text);

// Five treble and bass systems; footer at 14000.
void print_empty_staff(Surface& s, const std::string& print_text);

// The staff steps of the fun paper's notes: five staves (two treble, three bass)
// of fifteen notes, by level 0 (Novice) .. 3 (Advanced).
using FunPaperSteps = std::array<std::array<int, 15>, 5>;
FunPaperSteps fun_paper_steps(int user_level, Random& random);
// The lowest and highest step a note may take on a clef at a level.
void fun_paper_step_range(bool bass, int user_level, int& low, int& high);
// date is as the sheet shows it (the desktop's short date).
void print_fun_paper(Surface& s, const FunPaperSteps& steps, const std::string& date,
                     const std::string& print_text);

// A scale and (unless it is a melodic minor) its broken and solid chords; the
// title is the scale menu's ("A Major").
void print_scale_sheet(Surface& s, bool bass, const std::string& code, const std::string& title,
                       const std::string& print_text);
// Where a sheet's drawing lies, in twips: what draw draws, measured on a
// recording surface (glyphs by their size, text by Arial 12 bold's average
// letter), with a staff space of paper around it.
ScaleRect sheet_extent(const std::function<void(Surface&)>& draw);

// The y of the scale sheet's footer: 8000 for a melodic minor, else 11500.
int scale_sheet_footer_y(const std::string& code);

}  // namespace cn
