// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/surface.h"

#include <algorithm>
#include <cmath>

namespace cn {

void Surface::set_scale(double left, double top, double right, double bottom) {
    scale_ = {left, top, right, bottom};
    user_scale_ = true;
    // Setting a scale also moves the text position to its top left corner. reset_scale leaves the
    // position where it was.
    cur_x_ = left;
    cur_y_ = top;
}

void Surface::reset_scale() {
    scale_ = {0, 0, device_width_twips(), device_height_twips()};
    user_scale_ = false;
}

void Surface::clear() {
    do_clear();
    cur_x_ = scale_.left;
    cur_y_ = scale_.top;
}

void Surface::line(double x1, double y1, double x2, double y2) {
    do_line(x1, y1, x2, y2);
    cur_x_ = x2;
    cur_y_ = y2;
}

void Surface::box(double x1, double y1, double x2, double y2, bool filled) {
    do_box(x1, y1, x2, y2, filled);
    cur_x_ = x2;
    cur_y_ = y2;
}

void Surface::ellipse_radii(double radius, double aspect, double& rx, double& ry) const {
    // The radius is measured along the x axis; the aspect relates pixel radii.
    const double ux = units_per_pixel_x();
    const double uy = units_per_pixel_y();
    if (aspect <= 1.0) {
        rx = radius;
        const double rx_px = radius / ux;
        ry = rx_px * aspect * uy;
    } else {
        const double ry_px = radius / ux;
        ry = ry_px * uy;
        rx = ry_px / aspect * ux;
    }
    // For a scale whose right or bottom lies below its left or top, the units per pixel can be
    // negative. Taking the absolute value keeps the radii positive.
    rx = std::fabs(rx);
    ry = std::fabs(ry);
}

void Surface::circle(double x, double y, double radius, double aspect) {
    double rx = 0, ry = 0;
    ellipse_radii(radius, aspect, rx, ry);
    do_ellipse(x, y, rx, ry, radius, aspect);
    cur_x_ = x;
    cur_y_ = y;
}

void Surface::arc(double x, double y, double radius, double start, double end, double aspect) {
    double rx = 0, ry = 0;
    ellipse_radii(radius, aspect, rx, ry);
    do_arc(x, y, rx, ry, start, end, radius, aspect);
    cur_x_ = x;
    cur_y_ = y;
}

void Surface::print(const std::string& utf8, bool line_end) {
    // Empty text draws nothing, but a line end still moves the position down.
    if (!utf8.empty()) do_text(cur_x_, cur_y_, utf8);
    if (line_end) {
        cur_x_ = scale_.left;
        cur_y_ += text_height();
    } else {
        cur_x_ += text_width(utf8);
    }
}

void Surface::next_column() {
    const double column = column_width();
    if (column <= 0) return;
    const double offset = cur_x_ - scale_.left;
    // A position exactly on a column start moves a whole column. With a column of 1000, offset
    // 1500 moves to 2000 and offset 2000 moves to 3000. The 1e-9 keeps an offset computed as
    // 1999.9999 counting as 2000.
    const double k = std::floor(offset / column + 1e-9) + 1;
    cur_x_ = scale_.left + k * column;
}

void Surface::glyph(double x, double y, const MusicGlyph& g, double em) {
    if (em <= 0 || g.utf8 == nullptr || *g.utf8 == '\0') return;
    do_glyph(x, y, g, em);
}

void Surface::set_clip(double x1, double y1, double x2, double y2) {
    clip_ = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    clipped_ = true;
    do_clip();
}

void Surface::clear_clip() {
    // do_clip is called only when the clip actually goes away.
    if (!clipped_) return;
    clipped_ = false;
    do_clip();
}

int Surface::draw_width_for(double thickness) const {
    const double step = std::fabs(units_per_width_step());
    if (!(step > 0) || !std::isfinite(thickness)) return 1;
    // Example: a thickness of 45 units with a step of 15 gives width 3. The result is limited to
    // 1..1000, and a zero, negative or NaN step gives 1.
    const double w = std::round(std::fabs(thickness) / step);
    return w < 1 ? 1 : (w > 1000 ? 1000 : static_cast<int>(w));
}

}  // namespace cn
