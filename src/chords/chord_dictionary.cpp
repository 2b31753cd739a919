// SPDX-License-Identifier: GPL-3.0-or-later
#include "chords/chord_dictionary.h"

#include <QAction>
#include <QEvent>
#include <algorithm>

#include "core/chord_staff.h"
#include "core/chords.h"
#include "core/notes.h"
#include "platform/canvas.h"
#include "platform/window_helpers.h"
#include "shell/help_form.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

constexpr double strip_top = 365;
// The strip, its whole end keys included, spans the room between the Quit and
// Help buttons (2..43 and 597..638) with a few units to spare on each side.
constexpr double strip_left = 46;
constexpr double strip_width = 548;

}  // namespace

// Builds the strip and the three buttons, all hidden until first_activate places them, and resets
// this clef's shared marking state before choosing its chord type.
ChordDictionaryWindow::ChordDictionaryWindow(const QString& tag)
    : ChordWindow(tag, QStringLiteral("Chord Dictionary - ")) {
    strip_ = new KeyboardStrip(canvas());
    // key_pressed paints the pressed look itself over the repainted key.
    strip_->press_look = false;  // the dictionary draws its own
    strip_->text_colour = qcolour(colours_.foreground);
    connect(strip_, &KeyboardStrip::key_pressed, this, [this](int n) { key_pressed(n); });
    connect(strip_, &KeyboardStrip::key_released, this, [this](int n) { key_released(n); });
    connect(strip_, &KeyboardStrip::key_clicked, this, [this](int n) { key_clicked(n); });

    // Buttons are created hidden, so none shows at a default place before first_activate places
    // them.
    auto button = [this](const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), canvas());
        b->hide();
        return b;
    };
    Command1 = button("&Next Inv.");
    quit = button("&Quit");
    hlp = button("&Help");
    // Next Inv. stays disabled until key_clicked has drawn a chord and set top_index_.
    Command1->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, [this] { next_inversion(); });
    connect(quit, &QPushButton::clicked, this, [this] { unload(); });
    connect(hlp, &QPushButton::clicked, this, [this] { show_help(); });

    // key_clicked passes whether Option2[0] is checked to chord_dictionary_root, which spells the
    // root from it.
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
    set_chord_scale(surface());
    place_option_controls();
    // Both naming options sit inside the Picture2 box, which place_option_controls puts at
    // 524..636 across and 296..354 down.
    place(Option2[0], 532, 303, 96, 18, 8);
    place(Option2[1], 532, 327, 96, 18, 8);
    Option2[0]->show();
    Option2[1]->show();
    // In the top left corner: high notes of the root position and their signs
    // reach down to where the button would otherwise stand.
    place(Command1, 2, 2, 65, 26, 9);
    place(quit, 2, 436, 41, 35, 9);
    place(hlp, 597, 436, 41, 35, 9);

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

// Drives the strip's own press and release handling for one key, so the same handlers run as for a
// mouse click.
void ChordDictionaryWindow::click_key(int position) {
    strip_->key_mouse_press(position);
    strip_->key_mouse_release(position, true);
}

// Earlier marks are cleared first, then key n is repainted and the pressed look is drawn over it
// in strip units; the 0.2 s pause keeps that look on screen.
void ChordDictionaryWindow::key_pressed(int n) {
    unmark_chord();
    strip_->repaint_key(n);
    const double L = strip_->key_left(n);
    const QColor black = Qt::black, white = Qt::white;
    if (strip_->index_is_white(n)) {
        const char letter = white_key_letter(strip_->key_number_of(n))[0];
        // White keys step 22.5 units by index, so index 2 starts its drawing at X = 22.5 * 2 + 5 =
        // 50.
        const double X = 22.5 * n + 5;
        // C and F have no black key on their left, so their edge line starts near the top (3); the
        // other letters start it at 43, below the black key.
        strip_->draw_line(n, X, (letter == 'C' || letter == 'F') ? 3 : 43, X, 74, black, 4);
        strip_->draw_line(n, X + 3.5, 76.5, X + 18, 76.5, white, 4);
        strip_->draw_line(n, X + 1, 73.5, X + 1, 78, black, 1);
        strip_->draw_line(n, X + 20, 73.5, X + 20, 78, black, 1);
        // CDFGA are the letters with a black key to their right; DEGAB below are those with one to
        // their left.
        if (std::string_view("CDFGA").find(letter) != std::string_view::npos)
            strip_->draw_line(n, X + 14.5, 1.5, X + 14.5, 43, black, 1);
        if (std::string_view("DEGAB").find(letter) != std::string_view::npos)
            strip_->draw_line(n, X + 5, 2, X + 5, 41.5, black, 3);
        strip_->draw_line(n, X + 2, 77, X + 20, 77, black, 1);
        // B and E have no black key to their right, so their right edge box runs from the top
        // (1.5) instead of from 40.5.
        strip_->draw_box(n, X + 20, (letter == 'B' || letter == 'E') ? 1.5 : 40.5, X + 20.5, 76, black, 1);
    } else {
        // Black keys use their own left edge L rather than the index-based X.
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
    // Only a white key gets the bottom line; afterwards every key of the strip is repainted, not
    // just n.
    if (strip_->index_is_white(n)) {
        const double left = strip_->key_left(n);
        strip_->draw_line(n, left + 1, 77, left + 21, 77, QColor(128, 128, 0), 4);
    }
    for (int k : strip_->indices()) strip_->repaint_key(k);
}

void ChordDictionaryWindow::key_clicked(int n) {
    show_busy_pointer();
    Surface& s = surface();
    s.clear();
    show_white_labels(*strip_, true);
    draw_staff_and_clef();
    // The cleared page is painted before the chord is worked out, with the busy pointer showing
    // meanwhile.
    canvas()->repaint();

    const ChordRoot root = chord_dictionary_root(bass_, n, Option2[0]->isChecked());
    const int type = chosen_type();
    const std::string name = root.name + chord_suffix(type, extension_text(type, Combo1->currentIndex()));
    // With play set, draw_chord_inversions calls mark_root_position, which marks and sounds
    // inversion 0; the returned top index is 2 for a three-note chord and 3 for a four-note one.
    const int top = draw_chord_inversions(root.key, name, true, true);

    // The old inversion label is un-highlighted before inversion_ is reset, or it would stay lit.
    highlight_label(Label2[inversion_], false);
    top_index_ = top;
    inversion_ = 0;
    highlight_label(Label2[0], true);
    show_white_labels(*strip_, true);
    show_normal_pointer();
    Command1->setEnabled(true);
}

void ChordDictionaryWindow::next_inversion() {
    highlight_label(Label2[inversion_], false);
    // Inversions cycle 0..top_index_: with top 2 the order is 0, 1, 2, 0.
    inversion_ = inversion_ >= top_index_ ? 0 : inversion_ + 1;
    unmark_chord();
    highlight_label(Label2[inversion_], true);
    mark_inversion(top_index_, inversion_);
    show_white_labels(*strip_, true);
}

void ChordDictionaryWindow::mark_inversion(int top, int inversion) {
    ChordClefState& state = chord_clef_state(bass_);
    // state.drawn holds every inversion's notes one after another, top + 1 per inversion, so
    // inversion 1 of a triad (top 2) starts at index 3 and needs at least 6 notes; with fewer
    // nothing is marked or played.
    const std::size_t first = std::size_t(inversion) * (top + 1);
    if (first + top >= state.drawn.size()) return;
    // The bass staff shows the roots A and B (and Ab) an octave above their
    // keys, and so do the marks and the sound.
    const bool octave_step = bass_ && state.drawn[top].key < 15;
    // marked and saved_captions are filled in step, an empty caption standing in for a key without
    // a label, so unmark_chord can pair them by index.
    state.marked.clear();
    state.saved_captions.clear();
    std::array<int, 4> keys{0, 0, 0, 0};
    for (int j = 0; j <= top; ++j) {
        const ChordClefState::Note& note = state.drawn[first + j];
        keys[j] = note.key + (octave_step ? 12 : 0);
        const int position = chord_strip_position(note.key, bass_, octave_step);
        // A note beyond the strip is not marked, but its key is already stored in keys and still
        // sounds.
        if (!strip_->key(position)) continue;
        KeyPicture* label = strip_->help(position);
        state.saved_captions.push_back(label ? label->text() : QString());
        state.marked.push_back(position);
        const std::string caption = display_name_of(note.name, session().note_names);
        mark_key(*strip_, position, QString::fromStdString(caption));
    }
    if (app_settings().optional_sound) {
        set_chord_notes(keys[0], keys[1], keys[2], top == 3 ? keys[3] : 0, top);
        play_midi(QStringLiteral("midi_tmp\\crd_tmpl.mid"));
    }
}

// Hides and unmarks each marked key's label and gives white keys back their saved caption in
// black; both lists are then emptied, so a second call does nothing.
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
    state.marked.clear();
    state.saved_captions.clear();
}

void ChordDictionaryWindow::show_help() {
    unmark_chord();
    show_white_labels(*strip_, true);
    show_note_help_at(bass_, 700);
}

// ---- the main window's commands ------------------------------------------------------

void open_chord_dictionary(bool bass, QAction* dictionary_item, QAction* read_item) {
    // Both chord items of the clef are disabled before the window exists; enable_on_close turns
    // them back on when it closes.
    show_busy_pointer();
    dictionary_item->setEnabled(false);
    read_item->setEnabled(false);
    auto* w = new ChordDictionaryWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "));
    w->enable_on_close(dictionary_item);
    w->enable_on_close(read_item);
    w->open_in_main_window();
}
}  // namespace cn
