// SPDX-License-Identifier: GPL-3.0-or-later
// The lessons answered on the keyboard strip under the staff: piano keys (the
// note is shown, the student clicks its key) and note identification (the note
// is only heard; hints point up or down from a wrong key).
#pragma once

#include <QTimer>

#include "core/notes.h"
#include "core/settings.h"
#include "notation/drill_framework.h"
#include "notation/keyboard.h"

namespace cn {

class KeyLessonWindow : public DrillWindow {
    Q_OBJECT
public:

    KeyboardStrip* strip() const { return strip_; }
    int note_position() const { return note_position_; }
    int lines_done() const { return lines_done_; }
    int notes_per_line() const { return notes_per_line_; }
    const ChosenNote& note() const { return note_; }
    bool finished() const { return bass_ ? bass_finished_ : treble_finished_; }
    bool is_bass() const { return bass_; }
    // The answer handler: 0.. for the buttons, 11..67 for a key or its label.
    void answer(int index);
    // Draws the lesson page again (staff, clef with its progress, the line's notes).
    void redraw() override;

protected:
    KeyLessonWindow(const QString& tag, int button_count, bool wide_spacing);
    // What the two lessons do differently.
    virtual QString lesson_name() const = 0;  // "Piano Keys", "Note Identification"
    virtual void lay_out_buttons() = 0;
    virtual void first_note() = 0;             // after the staff is drawn
    virtual bool handle_button(int index) { (void)index; return false; }
    virtual void wrong_key(int key) { (void)key; }
    virtual void before_reveal() {}
    virtual void after_last_line() {}
    virtual void next_note() = 0;               // the note after a reveal
    virtual bool draws_note_before_answer() const { return true; }
    // False while the answers are guesses (an ear test with no sound): they are
    // then neither counted nor shown as wrong.
    virtual bool counts_answers() const { return true; }

    void place_button(int i, double left, double top);
    void choose_next_note();
    void draw_note();
    int note_x(int position) const;
    void show_help();

    ChosenNote note_;
    bool bass_ = false;
    ActivityColours colours_;
    bool wide_ = false;

private:
    void first_activate() override;
    void reveal();
    void draw_clef_progress();
    int clef_stage() const;
    void print_name(int position, const ChosenNote& note);

    // The notes of the current line with their names shown, for redraws.
    std::vector<ChosenNote> line_;

    KeyboardStrip* strip_;
    int notes_per_line_ = 8;
    int last_line_ = 7;
    int note_position_ = 1;
    int lines_done_ = 0;
};

class PianoKeysWindow : public KeyLessonWindow {
    Q_OBJECT
public:
    explicit PianoKeysWindow(const QString& tag);
    bool query_unload() override;

protected:
    QString lesson_name() const override { return QStringLiteral("Piano Keys"); }
    void lay_out_buttons() override;
    void first_note() override;
    void next_note() override;
};

class NoteIdWindow : public KeyLessonWindow {
    Q_OBJECT
public:
    explicit NoteIdWindow(const QString& tag);

    QLabel* hint_up() const { return hint_up_; }
    QLabel* hint_down() const { return hint_down_; }
    QLabel* question() const { return question_; }
    int last_wrong_key() const { return last_wrong_key_; }
    // True when the lesson opened with no sound to be heard.
    bool sound_off() const { return sound_off_; }

protected:
    QString lesson_name() const override { return QStringLiteral("Note Identification"); }
    void lay_out_buttons() override;
    void first_note() override;
    bool handle_button(int index) override;
    void wrong_key(int key) override;
    void before_reveal() override;
    void after_last_line() override;
    void next_note() override;
    bool draws_note_before_answer() const override { return false; }
    bool counts_answers() const override { return !sound_off_; }

private:
    void play_note(int key);
    void show_hint();
    void put_question(double x);

    QLabel* hint_up_;
    QLabel* hint_down_;
    QLabel* question_;
    QTimer question_timer_;
    int last_wrong_key_ = 0;
    bool sound_off_ = false;
};

}  // namespace cn
