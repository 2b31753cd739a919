// SPDX-License-Identifier: GPL-3.0-or-later
// A window's drawing surface with persistent drawing: everything drawn goes into
// a backing image that each repaint shows, so drawings survive being covered.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>

#include "core/surface.h"

namespace cn::platform {

QColor to_qcolor(Rgb c);
Rgb from_qcolor(const QColor& c);
// The font to draw with for a font named by the program ("Arial", "MS Sans Serif").
QFont to_qfont(const FontSpec& f);
// Installs the substitutes for the font names the windows use.
void install_font_substitutes();
// Draws a music glyph whose origin is at (x, y) of the painter's coordinates,
// em of them high (the same on screen and on paper).
void paint_music_glyph(QPainter& p, double x, double y, const MusicGlyph& g, double em);

class Canvas;

// The least margin, in logical pixels, between a kept-proportions scale and the
// edges of a drawing area of this size.
double proportions_margin(QSize logical);

// The surface of a canvas widget (or of any paint device through ImageSurface).
class ImageSurface : public Surface {
public:
    // Draws into an image of the given size in device pixels.
    ImageSurface(QSize logical_size, qreal device_pixel_ratio = 1.0);

    const QImage& image() const { return image_; }
    QSize logical_size() const { return logical_; }
    // Grows or shrinks the drawing area; what is drawn stays where it is. The
    // default twips scale follows the new size; a user scale keeps its numbers.
    void resize(QSize logical_size, qreal device_pixel_ratio);

    double text_width(const std::string& utf8) const override;
    double text_height() const override;
    double column_width() const override;
    double units_per_pixel_x() const override;
    double units_per_pixel_y() const override;
    bool has_music_face(MusicFace face) const override;

    // With kept proportions a user scale fills the largest area of the scale's own
    // shape (one unit as wide as it is high) that leaves at least
    // proportions_margin all round, centred; the margins show the back colour.
    // Staves and buttons then look the same on any window shape, and nothing at
    // the scale's edges touches the window's border.
    void set_keep_proportions(bool keep) { keep_proportions_ = keep; }
    bool keeps_proportions() const { return keep_proportions_; }

    // User units to logical pixels, for placing controls.
    QPointF to_pixels(double x, double y) const;
    QRect to_pixels(double left, double top, double width, double height) const;

    // Called after every drawing operation (a canvas asks for a repaint).
    std::function<void()> changed;

protected:
    double device_width_twips() const override { return logical_.width() * 15.0; }
    double device_height_twips() const override { return logical_.height() * 15.0; }
    void do_clear() override;
    void do_line(double x1, double y1, double x2, double y2) override;
    void do_box(double x1, double y1, double x2, double y2, bool filled) override;
    void do_ellipse(double x, double y, double rx, double ry, double radius, double aspect) override;
    void do_arc(double x, double y, double rx, double ry, double start, double end, double radius,
                double aspect) override;
    void do_text(double x, double y, const std::string& utf8) override;
    void do_glyph(double x, double y, const MusicGlyph& g, double em) override;

private:
    // Limits the painter to the clip rectangle, when there is one.
    void apply_clip(QPainter& p) const;
    QPointF map(double x, double y) const;
    double map_dx(double d) const;
    double map_dy(double d) const;
    QPen pen() const;
    void notify();

    // Pixels per unit and the top left corner of the scale's area, in logical pixels.
    void mapping(double& sx, double& sy, double& ox, double& oy) const;

    QImage image_;
    QSize logical_;
    bool keep_proportions_ = false;
    qreal dpr_ = 1.0;
};

// A widget that shows an ImageSurface and keeps it as large as itself.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
    ImageSurface& surface() { return surface_; }
    // Places a child control at user units of the surface's current scale. The
    // place is kept: when the canvas changes size the control moves with the
    // scale and its font grows or shrinks with it.
    void place(QWidget* child, double left, double top, double width, double height);
    // Moves a placed control, keeping its size.
    void move_to(QWidget* child, double left, double top);
    // Where a control was placed, in user units (empty when it never was).
    QRectF placement(const QWidget* child) const;
    // Lays every placed control out again (after the scale changed).
    void replace_all();
    // How much larger one unit is than on the design screen (1024 x 768), for fonts.
    double font_factor() const;

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void apply_place(QWidget* child);

    ImageSurface surface_;
};

}  // namespace cn::platform
