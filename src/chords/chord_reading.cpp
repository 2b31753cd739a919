// SPDX-License-Identifier: GPL-3.0-or-later
#include "chords/chord_reading.h"

#include <QAction>
#include <QEvent>
#include <algorithm>

#include "core/chord_staff.h"
#include "core/chords.h"
#include "core/midi_answers.h"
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
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Paints a control's change at once (shown or hidden).
void paint_now(QWidget* w) {
    // A visible widget repaints itself; for a hidden one the parent repaints the area it covered,
    // so hiding shows at once too.
    if (w->isVisible()) w->repaint();
    else if (QWidget* p = w->parentWidget()) p->repaint(w->geometry());
}

std::string letter_display_name(char letter) {
    std::string name(1, letter);
    to_display_name(name, session().note_names);
    return name;
}

}  // namespace

// Shared by both clefs and every window; -1 matches no position, so the first question may use any
// of the seven.
int& previous_chord_letter() {
    static int letter = -1;
    return letter;
}

namespace {
// Buttons 0..6 are the letters A..G in caption order; these are the three command buttons after
// them.
enum ReadButton { quit_button = 7, skip_button = 8, help_button = 9 };
}

ChordReadWindow::ChordReadWindow(const QString& tag) : ChordWindow(tag, QStringLiteral("Chord Read - ")) {
    make_buttons(10);
    const char* captions[] = {"A", "B", "C", "D", "E", "F", "G", "&Quit", "&Skip", "&Help"};
    for (int i = 0; i < 10; ++i) {
        but[i]->setText(QString::fromLatin1(captions[i]));
        connect(but[i], &QPushButton::clicked, this, [this, i] { on_button(i); });
    }
    load_progress_pictures(bass_, *this, colours_.background);

    // A chord played on the keyboard (its keys held together within half a
    // second) answers as the button of its root would.
    auto gatherer = std::make_shared<ChordGatherer>();
    platform::take_played_keys(
        this,
        [this, gatherer](int key) {
            // The played chord is compared with the notes in state.drawn, which
            // draw_chord_inversions fills.
            const ChordClefState& state = chord_clef_state(bass_);
            std::vector<int> chord;
            for (const ChordClefState::Note& n : state.drawn) chord.push_back(n.key);
            // Before a question has been posed there is no chord to compare with, so played keys
            // are ignored.
            if (chord.empty() || state.chord_name.empty()) return;
            const std::vector<int> held =
                gatherer->key_down(key, platform::played_key_time_ms(), chord_pitch_count(chord));
            // An empty result means the gatherer has not yet collected a chord to judge.
            if (held.empty()) return;
            const bool right = held_keys_answer_chord(held, chord, played_octave_must_match());
            for (int i = 0; i <= 6; ++i) {
                // A right chord clicks the visible button whose value is the chord's name; a wrong
                // one clicks the first visible button with another value, so it counts as a wrong
                // answer. Example: for a C chord played wrongly, button A is clicked.
                if ((answer_values_[i] == state.chord_name) == right && but[i]->isVisible()) {
                    but[i]->click();
                    return;
                }
            }
        },
        [gatherer](int key) { gatherer->key_up(key); });

    Option2[0]->setText(QStringLiteral("Natural"));
    Option2[1]->setText(QStringLiteral("Flats/"));
    Option2[0]->setChecked(true);
    // Option2[1] shows "Flats/" and this label carries the rest of that caption beside it; the
    // event filter makes a click on it act on Option2[1].
    Label1 = new QLabel(QStringLiteral("Sharps"), canvas());
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAutoFillBackground(true);
    set_back(Label1, colours_.background);
    set_text_colour(Label1, colours_.note);
    Label1->hide();
    Label1->installEventFilter(this);

    // Major, chosen at start.
    chord_clef_state(bass_).type = 0;
    // previous_type_ is set to the same index before select_type, which first repaints
    // Option1[previous_type_].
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
        return true;
    }
    return ChordWindow::eventFilter(watched, e);
}

void ChordReadWindow::first_activate() {
    set_chord_scale(surface());
    for (int i = 0; i < 7; ++i) {
        // answer_values_ first take the plain letters A..G, read before the captions are replaced
        // with their display form.
        answer_values_[i] = but[i]->text().toStdString();
        but[i]->setText(answer_caption(i, letter_display_name(char('A' + i))));
        // Letter buttons step 89 units: A at 19, G at 7 * 19 + 420 = 553, ending at 628.
        place(but[i], (i + 1) * 19 + 70 * i, 365, 75, 35, 12);
    }
    // Quit, Skip and Help stand at 92, 274 and 456.
    for (int i = 7; i <= 9; ++i) place(but[i], 92 + 182 * (i - 7), 415, 90, 26, 10);
    canvas()->place(face_left, 300, 67, 32, 32);
    canvas()->place(face_right, 300, 67, 32, 32);
    // Every progress marker starts at the same spot; advance_chord_progress moves each to its
    // place in the row.
    for (QLabel* image : Image1) canvas()->place(image, 0, 446, 55, 29);

    place_option_controls();
    // place_option_controls shows the chord-name label, so it is hidden again here.
    Label2[4]->hide();
    place(Option2[0], 532, 303, 96, 18, 8);
    // Flats/ is narrow so that Label1 at 532 + 37 = 569 continues its caption.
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
    if (rows_done_ > 0) {
        Surface& s = surface();
        if (bass_) draw_small_bass_clef(chord_staff_top, colours_.clef_indicator, rows_done_, 0, s);
        else draw_small_treble_clef(chord_staff_top, colours_.clef_indicator, rows_done_, 0, s);
    }
}

void ChordReadWindow::redraw() {
    surface().clear();
    // Once the drill is finished the surface is left clear for the celebration.
    if (finished()) return;
    draw_question_page();
    redraw_chord();
}

void ChordReadWindow::pose_chord_question() {
    int& previous = previous_chord_letter();
    int position = 0;
    do {
        // 0..9999 mod 7 gives a position 0..6, drawn again while it equals the last one, so no
        // letter comes twice running.
        position = session().random.between(0, 9999) % 7;
    } while (position == previous);
    previous = position;

    const bool natural = Option2[0]->isChecked();
    const ChordRoot root = chord_reading_root(position, natural);
    ChordClefState& state = chord_clef_state(bass_);
    const std::string name =
        root.name + chord_suffix(state.type, extension_text(state.type, Combo1->currentIndex()));
    // chord_name is what a letter button's value must equal; tune_key is played by
    // advance_chord_progress when the chord is answered or skipped.
    state.chord_name = name;
    state.tune_key = chord_reading_tune_key(position, natural, bass_);
    // Neither marks, sound nor note names are drawn, and Label2[4], which draw_chord_inversions
    // fills with the name, is hidden again.
    draw_chord_inversions(root.key, name, false, false);
    Label2[4]->hide();
}

void ChordReadWindow::next_chord_question() {
    show_busy_pointer();
    surface().clear();
    // rows_done_ reaches 8 only when the drill finishes, so no new question is posed then.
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
        // With Flats/ checked, C and F take a sharp and every other letter a flat: A..G give Ab,
        // Bb, C#, Db, Eb, F#, Gb, each followed by the suffix.
        const std::string accidental = !flats ? "" : (letter == 'C' || letter == 'F') ? "#" : "b";
        answer_values_[i] = std::string(1, letter) + accidental + suffix;
        const std::string caption = display_name_of(answer_values_[i], session().note_names);
        but[i]->setText(answer_caption(i, caption));
    }
}

void ChordReadWindow::type_clicked(int i) {
    // select_type stores the type in the clef state first, which label_chord_buttons and
    // pose_chord_question then read.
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
    // The progress counters restart from zero on this window's first answer.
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
        if (answer_values_[i] == state.chord_name) {
            // advance_chord_progress may end the drill, after which next_chord_question poses
            // nothing.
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
        // Skip shows the answer, records it as wrong with an empty reply, and still advances
        // progress as a right answer would.
        const QString text = QStringLiteral("Chord = ") +
                             QString::fromStdString(chord_display_name(state.chord_name, session().note_names));
        const QSize screen = screen_size();
        // The prompt is centred across the screen with its top at 70% of the screen height, both
        // in twips.
        const int left = int((twips(screen.width()) - twips(PromptWindow::instance().frameGeometry().width())) / 2);
        const int top = int(0.7 * twips(screen.height()));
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

    QLabel* marker = Image1[row_position_];
    // The marker's x is (row_position_ + 1) * 75 - 17: 58 for the first, 583 for the eighth.
    canvas()->move_to(marker, (row_position_ + 1) * 75 - 17, 446);
    marker->show();
    marker->raise();
    paint_now(marker);
    ++row_position_;
    // Eight markers make a row.
    if (row_position_ != 8) return;

    // The end of a row.
    if (app_settings().optional_sound) play_reward_tune();
    std::vector<QWidget*> options;
    for (QWidget* w : Option2) options.push_back(w);
    for (QWidget* w : Option1) options.push_back(w);
    for (int j = 0; j <= 6; ++j)
        if (j != 4) options.push_back(Label2[j]);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Picture2), static_cast<QWidget*>(Combo1)})
        options.push_back(w);
    for (QWidget* w : options) w->hide();

    // The flyer for row r stands at x = 75 * r + 58 and climbs from 440 to 0 in steps of 20.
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
    // Eight steps of 0.1 s alternate partner and flyer; on the last, even, step the flyer shows
    // and the partner is hidden.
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

    // Row index 7 done means eight rows: every button but Quit is disabled, both finished flags
    // set, the surface switched to the celebration's own scale and Timer1 started.
    if (rows_done_ == 7) {
        for (int k = 0; k <= 9; ++k)
            if (k != quit_button) but[k]->setEnabled(false);
        chord_clef_state(bass_).finished = true;
        (bass_ ? bass_finished_ : treble_finished_) = true;
        show_normal_pointer();
        surface().set_scale(0, 0, 9600, 6800);
        Timer1.start();
        // Setting rows_done_ to 8 keeps next_chord_question from posing another chord.
        rows_done_ = 8;
        pause_seconds(0.5);
        play_midi(QStringLiteral("hall_of.mid"));
        return;
    }
    ++rows_done_;
    row_position_ = 0;
    for (QWidget* w : options) w->show();
}

void open_chord_read(bool bass, QAction* dictionary_item, QAction* read_item) {
    // The clef state outlives windows, so a finished flag left by an earlier drill is cleared
    // before the new window reads it.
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
