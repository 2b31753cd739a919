// SPDX-License-Identifier: GPL-3.0-or-later
#include "chords/chord_window.h"

#include <QAction>
#include <QEvent>
#include <algorithm>

#include "core/chord_staff.h"
#include "core/chords.h"
#include "core/colour_scheme.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "notation/window_tag.h"
#include "platform/canvas.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The chord windows were designed on a 1024 x 768 screen: 1016 pixels across
// their 642 units.
constexpr double design_pixels_per_unit = 1016.0 / 642.0;
// Dynamic property names: place stores each widget's design point size and boldness under them,
// and apply_fonts sizes only widgets that have them.
constexpr const char* font_points_property = "chordFontPoints";
constexpr const char* font_bold_property = "chordFontBold";

// Captions of Label2[0..3]; the lefts are a start that draw_chord_inversions replaces by centring
// each label over its column.
const char* const inversion_captions[4] = {"Root Position", "1st Inversion", "2nd Inversion", "3rd Inversion"};
constexpr double inversion_lefts[4] = {88, 216, 369, 537};
constexpr double inversion_label_width = 72;

}  // namespace

QColor ChordWindow::qcolour(int index) { return to_qcolor(palette_colour(index)); }

// The type may override the combo's index, so the text comes from effective_extension's result.
std::string ChordWindow::extension_text(int type, int extension) {
    return std::string(chord_extensions[effective_extension(type, extension)].text);
}

// One state per clef, index 0 treble and 1 bass, shared by every chord window of that clef and
// kept after they close.
ChordClefState& chord_clef_state(bool bass) {
    static ChordClefState states[2];
    return states[bass ? 1 : 0];
}

void fill_extension_list(QComboBox& list) {
    // Items are added in table order, so a combo index is also an index into chord_extensions.
    for (const ChordExtension& e : chord_extensions) list.addItem(QString::fromUtf8(e.item.data(), int(e.item.size())));
    list.setCurrentIndex(0);
}

// Takes colours from the clef's scheme and builds every shared control hidden; subclasses place
// and show them in first_activate.
ChordWindow::ChordWindow(const QString& tag, const QString& title_start) : DrillWindow(tag) {
    bass_ = is_bass_window(*this);
    colours_ = scheme_colours(app_settings().colours[bass_ ? colours_bass_chords : colours_treble_chords]);
    setWindowTitle(title_start + (bass_ ? QStringLiteral("Bass") : QStringLiteral("Treble")));

    QPalette p = palette();
    p.setColor(QPalette::Window, qcolour(colours_.background));
    p.setColor(QPalette::WindowText, qcolour(colours_.foreground));
    setPalette(p);
    setAutoFillBackground(true);
    Surface& s = surface();
    s.set_back_colour(palette_colour(colours_.background));
    s.set_fore_colour(palette_colour(colours_.foreground));

    QWidget* parent = canvas();
    for (int i = 0; i < 10; ++i) {
        const std::string_view caption = chord_type_captions[i];
        Option1[i] = new QRadioButton(QString::fromUtf8(caption.data(), int(caption.size())), parent);
        Option1[i]->setAutoFillBackground(true);
        set_back(Option1[i], colours_.foreground);
        set_text_colour(Option1[i], colours_.background);
        Option1[i]->hide();
        type_group_.addButton(Option1[i], i);
    }
    // idClicked comes only from user clicks, so select_type's setChecked does not call
    // type_clicked again.
    connect(&type_group_, &QButtonGroup::idClicked, this, [this](int i) { type_clicked(i); });

    // Label2 roles: 0..3 inversion captions, 4 the chord's name, 5 the ninth or eleventh message,
    // 6 the Interval caption over Combo1.
    for (int j = 0; j < 7; ++j) {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setAutoFillBackground(true);
        l->setAlignment(Qt::AlignCenter);
        set_back(l, colours_.background);
        set_text_colour(l, colours_.foreground);
        l->hide();
        Label2[j] = l;
    }
    for (int j = 0; j < 4; ++j) Label2[j]->setText(QString::fromLatin1(inversion_captions[j]));
    set_text_colour(Label2[4], colours_.note);
    Label2[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2[5]->setWordWrap(true);
    Label2[5]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label2[6]->setText(QStringLiteral("Interval"));
    set_back(Label2[6], colours_.note);
    set_text_colour(Label2[6], colours_.background);
    Label2[4]->clear();

    Picture2 = new QFrame(parent);
    Picture2->setAutoFillBackground(true);
    Picture2->setFrameShape(QFrame::Box);
    set_back(Picture2, colours_.background);
    set_text_colour(Picture2, colours_.note);
    Picture2->hide();
    for (int i = 0; i < 2; ++i) {
        Option2[i] = new QRadioButton(parent);
        Option2[i]->setAutoFillBackground(true);
        set_back(Option2[i], colours_.background);
        set_text_colour(Option2[i], colours_.note);
        Option2[i]->hide();
        naming_group_.addButton(Option2[i], i);
    }
    connect(&naming_group_, &QButtonGroup::idClicked, this, [this](int i) { naming_clicked(i); });

    Combo1 = new QComboBox(parent);
    QPalette cp = Combo1->palette();
    for (QPalette::ColorRole r : {QPalette::Base, QPalette::Button, QPalette::Window})
        cp.setColor(r, qcolour(colours_.foreground));
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        cp.setColor(r, qcolour(colours_.background));
    Combo1->setPalette(cp);
    fill_extension_list(*Combo1);
    Combo1->hide();
    // activated fires only on a user's choice, not on setCurrentIndex.
    connect(Combo1, &QComboBox::activated, this, [this] { extension_clicked(); });

    connect(canvas(), &Canvas::resized, this, [this] {
        // Before initialisation nothing is laid out; if the surface is on another scale, such as
        // the celebration's, the chord scale returns just while the controls are re-placed.
        if (!initialised_) return;
        // The celebration draws on a scale of its own; the controls keep theirs.
        const ScaleRect now = surface().scale();
        const ScaleRect chord{chord_scale_left, chord_scale_top, chord_scale_right, chord_scale_bottom};
        if (!(now == chord)) {
            set_chord_scale(surface());
            canvas()->replace_all();
            surface().set_scale(now.left, now.top, now.right, now.bottom);
        }
        apply_fonts();
    });
}

void ChordWindow::set_back(QWidget* w, int colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, qcolour(colour));
    p.setColor(QPalette::Button, qcolour(colour));
    w->setPalette(p);
}

void ChordWindow::highlight_label(QWidget* w, bool on) {
    // The background follows the highlight; the text colour changes too only on the paper scheme.
    set_back(w, on ? colours_.note : colours_.background);
    // On paper the note colour is the text's too: the highlighted caption is written in the paper's colour.
    if (colour_scheme() == ColourScheme::Paper) set_text_colour(w, on ? colours_.background : colours_.foreground);
}

void ChordWindow::set_text_colour(QWidget* w, int colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, qcolour(colour));
    p.setColor(QPalette::ButtonText, qcolour(colour));
    p.setColor(QPalette::Text, qcolour(colour));
    w->setPalette(p);
}

void ChordWindow::place(QWidget* w, double left, double top, double width, double height, double points, bool bold) {
    w->setProperty(font_points_property, points);
    w->setProperty(font_bold_property, bold);
    canvas()->place(w, left, top, width, height);
    // Each place call resizes the fonts of every placed widget, not only w.
    apply_fonts();
}

void ChordWindow::apply_fonts() {
    // Pixels per unit of the chord scale at the canvas's present size (the
    // scale keeps its proportions).
    const double ppu = std::min(canvas()->width() / 642.0, canvas()->height() / 479.0);
    // At the design size ppu is 1016/642, about 1.58, giving factor 1; at half that width it is
    // 0.5 and an 8 point font becomes 4. The factor stays in 0.4..3 and no font goes below 4
    // points.
    const double factor = std::clamp(ppu / design_pixels_per_unit, 0.4, 3.0);
    for (QWidget* w : canvas()->findChildren<QWidget*>()) {
        const QVariant points = w->property(font_points_property);
        if (!points.isValid()) continue;
        QFont f(QStringLiteral("Arial"));
        f.setBold(w->property(font_bold_property).toBool());
        // Strikeout is kept from the current font, since draw_chord_inversions strikes out
        // inversion captions and a fresh font would lose it.
        f.setStrikeOut(w->font().strikeOut());
        f.setPointSizeF(std::max(4.0, points.toDouble() * factor));
        w->setFont(f);
    }
}

void ChordWindow::place_option_controls() {
    for (int i = 0; i < 10; ++i) {
        // Ten types in five columns of two: even indices at 317, odd at 335, x = 8 + 86 * (i / 2),
        // so types 8 and 9 stand at 352.
        place(Option1[i], 8 + 86 * (i / 2), i % 2 ? 335 : 317, 82, 17, 8);
        Option1[i]->show();
    }
    place(Label2[6], 440, 317, 76, 16, 8);
    place(Combo1, 440, 334, 76, 20, 8, false);
    place(Picture2, 524, 296, 112, 58, 8);
    Picture2->show();
    // Lowered so the naming options placed inside it stay above the box.
    Picture2->lower();
    for (int j = 0; j < 4; ++j) place(Label2[j], inversion_lefts[j], 2, inversion_label_width, 16, 8);
    // The chord's name over the naming options, clear of the notes.
    place(Label2[4], 520, 262, 116, 28, 13);
    place(Label2[5], 160, 292, 355, 24, 8, false);
    // Label2[3] is shown only for four-note chords and Label2[5] only for the ninth or eleventh
    // message, both by draw_chord_inversions.
    for (int j = 0; j <= 6; ++j)
        if (j != 3 && j != 5) Label2[j]->show();
    Label2[6]->show();
    Combo1->show();
}

int ChordWindow::chosen_type() const {
    const int id = type_group_.checkedId();
    // No checked type (id -1) counts as type 0.
    return id < 0 ? 0 : id;
}

int ChordWindow::chosen_extension() const { return effective_extension(chosen_type(), Combo1->currentIndex()); }

void ChordWindow::select_type(int i) {
    // The old choice gets its plain background back before the new one is highlighted.
    set_back(Option1[previous_type_], colours_.foreground);
    set_back(Option1[i], colours_.note);
    Option1[i]->setChecked(true);
    Option1[previous_type_]->repaint();
    Option1[i]->repaint();
    previous_type_ = i;
    chord_clef_state(bass_).type = i;
    // The Interval list and its caption are enabled only for types that take an extension.
    const bool extension = takes_extension(i);
    Combo1->setEnabled(extension);
    Label2[6]->setEnabled(extension);
    set_back(Label2[6], extension ? colours_.note : colours_.foreground);
}

void ChordWindow::draw_staff_and_clef() {
    Surface& s = surface();
    draw_chord_staff(chord_staff_top, s, colours_.staff);
    if (bass_) draw_small_bass_clef(chord_staff_top, colours_.clef, 0, 0, s);
    else draw_small_treble_clef(chord_staff_top, colours_.clef, 0, 0, s);
}

int ChordWindow::draw_chord_inversions(int root_key, const std::string& chord_name, bool play, bool show_names) {
    Label2[4]->setText(QString::fromStdString(chord_display_name(chord_name, session().note_names)));

    const int type = chosen_type();
    const int extension = chosen_extension();
    const int notes = chord_note_count(type, extension);
    Label2[3]->setVisible(notes == 4);
    const int added = chord_extensions[extension].added_tone;
    const bool ninth_or_eleventh = added == 9 || added == 11;
    if (ninth_or_eleventh) {
        Label2[5]->setText(QString::fromStdString(
            ninth_chord_message(added_tone_name(root_key, chord_name, type, extension, bass_))));
        Label2[5]->show();
    } else {
        Label2[5]->hide();
    }
    for (int j = 1; j <= 3; ++j) {
        QFont f = Label2[j]->font();
        // Inversion captions 1..3 are struck out for ninth and eleventh chords.
        f.setStrikeOut(ninth_or_eleventh);
        Label2[j]->setFont(f);
    }

    show_names_ = show_names;
    layout_ = layout_chord_inversions(root_key, bass_, chord_name, type, extension, engraved(surface()));
    // Each inversion's label stands over its column's heads.
    for (const ChordColumnPlace& c : layout_.columns) {
        // Example: a column at x 100 with its bar at 232 centres its label at 100 + (232 - 100 -
        // 32) / 2 = 150, so left is 114; the clamp keeps it within 2..566.
        const double centre = c.x + (c.bar_x - c.x - 32) / 2;
        const double left = std::clamp(centre - inversion_label_width / 2, 2.0, 638 - inversion_label_width);
        canvas()->move_to(Label2[c.inversion], left, 2);
    }
    apply_fonts();
    redraw_chord();

    ChordClefState& state = chord_clef_state(bass_);
    // drawn is refilled before mark_root_position, which reads it through mark_inversion; filled
    // later, the marks would use the previous chord.
    state.drawn.clear();
    for (const ChordNotePlace& n : layout_.notes) state.drawn.push_back({n.key, n.name});
    if (play) mark_root_position(layout_.top_index);
    return layout_.top_index;
}

void ChordWindow::redraw_chord() {
    // Before any chord is laid out there is nothing to draw.
    if (layout_.notes.empty()) return;
    Surface& s = surface();
    s.set_font(chord_letter_font(s));
    draw_chord_layout(s, layout_, colours_, show_names_, session().note_names);
}

}  // namespace cn
