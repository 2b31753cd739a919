// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reading_sheet.h"

#include <algorithm>

#include "core/piece_layout.h"
#include "core/print_sheets.h"

namespace cn::music {

namespace {

// All lengths here are twips.
constexpr double side_margin = 500;   // twips inside the printable area, left and right
constexpr double top_margin = 300;
constexpr double title_height = 900;  // the title and level lines
constexpr double heading_height = 330;
constexpr double piece_gap = 420;
constexpr double footer_height = 700;

const FontSpec title_font{"Arial", 16, true, false};
const FontSpec level_font{"Arial", 11, false, false};
const FontSpec heading_font{"Arial", 10, true, false};
const FontSpec bar_number_font{"Times New Roman", 8, false, true};
const FontSpec footer_font{"Arial", 9, true, false};

}  // namespace

// Each height goes at the running y. Only when it would pass bottom on a page that already holds
// something does it move to a new page, starting at top rather than first_top. An item taller than
// a page therefore still gets placed. Heights 500 and 500 with first_top 1200, bottom 2000 and gap
// 420 give page 0 at 1200, then 2120 + 500 > 2000, so the second goes to page 1 at top.
std::vector<SheetSlot> stack_on_pages(const std::vector<double>& heights, double first_top, double top,
                                      double bottom, double gap) {
    std::vector<SheetSlot> out;
    int page = 0;
    double y = first_top;
    bool page_empty = true;
    for (const double h : heights) {
        if (!page_empty && y + h > bottom) {
            ++page;
            y = top;
            page_empty = true;
        }
        out.push_back({page, y});
        y += h + gap;
        page_empty = false;
    }
    return out;
}

std::string piece_heading(int number, const Piece& piece) {
    return "Piece " + std::to_string(number) + "  -  seed " + std::to_string(piece.seed) + "  -  " +
           piece.key.name() + ", " + std::to_string(piece.time.beats) + "/" + std::to_string(piece.time.beat_type);
}

// Every piece is laid out first so its height is known before stacking. A footer is printed before
// each page change and once at the end, and next_page, if set, runs between pages. Returns the
// number of pages.
int draw_reading_sheet(Surface& s, const ReadingSheet& sheet, const std::function<void()>& next_page) {
    s.set_fore_colour({0, 0, 0});
    s.set_fill_colour({0, 0, 0});
    s.set_fill_style(FillStyle::Solid);
    // At least 1000 twips, so a narrow page still gives the layout a positive width.
    const double width = std::max(1000.0, sheet.page_width - 2 * side_margin);
    std::vector<PieceLayout> layouts;
    std::vector<double> heights;
    for (const Piece& p : sheet.pieces) {
        layouts.push_back(lay_out_piece(p, width, printed_piece_space));
        // The heading is counted in the piece's height, so a heading never ends a page apart from
        // its piece.
        heights.push_back(heading_height + layouts.back().height);
    }
    const double bottom = sheet.page_height - footer_height;
    const std::vector<SheetSlot> slots =
        stack_on_pages(heights, top_margin + title_height, top_margin, bottom, piece_gap);

    auto footer = [&] {
        s.set_font(footer_font);
        print_footer(s, int(sheet.page_height - footer_height + 250), sheet.print_text);
    };

    s.set_font(title_font);
    s.set_current(side_margin, top_margin);
    s.print(sheet.title, true);
    if (!sheet.pieces.empty()) {
        s.set_font(level_font);
        s.set_current(side_margin, s.current_y() + 40);
        // The level line takes its level and bar count from the first piece only.
        const int level = sheet.pieces.front().level;
        s.print("Level " + std::to_string(level) + "  -  " + std::to_string(sheet.pieces.size()) +
                    (sheet.pieces.size() == 1 ? " piece" : " pieces") + " of " +
                    std::to_string(sheet.pieces.front().bars.size()) + " bars",
                true);
    }
    int page = 0;
    for (std::size_t i = 0; i < sheet.pieces.size(); ++i) {
        // stack_on_pages raises the page by one at a time, so comparing with the current page
        // catches each change.
        if (slots[i].page != page) {
            footer();
            if (next_page) next_page();
            page = slots[i].page;
        }
        s.set_font(heading_font);
        s.set_current(side_margin, slots[i].top);
        s.print(piece_heading(int(i) + 1, sheet.pieces[i]));
        s.set_font(bar_number_font);
        draw_piece_layout(s, layouts[i], side_margin, slots[i].top + heading_height);
    }
    footer();
    // page is the last page's index. With no pieces this still returns 1, for the title page.
    return page + 1;
}

}  // namespace cn::music
