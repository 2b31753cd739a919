// SPDX-License-Identifier: GPL-3.0-or-later
// A surface that records what is drawn on it, as primitives in user units, so
// drawing routines can be checked without pixels.
#pragma once

#include <string>
#include <vector>

#include "core/surface.h"

namespace cn {

struct DrawOp {
    enum class Kind { Clear, Line, Box, Ellipse, Arc, Text, Glyph, Clip, ClipOff } kind = Kind::Clear;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line/box/clip corners; ellipse/arc/text/glyph: centre or position in x1, y1
    double rx = 0, ry = 0;                  // ellipse and arc radii in user units
    double radius = 0, aspect = 1;          // ellipse and arc as asked for
    double start = 0, end = 0;              // arc angles
    bool filled = false;                    // box filled, or ellipse filled (solid fill style)
    Rgb fore, fill;
    int width = 1;
    std::string text;                       // text, or the glyph's characters
    double em = 0;                          // glyph size
    MusicFace face = MusicFace::Symbols;    // glyph face
    double dx_em = 0, dy_em = 0;            // glyph origin from its point
};

class RecordingSurface : public Surface {
public:
    // A drawing area of the given size in pixels, with the default twips scale
    // (15 twips per pixel) until a user scale is set.
    explicit RecordingSurface(int width_px = 640, int height_px = 446);

    std::vector<DrawOp> ops;

    // Recorded operations of one kind.
    std::vector<DrawOp> of_kind(DrawOp::Kind k) const;
    std::vector<DrawOp> lines() const { return of_kind(DrawOp::Kind::Line); }
    std::vector<DrawOp> ellipses() const { return of_kind(DrawOp::Kind::Ellipse); }
    std::vector<DrawOp> texts() const { return of_kind(DrawOp::Kind::Text); }
    std::vector<DrawOp> glyphs() const { return of_kind(DrawOp::Kind::Glyph); }

    // Whether the surface offers the music font (tests take it away to see the
    // drawings fall back to lines and ellipses).
    bool music_symbols = true;
    bool music_digits = true;
    bool has_music_face(MusicFace f) const override {
        return f == MusicFace::Symbols ? music_symbols : music_digits;
    }

    // Text measures: every character is char_width_twips wide, a line is line_height_twips high.
    double char_width_twips = 105;
    double line_height_twips = 240;

    double text_width(const std::string& utf8) const override;
    double text_height() const override;
    double units_per_pixel_x() const override;
    double units_per_pixel_y() const override;

protected:
    double device_width_twips() const override { return width_px_ * 15.0; }
    double device_height_twips() const override { return height_px_ * 15.0; }
    void do_clear() override;
    void do_line(double x1, double y1, double x2, double y2) override;
    void do_box(double x1, double y1, double x2, double y2, bool filled) override;
    void do_ellipse(double x, double y, double rx, double ry, double radius, double aspect) override;
    void do_arc(double x, double y, double rx, double ry, double start, double end,
                double radius, double aspect) override;
    void do_text(double x, double y, const std::string& utf8) override;
    void do_glyph(double x, double y, const MusicGlyph& g, double em) override;
    void do_clip() override;

private:
    DrawOp make(DrawOp::Kind k) const;
    int width_px_, height_px_;
};

}  // namespace cn
