// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing surface every window, printed sheet and test draws on.
//
// Coordinates are in the surface's user units (a user scale maps a rectangle of
// units onto the drawing area); line widths are in device pixels. A surface keeps
// the drawing state the routines rely on: fore, fill and back colour, fill style,
// draw width, font, and the current position used by text output.
#pragma once

#include <cstdint>
#include <string>

namespace cn {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class FillStyle { Solid, Transparent };

struct FontSpec {
    std::string family = "MS Sans Serif";
    double point_size = 8.25;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct ScaleRect {
    double left = 0, top = 0, right = 0, bottom = 0;  // right/bottom may be below left/top
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    friend bool operator==(const ScaleRect&, const ScaleRect&) = default;
};

// The faces of the music font: the notation symbols (clefs, note heads and
// signs) and the engraved digits used for fingering.
enum class MusicFace { Symbols, Digits };

// One glyph of the music font and where its origin (left end of the baseline)
// stands from the point it is drawn at, in ems of the glyph's size: a note head
// is drawn at its centre, a sign at the right end of its ink.
struct MusicGlyph {
    const char* utf8 = "";
    MusicFace face = MusicFace::Symbols;
    double dx_em = 0;
    double dy_em = 0;
};

// Characters per print column when text output moves on with a column step.
inline constexpr int print_column_width = 14;

class Surface {
public:
    virtual ~Surface() = default;

    // ---- scale ----
    // Maps the rectangle (left, top)-(right, bottom) onto the whole drawing area.
    void set_scale(double left, double top, double right, double bottom);
    // Back to the default scale (twips, origin at the top left).
    void reset_scale();
    const ScaleRect& scale() const { return scale_; }
    // True after set_scale, false with the default scale.
    bool has_user_scale() const { return user_scale_; }

    // ---- state ----
    void set_fore_colour(Rgb c) { fore_ = c; }
    Rgb fore_colour() const { return fore_; }
    void set_fill_colour(Rgb c) { fill_ = c; }
    Rgb fill_colour() const { return fill_; }
    void set_back_colour(Rgb c) { back_ = c; }
    Rgb back_colour() const { return back_; }
    void set_fill_style(FillStyle s) { fill_style_ = s; }
    FillStyle fill_style() const { return fill_style_; }
    void set_draw_width(int pixels) { draw_width_ = pixels < 1 ? 1 : pixels; }
    int draw_width() const { return draw_width_; }
    void set_font(const FontSpec& f) { font_ = f; }
    const FontSpec& font() const { return font_; }

    double current_x() const { return cur_x_; }
    double current_y() const { return cur_y_; }
    void set_current(double x, double y) { cur_x_ = x; cur_y_ = y; }

    // ---- drawing ----
    // Fills the whole surface with the back colour; the current position goes
    // back to the scale's top left corner.
    void clear();
    // A line in the fore colour and draw width; the current position moves to its end.
    void line(double x1, double y1, double x2, double y2);
    // A rectangle outline in the fore colour, or filled with the fore colour.
    void box(double x1, double y1, double x2, double y2, bool filled);
    // A circle or ellipse centred at (x, y). The radius is in horizontal units;
    // aspect is the ratio of the vertical to the horizontal radius measured in
    // pixels, so a head keeps its shape whatever the scale. For an aspect above 1
    // the radius is the vertical one. The outline is in the fore colour; the inside
    // is filled with the fill colour when the fill style is solid.
    void circle(double x, double y, double radius, double aspect = 1.0);
    // An arc of that ellipse from start to end (radians, counter-clockwise from 3 o'clock).
    void arc(double x, double y, double radius, double start, double end, double aspect = 1.0);
    // Text at the current position in the fore colour; the position moves to the
    // end of the text, or with line_end to the scale's left edge one line down.
    void print(const std::string& utf8, bool line_end = false);
    // Moves the current position to the next print column (14 average characters wide).
    void next_column();
    // A music glyph at (x, y) in the fore colour, em user units high (measured
    // vertically; the glyph keeps its own proportions whatever the scale). Does not
    // move the current position. Draws nothing on a surface without the music font.
    void glyph(double x, double y, const MusicGlyph& g, double em);
    // True when the surface can draw glyphs of that face.
    virtual bool has_music_face(MusicFace) const { return false; }

    // ---- clipping ----
    // From now on only the part inside the rectangle (user units) is drawn.
    void set_clip(double x1, double y1, double x2, double y2);
    // Draws everywhere again.
    void clear_clip();
    bool has_clip() const { return clipped_; }
    // The clip rectangle, normalised (left <= right, top <= bottom).
    const ScaleRect& clip() const { return clip_; }

    // ---- measures in user units ----
    virtual double text_width(const std::string& utf8) const = 0;
    virtual double text_height() const = 0;
    // Width of one print column: 14 average characters of the font.
    virtual double column_width() const { return text_width(std::string(print_column_width, 'n')); }
    // Units of the current scale per device pixel, horizontally and vertically.
    virtual double units_per_pixel_x() const = 0;
    virtual double units_per_pixel_y() const = 0;
    // The draw width that comes nearest to a stroke of the given thickness in
    // vertical user units (never below 1).
    int draw_width_for(double thickness) const;

protected:
    // Vertical user units per step of the draw width (a pixel on screen, a
    // printer dot on paper).
    virtual double units_per_width_step() const { return units_per_pixel_y(); }
    // Size of the drawing area in twips, for the default scale.
    virtual double device_width_twips() const = 0;
    virtual double device_height_twips() const = 0;

    virtual void do_clear() = 0;
    virtual void do_line(double x1, double y1, double x2, double y2) = 0;
    virtual void do_box(double x1, double y1, double x2, double y2, bool filled) = 0;
    // rx, ry: the radii in user units, already resolved from the radius and
    // aspect that were asked for (passed along for surfaces that record them).
    virtual void do_ellipse(double x, double y, double rx, double ry, double radius, double aspect) = 0;
    virtual void do_arc(double x, double y, double rx, double ry, double start, double end,
                        double radius, double aspect) = 0;
    virtual void do_text(double x, double y, const std::string& utf8) = 0;
    virtual void do_glyph(double x, double y, const MusicGlyph& g, double em) = 0;
    // The clip changed (see clip() and has_clip()).
    virtual void do_clip() {}

    // For derived classes whose scale changes with their size.
    void set_scale_rect(const ScaleRect& r) { scale_ = r; }

private:
    void ellipse_radii(double radius, double aspect, double& rx, double& ry) const;

    ScaleRect scale_{0, 0, 9600, 7200};
    Rgb fore_{0, 0, 0};
    Rgb fill_{0, 0, 0};
    Rgb back_{255, 255, 255};
    FillStyle fill_style_ = FillStyle::Transparent;
    int draw_width_ = 1;
    FontSpec font_;
    double cur_x_ = 0, cur_y_ = 0;
    bool user_scale_ = false;
    bool clipped_ = false;
    ScaleRect clip_;
};

}  // namespace cn
