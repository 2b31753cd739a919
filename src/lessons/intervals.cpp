// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessons/intervals.h"

#include <QAction>

#include "core/notation.h"
#include "lessons/interval_setup.h"
#include "core/midi_answers.h"
#include "notation/played_keys.h"
#include "notation/answer_recording.h"
#include "platform/files.h"
#include "platform/window_helpers.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Buttons 0 to 11 answer, one for each ticked interval; the buttons from index skip onward take
// the six command captions in order.
constexpr int answer_count = 12;
constexpr int notes_per_line = 5;
constexpr int last_line = 4;
constexpr int first_x = 3200, second_x = 6000;
constexpr int blue = 1, green = 2, light_green = 10, light_red = 12, white = 15, clef_progress = 13;
const QString template_file = QStringLiteral("midi_tmp\\interval.mid");

// Strokes of the clef's second colour after some finished lines.
int clef_stage(int lines) { return lines <= 3 ? 2 * lines : lines == 4 ? 7 : 8; }

}  // namespace

IntervalsWindow::IntervalsWindow() : DrillWindow(QStringLiteral("Treble ")) {
    setWindowTitle(QStringLiteral("Intervals"));
    make_buttons(18);
    const char* captions[6] = {"&Skip", "Set&up", "Re&ad", "R&epeat", "&Play", "&Quit"};
    for (int i = 0; i < 18; ++i) {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(9.75);
        f.setBold(true);
        but[i]->setFont(f);
        if (i >= skip) but[i]->setText(QString::fromLatin1(captions[i - skip]));
        // Every button, answers and commands alike, goes through on_button with its index.
        connect(but[i], &QPushButton::clicked, this, [this, i] { on_button(i); });
    }
    make_midi_folder();
    write_interval_file();
    load_progress_pictures(false, *this, blue);

    // A played key answers with the second note of the pair.
    auto asking = [this] { return has_question_ && mode_ != Mode::display; };
    // Three callbacks are passed: whether a played key matches the second note, the button of the
    // asked interval, and the first visible button naming a different interval; the last two give
    // nullptr in display mode or when nothing has been asked.
    answer_buttons_with_played_keys(
        this, [this](int key) { return played_key_answers(key, question_.second.key, played_octave_must_match()); },
        [this, asking](int) { return asking() ? answer_button(question_.type) : nullptr; },
        [this, asking](int) -> QPushButton* {
            if (!asking()) return nullptr;
            // Buttons are matched by caption rather than by interval index.
            for (std::size_t k = 0; k < asked_.size(); ++k)
                if (interval_types[asked_[k]].caption != interval_types[question_.type].caption && but[k]->isVisible())
                    return but[k];
            return nullptr;
        });
}

QPushButton* IntervalsWindow::answer_button(int interval) const {
    // asked_ holds the ticked intervals in button order, so button k answers asked_[k]; an
    // interval that is not ticked has no button and gives nullptr.
    for (std::size_t k = 0; k < asked_.size(); ++k)
        if (asked_[k] == interval) return but[k];
    return nullptr;
}

void IntervalsWindow::first_activate() {
    Surface& s = surface();
    set_lesson_staff_scale(s);
    s.set_back_colour(palette_colour(blue));
    s.set_fore_colour(palette_colour(white));
    build_answer_buttons();
    for (int i = 0; i < 18; ++i)
        canvas()->place(but[i], 240 + 1560 * (i % 6), i < 6 ? 4843 : i < 12 ? 5328 : 5812, 1215, 378);
    show_buttons(skip, quit, *this);
    load_faces(*this);
    redraw_page();
    show_normal_pointer();
    // Whether sound is off is checked once, here; answer() uses it to decide whether ear-test
    // guesses are recorded and how a wrong guess is handled.
    sound_off_ = tell_when_sound_off();
}

void IntervalsWindow::activate() {
    DrillWindow::activate();
    // Once the run is finished, activating the window asks nothing more.
    if (!finished()) new_question();
}

void IntervalsWindow::build_answer_buttons() {
    AppSettings& s = app_settings();
    // A settings file with no interval ticked would leave nothing to ask.
    if (asked_intervals(s.interval_choices).empty()) s.interval_choices.fill(flag_true);
    // With five intervals ticked, asked_ has five entries, buttons 0 to 4 show their captions and
    // buttons 5 to 11 are hidden.
    asked_ = asked_intervals(s.interval_choices);
    for (int k = 0; k < answer_count; ++k) {
        const bool used = k < int(asked_.size());
        if (used) but[k]->setText(QString::fromLatin1(interval_types[asked_[k]].caption));
        but[k]->setVisible(used);
    }
}

void IntervalsWindow::set_answers_enabled(bool on) {
    // Covers all twelve answer buttons, the hidden ones too.
    for (int k = 0; k < answer_count; ++k) but[k]->setEnabled(on);
}

void IntervalsWindow::print_text(const QString& text, double x, double y, int colour) {
    Surface& s = surface();
    // 9600 units over the units per pixel gives the surface's width in pixels, turned into twips;
    // the font is 0.00177 of that, at least 6 points, so a 9600-twip width gives about 17 points.
    const double width_twips = 9600.0 / s.units_per_pixel_x() * twips_per_pixel;
    s.set_font(FontSpec{"Arial", std::max(6.0, width_twips * 0.00177), true, false});
    s.set_fore_colour(palette_colour(colour));
    s.set_current(x, y);
    s.print(text.toStdString());
    // page_texts_ records each text printed on the page; redraw_page empties it.
    page_texts_ << text;
}

void IntervalsWindow::draw_title() {
    const QString word = mode_ == Mode::ear_test ? QStringLiteral("EAR TEST")
                         : mode_ == Mode::read   ? QStringLiteral("READ")
                                                 : QStringLiteral("DISPLAY");
    const int colour = mode_ == Mode::ear_test ? 11 : mode_ == Mode::read ? 12 : 14;
    // The word is printed twice, first in colour 0 offset by 50 units and then in the mode's
    // colour on top, so the first copy shows as a shadow.
    print_text(word, 50, 50, 0);
    print_text(word, 0, 0, colour);
}

void IntervalsWindow::redraw_page() {
    Surface& s = surface();
    s.clear();
    page_texts_.clear();
    // The page forgets what was on show; redraw() saves shown_ and caption_shown_ beforehand so it
    // can draw them again.
    shown_ = Shown::nothing;
    caption_shown_ = false;
    draw_staff(staff_top, white, 0, s, 0);
    draw_clef(staff_top, white, 0, 0, s, false);
    // Finished lines add strokes of the clef's second colour: 2, 4 and 6 for one to three lines,
    // then 7 and 8.
    if (lines_done_ > 0) draw_clef(staff_top, clef_progress, clef_stage(lines_done_), 0, s, false);
    draw_title();
}

void IntervalsWindow::redraw() {
    const Shown shown = shown_;
    const bool caption = caption_shown_;
    redraw_page();
    if (shown == Shown::first_note) {
        draw_note(first_x, question_.first, mode_ != Mode::read);
        shown_ = Shown::first_note;
    } else if (shown == Shown::both_notes) {
        draw_note(first_x, question_.first, mode_ != Mode::read);
        draw_note(second_x, question_.second, mode_ != Mode::read);
        shown_ = Shown::both_notes;
    } else if (shown == Shown::both_with_letters) {
        draw_both_notes();
    }
    if (caption) {
        print_text(question_caption(), 0, 400, light_green);
        caption_shown_ = true;
    }
}

void IntervalsWindow::draw_note(int x, const ChosenNote& note, bool with_letter) {
    draw_whole_note(surface(), x, note.y, note.name, blue, green, white, false);
    if (with_letter) {
        std::string name = note.name;
        to_display_name(name, session().note_names);
        print_text(QString::fromStdString(name), x - 115, note.y - 185, light_red);
    }
}

void IntervalsWindow::draw_both_notes() {
    draw_note(first_x, question_.first, true);
    draw_note(second_x, question_.second, true);
    shown_ = Shown::both_with_letters;
}

void IntervalsWindow::ask(int interval) {
    // -1 picks a random ticked interval; display mode passes the interval of the pressed button
    // instead.
    if (interval < 0) interval = asked_[session().random.between(0, int(asked_.size()) - 1)];
    question_ = make_interval_question(interval, interval_direction_of(app_settings().interval_direction),
                                       app_settings().user_level, session().random);
    has_question_ = true;
    mark_question_shown();
    if (mode_ != Mode::ear_test) {
        draw_note(first_x, question_.first, mode_ != Mode::read);
        shown_ = Shown::first_note;
    }
    // The pair's MIDI notes are set before template_file is played; read mode never plays it.
    set_interval_notes(midi_note_of_key(question_.first.key), midi_note_of_key(question_.second.key));
    if (mode_ != Mode::read) {
        // The repaint puts the first note on screen while the pair sounds; the second note is
        // drawn only after playing has finished.
        repaint();
        play_midi_and_wait(template_file);
    }
    if (mode_ != Mode::ear_test) {
        draw_note(second_x, question_.second, mode_ != Mode::read);
        shown_ = Shown::both_notes;
    }
    if (mode_ == Mode::display) {
        print_text(question_caption(), 0, 400, light_green);
        caption_shown_ = true;
    }
}

void IntervalsWindow::new_question() {
    // Only the ear test locks the answers after a right answer, so only it needs to enable them
    // again here.
    if (mode_ == Mode::ear_test) set_answers_enabled(true);
    but[repeat]->setEnabled(true);
    but[repeat]->setFocus();
    // Play stays off until this question is answered or skipped.
    but[play]->setEnabled(false);
    redraw_page();
    ask(-1);
}

void IntervalsWindow::on_button(int index) {
    if (index < answer_count) {
        answer(index);
        return;
    }
    switch (index) {
    case skip: skip_question(); break;
    case setup:
        // show_interval_setup returns only after the dialog has closed, so the buttons are rebuilt
        // from the new ticks; a new question replaces one whose interval may no longer be ticked,
        // except in display mode, where nothing is being asked.
        show_interval_setup();
        build_answer_buttons();
        if (mode_ != Mode::display) {
            redraw_page();
            ask(-1);
        }
        set_answers_enabled(true);
        but[repeat]->setEnabled(true);
        // A question is waiting for its answer now.
        if (mode_ == Mode::ear_test) but[play]->setEnabled(false);
        break;
    case mode_switch: switch_mode(); break;
    case repeat: play_midi_and_wait(template_file); break;
    case play: new_question(); break;
    case quit: unload(); break;
    }
}

void IntervalsWindow::answer(int index) {
    // Presses on hidden buttons beyond the ticked intervals are ignored.
    if (index >= int(asked_.size())) return;
    const int interval = asked_[index];
    // In display mode a button only shows a pair of its interval; nothing is recorded or counted.
    if (mode_ == Mode::display) {
        redraw_page();
        ask(interval);
        return;
    }
    if (!has_question_) return;
    // A guess at an ear test that cannot be heard is not kept in the history either.
    if (!(sound_off_ && mode_ == Mode::ear_test))
        record_item_answer("Intervals", answer_kind_interval, "", -1, interval_types[question_.type].caption,
                           interval_types[interval].caption,
                           interval_types[interval].caption == interval_types[question_.type].caption);
    // Right and wrong are judged by comparing captions, the same test that decides what is
    // recorded above.
    if (interval_types[interval].caption != interval_types[question_.type].caption) {
        // An ear test that cannot be heard is guessed: a wrong guess only
        // takes its button away until the next question.
        if (sound_off_ && mode_ == Mode::ear_test) but[index]->setEnabled(false);
        else signal_wrong_answer(*this);
        return;
    }
    if (mode_ == Mode::ear_test) {
        print_text(question_caption(), 0, 400, light_green);
        caption_shown_ = true;
        draw_both_notes();
        but[play]->setEnabled(true);
    }
    advance();
    // In the ear test the answers stay locked until Play asks again; the other modes ask at once
    // unless the run is finished.
    if (mode_ == Mode::ear_test) {
        set_answers_enabled(false);
    } else if (!finished()) {
        new_question();
    }
}

void IntervalsWindow::skip_question() {
    // With nothing asked, or with an ear-test question already answered (Play is on), skipping
    // just asks a new question.
    if (!has_question_ || (mode_ == Mode::ear_test && but[play]->isEnabled())) {
        new_question();
        return;
    }
    // Otherwise the answer is shown and counted as progress, just like a right answer.
    draw_both_notes();
    advance();
    repaint();
    const QString text = QStringLiteral("Interval") + QStringLiteral(" = ") + question_caption();
    PromptWindow& prompt = PromptWindow::instance();
    const QSize screen = screen_size();
    // The prompt is centred across the screen, with its left edge at least 1, and its top at 74%
    // of the screen height, all in twips.
    const int left = std::max(1, int((twips(screen.width()) - twips(prompt.frameGeometry().width())) / 2));
    const int top = int(0.74 * twips(screen.height()));
    show_prompt(text, 1, true, left, top);
    if (finished()) return;
    if (mode_ == Mode::ear_test) {
        // The answer is known now: the next question comes with "&Play".
        set_answers_enabled(false);
        but[play]->setEnabled(true);
    } else {
        new_question();
    }
}

void IntervalsWindow::advance() {
    // position_ counts answers within the current line; at notes_per_line it goes back to 1 and a
    // line is finished, and the fifth finished line takes lines_done_ past last_line and ends the
    // run.
    advance_progress(*this, position_, lines_done_, false, 0, 16, true, notes_per_line, last_line);
    if (position_ == notes_per_line) {
        position_ = 1;
        ++lines_done_;
        pause_seconds(0.5);
        if (lines_done_ > last_line) {
            redraw_page();
            treble_finished_ = true;
        }
    } else {
        ++position_;
    }
}

void IntervalsWindow::switch_mode() {
    // The modes go round ear test, read, display and back, and the mode button always names the
    // mode that comes next.
    switch (mode_) {
    case Mode::ear_test:
        mode_ = Mode::read;
        but[play]->setEnabled(false);
        but[mode_switch]->setText(QStringLiteral("Displ&ay"));
        set_answers_enabled(true);
        new_question();
        break;
    case Mode::read:
        mode_ = Mode::display;
        but[mode_switch]->setText(QStringLiteral("E&ar Test"));
        redraw_page();
        // Skip and Play are off in display mode, where the answer buttons show pairs instead of
        // asking.
        but[skip]->setEnabled(false);
        but[play]->setEnabled(false);
        break;
    case Mode::display:
        mode_ = Mode::ear_test;
        but[skip]->setEnabled(true);
        but[play]->setEnabled(true);
        but[mode_switch]->setText(QStringLiteral("Re&ad"));
        redraw_page();
        // The pair on show was picked, not asked: the ear test starts with "&Play".
        has_question_ = false;
        set_answers_enabled(false);
        break;
    }
}

bool IntervalsWindow::query_unload() {
    // Music is stopped before the window closes, and closing is never refused.
    stop_music();
    return true;
}

void open_intervals() {
    show_busy_pointer();
    // The menu item stays disabled while this window is open, and enable_on_close hands it to the
    // window to turn back on.
    QAction* item = main_window() ? main_window()->menu_item(QStringLiteral("intervals")) : nullptr;
    if (item) item->setEnabled(false);
    auto* w = new IntervalsWindow();
    if (item) w->enable_on_close(item);
    w->open_in_main_window();
}

}  // namespace cn
