// SPDX-License-Identifier: GPL-3.0-or-later
// The engraver's rules the engraved style keeps, measured on what is drawn: a
// staff space between the clef (or key signature) and the first note, stems by
// the middle line, staggered chord signs in their notes' colour, ledger lines of
// neighbouring notes apart. The classic drawing keeps its own places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/chord_drawing.h"
#include "core/chord_staff.h"
#include "core/chords.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "core/print_sheets.h"
#include "core/recording_surface.h"
#include "core/scale_drawing.h"
#include "core/scales.h"

namespace cn {
namespace {

using Kind = DrawOp::Kind;

class EngravingRules : public testing::Test {
protected:
    EngravingRules() { set_notation_style(NotationStyle::Engraved); }
    ~EngravingRules() override { set_notation_style(NotationStyle::Classic); }
};

// The right end of a recorded clef glyph's ink.
double clef_right(const DrawOp& clef, bool bass) {
    return clef.x1 + clef_ink(bass, clef.y1, clef.em).width;
}

TEST_F(EngravingRules, LessonLinesBeginAStaffSpaceAfterTheClef) {
    struct Case {
        bool wide, signs;
        const char* name;
    };
    const Case cases[] = {{false, false, "C"}, {false, true, "C#"}, {true, true, "Bb"}, {true, false, "D"}};
    for (const bool bass : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (bass ? "bass " : "treble ") << c.name << (c.wide ? " wide" : ""));
            RecordingSurface r;
            set_activity_scale(r);
            draw_clef(staff_top, 14, 0, 0, r, bass);
            const int first = lesson_note_x(true, 1, c.wide, c.signs);
            draw_whole_note(r, first, 2520, c.name, 1, 10, 15, false);
            const std::vector<DrawOp> glyphs = r.glyphs();
            ASSERT_GE(glyphs.size(), 2u);
            const double clef_end = clef_right(glyphs[0], bass);
            const DrawOp& head = glyphs[1];
            double ink_left = head.x1 - head_half_width(true, head.em);
            if (glyphs.size() > 2) ink_left = glyphs[2].x1 - 0.214 * glyphs[2].em;  // the sign
            EXPECT_GE(ink_left - clef_end, staff_line_spacing);
            // The line still ends where the classic line ends, and stays in order.
            const int count = c.wide ? 5 : 8;
            EXPECT_EQ(lesson_note_x(true, count, c.wide, c.signs), lesson_note_x(false, count, c.wide, c.signs));
            for (int p = 2; p <= count; ++p)
                EXPECT_GE(lesson_note_x(true, p, c.wide, c.signs) - lesson_note_x(true, p - 1, c.wide, c.signs),
                          2 * 480 + 20) << "ledger lines of neighbours apart at " << p;
        }
    }
    // Classic lines keep their places.
    EXPECT_EQ(lesson_note_x(false, 1, false, false), 1250);
    EXPECT_EQ(lesson_note_x(false, 3, true, true), 5475);
}

// The right end of the last key-signature glyph (or the clef's ink) and the left
// end of the first note's ink, on the scale page and on the printed sheet.
TEST_F(EngravingRules, ScaleStavesBeginAStaffSpaceAfterTheKeySignature) {
    for (const std::string_view code : scale_codes()) {
        for (const bool bass : {false, true}) {
            SCOPED_TRACE(testing::Message() << code << (bass ? " bass" : " treble"));
            const ScaleLists l = scale_lists(bass, code);
            RecordingSurface r;
            set_scale_page_scale(r);
            draw_scale_block(r, 0, bass, code, 15);
            const std::size_t start_glyphs = r.glyphs().size();
            double start_right = clef_right(r.glyphs()[0], bass);
            for (std::size_t k = 1; k < start_glyphs; ++k) start_right = std::max(start_right, r.glyphs()[k].x1);
            for (const int block : {0, 1}) {
                RecordingSurface n;
                set_scale_page_scale(n);
                draw_scale_page_note(n, l, block, 1);
                const std::vector<DrawOp> g = n.glyphs();
                ASSERT_FALSE(g.empty());
                double ink_left = g[0].x1 - head_half_width(false, g[0].em);
                for (std::size_t k = 1; k < g.size(); ++k)
                    if (g[k].face == MusicFace::Symbols) ink_left = std::min(ink_left, g[k].x1 - 0.214 * g[k].em);
                EXPECT_GE(ink_left - start_right, scale_line_spacing - 1) << "block " << block;
            }
            const auto group = chord_group_notes(l, 1, true);
            EXPECT_GE(group[0].x - head_half_width(false, symbol_em(scale_line_spacing) * 0.92) - start_right,
                      scale_line_spacing - 1);
            // The last notes stay where the classic page has them.
            EXPECT_DOUBLE_EQ(scale_page_note_x(l, 0, 15, true), scale_page_note_x(0, 15));
            EXPECT_DOUBLE_EQ(chord_group_notes(l, 8, true)[2].x, chord_group_notes(l, 8)[2].x);
        }
    }
}

// The stems of a printed or displayed scale: down on and above the middle line.
TEST_F(EngravingRules, StemsFollowTheMiddleLine) {
    for (const std::string_view code : {"C", "A", "Gb", "E m", "B mM"}) {
        for (const bool bass : {false, true}) {
            SCOPED_TRACE(testing::Message() << code << (bass ? " bass" : " treble"));
            const ScaleLists l = scale_lists(bass, code);
            for (const int block : {0, 1}) {
                for (int note = 1; note <= scale_block_notes(block); ++note) {
                    RecordingSurface r;
                    set_scale_page_scale(r);
                    draw_scale_page_note(r, l, block, note);
                    const int step = scale_page_note_step(l, block, note);
                    const double y = scale_note_y(scale_block_top(block), step);
                    int stems = 0;
                    for (const DrawOp& op : r.lines()) {
                        if (op.x1 != op.x2 || std::fabs(op.y2 - op.y1) < 300) continue;
                        ++stems;
                        EXPECT_EQ(op.y2 < y, step > 10) << "note " << note << " step " << step;
                    }
                    EXPECT_EQ(stems, 1);
                }
            }
        }
    }
    // A beamed group or a chord follows its note farthest from the middle line.
    EXPECT_TRUE(group_stem_up_by_rule({16, 14, 12}));
    EXPECT_FALSE(group_stem_up_by_rule({4, 8, 11}));
    EXPECT_FALSE(group_stem_up_by_rule({8, 12}));  // as far on both sides: down
}

// Every chord of both clefs, engraved: no sign's ink runs into another's, the
// first column keeps a staff space from the clef, and ledger lines of
// neighbouring columns do not touch.
TEST_F(EngravingRules, ChordSignsAreStaggeredAndLedgerLinesApart) {
    static const std::pair<const char*, int> roots[] = {{"A", 36},  {"A#", 37}, {"Bb", 37}, {"B", 38},  {"C", 39},
                                                        {"C#", 40}, {"Db", 40}, {"D", 41},  {"D#", 42}, {"Eb", 42},
                                                        {"E", 43},  {"F", 44},  {"F#", 45}, {"Gb", 45}, {"G", 46},
                                                        {"G#", 47}, {"Ab", 47}};
    for (const bool bass : {false, true}) {
        for (const auto& [root, key] : roots) {
            for (int type = 0; type < chord_type_count; ++type) {
                for (int ext = 0; ext < (takes_extension(type) ? chord_extension_count : 1); ++ext) {
                    const std::string name =
                        root + chord_suffix(type, chord_extensions[effective_extension(type, ext)].text);
                    SCOPED_TRACE(testing::Message() << name << (bass ? " bass" : " treble"));
                    const ChordLayout l = layout_chord_inversions(key, bass, name, type, ext, true);
                    EXPECT_LE(l.columns.back().bar_x, chord_staff_right_bar);
                    // Four-note chords with many signs may keep the packed classic places;
                    // a triad never does.
                    if (!l.engraved_spacing) {
                        EXPECT_EQ(chord_note_count(type, ext), 4);
                        continue;
                    }
                    for (std::size_t a = 0; a < l.signs.size(); ++a) {
                        const ChordSignPlace& g = l.signs[a];
                        if (l.notes[g.note].inversion == 0) EXPECT_GE(g.x - 25, 66 + chord_line_spacing - 1e-9);
                        for (std::size_t b = a + 1; b < l.signs.size(); ++b) {
                            const ChordSignPlace& h = l.signs[b];
                            if (l.notes[g.note].inversion != l.notes[h.note].inversion) continue;
                            if (std::fabs(g.y - h.y) >= 3 * chord_staff_step) continue;
                            const bool apart = g.x - 16 >= h.x || h.x - 16 >= g.x;
                            EXPECT_TRUE(apart) << l.notes[g.note].name << " and " << l.notes[h.note].name;
                        }
                    }
                    // Ledger lines: a head's lines reach 32 each side.
                    for (std::size_t a = 0; a < l.notes.size(); ++a)
                        for (std::size_t b = 0; b < l.notes.size(); ++b) {
                            const ChordNotePlace& m = l.notes[a];
                            const ChordNotePlace& n = l.notes[b];
                            if (m.inversion + 1 != n.inversion) continue;
                            const bool m_ledger = m.y <= 75 || m.y >= 255, n_ledger = n.y <= 75 || n.y >= 255;
                            if (m_ledger && n_ledger) EXPECT_GT(n.x - m.x, 64) << m.name << " and " << n.name;
                        }
                }
            }
        }
    }
}

TEST_F(EngravingRules, BMajorsSharpsStandApartInTheirNotesColour) {
    const ChordLayout l = layout_chord_inversions(38, false, "B", chord_major, 0, true);
    RecordingSurface r;
    set_chord_scale(r);
    ActivityColours colours;
    colours.note = 12;
    colours.staff = 0;
    colours.background = 15;
    draw_chord_layout(r, l, colours, false, NoteNames{});
    int sharps = 0;
    for (const DrawOp& g : r.glyphs()) {
        if (g.text != glyphs::sharp.utf8) continue;
        ++sharps;
        EXPECT_EQ(g.fore, palette_colour(12));
    }
    EXPECT_EQ(sharps, 6);  // D# and F# in each of the three columns
    // The classic layout keeps its places.
    const ChordLayout classic = layout_chord_inversions(38, false, "B", chord_major, 0);
    EXPECT_EQ(classic.columns[0].x, layout_chord_inversions(38, false, "B", chord_major, 0, false).columns[0].x);
}

TEST_F(EngravingRules, PrintedSheetsKeepTheirFirstNotesClearOfTheClef) {
    RecordingSurface page(9000, 13000);
    FunPaperSteps steps{};
    for (auto& row : steps) row.fill(10);
    print_fun_paper(page, steps, "12-15-2026", "");
    std::vector<DrawOp> g = page.glyphs();
    // The first glyph of each staff row is its first note; clefs follow the notes.
    std::vector<double> heads, clefs;
    for (const DrawOp& op : g) {
        if (op.text == glyphs::whole_head.utf8) heads.push_back(op.x1 - head_half_width(true, op.em));
        if (op.text == glyphs::treble_clef.utf8) clefs.push_back(clef_right(op, false));
        if (op.text == glyphs::bass_clef.utf8) clefs.push_back(clef_right(op, true));
    }
    ASSERT_EQ(clefs.size(), 5u);
    const double first_head = *std::min_element(heads.begin(), heads.end());
    EXPECT_GE(first_head - *std::max_element(clefs.begin(), clefs.end()), scale_line_spacing - 1);

    // The scale sheet of B major (five sharps): every stem of the scale follows the middle line.
    RecordingSurface sheet(9000, 13000);
    print_scale_sheet(sheet, false, "B", "B Major", "");
    int down = 0, up = 0;
    for (const DrawOp& op : sheet.lines())
        if (op.x1 == op.x2 && std::fabs(op.y2 - op.y1) > 500) (op.y2 > op.y1 ? down : up)++;
    EXPECT_GT(down, 0);
    EXPECT_GT(up, 0);
}

}  // namespace
}  // namespace cn
