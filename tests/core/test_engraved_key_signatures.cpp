// SPDX-License-Identifier: GPL-3.0-or-later
// Key signatures put their signs on the same lines in both notation styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/key_signatures.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "core/recording_surface.h"

namespace cn {
namespace {

// Each test here switches the global notation style, so the destructor puts it back to Classic;
// otherwise an Engraved style would leak into whichever test runs next.
class EngravedKeySignatureTest : public testing::Test {
protected:
    ~EngravedKeySignatureTest() override { set_notation_style(NotationStyle::Classic); }
};

// The y of each sign of a key signature: from the drawn strokes (a sharp's first
// stroke starts 350 above its y, a flat's 740) or from the glyphs.
std::vector<double> classic_sign_ys(const RecordingSurface& r) {
    // Reads the classic strokes in drawing order, one sign at a time, and returns one y per sign,
    // so it can be compared with the engraved glyph ys.
    std::vector<double> out;
    const std::vector<DrawOp> lines = r.lines();
    for (std::size_t i = 0; i < lines.size();) {
        // A sharp is recognised as four strokes whose first two are vertical and 150 apart; the
        // size check stops it reading past the end. Anything else is taken as a six-stroke flat.
        const bool sharp = lines.size() - i >= 4 && lines[i].x1 == lines[i].x2 && lines[i + 1].x1 == lines[i + 1].x2 &&
                           lines[i + 1].x1 - lines[i].x1 == 150;
        // Worked case: a sharp whose first stroke starts at y 1960 gives 1960 + 350 = 2310.
        out.push_back(lines[i].y1 + (sharp ? 350 : 740));
        i += sharp ? 4 : 6;
    }
    return out;
}

// Covers all thirty major and minor names in both clefs, comparing each engraved drawing with the
// classic one of the same key.
TEST_F(EngravedKeySignatureTest, EveryKeySignaturePutsItsSignsOnTheSameLines) {
    const char* keys[] = {"C",  "G",  "D",  "A",  "E",   "B",   "F#",  "C#",  "F",   "Bb",  "Eb",
                          "Ab", "Db", "Gb", "Cb", "Am",  "Em",  "Bm",  "F#m", "C#m", "G#m", "D#m",
                          "A#m", "Dm", "Gm", "Cm", "Fm", "Bbm", "Ebm", "Abm"};
    for (const bool bass : {false, true}) {
        for (const char* key : keys) {
            SCOPED_TRACE(testing::Message() << key << (bass ? " bass" : " treble"));
            const KeySignature sig = key_signature(key);

            set_notation_style(NotationStyle::Classic);
            RecordingSurface classic;
            set_activity_scale(classic);
            draw_key_signature(classic, key, bass, 3000, staff_top, 10);

            set_notation_style(NotationStyle::Engraved);
            RecordingSurface engraved;
            set_activity_scale(engraved);
            draw_key_signature(engraved, key, bass, 3000, staff_top, 10);

            const std::vector<DrawOp> signs = engraved.glyphs();
            // The engraved style draws exactly one glyph per sign and no strokes at all.
            ASSERT_EQ(static_cast<int>(signs.size()), sig.count);
            EXPECT_TRUE(engraved.lines().empty());
            std::vector<double> ys;
            for (const DrawOp& g : signs) {
                ys.push_back(g.y1);
                EXPECT_EQ(g.text, sig.kind == Accidental::sharp ? "\u266F" : "\u266D");
            }
            // The glyph's y must equal the anchor recovered from the classic strokes, sign by sign
            // and in the same order.
            EXPECT_EQ(ys, classic_sign_ys(classic));
            // In writing order, left to right.
            EXPECT_TRUE(std::is_sorted(signs.begin(), signs.end(),
                                       [](const DrawOp& a, const DrawOp& b) { return a.x1 < b.x1; }));
        }
    }
}

// With music_symbols off, the engraved style falls back to strokes. C# has seven sharps, so seven
// anchors must come back, matching the classic ones.
TEST_F(EngravedKeySignatureTest, WithoutTheMusicFontTheSignsAreDrawn) {
    set_notation_style(NotationStyle::Classic);
    RecordingSurface classic;
    set_activity_scale(classic);
    draw_key_signature(classic, "C#", false, 3000, staff_top, 10);
    set_notation_style(NotationStyle::Engraved);
    RecordingSurface bare;
    bare.music_symbols = false;
    set_activity_scale(bare);
    draw_key_signature(bare, "C#", false, 3000, staff_top, 10);
    EXPECT_TRUE(bare.glyphs().empty());
    EXPECT_EQ(classic_sign_ys(bare), classic_sign_ys(classic));
    EXPECT_EQ(classic_sign_ys(bare).size(), 7u);
}

}  // namespace
}  // namespace cn
