// SPDX-License-Identifier: GPL-3.0-or-later
// The two notation styles draw the same music: every note, sign and clef of the
// engraved style stands where the classic drawing puts it, and without the music
// font the engraved style draws the classic shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/chord_drawing.h"
#include "core/chord_staff.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "core/notes.h"
#include "core/recording_surface.h"
#include "core/scale_drawing.h"
#include "core/scales.h"

namespace cn {
namespace {

using Kind = DrawOp::Kind;

// Sets a style for one test and puts the program's default back afterwards.
class StyleTest : public testing::Test {
protected:
    // Every test gets a surface already at activity scale, and the destructor restores the default
    // Classic style after tests that switch to Engraved.
    StyleTest() { set_activity_scale(s); }
    ~StyleTest() override { set_notation_style(NotationStyle::Classic); }
    RecordingSurface s;
};

// Picks out the ledger lines: horizontal and exactly 960 long, which leaves out the 9585-long
// staff lines. Sorting makes the comparison independent of drawing order.
std::vector<double> ledger_ys(const RecordingSurface& r) {
    std::vector<double> out;
    for (const DrawOp& op : r.lines())
        if (op.y1 == op.y2 && op.x2 - op.x1 == 960) out.push_back(op.y1);  // ledger lines are 960 long
    std::sort(out.begin(), out.end());
    return out;
}

using EngravedNotesTest = StyleTest;

// Walks every white key in the range of levels 0 to 3 of each clef and draws it once per style at
// the same y.
TEST_F(EngravedNotesTest, EveryNoteOfEveryLevelStandsWhereTheClassicNoteDoes) {
    for (const bool bass : {false, true}) {
        for (int level = 0; level <= 3; ++level) {
            const KeyRange range = level_key_range(bass, level);
            for (int key = range.lowest; key <= range.highest; ++key) {
                if (!is_white_key(key)) continue;
                SCOPED_TRACE(testing::Message() << (bass ? "bass" : "treble") << " level " << level << " key " << key);
                const int y = note_staff_y(bass, key);

                set_notation_style(NotationStyle::Classic);
                RecordingSurface classic;
                set_activity_scale(classic);
                draw_whole_note(classic, 2375, y, "", 1, 10, 15, false);
                ASSERT_FALSE(classic.ellipses().empty());

                set_notation_style(NotationStyle::Engraved);
                RecordingSurface engraved;
                set_activity_scale(engraved);
                draw_whole_note(engraved, 2375, y, "", 1, 10, 15, false);

                // The engraved note is a single head glyph that replaces the ellipse.
                ASSERT_EQ(engraved.glyphs().size(), 1u);
                EXPECT_TRUE(engraved.ellipses().empty());
                const DrawOp head = engraved.glyphs()[0];
                EXPECT_EQ(head.text, glyphs::whole_head.utf8);
                // The glyph is anchored where the classic ellipse's first corner is, in both x and
                // y.
                EXPECT_EQ(head.y1, classic.ellipses()[0].y1);
                EXPECT_EQ(head.x1, classic.ellipses()[0].x1);
                EXPECT_EQ(head.fore, palette_colour(10));
                // A head one line spacing high, whatever the window's font.
                EXPECT_NEAR(head.em * 0.217, staff_line_spacing, 5);
                // Both styles must draw the same ledger lines for the note.
                EXPECT_EQ(ledger_ys(engraved), ledger_ys(classic));
            }
        }
    }
}

// For each spelled name the head is the first glyph and the sign the second. The sign's glyph must
// match its name: sharp, flat, double sharp or double flat.
TEST_F(EngravedNotesTest, SignsOfSpelledNamesSitLevelWithTheirHeads) {
    struct Case {
        const char* name;
        const char* glyph;
    };
    const Case cases[] = {{"F#", "\u266F"}, {"Bb", "\u266D"}, {"F##", "\U0001D12A"}, {"Bbb", "\U0001D12B"}};
    set_notation_style(NotationStyle::Engraved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface r;
        set_activity_scale(r);
        draw_whole_note(r, 3500, 2310, c.name, 1, 10, 15, false);
        ASSERT_EQ(r.glyphs().size(), 2u);
        const DrawOp sign = r.glyphs()[1];
        EXPECT_EQ(sign.text, c.glyph);
        EXPECT_EQ(sign.y1, 2310);
        // Left of the head, as far from it as the drawn sharp ends.
        EXPECT_EQ(sign.x1, 3500 - 575);
    }
}

// The expected y puts sign step 6 at the y passed in (630). Each step away from 6 moves it by
// scale_step_height.
TEST_F(EngravedNotesTest, ScaleSheetKeySignaturesStandAtTheClassicHeights) {
    // The scale page's signs: the classic anchor is 90 above the note's centre for
    // a sharp (270 for a flat); the glyph stands on the centre itself.
    for (const std::string_view code : scale_codes()) {
        for (const bool bass : {false, true}) {
            SCOPED_TRACE(testing::Message() << code << (bass ? " bass" : " treble"));
            set_notation_style(NotationStyle::Engraved);
            RecordingSurface r;
            set_scale_page_scale(r);
            draw_scale_key_signature(r, code, bass, 30, 630, -1);
            const std::vector<std::string> signs = scale_key_signature(code);
            ASSERT_EQ(r.glyphs().size(), signs.size());
            for (std::size_t k = 0; k < signs.size(); ++k)
                EXPECT_EQ(r.glyphs()[k].y1, 630 + scale_step_height * (key_signature_step(signs[k], bass) - 6)) << k;
        }
    }
}

// Stage 0 shows the whole clef without a clip. Stages 1 to 8 reveal it from the bottom up through
// a clip rectangle.
TEST_F(EngravedNotesTest, ClefStagesShowAGrowingPartInBothStyles) {
    for (const bool bass : {false, true}) {
        SCOPED_TRACE(bass ? "bass" : "treble");
        set_notation_style(NotationStyle::Engraved);
        RecordingSurface whole;
        set_activity_scale(whole);
        draw_clef(staff_top, 14, 0, 0, whole, bass);
        ASSERT_EQ(whole.glyphs().size(), 1u);
        EXPECT_TRUE(whole.of_kind(Kind::Clip).empty());
        const DrawOp clef = whole.glyphs()[0];
        // The clef stands on the line it names: G second from the bottom, F second from the top.
        EXPECT_EQ(clef.y1, staff_top + (bass ? 1 : 3) * staff_line_spacing);
        // The ink box of the whole clef glyph, which sets the reference height for the stages.
        const GlyphInk ink = clef_ink(bass, clef.y1, clef.em);

        // Starting at the ink bottom forces stage 1 to reveal something above the bottom.
        double previous_top = ink.bottom;
        std::size_t previous_ops = 0;
        for (int stage = 1; stage <= 8; ++stage) {
            SCOPED_TRACE(stage);
            set_notation_style(NotationStyle::Engraved);
            RecordingSurface r;
            set_activity_scale(r);
            draw_clef(staff_top, 13, stage, 0, r, bass);
            // In the engraved style a partial clef is exactly a clip, the glyph, and the clip
            // removed.
            ASSERT_EQ(r.ops.size(), 3u);  // clip, the clef, clip off
            EXPECT_EQ(r.ops[0].kind, Kind::Clip);
            EXPECT_EQ(r.ops[1].kind, Kind::Glyph);
            EXPECT_EQ(r.ops[2].kind, Kind::ClipOff);
            EXPECT_EQ(r.ops[1].y1, clef.y1);
            EXPECT_EQ(r.ops[1].fore, palette_colour(13));
            // From the bottom up, one eighth of the clef more each time.
            EXPECT_GE(r.ops[0].y2, ink.bottom);
            // Worked case: stage 4 puts the clip top halfway between the ink bottom and top, so
            // the lower half shows.
            EXPECT_NEAR(r.ops[0].y1, ink.bottom - (ink.bottom - ink.top) * stage / 8.0, 1e-6);
            EXPECT_LT(r.ops[0].y1, previous_top);
            previous_top = r.ops[0].y1;

            set_notation_style(NotationStyle::Classic);
            RecordingSurface c;
            set_activity_scale(c);
            draw_clef(staff_top, 13, stage, 0, c, bass);
            // The classic clef's op count never shrinks as the stage grows.
            EXPECT_GE(c.ops.size(), previous_ops);
            previous_ops = c.ops.size();
        }
        // By stage 8 the clip top has reached the ink top.
        EXPECT_LE(previous_top, ink.top);  // stage 8 shows the whole clef
    }
}

// Without the music font the engraved style draws exactly the classic shapes.
TEST_F(EngravedNotesTest, WithoutTheMusicFontEveryRoutineDrawsClassic) {
    // Captureless lambdas convert to this plain function pointer, so each case can draw onto
    // either surface.
    struct Case {
        const char* what;
        void (*draw)(Surface&);
    };
    const Case cases[] = {
        {"staff and clef", [](Surface& s) { draw_staff(staff_top, 15, 0, s, 0); draw_clef(staff_top, 14, 3, 0, s, false); }},
        {"note with sign", [](Surface& s) { draw_whole_note(s, 2375, 3360, "C#", 1, 10, 15, true); }},
        {"signs", [](Surface& s) { draw_sharp(3000, 2310, s); draw_flat(3400, 2520, s); }},
        {"scale notes", [](Surface& s) {
             draw_scale_clef(s, true, 75, 630, 15);
             draw_scale_note_at(s, 1000, 900, ScaleNoteKind::quarter, 3, '*');
             draw_scale_note_at(s, 1500, 900, ScaleNoteKind::whole, 18, 'b');
             draw_finger_digit(s, 1000, 400, '4');
         }},
        {"chord staff", [](Surface& s) {
             draw_chord_staff(chord_staff_top, s, 15);
             draw_small_treble_clef(chord_staff_top, 14, 4, 0, s);
             draw_small_flat(100, 150, s, 12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_notation_style(NotationStyle::Classic);
        RecordingSurface classic;
        set_activity_scale(classic);
        c.draw(classic);

        set_notation_style(NotationStyle::Engraved);
        RecordingSurface bare;
        // Digits are turned off as well, so the finger digit also falls back to its classic shape.
        bare.music_symbols = false;
        bare.music_digits = false;
        set_activity_scale(bare);
        c.draw(bare);

        // The comparison is op by op: kind, both corners, width and colour must all match.
        ASSERT_EQ(bare.ops.size(), classic.ops.size());
        for (std::size_t i = 0; i < bare.ops.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bare.ops[i].kind, classic.ops[i].kind);
            EXPECT_EQ(bare.ops[i].x1, classic.ops[i].x1);
            EXPECT_EQ(bare.ops[i].y1, classic.ops[i].y1);
            EXPECT_EQ(bare.ops[i].x2, classic.ops[i].x2);
            EXPECT_EQ(bare.ops[i].y2, classic.ops[i].y2);
            EXPECT_EQ(bare.ops[i].width, classic.ops[i].width);
            EXPECT_EQ(bare.ops[i].fore, classic.ops[i].fore);
        }
    }
}

TEST_F(EngravedNotesTest, FingeringDigitsAreCentredInTheirBoxes) {
    set_notation_style(NotationStyle::Engraved);
    set_scale_page_scale(s);
    // Draws digits 1 to 5 at x 1200 to 2000. The blank digit that follows must draw nothing, which
    // leaves five glyphs.
    for (char d = '1'; d <= '5'; ++d) draw_finger_digit(s, 1000 + 200 * (d - '0'), 400, d);
    draw_finger_digit(s, 3000, 400, ' ');
    ASSERT_EQ(s.glyphs().size(), 5u);
    for (const DrawOp& g : s.glyphs()) {
        SCOPED_TRACE(g.text);
        EXPECT_EQ(g.face, MusicFace::Digits);
        // Each digit is centred vertically in its box, whatever its shape.
        EXPECT_EQ(g.y1, 445);  // the middle of the box 400..490
    }
    EXPECT_TRUE(s.lines().empty());
}

TEST_F(EngravedNotesTest, StrokesFollowTheStaffNotTheFont) {
    // Staff lines thinner than ledger lines, both in proportion to the staff.
    set_notation_style(NotationStyle::Engraved);
    // The large surface is three times the small one in each dimension, which scales the staff by
    // three.
    RecordingSurface small(640, 446), large(1920, 1338);
    for (RecordingSurface* r : {&small, &large}) {
        set_activity_scale(*r);
        draw_staff(staff_top, 15, 0, *r, 0);
        // At y 3780 the note needs two ledger lines; the upper one lies at 3570.
        draw_whole_note(*r, 2375, 3780, "", 1, 10, 15, false);  // two ledger lines below
    }
    auto width_at = [](const RecordingSurface& r, double y, double length) {
        for (const DrawOp& op : r.lines())
            if (op.y1 == y && op.y2 == y && op.x2 - op.x1 == length) return op.width;
        return -1;
    };
    for (const RecordingSurface* r : {&small, &large}) {
        // The staff line at staff_top + 840 (length 9585) is thinner than the ledger line at 3570
        // (length 960).
        EXPECT_LT(width_at(*r, staff_top + 840, 9585), width_at(*r, 3570, 960));
        // Drawing changes the pen width, but the routines must restore it to 1 before they return.
        EXPECT_EQ(r->draw_width(), 1);  // put back afterwards
    }
    // Stroke width scales with the staff, so the ledger on the large surface is exactly three
    // times as wide.
    EXPECT_EQ(width_at(large, 3570, 960), 3 * width_at(small, 3570, 960));
}

// Each style's stored name reads back as that style. The name "classic" reads as Classic, while an
// empty name or one with a trailing space gives nullopt.
TEST(NotationStyleNames, StoredNamesReadBack) {
    for (const NotationStyle st : {NotationStyle::Engraved, NotationStyle::Classic})
        EXPECT_EQ(notation_style_from_name(notation_style_name(st)), st);
    EXPECT_EQ(notation_style_from_name("classic"), NotationStyle::Classic);
    EXPECT_EQ(notation_style_from_name(""), std::nullopt);
    EXPECT_EQ(notation_style_from_name("Engraved "), std::nullopt);
}

}  // namespace
}  // namespace cn
