// SPDX-License-Identifier: GPL-3.0-or-later
// Keys played on the MIDI keyboard as the answers of each lesson and game,
// handed to the windows as the MIDI input hands them over (no server needed).
#include <QtTest>

#include "chords/chord_reading.h"
#include "core/games.h"
#include "core/key_signatures.h"
#include "core/midi_answers.h"
#include "games/demo_game.h"
#include "games/note_game.h"
#include "games/piano_game.h"
#include "lessons/intervals.h"
#include "lessons/key_lessons.h"
#include "lessons/key_signatures.h"
#include "lessons/sr_drill.h"
#include "notation/keyboard.h"
#include "platform/midi_input.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;
using platform::midi_input;

namespace {

void play(int key) {
    emit midi_input().key_down(key, platform::midi_clock_ms());
    emit midi_input().key_up(key, platform::midi_clock_ms());
}

void play_chord(const std::vector<int>& keys) {
    for (int k : keys) emit midi_input().key_down(k, platform::midi_clock_ms());
    for (int k : keys) emit midi_input().key_up(k, platform::midi_clock_ms());
}

bool make_active(QWidget& w) {
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

}  // namespace

class PlayedKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(5);
        platform::set_midi_input(std::make_unique<platform::MidiInput>());
    }
    void cleanup() { platform::set_midi_input(nullptr); }

    // A B-flat on the staff is answered by the B-flat key, never by B; and
    // the drill counts a played key as its letter button.
    void the_drill_takes_the_key_that_sounds_the_note() {
        test::UiFixture fx;
        SightReadDrillWindow w(false);
        w.show_drill();
        QVERIFY(make_active(w));
        const int asked = w.note().key;
        play(asked + 1);
        QCOMPARE(w.score(), 0);
        QCOMPARE(session().counters.treble_attempts, 1);
        play(asked - 24);
        QCOMPARE(w.score(), 1);
        QCOMPARE(session().counters.treble_correct, 1);
        w.hide();
    }

    void piano_keys_take_sharps_and_flats_by_their_black_keys() {
        test::UiFixture fx;
        app_settings().note_type = note_type_flats;
        app_settings().user_level = level_advanced;
        PianoKeysWindow w("Treble ");
        w.open_in_main_window();
        QVERIFY(make_active(w));
        int answered = 0;
        for (int i = 0; i < 20 && !(answered && !is_white_key(w.note().key)); ++i) {
            const ChosenNote n = w.note();
            if (!is_white_key(n.key)) {
                // The white key of the written letter is wrong.
                const int written = n.key + 1;
                play(written);
                QCOMPARE(w.note().key, n.key);
            }
            play(n.key);
            ++answered;
        }
        QCOMPARE(session().counters.treble_correct, answered);
        // A key the strip does not have is ignored (the strip is the answer).
        const int attempts = session().counters.treble_attempts;
        play(2);
        QCOMPARE(session().counters.treble_attempts, attempts);
    }

    void key_signatures_take_the_tonic_in_any_octave() {
        test::UiFixture fx;
        KeySignaturesWindow w("Bass ");
        w.open_in_main_window();
        QVERIFY(make_active(w));
        const int tonic = tonic_key_number(w.current_key(), true);
        const int position = w.note_position();
        play(tonic + 1);  // not the tonic
        QCOMPARE(w.note_position(), position);
        play(tonic + 24);
        QCOMPARE(w.note_position(), position + 1);
    }

    void intervals_take_the_second_note() {
        test::UiFixture fx;
        IntervalsWindow w;
        w.open_in_main_window();
        QVERIFY(make_active(w));
        QVERIFY(w.has_question());
        const IntervalQuestion q = w.question();
        play(q.first.key == q.second.key ? q.second.key + 1 : q.first.key);  // the first note is not the answer
        QCOMPARE(w.position(), 1);
        play(q.second.key);
        QCOMPARE(w.position(), 2);
    }

    void chord_reading_takes_the_chord_held_within_half_a_second() {
        test::UiFixture fx;
        auto* w = new ChordReadWindow("Treble ");
        load_faces(*w);
        w->open_in_main_window();
        QVERIFY(make_active(*w));
        std::vector<int> chord;
        for (const ChordClefState::Note& n : chord_clef_state(false).drawn) chord.push_back(n.key);
        QVERIFY(!chord.empty());
        const std::size_t size = chord_pitch_count(chord);
        // The chord in root position, an octave down, with one tone wrong.
        std::vector<int> played(chord.begin(), chord.begin() + size);
        for (int& k : played) k -= 12;
        std::vector<int> wrong = played;
        wrong[1] -= 1;
        play_chord(wrong);
        QCOMPARE(session().counters.treble_attempts, 1);
        QCOMPARE(session().counters.treble_correct, 0);
        play_chord(played);
        QCOMPARE(session().counters.treble_attempts, 2);
        QCOMPARE(session().counters.treble_correct, 1);
        // Held apart by more than half a second, the keys are no chord.
        for (std::size_t i = 0; i < size; ++i)
            emit midi_input().key_down(played[i], platform::midi_clock_ms() + double(i) * 600);
        QCOMPARE(session().counters.treble_attempts, 2);
        session().closing_all = true;
        w->close();
        session().closing_all = false;
    }

    void the_note_game_fires_the_rocket_at_the_played_note() {
        test::UiFixture fx;
        NoteGameWindow w(false, 600);
        w.open_in_main_window();
        QVERIFY(make_active(w));
        fx.clock->advance(0.6);
        w.note_game_tick();
        QVERIFY(w.note_face->isVisible());
        const int asked = game_note_key(w.note.number);
        play(asked + 2);
        QVERIFY(!w.state.answered);
        play(asked + 12);
        QVERIFY(w.state.answered);
        QVERIFY(w.state.launched);
        for (int steps = 0; w.last_outcome() == 0 && steps < 40; ++steps) {
            fx.clock->advance(0.6);
            w.note_game_tick();
        }
        QCOMPARE(w.last_outcome(), 1);  // blasted off
        w.hide();
    }

    void the_drive_game_takes_the_note_asked_for() {
        test::UiFixture fx;
        DemoGameWindow w(true);
        w.open_in_main_window();
        QVERIFY(make_active(w));
        for (int i = 0; i < 200 && !w.note_face->isVisible(); ++i) {
            fx.clock->advance(0.1);
            w.drive_game_tick();
        }
        QVERIFY(w.note_face->isVisible());
        const int attempts = session().counters.bass_attempts;
        play(game_note_key(w.note.number) + 1);  // a wrong key: an attempt, the answer still open
        QCOMPARE(session().counters.bass_attempts, attempts + 1);
        QVERIFY(w.answers_allowed());
        play(game_note_key(w.note.number) - 12);
        QCOMPARE(w.last_answer, w.state.letter - 'A');
        QVERIFY(!w.answers_allowed());
        w.hide();
    }
};

QTEST_MAIN(PlayedKeysTest)
#include "test_played_keys.moc"
