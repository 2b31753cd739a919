// SPDX-License-Identifier: GPL-3.0-or-later
// Keys played on the MIDI keyboard as the answers of the lesson windows: each
// played key clicks the button or on-screen key it stands for, so it is counted,
// shown and sounded exactly as that click.
#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace cn {

class KeyboardStrip;

// Letter buttons 0..6 (A..G) naming the note shown: the key that sounds the
// note (any octave unless the octave must match) clicks the note's letter
// button; any other key clicks a letter that is not the note's.
void answer_letters_with_played_keys(QWidget* window, std::function<int()> asked_key,
                                     std::function<char()> asked_letter,
                                     std::function<QPushButton*(int letter)> button);

// Answer buttons of any kind: a played key that answers (right) clicks the
// right button, any other key the wrong button. A key is ignored when the
// button it would click is null (no question is up, or no wrong button shows).
void answer_buttons_with_played_keys(QWidget* window, std::function<bool(int key)> right,
                                     std::function<QPushButton*(int key)> right_button,
                                     std::function<QPushButton*(int key)> wrong_button);

// A keyboard strip: a played key that the strip shows is pressed and released on
// it as a mouse click would (keys the strip does not have are ignored).
void answer_strip_with_played_keys(QWidget* window, KeyboardStrip* strip);
// The strip index that sounds a piano key, or -1 when the strip has no such key.
int strip_index_of_played_key(const KeyboardStrip& strip, int key);
// Presses and releases the strip key of a played key; false when it has none.
bool click_strip_key(KeyboardStrip& strip, int key);

// True when the octave of a played key must match (the keyboard's choice).
bool played_octave_must_match();

}  // namespace cn
