// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessons/sight_read.h"


#include "core/spoken_names.h"
#include "core/colour_scheme.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "notation/played_keys.h"
#include "notation/answer_recording.h"
#include "notation/window_tag.h"
#include "platform/answer_keys.h"
#include "platform/window_helpers.h"
#include "settings/setup_dialog.h"
#include "shell/help_form.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {
// Eight notes fill a line; show_answer then clears the line and counts it in lines_done_.
constexpr int notes_per_line = 8;
// The lesson finishes when lines_done_ passes 7, so it holds eight lines of eight notes.
constexpr int last_line = 7;
// A note's x on the line: engraved lines keep their first note clear of the clef.
int note_x(const Surface& s, int position) { return lesson_note_x(engraved(s), position, false, false); }
}  // namespace

SightReadWindow::SightReadWindow(const QString& tag) : DrillWindow(tag) {
    QPalette p = palette();
    // The window background follows the colour scheme: the paper window colour, otherwise a mid
    // grey.
    p.setColor(QPalette::Window, colour_scheme() == ColourScheme::Paper ? to_qcolor(paper::window) : QColor(192, 192, 192));
    setPalette(p);
    setAutoFillBackground(true);

    // Buttons 0 to 6 are the letters A to G, then 7 Help, 8 Skip, 9 Setup and 10 Quit; on_button
    // dispatches on these indexes.
    make_buttons(11);
    const char* captions[] = {"A", "B", "C", "D", "E", "F", "G", "&Help", "&Skip", "Set&up", "&Quit"};
    for (int i = 0; i < 11; ++i) {
        but[i]->setText(QString::fromUtf8(captions[i]));
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPointSizeF(i < 7 ? 15 : 12);
        but[i]->setFont(f);
        connect(but[i], &QPushButton::clicked, this, [this, i] { on_button(i); });
    }
    // Quit is the default button.
    but[10]->setDefault(true);
    // Played keys answer through the current note's key and its first letter; an empty name gives
    // a blank letter.
    answer_letters_with_played_keys(
        this, [this] { return note_.key; }, [this] { return note_.name.empty() ? ' ' : note_.name[0]; },
        [this](int letter) { return but[letter]; });
    // The keys A to G (and Alt with them) answer while the window is in front.
    new AnswerKeys(*this, [this](int letter, bool) -> QWidget* { return but[letter]; });
}

void SightReadWindow::first_activate() {
    Surface& s = surface();
    set_lesson_staff_scale(s);
    for (int i = 0; i <= 10; ++i) {
        if (i <= 6) {
            // Letter buttons are 1000 wide and 1325 apart: A's left edge sits at 325 and G's at
            // 8275.
            canvas()->place(but[i], 325 * (i + 1) + 1000 * i, lesson_answer_top(engraved(s)), 1000, 500);
            std::string name(1, char('A' + i));
            to_display_name(name, session().note_names);
            // The letter captions follow the session's note names, so they are set again at each
            // first activation.
            but[i]->setText(answer_caption(i, name));
        } else {
            // The commands are 2160 apart along the bottom: Help at 960, Skip at 3120, Setup at
            // 5280 and Quit at 7440.
            canvas()->place(but[i], 960 * (i - 6) + 1200 * i - 8400, 5400, 1200, 500);
        }
    }
    show_buttons(0, 10, *this);

    // bass_ must be known before the colours, the progress pictures and the clef, since all three
    // depend on the clef.
    bass_ = is_bass_window(*this);
    colours_ = scheme_colours(app_settings().colours[bass_ ? colours_bass_sight_reading : colours_treble_sight_reading]);
    s.set_back_colour(palette_colour(colours_.background));
    s.set_fore_colour(palette_colour(colours_.foreground));
    setWindowTitle(window_tag(*this) + QStringLiteral("Sight Reading"));

    load_faces(*this);
    load_progress_pictures(bass_, *this, colours_.background);

    s.clear();
    draw_staff(staff_top, colours_.staff, 0, s, 0);
    draw_clef(staff_top, colours_.clef, 0, 0, s, bass_);
    bool naturals_only = true;
    note_ = choose_lesson_note(bass_, app_settings().user_level, app_settings().note_type, naturals_only,
                               session().random);
    draw_current_note();
    mark_question_shown();
    // The position and line count restart for a new page; the first note was drawn at the position
    // held before this reset.
    note_position_ = 1;
    lines_done_ = 0;
    show_normal_pointer();
}

void SightReadWindow::draw_current_note() {
    // The canvas's accessible description carries the question as text, so assistive tools can
    // read the note being asked.
    canvas()->setAccessibleDescription(QString::fromStdString(staff_question_text(bass_, note_.y, note_.name)));
    draw_whole_note(surface(), note_x(surface(), note_position_), note_.y, "", colours_.background, colours_.note,
                    colours_.staff, false);
}

void SightReadWindow::draw_clef_progress() {
    Surface& s = surface();
    draw_clef(staff_top, colours_.clef, 0, 0, s, bass_);
    // After drawing the plain clef, the clef is drawn again in the indicator colour, with
    // lines_done_ handed to draw_clef as the progress reached.
    if (lines_done_ > 0) draw_clef(staff_top, colours_.clef_indicator, lines_done_, 0, s, bass_);
}

void SightReadWindow::redraw() {
    Surface& s = surface();
    s.clear();
    draw_staff(staff_top, colours_.staff, 0, s, 0);
    draw_clef_progress();
    // line_ holds the named notes of the current line in order, so note i goes back at position i
    // + 1 with its name 185 units above it.
    for (std::size_t i = 0; i < line_.size(); ++i) {
        const int position = int(i) + 1;
        draw_whole_note(s, note_x(s, position), line_[i].y, "", colours_.background, colours_.note,
                        colours_.staff, false);
        print_note_name(*this, lesson_name_x(note_x(s, position)), line_[i].y - 185, line_[i].name, colours_.foreground);
    }
    if (!finished()) draw_current_note();
}

void SightReadWindow::on_button(int index) {
    if (index <= 6) {
        count_attempt(bass_);
        // Only the first letter of the note's name is compared with the button's letter.
        const bool right = char('A' + index) == note_.name[0];
        record_note_answer("Sight Reading", bass_, note_, std::string(1, char('A' + index)), right);
        mark_lesson_answer(surface(), note_x(surface(), note_position_), note_.y, right, palette_colour(colours_.staff));
        // A wrong answer keeps its mark and the same note, and nothing is counted correct.
        if (!right) {
            signal_wrong_answer(*this);
            return;
        }
        count_correct(bass_);
        show_answer();
    } else if (index == 8) {
        count_attempt(bass_);
        record_note_answer("Sight Reading", bass_, note_, "", false);
        show_answer();
    } else if (index == 10) {
        unload();
    } else if (index == 9) {
        show_setup_dialog();
    } else if (index == 7) {
        show_note_help_centred(bass_);
    }
}

void SightReadWindow::show_answer() {
    if (app_settings().optional_sound) play_note_tune(note_.key);

    Surface& s = surface();
    print_note_name(*this, lesson_name_x(note_x(surface(), note_position_)), note_.y - 185, note_.name, colours_.foreground);
    // The answered note is kept so that redraw can show it again.
    line_.push_back(note_);

    advance_progress(*this, note_position_, lines_done_, false, 0, 9, false, notes_per_line, last_line, true);

    // Example: the eighth note of the eighth line makes lines_done_ 8, the page is left uncleared,
    // the clef shows the full progress and the lesson ends with no next note.
    if (note_position_ == notes_per_line) {
        note_position_ = 1;
        ++lines_done_;
        line_.clear();
        // The page is wiped only while lines remain, so the finished page stays in view.
        if (lines_done_ <= last_line) {
            s.clear();
            draw_staff(staff_top, colours_.staff, 0, s, 0);
        }
        draw_clef_progress();
        if (lines_done_ > last_line) {
            (bass_ ? bass_finished_ : treble_finished_) = true;
            return;
        }
    } else {
        ++note_position_;
    }
    next_note();
}

void SightReadWindow::next_note() {
    bool naturals_only = true;
    note_ = choose_lesson_note(bass_, app_settings().user_level, app_settings().note_type, naturals_only,
                               session().random);
    draw_current_note();
    mark_question_shown();
}

bool SightReadWindow::query_unload() {
    // The window closes unless the confirmation is cancelled.
    bool cancel = false;
    confirm_window_quit(cancel, window_tag(*this) + QStringLiteral("Sight Reading"));
    return !cancel;
}

}  // namespace cn
