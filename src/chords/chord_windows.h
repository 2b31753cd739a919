// SPDX-License-Identifier: GPL-3.0-or-later
// The two chord windows of each clef: the chord dictionary (any chord in all its
// inversions, with its keys marked on a strip and sounded) and the chord reading
// drill (name the root of the chord shown).
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <string>
#include <vector>

#include "core/chord_drawing.h"
#include "core/settings.h"
#include "notation/drill_framework.h"
#include "notation/keyboard.h"

class QAction;

namespace cn {

// What the chord windows of one clef share.
struct ChordClefState {
    int type = 0;  // the chosen chord type
    // The keys and names of the drawn chord, in drawing order over all inversions.
    struct Note {
        int key = 0;
        std::string name;
    };
    std::vector<Note> drawn;
    // The strip positions of the marked keys, and the captions the marked white
    // keys had before.
    std::vector<int> marked;
    std::vector<QString> saved_captions;
    // Chord reading: the chord asked for and the key of its note tune.
    std::string chord_name;
    int tune_key = 0;
    bool finished = false;
};
ChordClefState& chord_clef_state(bool bass);

// The controls and the chord drawing both windows share.
class ChordWindow : public DrillWindow {
    Q_OBJECT
public:
    bool is_bass() const { return bass_; }
    const ActivityColours& colours() const { return colours_; }
    // The type and extension chosen in the window.
    int chosen_type() const;
    int chosen_extension() const;
    // Draws the chord in all inversions (the window's staff must be drawn) with
    // its name, inversion labels and message; play marks and sounds the root
    // position. Gives back the top note index (2 or 3).
    int draw_chord_inversions(int root_key, const std::string& chord_name, bool play, bool show_names);
    // The laid-out chord on show (empty before the first).
    const ChordLayout& layout() const { return layout_; }

    std::array<QRadioButton*, 10> Option1{};
    QComboBox* Combo1 = nullptr;
    std::array<QLabel*, 7> Label2{};
    QFrame* Picture2 = nullptr;
    std::array<QRadioButton*, 2> Option2{};

protected:
    ChordWindow(const QString& tag, const QString& title_start);

    // Places a control in chord units with its font size in points as on the
    // design screen; the font follows the window's size.
    void place(QWidget* w, double left, double top, double width, double height, double points, bool bold = true);
    void place_option_controls();
    void draw_staff_and_clef();
    // A click on a type option: highlight it, make it the clef's type, enable
    // the extension list for Major and Minor.
    void select_type(int i);
    virtual void type_clicked(int i) { select_type(i); }
    virtual void naming_clicked(int) {}
    virtual void extension_clicked() {}
    virtual void mark_root_position(int top) { (void)top; }
    void redraw_chord();
    void set_back(QWidget* w, int colour);
    void set_text_colour(QWidget* w, int colour);

    bool bass_ = false;
    ActivityColours colours_;
    int previous_type_ = 0;
    // The chord on show, for redrawing it.
    bool show_names_ = false;
    ChordLayout layout_;
    QButtonGroup type_group_;
    QButtonGroup naming_group_;

private:
    void apply_fonts();
};

class ChordDictionaryWindow : public ChordWindow {
    Q_OBJECT
public:
    explicit ChordDictionaryWindow(const QString& tag);

    KeyboardStrip* strip() const { return strip_; }
    int inversion() const { return inversion_; }
    int top_index() const { return top_index_; }
    // A click on a key of the strip (its press and release included).
    void click_key(int position);
    void next_inversion();
    void redraw() override;

    QPushButton* Command1 = nullptr;  // "&Next Inv."
    QPushButton* quit = nullptr;
    QPushButton* hlp = nullptr;

    // Marks the keys of one inversion of the drawn chord and sounds them.
    void mark_inversion(int top, int inversion);
    void unmark_chord();

protected:
    void first_activate() override;
    void mark_root_position(int top) override { mark_inversion(top, 0); }

private:
    void key_pressed(int n);
    void key_released(int n);
    void key_clicked(int n);
    void show_help();

    KeyboardStrip* strip_;
    int inversion_ = 0;
    int top_index_ = 2;
};

class ChordReadWindow : public ChordWindow {
    Q_OBJECT
public:
    explicit ChordReadWindow(const QString& tag);

    int row_position() const { return row_position_; }
    int rows_done() const { return rows_done_; }
    const std::string& answer_value(int i) const { return answer_values_[i]; }
    bool finished() const { return chord_clef_state(bass_).finished; }
    void redraw() override;

    QLabel* Label1 = nullptr;  // "Sharps", beside "Flats/"

    void pose_chord_question();
    void next_chord_question();
    void label_chord_buttons();
    void advance_chord_progress();

protected:
    void first_activate() override;
    void type_clicked(int i) override;
    void naming_clicked(int i) override;
    void extension_clicked() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void on_button(int i);
    void draw_question_page();
    void restore_chord_scale();

    std::array<std::string, 7> answer_values_;
    int row_position_ = 0;
    int rows_done_ = 0;
    bool first_answer_ = true;
};

// Fills an empty extension list with its nine items and chooses "none".
void fill_extension_list(QComboBox& list);

// The letter position of the last chord reading question (both clefs).
int& previous_chord_letter();

// The main window's commands: they disable both chord items of the clef, which
// the window enables again when it closes.
void open_chord_dictionary(bool bass, QAction* dictionary_item, QAction* read_item);
void open_chord_read(bool bass, QAction* dictionary_item, QAction* read_item);

}  // namespace cn
