// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation/played_keys.h"

#include <QPointer>
#include <QPushButton>

#include "core/midi_answers.h"
#include "notation/keyboard.h"
#include "platform/midi_input.h"

namespace cn {

// Read anew for each played key, so a change to the MIDI input options holds from the next key on.
bool played_octave_must_match() { return platform::midi_input().options().octave_must_match; }

void answer_letters_with_played_keys(QWidget* window, std::function<int()> asked_key,
                                     std::function<char()> asked_letter,
                                     std::function<QPushButton*(int letter)> button) {
    platform::take_played_keys(window, [=](int key) {
        const int letter = asked_letter() - 'A';
        // A letter outside A..G gives no number in 0..6, and the played key is then ignored.
        if (letter < 0 || letter > 6) return;
        const bool right = played_key_answers(key, asked_key(), played_octave_must_match());
        // A wrong key clicks the next letter round, never the asked one: with G (6) asked it
        // clicks A (0). A null or hidden button swallows the key.
        if (QPushButton* b = button(right ? letter : (letter + 1) % 7); b && b->isVisible()) b->click();
    });
}

void answer_buttons_with_played_keys(QWidget* window, std::function<bool(int key)> right,
                                     std::function<QPushButton*(int key)> right_button,
                                     std::function<QPushButton*(int key)> wrong_button) {
    platform::take_played_keys(window, [=](int key) {
        QPushButton* b = right(key) ? right_button(key) : wrong_button(key);
        if (b && b->isVisible()) b->click();
    });
}

int strip_index_of_played_key(const KeyboardStrip& strip, int key) {
    // The first visible key that sounds the played key is taken, white keys before black keys.
    for (int n : strip.indices()) {
        if (strip.key_number_of(n) == key && strip.key(n) && strip.key(n)->isVisible()) return n;
    }
    return -1;
}

bool click_strip_key(KeyboardStrip& strip, int key) {
    const int n = strip_index_of_played_key(strip, key);
    // The strip's own visibility and enabled state are checked too, so a hidden or disabled strip
    // ignores the played key.
    if (n < 0 || !strip.isVisible() || !strip.isEnabled()) return false;
    // Press, then release with click set, as a mouse would, so the strip's press, release and
    // click signals fire in that order.
    strip.key_mouse_press(n);
    strip.key_mouse_release(n, true);
    return true;
}

void answer_strip_with_played_keys(QWidget* window, KeyboardStrip* strip) {
    // The handler may outlive the strip; the QPointer turns null then and the played keys are
    // ignored.
    QPointer<KeyboardStrip> s(strip);
    platform::take_played_keys(window, [s](int key) {
        if (s) click_strip_key(*s, key);
    });
}

}  // namespace cn
