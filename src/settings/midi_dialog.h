// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI keyboard dialog: the sources found, each with a check box; whether the
// keys played sound through our synthesiser; whether the octave must match; and a
// row of keys that light as they are played, so the cable can be checked before
// a lesson. Every change holds at once and is kept in the options file.
#pragma once

#include <QDialog>
#include <QWidget>
#include <set>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cn {

// The 88 keys of a piano, lit while they are held.
class LitKeyRow : public QWidget {
    Q_OBJECT
public:
    explicit LitKeyRow(QWidget* parent = nullptr);
    void set_held(int key, bool down);
    const std::set<int>& held() const { return held_; }
    QSize sizeHint() const override { return {624, 60}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::set<int> held_;
};

class MidiDialog : public QDialog {
    Q_OBJECT
public:
    explicit MidiDialog(QWidget* parent = nullptr);

    QLabel* status() const { return status_; }
    const std::vector<QCheckBox*>& source_boxes() const { return source_boxes_; }
    QCheckBox* sound_keys() const { return sound_keys_; }
    QCheckBox* octave_must_match() const { return octave_; }
    // Beside the octave choice: the lessons it counts in.
    QLabel* octave_note() const { return octave_note_; }
    LitKeyRow* keys() const { return keys_; }
    QPushButton* close_button() const { return close_; }

private:
    void list_sources();
    void save();

    QLabel* status_;
    QVBoxLayout* source_layout_;
    QLabel* no_sources_;
    std::vector<QCheckBox*> source_boxes_;
    QCheckBox* sound_keys_;
    QCheckBox* octave_;
    QLabel* octave_note_;
    LitKeyRow* keys_;
    QPushButton* close_;
    bool save_failed_shown_ = false;
};

// The menu command "&MIDI Keyboard".
void show_midi_dialog();

}  // namespace cn
