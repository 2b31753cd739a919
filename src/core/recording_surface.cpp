// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording_surface.h"

#include "core/text_codec.h"

namespace cn {

// width_px_ and height_px_ are set in the initialiser list, before the body runs reset_scale, so
// the device size read through device_width_twips and device_height_twips is already the given
// pixel size (15 twips each) when the scale is reset.
RecordingSurface::RecordingSurface(int width_px, int height_px)
    : width_px_(width_px), height_px_(height_px) {
    reset_scale();
}

// Copies every recorded operation of kind k, in the order it was drawn; the result is a snapshot,
// so later drawing does not change it.
std::vector<DrawOp> RecordingSurface::of_kind(DrawOp::Kind k) const {
    std::vector<DrawOp> out;
    for (const auto& op : ops)
        if (op.kind == k) out.push_back(op);
    return out;
}

double RecordingSurface::text_width(const std::string& utf8) const {
    // Counts UTF-8 characters, not bytes, each char_width_twips wide, then turns twips into user
    // units: units per pixel over 15 twips per pixel. Under a twips scale (15 units per pixel)
    // "abc" is 3 * 105 * 15 / 15 = 315.
    return static_cast<double>(utf8_length(utf8)) * char_width_twips * units_per_pixel_x() / 15.0;
}

double RecordingSurface::text_height() const {
    return line_height_twips * units_per_pixel_y() / 15.0;
}

double RecordingSurface::units_per_pixel_x() const {
    // User units per device pixel: the scale's width spread over the pixel width.
    return scale().width() / width_px_;
}

double RecordingSurface::units_per_pixel_y() const {
    return scale().height() / height_px_;
}

// Records the drawing state as it is at the moment of drawing, so each operation keeps its own
// colours and width; filled follows the fill style unless the caller sets it.
DrawOp RecordingSurface::make(DrawOp::Kind k) const {
    DrawOp op;
    op.kind = k;
    op.fore = fore_colour();
    op.fill = fill_colour();
    op.width = draw_width();
    op.filled = fill_style() == FillStyle::Solid;
    return op;
}

void RecordingSurface::do_clear() {
    ops.push_back(make(DrawOp::Kind::Clear));
}

void RecordingSurface::do_line(double x1, double y1, double x2, double y2) {
    auto op = make(DrawOp::Kind::Line);
    op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2;
    ops.push_back(op);
}

void RecordingSurface::do_box(double x1, double y1, double x2, double y2, bool filled) {
    auto op = make(DrawOp::Kind::Box);
    op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2;
    // A box's own filled argument replaces the one taken from the fill style.
    op.filled = filled;
    ops.push_back(op);
}

void RecordingSurface::do_ellipse(double x, double y, double rx, double ry, double radius,
                                  double aspect) {
    auto op = make(DrawOp::Kind::Ellipse);
    op.x1 = x; op.y1 = y; op.rx = rx; op.ry = ry; op.radius = radius; op.aspect = aspect;
    ops.push_back(op);
}

void RecordingSurface::do_arc(double x, double y, double rx, double ry, double start, double end,
                              double radius, double aspect) {
    auto op = make(DrawOp::Kind::Arc);
    op.x1 = x; op.y1 = y; op.rx = rx; op.ry = ry; op.start = start; op.end = end;
    op.radius = radius; op.aspect = aspect;
    ops.push_back(op);
}

void RecordingSurface::do_text(double x, double y, const std::string& utf8) {
    auto op = make(DrawOp::Kind::Text);
    op.x1 = x; op.y1 = y; op.text = utf8;
    ops.push_back(op);
}

void RecordingSurface::do_glyph(double x, double y, const MusicGlyph& g, double em) {
    // With the face switched off nothing is recorded at all, so a test sees only whatever the
    // drawing routine drew instead.
    if (!has_music_face(g.face)) return;
    auto op = make(DrawOp::Kind::Glyph);
    op.x1 = x; op.y1 = y; op.text = g.utf8; op.em = em; op.face = g.face;
    op.dx_em = g.dx_em; op.dy_em = g.dy_em;
    ops.push_back(op);
}

void RecordingSurface::do_clip() {
    // One operation records either the clip rectangle in user units or that clipping was turned
    // off.
    auto op = make(has_clip() ? DrawOp::Kind::Clip : DrawOp::Kind::ClipOff);
    if (has_clip()) {
        op.x1 = clip().left; op.y1 = clip().top; op.x2 = clip().right; op.y2 = clip().bottom;
    }
    ops.push_back(op);
}

}  // namespace cn
