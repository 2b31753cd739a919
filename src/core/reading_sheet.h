// SPDX-License-Identifier: GPL-3.0-or-later
// The printed sight-reading sheet: several graded pieces of one level, each under a
// heading with its number, seed, key and time, engraved across the page's width
// and set page by page (a piece is never split; one that does not fit goes to the
// next page). Drawn in twips on any surface, the page's size given by the caller
// (the printer's paper), with the title on the first page and the footer on every
// page.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/graded_piece.h"
#include "core/surface.h"

namespace cn::music {

// The line spacing of a printed piece, in twips (1.76 mm, a common engraving size).
inline constexpr double printed_piece_space = 100;

struct ReadingSheet {
    std::string title;               // "Sight-Reading Pieces"
    std::vector<Piece> pieces;       // of one level
    double page_width = 0;           // the printable area, in twips
    double page_height = 0;
    std::string print_text;          // the footer's own line
};

// Where a block of a given height goes: its page (from 0) and its top.
struct SheetSlot {
    int page = 0;
    double top = 0;
};

// Stacks blocks from first_top on the first page and from top on later ones,
// gap apart, each wholly above bottom unless it is alone on its page.
std::vector<SheetSlot> stack_on_pages(const std::vector<double>& heights, double first_top, double top,
                                      double bottom, double gap);

// "Piece 3 - seed 123456 - G major, 3/4".
std::string piece_heading(int number, const Piece& piece);

// Draws the sheet; next_page is called before each page after the first.
// Gives the number of pages drawn.
int draw_reading_sheet(Surface& s, const ReadingSheet& sheet, const std::function<void()>& next_page);

}  // namespace cn::music
