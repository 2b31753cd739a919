// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/music_font.h"

namespace cn::platform {

QColor to_qcolor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Any alpha in the QColor is dropped; each channel is narrowed to a byte, so this round-trips with
// to_qcolor.
Rgb from_qcolor(const QColor& c) {
    return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

// Registers fallbacks for face names the old layouts ask for; when the named face is missing, Qt
// tries the listed substitutes in order.
void install_font_substitutes() {
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // The narrower of the two faces keeps the old screen layouts' text widths.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

void paint_music_glyph(QPainter& p, double x, double y, const MusicGlyph& g, double em) {
    const QString family = music_font_family(g.face);
    // Nothing is drawn when the face has no installed family, or when em is zero, negative or NaN
    // (the negated comparison also catches NaN).
    if (family.isEmpty() || !(em > 0)) return;
    // The glyph is laid out at a fixed size and scaled, so it keeps its outline
    // (and stays a vector font on paper) at any size.
    constexpr int design = 256;
    QFont f(family);
    f.setPixelSize(design);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without this, a glyph missing from the music font could be taken from another font with a
    // different outline.
    f.setStyleStrategy(QFont::NoFontMerging);
    p.save();
    p.setFont(f);
    p.translate(x, y);
    // For example, em 32 gives a scale of 0.125, so the 256-pixel layout comes out 32 pixels high;
    // the glyph's em offsets are multiplied by the design size because they are applied before
    // that scale.
    p.scale(em / design, em / design);
    p.drawText(QPointF(g.dx_em * design, g.dy_em * design), QString::fromUtf8(g.utf8));
    p.restore();
}

QFont to_qfont(const FontSpec& f) {
    QFont font(QString::fromStdString(f.family));
    // A zero or negative size in the spec falls back to 8.25 points.
    font.setPointSizeF(f.point_size > 0 ? f.point_size : 8.25);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

// ---- ImageSurface ---------------------------------------------------------------

double proportions_margin(QSize logical) {
    // The margin is 1.2% of the shorter side, kept between 3 and 12 pixels: 500×400 gives 4.8,
    // while 2000×1500 would give 18 and is held to 12.
    return std::clamp(std::min(logical.width(), logical.height()) * 0.012, 3.0, 12.0);
}

ImageSurface::ImageSurface(QSize logical_size, qreal device_pixel_ratio) {
    resize(logical_size, device_pixel_ratio);
    reset_scale();
}

void ImageSurface::resize(QSize logical_size, qreal device_pixel_ratio) {
    // Sizes are kept at least 1×1, and a non-positive ratio is treated as 1, so the image is never
    // empty.
    logical_ = logical_size.expandedTo(QSize(1, 1));
    dpr_ = device_pixel_ratio > 0 ? device_pixel_ratio : 1.0;
    const QSize device = (QSizeF(logical_) * dpr_).toSize().expandedTo(QSize(1, 1));
    // The image is rebuilt only when its device size changes; old content is copied to the
    // top-left corner and the rest is filled with the back colour, so shrinking crops the drawing
    // rather than scaling it.
    if (image_.size() != device) {
        QImage grown(device, QImage::Format_ARGB32_Premultiplied);
        grown.fill(to_qcolor(back_colour()));
        if (!image_.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, image_);
        }
        image_ = grown;
        image_.setDevicePixelRatio(dpr_);
    }
    // Without a user scale the default is 15 units per logical pixel, so a window 400 pixels wide
    // spans 6000 units.
    if (!has_user_scale()) set_scale_rect({0, 0, logical_.width() * 15.0, logical_.height() * 15.0});
}

// Gives per-axis factors from scale units to logical pixels, plus offsets. By default each axis
// stretches on its own; with kept proportions a single factor is used and the drawing is centred.
// For example, 1000×500 pixels with a 9600×4800 scale gives margin 6, k = min(988/9600, 488/4800)
// ≈ 0.1017, ox = (1000 − 976)/2 = 12 and oy = 6.
void ImageSurface::mapping(double& sx, double& sy, double& ox, double& oy) const {
    const ScaleRect& s = scale();
    sx = logical_.width() / s.width();
    sy = logical_.height() / s.height();
    ox = oy = 0;
    if (keep_proportions_ && has_user_scale()) {
        // A margin all round, so what stands at the scale's edges (a staff's end
        // bar, a clef at x 0) keeps clear of the window's border.
        const double m = proportions_margin(logical_);
        const double k = std::min(std::fabs((logical_.width() - 2 * m) / s.width()),
                                  std::fabs((logical_.height() - 2 * m) / s.height()));
        // The sign is kept, so a scale with a negative height (y growing upward) stays flipped
        // under the shared factor.
        sx = sx < 0 ? -k : k;
        sy = sy < 0 ? -k : k;
        ox = (logical_.width() - std::fabs(s.width() * k)) / 2;
        oy = (logical_.height() - std::fabs(s.height() * k)) / 2;
    }
}

QPointF ImageSurface::map(double x, double y) const {
    double sx, sy, ox, oy;
    mapping(sx, sy, ox, oy);
    const ScaleRect& s = scale();
    return {ox + (x - s.left) * sx, oy + (y - s.top) * sy};
}

double ImageSurface::map_dx(double d) const {
    double sx, sy, ox, oy;
    mapping(sx, sy, ox, oy);
    // Lengths are made positive, so widths and radii work on flipped axes too.
    return std::fabs(d * sx);
}

double ImageSurface::map_dy(double d) const {
    double sx, sy, ox, oy;
    mapping(sx, sy, ox, oy);
    return std::fabs(d * sy);
}

double ImageSurface::units_per_pixel_x() const { return 1.0 / map_dx(1.0); }
double ImageSurface::units_per_pixel_y() const { return 1.0 / map_dy(1.0); }

QPointF ImageSurface::to_pixels(double x, double y) const { return map(x, y); }

QRect ImageSurface::to_pixels(double left, double top, double width, double height) const {
    const QPointF a = map(left, top);
    // The rectangle starts at the mapped top-left and uses absolute sizes, so on a flipped axis it
    // extends downward from the mapped corner.
    return QRectF(a, QSizeF(map_dx(width), map_dy(height))).toRect();
}

QPen ImageSurface::pen() const {
    QPen p(to_qcolor(fore_colour()));
    p.setWidthF(draw_width());
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void ImageSurface::notify() {
    // The callback is optional; Canvas sets it so that each drawing call schedules a repaint.
    if (changed) changed();
}

void ImageSurface::do_clear() {
    // Clearing fills the whole image and ignores any clip.
    image_.fill(to_qcolor(back_colour()));
    notify();
}

void ImageSurface::do_line(double x1, double y1, double x2, double y2) {
    QPainter p(&image_);
    apply_clip(p);
    // Only lines wider than one pixel are antialiased, so hairlines stay crisp.
    p.setRenderHint(QPainter::Antialiasing, draw_width() > 1);
    p.setPen(pen());
    p.drawLine(map(x1, y1), map(x2, y2));
    notify();
}

void ImageSurface::do_box(double x1, double y1, double x2, double y2, bool filled) {
    QPainter p(&image_);
    apply_clip(p);
    // Normalising lets the two corners come in any order, including from flipped axes.
    const QRectF r = QRectF(map(x1, y1), map(x2, y2)).normalized();
    if (filled) {
        p.fillRect(r, to_qcolor(fore_colour()));
    } else {
        p.setPen(pen());
        p.drawRect(r);
    }
    notify();
}

void ImageSurface::do_ellipse(double x, double y, double rx, double ry, double, double) {
    QPainter p(&image_);
    apply_clip(p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen());
    // Only the solid fill style gets a brush; every other style draws just the outline.
    p.setBrush(fill_style() == FillStyle::Solid ? QBrush(to_qcolor(fill_colour())) : Qt::NoBrush);
    p.drawEllipse(map(x, y), map_dx(rx), map_dy(ry));
    notify();
}

void ImageSurface::do_arc(double x, double y, double rx, double ry, double start, double end, double,
                          double) {
    QPainter p(&image_);
    apply_clip(p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen());
    const QPointF c = map(x, y);
    const double w = map_dx(rx), h = map_dy(ry);
    const QRectF r(c.x() - w, c.y() - h, 2 * w, 2 * h);
    double span = end - start;
    // A negative span wraps past zero: start 3π/2 and end π/2 give a span of π. Qt counts angles
    // in sixteenths of a degree, so π becomes 2880.
    if (span < 0) span += 2 * M_PI;
    p.drawArc(r, static_cast<int>(start * 180 / M_PI * 16), static_cast<int>(span * 180 / M_PI * 16));
    notify();
}

void ImageSurface::do_text(double x, double y, const std::string& utf8) {
    QPainter p(&image_);
    apply_clip(p);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = to_qfont(font());
    p.setFont(f);
    p.setPen(to_qcolor(fore_colour()));
    const QFontMetricsF m(f, &image_);
    const QPointF at = map(x, y);
    // The given y is the top of the text; adding the ascent moves it to the baseline QPainter
    // expects.
    p.drawText(QPointF(at.x(), at.y() + m.ascent()), QString::fromStdString(utf8));
    notify();
}

void ImageSurface::do_glyph(double x, double y, const MusicGlyph& g, double em) {
    QPainter p(&image_);
    apply_clip(p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(to_qcolor(fore_colour()));
    const QPointF at = map(x, y);
    // The em size in scale units is converted with the vertical factor.
    paint_music_glyph(p, at.x(), at.y(), g, map_dy(em));
    notify();
}

void ImageSurface::apply_clip(QPainter& p) const {
    if (!has_clip()) return;
    const ScaleRect& c = clip();
    // The clip, kept in scale units, is mapped and normalised like a box.
    p.setClipRect(QRectF(map(c.left, c.top), map(c.right, c.bottom)).normalized());
}

bool ImageSurface::has_music_face(MusicFace face) const { return !music_font_family(face).isEmpty(); }

double ImageSurface::text_width(const std::string& utf8) const {
    const QFontMetricsF m(to_qfont(font()));
    // The pixel advance is converted back to scale units so callers can lay out text in their own
    // coordinates.
    return m.horizontalAdvance(QString::fromStdString(utf8)) * units_per_pixel_x();
}

double ImageSurface::column_width() const {
    const QFontMetricsF m(to_qfont(font()));
    return print_column_width * m.averageCharWidth() * units_per_pixel_x();
}

double ImageSurface::text_height() const {
    const QFontMetricsF m(to_qfont(font()));
    return m.height() * units_per_pixel_y();
}

// ---- Canvas -----------------------------------------------------------------------

Canvas::Canvas(QWidget* parent) : QWidget(parent), surface_(QSize(100, 100)) {
    // paintEvent covers the whole widget with the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.changed = [this] { update(); };
}

namespace {
// Each placed child keeps its rectangle in scale units and its original point size as dynamic
// properties, so resizes can recompute both.
constexpr const char* place_property = "clavenotePlace";
constexpr const char* font_property = "clavenoteFontPoints";
// Pixels per unit of a lesson window on the design screen: 1016 pixels for 9600 units.
constexpr double design_pixels_per_unit = 1016.0 / 9600.0;
}  // namespace

double Canvas::font_factor() const {
    if (!surface_.has_user_scale()) return 1.0;
    // This is the on-screen pixels per unit relative to the design screen: 5 units per pixel gives
    // 0.2 / 0.1058 ≈ 1.89. The result is held to 0.6–2.5.
    const double f = 1.0 / surface_.units_per_pixel_x() / design_pixels_per_unit;
    return std::clamp(f, 0.6, 2.5);
}

void Canvas::place(QWidget* child, double left, double top, double width, double height) {
    child->setProperty(place_property, QRectF(left, top, width, height));
    // The font size is recorded only the first time, so placing a child again scales from its
    // original size instead of compounding.
    if (!child->property(font_property).isValid()) child->setProperty(font_property, child->font().pointSizeF());
    apply_place(child);
}

void Canvas::move_to(QWidget* child, double left, double top) {
    QRectF r = child->property(place_property).toRectF();
    r.moveTo(left, top);
    child->setProperty(place_property, r);
    apply_place(child);
}

QRectF Canvas::placement(const QWidget* child) const { return child->property(place_property).toRectF(); }

void Canvas::apply_place(QWidget* child) {
    const QRectF r = child->property(place_property).toRectF();
    child->setGeometry(surface_.to_pixels(r.left(), r.top(), r.width(), r.height()));
    const double points = child->property(font_property).toDouble();
    // A child with no recorded size keeps its font untouched.
    if (points > 0) {
        QFont f = child->font();
        f.setPointSizeF(points * font_factor());
        child->setFont(f);
    }
}

void Canvas::replace_all() {
    // Only direct children that were placed are moved; other children keep their own geometry.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->property(place_property).isValid()) apply_place(child);
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, surface_.image());
}

void Canvas::resizeEvent(QResizeEvent* e) {
    // The surface is resized first, so replace_all maps the children with the new scale.
    surface_.resize(e->size(), devicePixelRatioF());
    replace_all();
    QWidget::resizeEvent(e);
    emit resized();
}

}  // namespace cn::platform
