// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation/keyboard.h"

#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/spoken_names.h"
#include "core/notes.h"
#include "platform/canvas.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Points across the lesson scale's width on the 1024 x 768 design screen
// (1016 pixels, 4/3 pixels to the point).
constexpr double design_points_across = 1016.0 * 0.75;
// Pixels of the design screen per point, for pen widths given in pixels.
constexpr double design_pixels_per_point = 4.0 / 3.0;
// The strip's back colour and the red line along its top edge.
const QColor strip_olive(128, 128, 0);
const QColor top_line_red(255, 0, 0);
constexpr double label_font_points = 8.25;
constexpr double wide_layout_left = 925;

// Key pictures drawn at one size stay drawn while the size does not change.
QPixmap key_pixmap(const QString& name, QSize size) {
    // One cache for all strips, keyed by picture name, size and the screen's device pixel ratio,
    // and never emptied. A failed load gives a null pixmap, which is not stored, so the next call
    // tries to load it again.
    static QHash<QString, QPixmap> cache;
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QString id = QStringLiteral("%1|%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(dpr);
    auto it = cache.find(id);
    if (it != cache.end()) return it.value();
    QPixmap pm = load_picture(name, size);
    if (!pm.isNull()) cache.insert(id, pm);
    return pm;
}

QString white_caption(int key_number) {
    std::string name = white_key_letter(key_number);
    // The letter of the key is kept as it is under the letters note language; any other language
    // replaces it with the session's display name.
    if (app_settings().note_language != language_letters) to_display_name(name, session().note_names);
    return QString::fromStdString(name);
}

QString middle_c_text() {
    // The caption shown for middle C comes straight from the session's note names, not from
    // white_caption.
    return QString::fromStdString(session().note_names.middle_c_caption);
}

// A black key on either side of a white key.
bool black_to_right(int key_number) {
    return !is_white_key(key_number + 1);
}
bool black_to_left(int key_number) {
    return !is_white_key(key_number - 1);
}

}  // namespace

// ---- KeyPicture -----------------------------------------------------------------

KeyPicture::KeyPicture(KeyboardStrip* strip, int index, QWidget* parent)
    : QLabel(parent), strip_(strip), index_(index) {
    // The pixmap stretches to fill the label, so the picture shows at once after a resize, before
    // render_picture fetches a sharp copy at the new size.
    setScaledContents(true);
    setTextFormat(Qt::PlainText);
}

void KeyPicture::set_picture(const QString& name) {
    // Setting the same name again does nothing. A new name clears rendered_, so render_picture
    // loads it even at an unchanged size.
    if (name == picture_) return;
    picture_ = name;
    rendered_ = QSize();
    render_picture();
}

void KeyPicture::render_picture() {
    // Nothing is drawn before the label has a size, which lay_out gives it. At the size already
    // drawn, nothing is loaded again.
    if (picture_.isEmpty() || size().isEmpty() || rendered_ == size()) return;
    rendered_ = size();
    setPixmap(key_pixmap(picture_, size()));
}

void KeyPicture::mousePressEvent(QMouseEvent* e) {
    // Labels with index -1 (the partial end keys) and buttons other than the left one get Qt's
    // ordinary handling. pressed_ makes sure that only a release following this label's own press
    // reaches the strip.
    if (e->button() != Qt::LeftButton || index_ < 0) return QLabel::mousePressEvent(e);
    pressed_ = true;
    strip_->key_mouse_press(index_);
}

void KeyPicture::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return QLabel::mouseReleaseEvent(e);
    pressed_ = false;
    // The release always goes to the strip, but it counts as a click only when the pointer is
    // still inside the label.
    strip_->key_mouse_release(index_, rect().contains(e->position().toPoint()));
}

void KeyPicture::hideEvent(QHideEvent* e) {
    QLabel::hideEvent(e);
    // A press that takes the marks away hides the label under the pointer; a
    // hidden control gets no release, so the strip takes it.
    if (!pressed_) return;
    pressed_ = false;
    strip_->hand_over_press(index_);
}

// ---- the pressed-look overlay ------------------------------------------------------

class KeyboardStrip::Overlay : public QWidget {
public:
    explicit Overlay(KeyboardStrip* strip) : QWidget(strip), strip_(strip) {
        // Clicks pass through to the keys beneath. The overlay only draws the press lines stored
        // in the strip.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (strip_->strokes().empty()) return;
        QPainter p(this);
        const double ppp = strip_->pixels_per_point();
        for (const Stroke& s : strip_->strokes()) {
            QPen pen(s.colour);
            // Stroke widths are in design-screen pixels and are scaled like the strip, with a
            // minimum of one pixel. Example: at 2 pixels per point a width of 3 becomes 3 × 2 /
            // (4/3) = 4.5 pixels.
            pen.setWidthF(std::max(1.0, s.width * ppp / design_pixels_per_point));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(strip_->to_pixels(s.line.x1(), s.line.y1()), strip_->to_pixels(s.line.x2(), s.line.y2()));
        }
    }

private:
    KeyboardStrip* strip_;
};

// ---- KeyboardStrip ------------------------------------------------------------------

KeyboardStrip::KeyboardStrip(Canvas* canvas) : QWidget(canvas), canvas_(canvas) {
    // paintEvent fills the whole rectangle with olive, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

KeyPicture* KeyboardStrip::key(int n) const {
    // Indices outside 0..max_index give null. So does any index that the last reset left without a
    // key.
    return n >= 0 && n <= max_index ? keys_[n] : nullptr;
}

KeyPicture* KeyboardStrip::help(int n) const {
    return n >= 0 && n <= max_index ? labels_[n] : nullptr;
}

int KeyboardStrip::key_number_of(int n) const {
    // Gives -1 for an index with no key, so callers can tell it apart from a real key number.
    return key(n) ? pitch_[n] : -1;
}

bool KeyboardStrip::index_is_white(int n) const {
    return key(n) && is_white_key(pitch_[n]);
}

double KeyboardStrip::key_left(int n) const {
    return key(n) ? left_[n] : 0.0;
}

double KeyboardStrip::key_left_units(int n) const {
    // Converts the key's left edge from strip points, measured from first_point, into canvas
    // units.
    return (key_left(n) - first_point) * units_per_point();
}

double KeyboardStrip::units_per_point() const {
    // A width set on the strip wins; otherwise the scale comes from the canvas, 762 design points
    // across its surface width.
    return width_units > 0 ? width_units / strip_width_points : cn::units_per_point(*canvas_);
}

double KeyboardStrip::pixels_per_point() const {
    return width() / strip_width_points;
}

QPointF KeyboardStrip::to_pixels(double x, double y) const {
    const double s = pixels_per_point();
    // Only x is shifted by first_point, because the strip's vertical points start at its top edge.
    return {(x - first_point) * s, y * s};
}

void KeyboardStrip::reset(StripKind kind, bool bass, double height_points, double left, double top) {
    // Every key, label and end key is a child listed in places_, so deleting them here removes
    // them all. The overlay is not in places_ and is deleted on its own below.
    for (auto& [w, r] : places_) delete w;
    places_.clear();
    keys_.fill(nullptr);
    labels_.fill(nullptr);
    pitch_.fill(0);
    left_.fill(0);
    indices_.clear();
    strokes_.clear();
    // These pointed at widgets that were just deleted.
    Image2 = Image3 = mc_label = nullptr;
    delete overlay_;
    overlay_ = nullptr;

    kind_ = kind;
    bass_ = bass;
    height_points_ = height_points;
    const double upp = units_per_point();
    // The strip takes its place on the canvas in canvas units: strip_width_points wide and
    // height_points tall, each multiplied by the units per point.
    canvas_->place(this, left, top, strip_width_points * upp, height_points * upp);
}

KeyPicture* KeyboardStrip::add_key(int n, int key_number, double x, double y) {
    const bool white = is_white_key(key_number);
    auto* k = new KeyPicture(this, n, this);
    keys_[n] = k;
    pitch_[n] = key_number;
    left_[n] = x;
    // indices_ keeps the order in which keys were added. finish and show_white_labels go through
    // the keys in this order.
    indices_.push_back(n);
    // The rectangle stays in strip points. lay_out turns it into pixels each time the strip
    // changes size.
    places_.push_back({k, QRectF(x, y, white ? white_width : black_width, white ? white_height : black_height)});
    k->set_picture(white ? normal_white : normal_black);
    // A screen reader names the key the student is asked to find.
    k->setAccessibleName(QString::fromStdString(key_spoken_name(key_number)));
    k->setAccessibleDescription(white ? QStringLiteral("White piano key") : QStringLiteral("Black piano key"));
    return k;
}

void KeyboardStrip::add_end_keys(double y) {
    // No index: a click on a partial key is nobody's.
    auto* left = new KeyPicture(this, -1, this);
    auto* right = new KeyPicture(this, -1, this);
    left->set_picture(normal_white);
    right->set_picture(normal_white);
    places_.push_back({left, QRectF(first_point, y, white_width, white_height)});
    // The right partial key stands at 476.5 points. Both end keys get index -1 and are not in
    // keys_, so key() never returns them.
    places_.push_back({right, QRectF(476.5, y, white_width, white_height)});
    Image2 = left;
    Image3 = right;
}

KeyPicture* KeyboardStrip::add_label(int n, double x, double y, const QString& caption, bool transparent) {
    auto* l = new KeyPicture(this, n, this);
    // A label with a negative index (the middle C caption of the scales strip) is placed and laid
    // out but is not reachable through help().
    if (n >= 0) labels_[n] = l;
    l->setAlignment(Qt::AlignCenter);
    l->setText(caption);
    // A transparent label shows its text over the key picture. An opaque one (each black key's)
    // has a white background.
    l->setAutoFillBackground(!transparent);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    // Every label starts hidden. mark_key, show_white_labels or a builder shows it when needed.
    l->hide();
    places_.push_back({l, QRectF(x, y, label_width, label_height)});
    return l;
}

void KeyboardStrip::finish() {
    // The partial end keys at the bottom, then white keys, black keys, labels
    // and the lines of the pressed look on top.
    for (int n : indices_)
        if (is_white_key(pitch_[n])) keys_[n]->raise();
    for (int n : indices_)
        if (!is_white_key(pitch_[n])) keys_[n]->raise();
    for (KeyPicture* l : labels_)
        if (l) l->raise();
    if (mc_label) mc_label->raise();
    if (Image2) Image2->lower();
    if (Image3) Image3->lower();
    for (int n : indices_) keys_[n]->show();
    if (Image2) Image2->show();
    if (Image3) Image3->show();
    overlay_ = new Overlay(this);
    overlay_->raise();
    overlay_->show();
    // The pixel geometry is set here, so callers need not wait for a resize.
    lay_out();
}

void KeyboardStrip::lay_out() {
    const double s = pixels_per_point();
    // Edges are rounded one by one so neighbouring keys abut without gaps.
    for (auto& [w, r] : places_) {
        // Each edge is rounded on its own, so two neighbours share one rounded value. Example: a
        // shared edge at 10.4 pixels becomes 10 for the right edge of one key and the left edge of
        // the next, so no gap or overlap appears. Width and height are kept at least 1.
        const int l = int(std::lround((r.left() - first_point) * s)), t = int(std::lround(r.top() * s));
        const int rr = int(std::lround((r.right() - first_point) * s)), b = int(std::lround(r.bottom() * s));
        w->setGeometry(l, t, std::max(1, rr - l), std::max(1, b - t));
        if (auto* k = qobject_cast<KeyPicture*>(w)) {
            // A label has no picture name. Its bold font is 8.25 points scaled to pixels, at least
            // 6. Example: at 1.5 pixels per point it is lround(12.375) = 12 pixels.
            if (k->picture_name().isEmpty()) {
                QFont f(QStringLiteral("MS Sans Serif"));
                f.setStyleHint(QFont::SansSerif);
                f.setBold(true);
                f.setPixelSize(std::max(6, int(std::lround(label_font_points * s))));
                k->setFont(f);
            } else {
                k->render_picture();
            }
        }
    }
    if (overlay_) overlay_->setGeometry(rect());
    // Laying out paints everything again: the pressed look's lines are gone.
    strokes_.clear();
    update();
}

void KeyboardStrip::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    lay_out();
}

void KeyboardStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), strip_olive);
    QPen pen(top_line_red);
    const double w = std::max(1.0, top_line_width * pixels_per_point() / design_pixels_per_point);
    pen.setWidthF(w);
    p.setPen(pen);
    // The line is drawn at half its width from the top, so the whole pen stroke stays inside the
    // widget.
    p.drawLine(QPointF(0, w / 2), QPointF(width(), w / 2));
}

void KeyboardStrip::draw_line(int owner, double x1, double y1, double x2, double y2, QColor colour, double width) {
    // Each stroke is tagged with the index of its key, so repaint_key can later remove only the
    // lines of that key.
    strokes_.push_back({owner, QLineF(x1, y1, x2, y2), colour, width});
    if (overlay_) overlay_->update();
}

void KeyboardStrip::draw_box(int owner, double x1, double y1, double x2, double y2, QColor colour, double width) {
    draw_line(owner, x1, y1, x2, y1, colour, width);
    draw_line(owner, x2, y1, x2, y2, colour, width);
    draw_line(owner, x2, y2, x1, y2, colour, width);
    draw_line(owner, x1, y2, x1, y1, colour, width);
}

void KeyboardStrip::repaint_key(int n) {
    const auto before = strokes_.size();
    // Only that key's strokes are removed. The overlay repaints only when something was actually
    // removed.
    std::erase_if(strokes_, [n](const Stroke& s) { return s.owner == n; });
    if (KeyPicture* k = key(n)) k->update();
    if (overlay_ && strokes_.size() != before) overlay_->update();
}

void KeyboardStrip::key_mouse_press(int n) {
    // press_key blocks for 0.3 seconds, so key_pressed is emitted only after the pressed look has
    // been on screen that long.
    if (press_look) press_key(*this, n);
    emit key_pressed(n);
}

void KeyboardStrip::key_mouse_release(int n, bool click) {
    if (press_look) release_key(*this, n);
    emit key_released(n);
    if (click) emit key_clicked(n);
}

void KeyboardStrip::hand_over_press(int n) {
    // If the label was hidden because the whole strip went, no mouse grab is taken.
    if (!isVisible()) return;  // the whole strip went: nothing to release
    handed_over_ = n;
    // The grab routes the coming left-button release to the strip, because the hidden label can no
    // longer receive it.
    grabMouse();
}

void KeyboardStrip::mouseReleaseEvent(QMouseEvent* e) {
    if (handed_over_ < 0 || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    const int n = handed_over_;
    // The handover is cleared and the grab released before the release is passed on, so signal
    // handlers start from a free mouse.
    handed_over_ = -1;
    releaseMouse();
    // A click when released over the key (its hidden label lies on it) or a shown label of it.
    bool click = false;
    // A release counts as a click if it falls inside the key or its label, whichever of them is
    // visible at that moment.
    for (KeyPicture* k : {key(n), help(n)})
        if (k && k->isVisible() && k->rect().contains(k->mapFrom(this, e->position().toPoint()))) click = true;
    key_mouse_release(n, click);
}

// ---- building the strips ------------------------------------------------------------------

double units_per_point(const Canvas& canvas) {
    // The surface's scale width can be negative, so its absolute value is used before dividing by
    // the design width.
    return std::fabs(const_cast<Canvas&>(canvas).surface().scale().width()) / design_points_across;
}

namespace {

// The keys of a clef's range, lowest first, with the first black key's x.
struct Range {
    int first, last;
    double first_black_x;
};
Range clef_range(bool bass) {
    // Key number ranges are inclusive: 11..47 for bass and 32..67 for treble, each with the x of
    // its first black key.
    return bass ? Range{11, 47, -2.5} : Range{32, 67, 20};
}

}  // namespace

void build_keyboard(KeyboardStrip& strip, bool bass, bool load_marked_pictures, bool label_black_keys,
                    double strip_top) {
    strip.normal_white = QStringLiteral("cn_key_w.1");
    strip.normal_black = QStringLiteral("cn_key_b.1");
    const double left = session().wide_layout ? wide_layout_left : 0;
    // The chromatic strip is two points taller than a white key. The keys sit at y = 1 inside it.
    strip.reset(StripKind::chromatic, bass, KeyboardStrip::white_height + 2, left, strip_top);
    strip.add_end_keys(1);

    const Range r = clef_range(bass);
    int w = 0;
    double b = r.first_black_x;
    for (int k = r.first; k <= r.last; ++k) {
        if (is_white_key(k)) {
            // White keys are spaced one white width apart from x = 4. Example: the third white key
            // (w = 2) starts at 4 + 2 × white_width.
            const double x = 4 + KeyboardStrip::white_width * w;
            strip.add_label(k, x + 3, 56, white_caption(k), true);
            strip.add_key(k, k, x, 1);
            ++w;
        } else {
            strip.add_key(k, k, b, 1);
            // A black key's label has no text yet and sits near the top of the key, on an opaque
            // white background.
            strip.add_label(k, b, 5, QString(), false);
            b += KeyboardStrip::white_width;
            // After a black key whose number mod 12 is 1 or 6, the next black key moves two white
            // widths instead of one, which leaves the gap between groups.
            if (k % 12 == 1 || k % 12 == 6) b += KeyboardStrip::white_width;
        }
    }
    (void)label_black_keys;  // black labels are always there, hidden until shown
    // Only the middle C label shows from the start. The other labels wait to be shown.
    strip.help(middle_c_key)->setText(middle_c_text());
    strip.help(middle_c_key)->show();
    strip.finish();
    if (load_marked_pictures) {
        // Drawn now so the first mark shows at once.
        key_pixmap(strip.color_white, strip.key(middle_c_key)->size());
    }
}

void build_position_keyboard(KeyboardStrip& strip, bool bass, double strip_top, bool label_black_keys) {
    strip.normal_white = QStringLiteral("cn_key_w.0");
    strip.normal_black = QStringLiteral("cn_key_b.1");
    const double left = session().wide_layout ? 60 : 0;
    strip.reset(StripKind::positional, bass, 79, left, strip_top);
    strip.add_end_keys(1.25);

    // These are white positions, not key numbers: position 4 on the treble strip and 16 on the
    // bass strip hold middle C.
    const int middle_c_position = bass ? 16 : 4;
    // On this strip the index is the position: 0..20 for the 21 white keys. position_key_number
    // maps each one to its key number.
    for (int i = 0; i <= 20; ++i) {
        const double x = 4 + KeyboardStrip::white_width * i;
        const int k = position_key_number(bass, i);
        const bool mc = i == middle_c_position;
        // Label x: 2 points in when black keys are labelled; otherwise 3 points in, except 1 point
        // to the left for the middle C caption.
        const double label_x = label_black_keys ? x + 2 : (mc ? x - 1 : x + 3);
        strip.add_key(i, k, x, 1.25);
        auto* l = strip.add_label(i, label_x, 56, mc ? middle_c_text() : white_caption(k), true);
        if (mc) l->show();
    }
    const int last_black = bass ? 36 : 35;
    double b = bass ? -2.5 : 20;
    // Black keys take positions 21 up to 36 on the bass strip or 35 on the treble strip.
    for (int i = 21; i <= last_black; ++i) {
        strip.add_key(i, position_key_number(bass, i), b, 1.25);
        strip.add_label(i, b, 5, QString(), false);
        b += KeyboardStrip::white_width;
        const int k = position_key_number(bass, i);
        if (k % 12 == 1 || k % 12 == 6) b += KeyboardStrip::white_width;
    }
    strip.finish();
}

void build_scale_keyboard(KeyboardStrip& strip, bool bass, double strip_top) {
    strip.normal_white = QStringLiteral("cn_key_w.1");
    strip.normal_black = QStringLiteral("cn_key_b.1");
    const double left = session().wide_layout ? wide_layout_left : 0;
    strip.reset(StripKind::scales, bass, 79, left, strip_top);
    strip.add_end_keys(1.25);

    const Range r = clef_range(bass);
    // On the bass scale strip the index is the key number plus 12, while pitch_ still stores the
    // real key number.
    const int shift = bass ? 12 : 0;
    int w = 0;
    double b = r.first_black_x;
    double mc_x = 0;
    for (int k = r.first; k <= r.last; ++k) {
        const int n = k + shift;
        if (is_white_key(k)) {
            const double x = 4 + KeyboardStrip::white_width * w;
            strip.add_key(n, k, x, 1.25);
            strip.add_label(n, x + 1, 56, QString(), true);
            if (k == middle_c_key) mc_x = x;
            ++w;
        } else {
            strip.add_key(n, k, b, 1.25);
            strip.add_label(n, b, 5, QString(), false);
            b += KeyboardStrip::white_width;
            if (k % 12 == 1 || k % 12 == 6) b += KeyboardStrip::white_width;
        }
    }
    // Middle C's caption sits on its own label with index -1, not on middle C's key label. Because
    // of that, show_white_labels never hides it.
    strip.mc_label = strip.add_label(-1, mc_x + 1, 46, middle_c_text(), true);
    strip.mc_label->show();
    strip.finish();
}

// ---- pressing and marking -------------------------------------------------------------------

void press_key(KeyboardStrip& strip, int key) {
    KeyPicture* k = strip.key(key);
    if (!k) return;
    const double L = strip.key_left(key);
    const int pitch = strip.key_number_of(key);
    if (is_white_key(pitch)) {
        k->set_picture(strip.key_press);
        strip.repaint_key(key);
        // The dark edges drawn beside a pressed white key depend on whether it has a black
        // neighbour to its right, its left, or both.
        if (black_to_right(pitch)) strip.draw_line(key, L + 15.5, 1.5, L + 15.5, 42, Qt::black, 1);
        if (black_to_left(pitch)) strip.draw_line(key, L + 6, 2, L + 6, 40.5, Qt::black, 3);
    } else {
        strip.draw_line(key, L + 0.5, 2.5, L + 0.5, 41, Qt::white, 3);
        strip.draw_line(key, L + 12, 2.5, L + 12, 41, Qt::white, 3);
        strip.draw_box(key, L + 2.75, 32.5, L + 9.75, 40, Qt::black, 3);
        strip.draw_line(key, L + 3.5, 36, L + 9, 36, Qt::white, 1);
        strip.draw_line(key, L + 2.75, 40.5, L + 3.5, 36, Qt::white, 1);
        strip.draw_line(key, L + 9.75, 40.5, L + 9, 36, Qt::white, 1);
    }
    // The pause blocks the caller, so the pressed look stays on screen before anything else
    // happens.
    pause_seconds(0.3);
}

void release_key(KeyboardStrip& strip, int key) {
    KeyPicture* k = strip.key(key);
    if (!k) return;
    // A white key takes its normal picture back. A black key keeps its picture:
    // repainting it takes the pressed lines away, and the key looks as it did
    // before the press (lines drawn over it to redraw its bevel would not match
    // our key picture and would stay on it as a white outline).
    if (strip.index_is_white(key)) k->set_picture(strip.normal_white);
    strip.repaint_key(key);
}

void mark_key(KeyboardStrip& strip, int key, const QString& caption) {
    KeyPicture* k = strip.key(key);
    if (!k) return;
    // A marked key gets the colour picture for its kind. Its label shows the caption in
    // text_colour.
    k->set_picture(strip.index_is_white(key) ? strip.color_white : strip.color_black);
    if (KeyPicture* l = strip.help(key)) {
        l->setText(caption);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, strip.text_colour);
        l->setPalette(p);
        l->show();
    }
    // Removing the key's strokes takes away any pressed-look lines still drawn over the newly
    // marked picture.
    strip.repaint_key(key);
}

void unmark_key(KeyboardStrip& strip, int key) {
    KeyPicture* k = strip.key(key);
    if (!k) return;
    k->set_picture(strip.index_is_white(key) ? strip.normal_white : strip.normal_black);
    strip.repaint_key(key);
}

void show_white_labels(KeyboardStrip& strip, bool show) {
    for (int n : strip.indices()) {
        if (!strip.index_is_white(n)) continue;
        KeyPicture* l = strip.help(n);
        if (!l) continue;
        // On the chromatic and position strips, middle C's label stays visible even when the other
        // labels are hidden. The scales strip has its own middle C caption instead.
        const bool middle_c = strip.kind() != StripKind::scales && strip.key_number_of(n) == middle_c_key;
        l->setVisible(show || middle_c);
    }
}

int position_key_number(bool bass, int strip_position) {
    // The clef's keys in order: white positions count the white keys, black
    // positions (from 21) the black keys.
    const Range r = clef_range(bass);
    const bool white = strip_position <= 20;
    // Black positions are counted from 21, so position 21 is the first black key of the range.
    int count = white ? strip_position : strip_position - 21;
    for (int k = r.first; k <= r.last; ++k) {
        if (is_white_key(k) != white) continue;
        // count is tested and then decremented, so position p returns the (p+1)-th key of the
        // matching colour. Example: treble position 0 returns the first white key at or above 32.
        if (count-- == 0) return k;
    }
    // Gives -1 when the position goes past the clef's range.
    return -1;
}

}  // namespace cn
