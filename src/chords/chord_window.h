// SPDX-License-Identifier: GPL-3.0-or-later
// What the two chord windows of each clef share (the chord dictionary in
// chord_dictionary.h, the chord reading drill in chord_reading.h): the state of
// each clef, the type and extension controls, and the chord drawn in all its
// inversions.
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
    // A caption marked (in the note colour) or not (in the background colour).
    void highlight_label(QWidget* w, bool on);
    // A colour of the palette as Qt knows it.
    static QColor qcolour(int index);
    // The text of a chord type's extension as the windows show it.
    static std::string extension_text(int type, int extension);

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

// Fills an empty extension list with its nine items and chooses "none".
void fill_extension_list(QComboBox& list);

}  // namespace cn
