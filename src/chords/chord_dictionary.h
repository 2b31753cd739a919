// SPDX-License-Identifier: GPL-3.0-or-later
// The chord dictionary of each clef: any chord in all its inversions, with its
// keys marked on a strip and sounded.
#pragma once

#include <QPushButton>

#include "chords/chord_window.h"
#include "notation/keyboard.h"

class QAction;

namespace cn {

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

// The main window's command: it disables both chord items of the clef, which
// the window enables again when it closes.
void open_chord_dictionary(bool bass, QAction* dictionary_item, QAction* read_item);

}  // namespace cn
