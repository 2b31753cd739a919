// SPDX-License-Identifier: GPL-3.0-or-later
// The strip of piano keys under a lesson's staff: the key pictures, their
// note-name labels, the pressed and released look of a key and marked keys.
//
// The strip is laid out in points, as the key pictures are designed: white keys
// 22.5 x 75 pt at 22.5-pt steps, black keys 12 x 41.25 pt. On the window it is
// placed in the canvas's user units (one point is as many units as it covers on
// the 1024 x 768 design screen), so it grows and shrinks with the lesson scale
// like every other control.
//
// Three kinds of strip share this code:
//  - chromatic (build_keyboard): key(n) for each key_number n of the clef's range;
//  - scales display (build_scale_keyboard): the same, but the bass strip numbers
//    its keys one octave higher (index = key_number + 12);
//  - positional (build_position_keyboard): white keys 0..20 from the left, black
//    keys 21 upward from the left.
//
// The key pictures are drawings, drawn afresh at each key's size, so every key
// always has its designed size whatever stretch_pictures says.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

namespace cn {

namespace platform {
class Canvas;
}

class KeyboardStrip;

// One key picture or note-name label of the strip. A press, release and click
// on it are reported to the strip with the key's index.
class KeyPicture : public QLabel {
    Q_OBJECT
public:
    KeyPicture(KeyboardStrip* strip, int index, QWidget* parent);
    int index() const { return index_; }
    // The name of the picture shown ("cn_key_w.1"); empty for a label.
    const QString& picture_name() const { return picture_; }
    void set_picture(const QString& name);
    // Draws the picture again at the control's present size.
    void render_picture();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    KeyboardStrip* strip_;
    int index_;
    QString picture_;
    QSize rendered_;
    bool pressed_ = false;
};

enum class StripKind { none, chromatic, scales, positional };

// The panel Picture1 with its keys key(n), labels help(n), the partial end keys
// Image2 and Image3 and (scales display) mc_label.
class KeyboardStrip : public QWidget {
    Q_OBJECT
public:
    // Highest index any strip uses (treble key 67).
    static constexpr int max_index = 67;
    // Every strip shows 21 white keys from x 4 to 476.5 points and, at each end,
    // the next white key whole (Image2 and Image3), so no key is cut by the
    // strip's edge: not the end white keys, nor the bass strip's black keys that
    // lie half over them. The strip runs from first_point to last_point.
    static constexpr double first_point = -18.5, last_point = 499;
    static constexpr double strip_width_points = last_point - first_point;
    static constexpr double white_width = 22.5, white_height = 75;
    static constexpr double black_width = 12, black_height = 41.25;
    static constexpr double label_width = 18.6, label_height = 12.6;

    // The strip is a child of the window's canvas; it stays hidden until built.
    explicit KeyboardStrip(platform::Canvas* canvas);

    platform::Canvas* canvas() const { return canvas_; }
    StripKind kind() const { return kind_; }
    bool bass() const { return bass_; }

    // The key picture and label of an index; nullptr when the strip has none.
    KeyPicture* key(int n) const;
    KeyPicture* help(int n) const;
    // The indices the strip has, from the left: white keys, then black keys.
    const std::vector<int>& indices() const { return indices_; }
    // The key_number that sounds for an index (the same number on the chromatic
    // and treble scales strips; index - 12 on the bass scales strip; the pitch of
    // a strip position on the positional strip).
    int key_number_of(int n) const;
    bool index_is_white(int n) const;
    // The left edge of a key in points (the first of the 21 white keys at 4).
    double key_left(int n) const;
    // The same in canvas units from the strip's placed left edge.
    double key_left_units(int n) const;

    KeyPicture* Image2 = nullptr;    // partial white key at the left end
    KeyPicture* Image3 = nullptr;    // partial white key at the right end
    KeyPicture* mc_label = nullptr;  // middle-C caption of the scales display

    // Pictures in use (names as load_picture knows them).
    QString normal_white = QStringLiteral("cn_key_w.1");
    QString normal_black = QStringLiteral("cn_key_b.1");
    QString key_press = QStringLiteral("cn_keywp.1");
    QString color_white = QStringLiteral("keywhite.mag");
    QString color_black = QStringLiteral("keyblack.mag");

    // Text colour of marked keys' labels (the window's text colour).
    QColor text_colour = Qt::black;
    // Width of the red line along the top edge, in pixels of the design screen.
    int top_line_width = 2;
    // With the press look on (the default) a mouse press on a key or its label
    // runs press_key and the release release_key before they are reported.
    bool press_look = true;

    // When set (canvas units), the strip is drawn this wide instead of its
    // designed size, so a lesson's strip can span the room it has.
    double width_units = 0;
    // Canvas units per point of this strip.
    double units_per_point() const;
    // Pixels per point at the strip's present size.
    double pixels_per_point() const;
    // Points to the strip's own pixel coordinates (first_point is its left edge).
    QPointF to_pixels(double x, double y) const;

    // The pressed look's lines: drawn over every key and label, not kept. A line
    // belongs to a key and goes when that key is repainted (or the strip is laid
    // out again). The width is in pixels of the design screen.
    void draw_line(int owner, double x1, double y1, double x2, double y2, QColor colour, double width);
    void draw_box(int owner, double x1, double y1, double x2, double y2, QColor colour, double width);
    // Repaints a key: its picture again, without the lines drawn over it.
    void repaint_key(int n);
    // The lines drawn now (for tests): owner and colour of each.
    struct Stroke {
        int owner;
        QLineF line;  // in points
        QColor colour;
        double width;
    };
    const std::vector<Stroke>& strokes() const { return strokes_; }

    // Building blocks of the build_... routines. reset empties the strip and
    // places it on the canvas (units of the canvas's present scale); add_key puts
    // a key picture at (x, y) points, giving it the normal picture of its colour;
    // add_label puts a hidden label; finish stacks and lays everything out.
    void reset(StripKind kind, bool bass, double height_points, double left, double top);
    KeyPicture* add_key(int n, int key_number, double x, double y);
    // Image2 at first_point and Image3 at 476.5 points, with the normal white picture.
    void add_end_keys(double y);
    KeyPicture* add_label(int n, double x, double y, const QString& caption, bool transparent);
    void finish();

    // Fires the key events (the key pictures and labels call these).
    void key_mouse_press(int n);
    void key_mouse_release(int n, bool click);
    // A key or label hidden while the button is down on it hands the press to
    // the strip, which then takes the release.
    void hand_over_press(int n);

signals:
    // The key's index (key_number, scales index or strip position). A click
    // follows the release when the pointer is still over the key or label that
    // was pressed; a label's events are its key's.
    void key_pressed(int n);
    void key_released(int n);
    void key_clicked(int n);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    class Overlay;

    int handed_over_ = -1;  // the key whose press the strip holds

    void lay_out();

    platform::Canvas* canvas_;
    StripKind kind_ = StripKind::none;
    bool bass_ = false;
    double height_points_ = 79;
    std::array<KeyPicture*, max_index + 1> keys_{};
    std::array<KeyPicture*, max_index + 1> labels_{};
    std::array<int, max_index + 1> pitch_{};
    std::array<double, max_index + 1> left_{};
    std::vector<int> indices_;
    QWidget* overlay_ = nullptr;
    std::vector<Stroke> strokes_;
    // Where each control sits in points: x, y, width, height.
    std::vector<std::pair<QWidget*, QRectF>> places_;
};

// The window's user units per point on a canvas with its present scale.
double units_per_point(const platform::Canvas& canvas);

// The chromatic strip (keys 11..47 bass, 32..67 treble). strip_top is in the
// canvas's present user units; with wide_layout the strip stands at left 925.
// The middle-C label shows middle_c_caption and stays visible; all other labels
// are hidden.
void build_keyboard(KeyboardStrip& strip, bool bass, bool load_marked_pictures, bool label_black_keys,
                    double strip_top);
// The positional strip: white keys 0..20, black keys 21..36 (bass) or 21..35
// (treble). The white labels carry their letters (middle C: middle_c_caption),
// shown only for middle C.
void build_position_keyboard(KeyboardStrip& strip, bool bass, double strip_top, bool label_black_keys);
// The scales display's strip: bass indices 23..59 (key_number + 12), treble
// 32..67; every key label hidden and empty; mc_label over middle C.
void build_scale_keyboard(KeyboardStrip& strip, bool bass, double strip_top = 5620);

// The pressed look of a key, held for at least 0.3 s (a blocking pause).
void press_key(KeyboardStrip& strip, int key);
// The released look: a white key shows its normal picture again, a black key
// its own picture without the pressed lines.
void release_key(KeyboardStrip& strip, int key);
// The marked picture of the key's colour, with the caption on its label in the
// strip's text colour, shown.
void mark_key(KeyboardStrip& strip, int key, const QString& caption);
// The normal picture of the key's colour again; the label is left as it is.
void unmark_key(KeyboardStrip& strip, int key);

// Shows or hides the labels of all white keys (the middle-C label stays shown).
void show_white_labels(KeyboardStrip& strip, bool show);

// The key_number of a position of the positional strip.
int position_key_number(bool bass, int strip_position);

}  // namespace cn
