// SPDX-License-Identifier: GPL-3.0-or-later
#include "chords/chord_windows.h"

#include <QAction>
#include <QEvent>
#include <algorithm>

#include "core/chord_staff.h"
#include "core/chords.h"
#include "core/midi_answers.h"
#include "core/notation.h"
#include "core/notes.h"
#include "notation/played_keys.h"
#include "notation/answer_recording.h"
#include "notation/window_tag.h"
#include "platform/answer_keys.h"
#include "platform/canvas.h"
#include "platform/midi_input.h"
#include "platform/window_helpers.h"
#include "shell/common_routines.h"
#include "shell/help_form.h"
#include "shell/prompt_window.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The chord windows were designed on a 1024 x 768 screen: 1016 pixels across
// their 642 units.
constexpr double design_pixels_per_unit = 1016.0 / 642.0;
// Each placed control carries its design point size and boldness as dynamic properties.
// apply_fonts scales only the widgets that have the points property, so controls put on the canvas
// some other way keep their own fonts.
constexpr const char* font_points_property = "chordFontPoints";
constexpr const char* font_bold_property = "chordFontBold";

// The strip's top edge in chord units. It is the same height as the reading window's letter
// buttons, and the two never share a window.
constexpr double strip_top = 365;
// The strip, its whole end keys included, spans the room between the Quit and
// Help buttons (2..43 and 597..638) with a few units to spare on each side.
constexpr double strip_left = 46;
// Worked out from the comment above: the strip runs from 46 to 46 + 548 = 594. That is 3 units
// clear of the Quit button's right edge at 43 and of the Help button's left edge at 597.
constexpr double strip_width = 548;

// Indexed by inversion number. Entries 0 to 3 become the texts of Label2[0..3] in the constructor.
const char* const inversion_captions[4] = {"Root Position", "1st Inversion", "2nd Inversion", "3rd Inversion"};
// These are only the starting lefts given by place_option_controls. draw_chord_inversions moves
// each label over its own column once a chord is laid out.
constexpr double inversion_lefts[4] = {88, 216, 369, 537};
// Also used to centre a label on its column and to clamp it within the canvas, at lefts 2 to 638 -
// 72 = 566.
constexpr double inversion_label_width = 72;

// Turns a palette index from the colour settings into the QColor that widget palettes need.
QColor qcolour(int index) { return to_qcolor(palette_colour(index)); }

// Paints a control's change at once (shown or hidden).
void paint_now(QWidget* w) {
    // A hidden widget paints nothing itself, so its parent repaints the rectangle the widget
    // covered to wipe it at once.
    if (w->isVisible()) w->repaint();
    else if (QWidget* p = w->parentWidget()) p->repaint(w->geometry());
}

// The raw list index is first passed through effective_extension for the type, so types that take
// no extension map to the table entry that effective_extension picks.
std::string extension_text(int type, int extension) {
    return std::string(chord_extensions[effective_extension(type, extension)].text);
}

// Gives a single letter in the note-naming style chosen for the session, for the letter buttons'
// captions.
std::string letter_display_name(char letter) {
    std::string name(1, letter);
    to_display_name(name, session().note_names);
    return name;
}

}  // namespace

// Two function-local statics, index 0 for treble and 1 for bass. They outlive any window, so a new
// window of the same clef starts with the type chosen last and sees any marks left behind.
ChordClefState& chord_clef_state(bool bass) {
    static ChordClefState states[2];
    return states[bass ? 1 : 0];
}

// Items are added in table order, so a list index is also an index into chord_extensions.
// setCurrentIndex(0) picks the table's first item.
void fill_extension_list(QComboBox& list) {
    for (const ChordExtension& e : chord_extensions) list.addItem(QString::fromUtf8(e.item.data(), int(e.item.size())));
    list.setCurrentIndex(0);
}

// One value shared by both clefs; -1 means no question has been asked yet, so the first letter can
// be any of the seven. pose_chord_question writes to it through this reference.
int& previous_chord_letter() {
    static int letter = -1;
    return letter;
}

// ---- shared ------------------------------------------------------------------------

ChordWindow::ChordWindow(const QString& tag, const QString& title_start) : DrillWindow(tag) {
    // The clef is decided once, here, and picks which chord colour set both the widgets and the
    // drawing surface use.
    bass_ = is_bass_window(*this);
    colours_ = app_settings().colours[bass_ ? colours_bass_chords : colours_treble_chords];
    setWindowTitle(title_start + (bass_ ? QStringLiteral("Bass") : QStringLiteral("Treble")));

    // The window's Qt palette colours the widgets, while the Surface colours below are what the
    // staff and chord drawing use. Both are set from the same clef colours so they match.
    QPalette p = palette();
    p.setColor(QPalette::Window, qcolour(colours_.background));
    p.setColor(QPalette::WindowText, qcolour(colours_.foreground));
    setPalette(p);
    setAutoFillBackground(true);
    Surface& s = surface();
    s.set_back_colour(palette_colour(colours_.background));
    s.set_fore_colour(palette_colour(colours_.foreground));

    QWidget* parent = canvas();
    // Type ids 0 to 9 in type_group_ are the indices of chord_type_captions, so checkedId() yields
    // the type directly. The options start with inverted colours: background-coloured text on the
    // foreground colour.
    for (int i = 0; i < 10; ++i) {
        const std::string_view caption = chord_type_captions[i];
        Option1[i] = new QRadioButton(QString::fromUtf8(caption.data(), int(caption.size())), parent);
        Option1[i]->setAutoFillBackground(true);
        set_back(Option1[i], colours_.foreground);
        set_text_colour(Option1[i], colours_.background);
        Option1[i]->hide();
        type_group_.addButton(Option1[i], i);
    }
    // Clicks go through the virtual type_clicked so the reading window can relabel its buttons and
    // pose a new question after the shared highlight.
    connect(&type_group_, &QButtonGroup::idClicked, this, [this](int i) { type_clicked(i); });

    // Label2 roles: 0 to 3 are the inversion captions, 4 the chord name in the note colour, 5 the
    // wrapped ninth or eleventh message, and 6 the "Interval" header above the extension list.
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

    // A boxed frame behind the two naming options. place_option_controls lowers it so the options
    // placed over it stay clickable.
    Picture2 = new QFrame(parent);
    Picture2->setAutoFillBackground(true);
    Picture2->setFrameShape(QFrame::Box);
    set_back(Picture2, colours_.background);
    set_text_colour(Picture2, colours_.note);
    Picture2->hide();
    // Naming ids 0 and 1 match Option2's indices. The subclasses give them their captions and
    // meaning.
    for (int i = 0; i < 2; ++i) {
        Option2[i] = new QRadioButton(parent);
        Option2[i]->setAutoFillBackground(true);
        set_back(Option2[i], colours_.background);
        set_text_colour(Option2[i], colours_.note);
        Option2[i]->hide();
        naming_group_.addButton(Option2[i], i);
    }
    connect(&naming_group_, &QButtonGroup::idClicked, this, [this](int i) { naming_clicked(i); });

    // The list gets the same inverted colours as the type options. Every role that the list body,
    // button and popup may use is set, because styles differ in which one they read.
    Combo1 = new QComboBox(parent);
    QPalette cp = Combo1->palette();
    for (QPalette::ColorRole r : {QPalette::Base, QPalette::Button, QPalette::Window})
        cp.setColor(r, qcolour(colours_.foreground));
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        cp.setColor(r, qcolour(colours_.background));
    Combo1->setPalette(cp);
    // activated fires only on a user's choice and not on setCurrentIndex. So filling the list and
    // choosing its first item here triggers no extension_clicked.
    fill_extension_list(*Combo1);
    Combo1->hide();
    connect(Combo1, &QComboBox::activated, this, [this] { extension_clicked(); });

    // Before first activation the controls have no positions to rescale. replace_all repositions
    // the controls in the current surface scale, so the chord scale is set for that step and then
    // restored. Without the restore, the celebration scale set when reading is finished would be
    // lost.
    connect(canvas(), &Canvas::resized, this, [this] {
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

// Sets both Window and Button roles because labels fill with the first and radio buttons may use
// the second.
void ChordWindow::set_back(QWidget* w, int colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, qcolour(colour));
    p.setColor(QPalette::Button, qcolour(colour));
    w->setPalette(p);
}

// Sets all three text roles so labels, buttons and combo text all take the colour.
void ChordWindow::set_text_colour(QWidget* w, int colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, qcolour(colour));
    p.setColor(QPalette::ButtonText, qcolour(colour));
    p.setColor(QPalette::Text, qcolour(colour));
    w->setPalette(p);
}

// The font is recomputed for every placed control, not just w, each time one is placed. That keeps
// all sizes consistent with the current canvas size.
void ChordWindow::place(QWidget* w, double left, double top, double width, double height, double points, bool bold) {
    w->setProperty(font_points_property, points);
    w->setProperty(font_bold_property, bold);
    canvas()->place(w, left, top, width, height);
    apply_fonts();
}

void ChordWindow::apply_fonts() {
    // Pixels per unit of the chord scale at the canvas's present size (the
    // scale keeps its proportions).
    const double ppu = std::min(canvas()->width() / 642.0, canvas()->height() / 479.0);
    const double factor = std::clamp(ppu / design_pixels_per_unit, 0.4, 3.0);
    for (QWidget* w : canvas()->findChildren<QWidget*>()) {
        const QVariant points = w->property(font_points_property);
        if (!points.isValid()) continue;
        // The font is rebuilt from scratch, so the strike-out that draw_chord_inversions puts on
        // the inversion captions must be copied across or a resize would drop it.
        QFont f(QStringLiteral("Arial"));
        f.setBold(w->property(font_bold_property).toBool());
        f.setStrikeOut(w->font().strikeOut());
        f.setPointSizeF(std::max(4.0, points.toDouble() * factor));
        w->setFont(f);
    }
}

void ChordWindow::place_option_controls() {
    for (int i = 0; i < 10; ++i) {
        // Types fill two rows column by column: even i on top at 317, odd i below at 335. For
        // example, i = 3 sits at left 8 + 86·1 = 94, top 335.
        place(Option1[i], 8 + 86 * (i / 2), i % 2 ? 335 : 317, 82, 17, 8);
        Option1[i]->show();
    }
    place(Label2[6], 440, 317, 76, 16, 8);
    place(Combo1, 440, 334, 76, 20, 8, false);
    place(Picture2, 524, 296, 112, 58, 8);
    Picture2->show();
    // Lowered so the naming options and "Sharps" label placed over it later are not hidden behind
    // the frame.
    Picture2->lower();
    for (int j = 0; j < 4; ++j) place(Label2[j], inversion_lefts[j], 2, inversion_label_width, 16, 8);
    // The chord's name over the naming options, clear of the notes.
    place(Label2[4], 520, 262, 116, 28, 13);
    place(Label2[5], 160, 292, 355, 24, 8, false);
    // Label2[3] and Label2[5] are left hidden here because draw_chord_inversions shows them only
    // for four-note chords and for ninth or eleventh chords.
    for (int j = 0; j <= 6; ++j)
        if (j != 3 && j != 5) Label2[j]->show();
    Label2[6]->show();
    Combo1->show();
}

// checkedId() is -1 while no type is checked; that case falls back to type 0.
int ChordWindow::chosen_type() const {
    const int id = type_group_.checkedId();
    return id < 0 ? 0 : id;
}

int ChordWindow::chosen_extension() const { return effective_extension(chosen_type(), Combo1->currentIndex()); }

// The old option's highlight is restored before the new one is set. If i equals previous_type_,
// the option simply ends up highlighted. The explicit repaints show the change at once even when a
// long drawing follows.
void ChordWindow::select_type(int i) {
    set_back(Option1[previous_type_], colours_.foreground);
    set_back(Option1[i], colours_.note);
    Option1[i]->setChecked(true);
    Option1[previous_type_]->repaint();
    Option1[i]->repaint();
    previous_type_ = i;
    // Stored in the clef's shared state so the next window of this clef starts with the same type.
    chord_clef_state(bass_).type = i;
    // The extension list and its header are enabled only for types for which takes_extension is
    // true. The header's colour shows the same state.
    const bool extension = takes_extension(i);
    Combo1->setEnabled(extension);
    Label2[6]->setEnabled(extension);
    set_back(Label2[6], extension ? colours_.note : colours_.foreground);
}

// Draws the staff and a small clef of the window's own clef at chord_staff_top. The reading page
// draws an indicator clef over it afterwards.
void ChordWindow::draw_staff_and_clef() {
    Surface& s = surface();
    draw_chord_staff(chord_staff_top, s, colours_.staff);
    if (bass_) draw_small_bass_clef(chord_staff_top, colours_.clef, 0, 0, s);
    else draw_small_treble_clef(chord_staff_top, colours_.clef, 0, 0, s);
}

// The type and extension are read from the controls, not from arguments, so callers must build
// chord_name from the same choices. Callers must clear the surface and draw the staff first.
int ChordWindow::draw_chord_inversions(int root_key, const std::string& chord_name, bool play, bool show_names) {
    Label2[4]->setText(QString::fromStdString(chord_display_name(chord_name, session().note_names)));

    const int type = chosen_type();
    const int extension = chosen_extension();
    const int notes = chord_note_count(type, extension);
    // Only a four-note chord has a third inversion, so its caption is shown just then.
    Label2[3]->setVisible(notes == 4);
    const int added = chord_extensions[extension].added_tone;
    const bool ninth_or_eleventh = added == 9 || added == 11;
    // For an added ninth or eleventh, the message explains the added tone and captions 1 to 3 are
    // struck out. Only the root position caption stays plain.
    if (ninth_or_eleventh) {
        Label2[5]->setText(QString::fromStdString(
            ninth_chord_message(added_tone_name(root_key, chord_name, type, extension, bass_))));
        Label2[5]->show();
    } else {
        Label2[5]->hide();
    }
    for (int j = 1; j <= 3; ++j) {
        QFont f = Label2[j]->font();
        f.setStrikeOut(ninth_or_eleventh);
        Label2[j]->setFont(f);
    }

    show_names_ = show_names;
    layout_ = layout_chord_inversions(root_key, bass_, chord_name, type, extension);
    // Each inversion's label stands over its column's heads.
    for (const ChordColumnPlace& c : layout_.columns) {
        // The centre lies halfway between the column's x and its bar minus 32 units. For example,
        // x = 100 and bar_x = 260 give 100 + (260 − 100 − 32)/2 = 164. The label's left is then
        // 164 − 36 = 128, clamped to 2..566.
        const double centre = c.x + (c.bar_x - c.x - 32) / 2;
        const double left = std::clamp(centre - inversion_label_width / 2, 2.0, 638 - inversion_label_width);
        canvas()->move_to(Label2[c.inversion], left, 2);
    }
    // Run again after moving the labels so their fonts follow the current size with the strike-out
    // just set.
    apply_fonts();
    redraw_chord();

    // drawn is rebuilt in layout order, with each inversion's notes in one block of top_index + 1.
    // mark_inversion and the reading window's played-key check both read it.
    ChordClefState& state = chord_clef_state(bass_);
    state.drawn.clear();
    for (const ChordNotePlace& n : layout_.notes) state.drawn.push_back({n.key, n.name});
    // The base mark_root_position does nothing; play only matters where a subclass overrides it.
    if (play) mark_root_position(layout_.top_index);
    return layout_.top_index;
}

void ChordWindow::redraw_chord() {
    // Nothing is drawn before the first chord has been laid out, so redraws of an empty window
    // show just the staff.
    if (layout_.notes.empty()) return;
    Surface& s = surface();
    s.set_font(chord_letter_font(s));
    draw_chord_layout(s, layout_, colours_, show_names_, session().note_names);
}

// ---- chord dictionary ------------------------------------------------------------

ChordDictionaryWindow::ChordDictionaryWindow(const QString& tag)
    : ChordWindow(tag, QStringLiteral("Chord Dictionary - ")) {
    strip_ = new KeyboardStrip(canvas());
    // The strip's own pressed look is turned off because key_pressed draws the sunken key itself.
    strip_->press_look = false;  // the dictionary draws its own
    strip_->text_colour = qcolour(colours_.foreground);
    // The strip's three key signals each go to this window's handler of the same name.
    connect(strip_, &KeyboardStrip::key_pressed, this, [this](int n) { key_pressed(n); });
    connect(strip_, &KeyboardStrip::key_released, this, [this](int n) { key_released(n); });
    connect(strip_, &KeyboardStrip::key_clicked, this, [this](int n) { key_clicked(n); });

    auto button = [this](const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), canvas());
        b->hide();
        return b;
    };
    // Disabled until key_clicked draws a chord, since next_inversion needs the top index that a
    // drawn chord sets.
    Command1 = button("&Next Inv.");
    quit = button("&Quit");
    hlp = button("&Help");
    Command1->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, [this] { next_inversion(); });
    connect(quit, &QPushButton::clicked, this, [this] { unload(); });
    connect(hlp, &QPushButton::clicked, this, [this] { show_help(); });

    Option2[0]->setText(QStringLiteral("Sharp"));
    Option2[1]->setText(QStringLiteral("Flat"));
    // Marks left by an earlier dictionary of this clef belonged to its own strip.
    chord_clef_state(bass_).marked.clear();
    chord_clef_state(bass_).saved_captions.clear();
    // The clef's type, chosen as by a click; sharp names.
    previous_type_ = chord_clef_state(bass_).type;
    select_type(chord_clef_state(bass_).type);
    Option2[0]->setChecked(true);
}

void ChordDictionaryWindow::first_activate() {
    // The chord scale must be set before any place call, because positions are given in chord
    // units.
    set_chord_scale(surface());
    place_option_controls();
    place(Option2[0], 532, 303, 96, 18, 8);
    place(Option2[1], 532, 327, 96, 18, 8);
    Option2[0]->show();
    Option2[1]->show();
    // In the top left corner: high notes of the root position and their signs
    // reach down to where the button would otherwise stand.
    place(Command1, 2, 2, 65, 26, 9);
    place(quit, 2, 436, 41, 35, 9);
    place(hlp, 597, 436, 41, 35, 9);

    // The width is set before build_position_keyboard so the keys are laid out across 548 units.
    strip_->width_units = strip_width;
    build_position_keyboard(*strip_, bass_, strip_top, true);
    canvas()->move_to(strip_, strip_left, strip_top);
    strip_->show();
    hlp->show();
    quit->show();
    Command1->show();

    Surface& s = surface();
    s.clear();
    draw_staff_and_clef();
    show_normal_pointer();
}

void ChordDictionaryWindow::redraw() {
    surface().clear();
    draw_staff_and_clef();
    redraw_chord();
}

// Drives the strip as a mouse press and a release at the position would, so a caller gets the same
// drawing as a real click.
void ChordDictionaryWindow::click_key(int position) {
    strip_->key_mouse_press(position);
    strip_->key_mouse_release(position, true);
}

// Clears the previous chord's marks, then draws a sunken look for the pressed key over its
// repainted picture. The 0.2-second pause keeps that look on screen before the release redraws it.
void ChordDictionaryWindow::key_pressed(int n) {
    unmark_chord();
    strip_->repaint_key(n);
    const double L = strip_->key_left(n);
    const QColor black = Qt::black, white = Qt::white;
    if (strip_->index_is_white(n)) {
        const char letter = white_key_letter(strip_->key_number_of(n))[0];
        // White keys are placed by index: n = 2 gives X = 22.5·2 + 5 = 50.
        const double X = 22.5 * n + 5;
        // For C and F, which have no black key to their left, the dark edge runs from near the top
        // at 3. Other white keys start it at 43, below the black key.
        strip_->draw_line(n, X, (letter == 'C' || letter == 'F') ? 3 : 43, X, 74, black, 4);
        strip_->draw_line(n, X + 3.5, 76.5, X + 18, 76.5, white, 4);
        strip_->draw_line(n, X + 1, 73.5, X + 1, 78, black, 1);
        strip_->draw_line(n, X + 20, 73.5, X + 20, 78, black, 1);
        // C, D, F, G and A have a black key to their right, and D, E, G, A and B one to their
        // left. Each gets an inner edge line on that side.
        if (std::string_view("CDFGA").find(letter) != std::string_view::npos)
            strip_->draw_line(n, X + 14.5, 1.5, X + 14.5, 43, black, 1);
        if (std::string_view("DEGAB").find(letter) != std::string_view::npos)
            strip_->draw_line(n, X + 5, 2, X + 5, 41.5, black, 3);
        strip_->draw_line(n, X + 2, 77, X + 20, 77, black, 1);
        // B and E have no black key to their right, so their right edge box runs from the top.
        strip_->draw_box(n, X + 20, (letter == 'B' || letter == 'E') ? 1.5 : 40.5, X + 20.5, 76, black, 1);
    } else {
        // Black keys are drawn from the strip's own left edge for the key, not from the white-key
        // formula.
        strip_->draw_line(n, L + 0.5, 2.75, L + 0.5, 41, white, 3);
        strip_->draw_line(n, L + 12, 2.75, L + 12, 41, white, 3);
        strip_->draw_box(n, L + 2.75, 32.5, L + 9.75, 40, black, 3);
        strip_->draw_line(n, L + 3.5, 36, L + 9, 36, white, 1);
        strip_->draw_line(n, L + 2.75, 40.5, L + 3.5, 36, white, 1);
        strip_->draw_line(n, L + 9.75, 40.5, L + 9, 36, white, 1);
    }
    pause_seconds(0.2);
}

void ChordDictionaryWindow::key_released(int n) {
    // A white key gets a line along its bottom edge before every key is repainted. The repaint
    // removes the pressed drawing from key_pressed.
    if (strip_->index_is_white(n)) {
        const double left = strip_->key_left(n);
        strip_->draw_line(n, left + 1, 77, left + 21, 77, QColor(128, 128, 0), 4);
    }
    for (int k : strip_->indices()) strip_->repaint_key(k);
}

// Clears the page and repaints before the chord is worked out, so the busy pointer shows over a
// clean staff.
void ChordDictionaryWindow::key_clicked(int n) {
    show_busy_pointer();
    Surface& s = surface();
    s.clear();
    show_white_labels(*strip_, true);
    draw_staff_and_clef();
    canvas()->repaint();

    // The root comes from the clicked strip position, with sharp names when Option2[0] is checked
    // and flat names otherwise.
    const ChordRoot root = chord_dictionary_root(bass_, n, Option2[0]->isChecked());
    const int type = chosen_type();
    const std::string name = root.name + chord_suffix(type, extension_text(type, Combo1->currentIndex()));
    const int top = draw_chord_inversions(root.key, name, true, true);

    // The old inversion caption's highlight is removed before inversion_ is reset to 0; in the
    // other order the previous caption would stay highlighted.
    set_back(Label2[inversion_], colours_.background);
    top_index_ = top;
    inversion_ = 0;
    set_back(Label2[0], colours_.note);
    show_white_labels(*strip_, true);
    show_normal_pointer();
    Command1->setEnabled(true);
}

void ChordDictionaryWindow::next_inversion() {
    set_back(Label2[inversion_], colours_.background);
    // Cycles through the drawn inversions: with top_index_ 2 the order is 0, 1, 2, 0.
    inversion_ = inversion_ >= top_index_ ? 0 : inversion_ + 1;
    unmark_chord();
    set_back(Label2[inversion_], colours_.note);
    mark_inversion(top_index_, inversion_);
    show_white_labels(*strip_, true);
}

// Inversion blocks are top + 1 notes long in drawn. For top 3 and inversion 2, first = 8 and notes
// 8 to 11 are marked. If drawn holds fewer than 12 notes, nothing is marked or played.
void ChordDictionaryWindow::mark_inversion(int top, int inversion) {
    ChordClefState& state = chord_clef_state(bass_);
    const std::size_t first = std::size_t(inversion) * (top + 1);
    if (first + top >= state.drawn.size()) return;
    // The bass staff shows the roots A and B (and Ab) an octave above their
    // keys, and so do the marks and the sound.
    const bool octave_step = bass_ && state.drawn[top].key < 15;
    state.marked.clear();
    state.saved_captions.clear();
    // Zero-filled so a three-note chord passes 0 as its fourth key.
    std::array<int, 4> keys{0, 0, 0, 0};
    for (int j = 0; j <= top; ++j) {
        const ChordClefState::Note& note = state.drawn[first + j];
        keys[j] = note.key + (octave_step ? 12 : 0);
        const int position = chord_strip_position(note.key, bass_, octave_step);
        // Keys that lie off the strip are neither marked nor recorded, so marked and
        // saved_captions stay the same length and in step.
        if (!strip_->key(position)) continue;
        KeyPicture* label = strip_->help(position);
        // A position without a label saves an empty caption so the two lists still line up.
        state.saved_captions.push_back(label ? label->text() : QString());
        state.marked.push_back(position);
        const std::string caption = display_name_of(note.name, session().note_names);
        mark_key(*strip_, position, QString::fromStdString(caption));
    }
    if (app_settings().optional_sound) {
        // The chord is written into the template file and then played from it, so the set call
        // must come first.
        set_chord_notes(keys[0], keys[1], keys[2], top == 3 ? keys[3] : 0, top);
        play_midi(QStringLiteral("midi_tmp\\crd_tmpl.mid"));
    }
}

// marked and saved_captions are read in step. The i bound guards a shorter caption list. Only
// white keys get their caption and black letter colour back.
void ChordDictionaryWindow::unmark_chord() {
    ChordClefState& state = chord_clef_state(bass_);
    for (std::size_t i = 0; i < state.marked.size(); ++i) {
        const int position = state.marked[i];
        KeyPicture* label = strip_->help(position);
        if (label) label->hide();
        unmark_key(*strip_, position);
        if (label && strip_->index_is_white(position) && i < state.saved_captions.size()) {
            label->setText(state.saved_captions[i]);
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, Qt::black);  // a white key's own letter
            label->setPalette(p);
        }
    }
    // Cleared so a second call, such as from key_pressed after next_inversion, finds nothing left
    // to undo.
    state.marked.clear();
    state.saved_captions.clear();
}

void ChordDictionaryWindow::show_help() {
    // Marks are removed first so help text is not laid over marked captions.
    unmark_chord();
    show_white_labels(*strip_, true);
    show_note_help_at(bass_, 700);
}

// ---- chord reading ------------------------------------------------------------------

namespace {
// Button ids 0 to 6 are the letters A to G; these name the three control buttons after them.
enum ReadButton { quit_button = 7, skip_button = 8, help_button = 9 };
}

ChordReadWindow::ChordReadWindow(const QString& tag) : ChordWindow(tag, QStringLiteral("Chord Read - ")) {
    make_buttons(10);
    const char* captions[] = {"&A", "&B", "&C", "&D", "&E", "&F", "&G", "&Quit", "&Skip", "&Help"};
    for (int i = 0; i < 10; ++i) {
        but[i]->setText(QString::fromLatin1(captions[i]));
        // i is captured by value so each button reports its own id to on_button.
        connect(but[i], &QPushButton::clicked, this, [this, i] { on_button(i); });
    }
    load_progress_pictures(bass_, *this, colours_.background);

    // A chord played on the keyboard (its keys held together within half a
    // second) answers as the button of its root would.
    auto gatherer = std::make_shared<ChordGatherer>();
    // The target chord is every key drawn, over all inversions. The gatherer returns a non-empty
    // held list once a played chord is complete.
    platform::take_played_keys(
        this,
        [this, gatherer](int key) {
            const ChordClefState& state = chord_clef_state(bass_);
            std::vector<int> chord;
            for (const ChordClefState::Note& n : state.drawn) chord.push_back(n.key);
            // Keys played before a question has been posed are ignored.
            if (chord.empty() || state.chord_name.empty()) return;
            const std::vector<int> held =
                gatherer->key_down(key, platform::played_key_time_ms(), chord_pitch_count(chord));
            if (held.empty()) return;
            const bool right = held_keys_answer_chord(held, chord, played_octave_must_match());
            // Clicks the first visible letter button whose match with the chord name equals right.
            // A correct chord clicks the right letter. A wrong one clicks the first visible wrong
            // letter, so it scores as a wrong answer.
            for (int i = 0; i <= 6; ++i) {
                if ((answer_values_[i] == state.chord_name) == right && but[i]->isVisible()) {
                    but[i]->click();
                    return;
                }
            }
        },
        [gatherer](int key) { gatherer->key_up(key); });

    Option2[0]->setText(QStringLiteral("Natural"));
    // "Flats/" and the separate "Sharps" label together read as one option's caption. The event
    // filter makes a click on the label act on Option2[1].
    Option2[1]->setText(QStringLiteral("Flats/"));
    Option2[0]->setChecked(true);
    Label1 = new QLabel(QStringLiteral("Sharps"), canvas());
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAutoFillBackground(true);
    set_back(Label1, colours_.background);
    set_text_colour(Label1, colours_.note);
    Label1->hide();
    Label1->installEventFilter(this);

    // Major, chosen at start.
    chord_clef_state(bass_).type = 0;
    previous_type_ = 0;
    select_type(0);
    // The chord's name would give the answer away.
    Label2[4]->setVisible(false);
    // The keys A to G (and Alt with them) name the root while the window is in front.
    new AnswerKeys(*this, [this](int letter, bool) -> QWidget* { return but[letter]; });
}

bool ChordReadWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Label1 && e->type() == QEvent::MouseButtonRelease) {
        // "Sharps" belongs to "Flats/".
        if (!Option2[1]->isChecked()) {
            Option2[1]->setChecked(true);
            naming_clicked(1);
        }
        Option2[1]->setFocus();
        // Returning true consumes the release so the label does nothing else with it.
        return true;
    }
    return ChordWindow::eventFilter(watched, e);
}

void ChordReadWindow::first_activate() {
    set_chord_scale(surface());
    for (int i = 0; i < 7; ++i) {
        // The answer value is the caption without its leading '&': "&A" gives "A". The button then
        // shows the letter in the session's naming style.
        answer_values_[i] = but[i]->text().mid(1).toStdString();
        but[i]->setText(answer_caption(i, letter_display_name(char('A' + i))));
        // Buttons sit 89 units apart: i = 0 at left 19, i = 1 at 108, i = 6 at 553, each 75 wide.
        place(but[i], (i + 1) * 19 + 70 * i, 365, 75, 35, 12);
    }
    // Quit, Skip and Help go at lefts 92, 274 and 456 on a lower row.
    for (int i = 7; i <= 9; ++i) place(but[i], 92 + 182 * (i - 7), 415, 90, 26, 10);
    canvas()->place(face_left, 300, 67, 32, 32);
    canvas()->place(face_right, 300, 67, 32, 32);
    // Every progress picture starts at the same spot; advance_chord_progress moves each into place
    // as it is earned.
    for (QLabel* image : Image1) canvas()->place(image, 0, 446, 55, 29);

    place_option_controls();
    // place_option_controls shows Label2[4], so it is hidden again here; the name would reveal the
    // answer.
    Label2[4]->hide();
    place(Option2[0], 532, 303, 96, 18, 8);
    // Kept narrow, 532 + 37 = 569, so the "Sharps" label fits right after it at 569.
    place(Option2[1], 532, 327, 37, 18, 8);
    place(Label1, 569, 327, 50, 18, 8);
    for (QWidget* w : {static_cast<QWidget*>(Option2[0]), static_cast<QWidget*>(Option2[1]),
                       static_cast<QWidget*>(Label1)})
        w->show();
    show_buttons(0, 9, *this);
    but[0]->setFocus();
    show_normal_pointer();

    Surface& s = surface();
    s.clear();
    draw_staff_and_clef();
    pose_chord_question();
}

void ChordReadWindow::draw_question_page() {
    draw_staff_and_clef();
    // rows_done_ counts finished rows and is passed to the indicator clef drawn over the plain
    // clef.
    if (rows_done_ > 0) {
        Surface& s = surface();
        if (bass_) draw_small_bass_clef(chord_staff_top, colours_.clef_indicator, rows_done_, 0, s);
        else draw_small_treble_clef(chord_staff_top, colours_.clef_indicator, rows_done_, 0, s);
    }
}

void ChordReadWindow::redraw() {
    surface().clear();
    // Once the drill is finished, only the cleared surface remains for the celebration.
    if (finished()) return;
    draw_question_page();
    redraw_chord();
}

void ChordReadWindow::pose_chord_question() {
    int& previous = previous_chord_letter();
    int position = 0;
    // Draws letter positions 0 to 6 until one differs from the previous question's. If previous is
    // 3, a draw of 3 is thrown away and drawn again.
    do {
        position = session().random.between(0, 9999) % 7;
    } while (position == previous);
    previous = position;

    const bool natural = Option2[0]->isChecked();
    const ChordRoot root = chord_reading_root(position, natural);
    ChordClefState& state = chord_clef_state(bass_);
    // Built the same way label_chord_buttons builds answer_values_, so a right answer compares
    // equal.
    const std::string name =
        root.name + chord_suffix(state.type, extension_text(state.type, Combo1->currentIndex()));
    state.chord_name = name;
    state.tune_key = chord_reading_tune_key(position, natural, bass_);
    // Neither played nor named, since either would give the answer away.
    draw_chord_inversions(root.key, name, false, false);
    Label2[4]->hide();
}

void ChordReadWindow::next_chord_question() {
    show_busy_pointer();
    surface().clear();
    // After the eighth row rows_done_ is 8 and no further question is posed.
    if (rows_done_ < 8) {
        draw_question_page();
        pose_chord_question();
    }
    show_normal_pointer();
}

void ChordReadWindow::label_chord_buttons() {
    const int type = chord_clef_state(bass_).type;
    const std::string suffix = chord_suffix(type, extension_text(type, Combo1->currentIndex()));
    const bool flats = Option2[1]->isChecked();
    for (int i = 0; i < 7; ++i) {
        const char letter = char('A' + i);
        // With flats chosen, C and F take a sharp and the other letters a flat. For example, C
        // gives "C#" plus the suffix and D gives "Db" plus the suffix.
        const std::string accidental = !flats ? "" : (letter == 'C' || letter == 'F') ? "#" : "b";
        answer_values_[i] = std::string(1, letter) + accidental + suffix;
        const std::string caption = display_name_of(answer_values_[i], session().note_names);
        but[i]->setText(answer_caption(i, caption));
    }
}

void ChordReadWindow::type_clicked(int i) {
    // The buttons are relabelled before the new question so the answer values carry the new type's
    // suffix.
    select_type(i);
    label_chord_buttons();
    next_chord_question();
}

void ChordReadWindow::naming_clicked(int) {
    label_chord_buttons();
    next_chord_question();
}

void ChordReadWindow::extension_clicked() {
    label_chord_buttons();
    next_chord_question();
}

void ChordReadWindow::on_button(int i) {
    // The first answer in a window resets the row counters, so progress starts from an empty row.
    if (first_answer_) {
        first_answer_ = false;
        row_position_ = 0;
        rows_done_ = 0;
    }
    ChordClefState& state = chord_clef_state(bass_);
    if (i <= 6) {
        count_attempt(bass_);
        record_item_answer("Chord Read", answer_kind_chord, bass_ ? "Bass" : "Treble", -1, state.chord_name,
                           answer_values_[i], answer_values_[i] == state.chord_name);
        // A right answer records progress, poses the next question and then counts. A wrong one
        // only signals and leaves the question in place.
        if (answer_values_[i] == state.chord_name) {
            advance_chord_progress();
            next_chord_question();
            count_correct(bass_);
        } else {
            signal_wrong_answer(*this);
        }
        return;
    }
    switch (i) {
    case quit_button: unload(); break;
    case skip_button: {
        const QString text = QStringLiteral("Chord = ") +
                             QString::fromStdString(chord_display_name(state.chord_name, session().note_names));
        const QSize screen = screen_size();
        // Centres the prompt across the screen in twips and puts it at 70% of the screen's height.
        const int left = int((twips(screen.width()) - twips(PromptWindow::instance().frameGeometry().width())) / 2);
        const int top = int(0.7 * twips(screen.height()));
        // A skip is recorded as a wrong answer with nothing given, counts as an attempt, and still
        // advances progress.
        record_item_answer("Chord Read", answer_kind_chord, bass_ ? "Bass" : "Treble", -1, state.chord_name, "",
                           false);
        show_prompt(text, 1, true, left, top);
        repaint();
        advance_chord_progress();
        next_chord_question();
        count_attempt(bass_);
        break;
    }
    case help_button: show_note_help_at(bass_, 1200); break;
    default: break;
    }
}

void ChordReadWindow::advance_chord_progress() {
    show_busy_pointer();
    play_note_tune_if_enabled(chord_clef_state(bass_).tune_key);

    // The marker for slot row_position_ goes to x = (row_position_ + 1)·75 − 17: slot 0 at 58 and
    // slot 7 at 583.
    QLabel* marker = Image1[row_position_];
    canvas()->move_to(marker, (row_position_ + 1) * 75 - 17, 446);
    marker->show();
    marker->raise();
    paint_now(marker);
    ++row_position_;
    if (row_position_ != 8) return;

    // The end of a row.
    if (app_settings().optional_sound) play_reward_tune();
    // All option controls are hidden during the row animation. Label2[4] is left out so showing
    // the list again cannot reveal the chord name.
    std::vector<QWidget*> options;
    for (QWidget* w : Option2) options.push_back(w);
    for (QWidget* w : Option1) options.push_back(w);
    for (int j = 0; j <= 6; ++j)
        if (j != 4) options.push_back(Label2[j]);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Picture2), static_cast<QWidget*>(Combo1)})
        options.push_back(w);
    for (QWidget* w : options) w->hide();

    // The row's picture rises from 440 to 0 in steps of 20 units at x = 75·rows_done_ + 58, which
    // is 58 for the first row.
    const int x = 75 * rows_done_ + 58;
    QLabel* flyer = Image1[rows_done_];
    for (int y = 440; y >= 0; y -= 20) {
        canvas()->move_to(flyer, x, y);
        flyer->show();
        flyer->raise();
        paint_now(canvas());
    }
    QLabel* partner = Image1[8];
    canvas()->move_to(partner, x, 446);
    // Eight 0.1-second steps swap the partner picture and the flyer, ending on step 8 with the
    // flyer shown, before all are hidden.
    for (int step = 1; step <= 8; ++step) {
        const bool odd = step % 2;
        partner->setVisible(odd);
        flyer->setVisible(!odd);
        partner->raise();
        paint_now(canvas());
        pause_seconds(0.1);
    }
    for (int k = 0; k < 8; ++k) Image1[k]->hide();
    partner->hide();

    // rows_done_ is 7 after the eighth row. Every button but Quit is disabled and both finished
    // flags are set. The surface switches to the celebration scale that the resize handler keeps.
    // rows_done_ becomes 8 so next_chord_question poses nothing.
    if (rows_done_ == 7) {
        for (int k = 0; k <= 9; ++k)
            if (k != quit_button) but[k]->setEnabled(false);
        chord_clef_state(bass_).finished = true;
        (bass_ ? bass_finished_ : treble_finished_) = true;
        show_normal_pointer();
        surface().set_scale(0, 0, 9600, 6800);
        Timer1.start();
        rows_done_ = 8;
        pause_seconds(0.5);
        play_midi(QStringLiteral("hall_of.mid"));
        return;
    }
    ++rows_done_;
    row_position_ = 0;
    for (QWidget* w : options) w->show();
}

// ---- the main window's commands ------------------------------------------------------

void open_chord_dictionary(bool bass, QAction* dictionary_item, QAction* read_item) {
    show_busy_pointer();
    // Both chord menu items stay disabled while this window is open and are enabled again when it
    // closes.
    dictionary_item->setEnabled(false);
    read_item->setEnabled(false);
    auto* w = new ChordDictionaryWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "));
    w->enable_on_close(dictionary_item);
    w->enable_on_close(read_item);
    w->open_in_main_window();
}

void open_chord_read(bool bass, QAction* dictionary_item, QAction* read_item) {
    // Cleared before the window is built so a reopened drill of this clef starts unfinished.
    chord_clef_state(bass).finished = false;
    dictionary_item->setEnabled(false);
    read_item->setEnabled(false);
    show_busy_pointer();
    auto* w = new ChordReadWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "));
    load_faces(*w);
    w->enable_on_close(dictionary_item);
    w->enable_on_close(read_item);
    w->open_in_main_window();
}

}  // namespace cn
