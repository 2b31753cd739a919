// A surface that records what is drawn on it, as primitives in user units, so
// drawing routines can be checked without pixels.
#pragma once

#include <string>
#include <vector>

#include "core/surface.h"

namespace cn {

struct DrawOp {
    enum class Kind { Clear, Line, Box, Ellipse, Arc, Text } kind = Kind::Clear;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line/box ends; ellipse/arc/text: centre or position in x1, y1
    double rx = 0, ry = 0;                  // ellipse and arc radii in user units
    double radius = 0, aspect = 1;          // ellipse and arc as asked for
    double start = 0, end = 0;              // arc angles
    bool filled = false;                    // box filled, or ellipse filled (solid fill style)
    Rgb fore, fill;
    int width = 1;
    std::string text;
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

private:
    DrawOp make(DrawOp::Kind k) const;
    int width_px_, height_px_;
};

}  // namespace cn
