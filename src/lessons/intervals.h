// SPDX-License-Identifier: GPL-3.0-or-later
// The intervals lesson: two notes on the treble staff a chosen interval apart,
// named with up to twelve answer buttons. Ear test: the pair is only heard. Read:
// it is only seen. Display: the student picks an interval and it is drawn, named
// and played. Five lines of five answers finish the lesson.
#pragma once

#include <QString>
#include <vector>

#include "core/intervals.h"
#include "notation/drill_framework.h"

namespace cn {

class IntervalsWindow : public DrillWindow {
    Q_OBJECT
public:
    enum class Mode { ear_test, read, display };

    IntervalsWindow();

    // but(0..11) answers, 12 "&Skip", 13 "Set&up", 14 mode switch, 15 "R&epeat",
    // 16 "&Play", 17 "&Quit".
    enum Button { skip = 12, setup = 13, mode_switch = 14, repeat = 15, play = 16, quit = 17 };

    // State, for tests.
    Mode mode() const { return mode_; }
    bool has_question() const { return has_question_; }
    // True when the lesson opened with no sound to be heard.
    bool sound_off() const { return sound_off_; }
    const IntervalQuestion& question() const { return question_; }
    QString question_caption() const { return QString::fromLatin1(interval_types[question_.type].caption); }
    // The interval of each shown answer button, in button order.
    const std::vector<int>& asked() const { return asked_; }
    int position() const { return position_; }
    int lines_done() const { return lines_done_; }
    bool finished() const { return treble_finished_; }
    // The texts printed on the page since it was last cleared.
    const QStringList& page_texts() const { return page_texts_; }
    // The answer button that shows an interval, or null.
    QPushButton* answer_button(int interval) const;

    // Every time the window comes to the front a new question is asked.
    void activate() override;
    void redraw() override;
    bool query_unload() override;

private:
    void first_activate() override;
    void build_answer_buttons();
    void set_answers_enabled(bool on);
    void redraw_page();
    void draw_title();
    void print_text(const QString& text, double x, double y, int colour);
    void draw_note(int x, const ChosenNote& note, bool with_letter);
    void draw_both_notes();
    void ask(int interval);
    void new_question();  // "&Play"
    void on_button(int index);
    void answer(int index);
    void skip_question();
    void advance();
    void switch_mode();

    Mode mode_ = Mode::ear_test;
    std::vector<int> asked_;
    IntervalQuestion question_;
    bool has_question_ = false;
    bool sound_off_ = false;
    // What the page shows besides staff, clef and title, for redrawing it.
    enum class Shown { nothing, first_note, both_notes, both_with_letters };
    Shown shown_ = Shown::nothing;
    bool caption_shown_ = false;
    QStringList page_texts_;
    int position_ = 1;
    int lines_done_ = 0;
};

// The menu command "&Intervals": opens the lesson inside the main window and
// disables the command until the lesson closes.
void open_intervals();

}  // namespace cn
