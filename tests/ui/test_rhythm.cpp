// SPDX-License-Identifier: GPL-3.0-or-later
// The rhythm lesson: rows of note values with bar lines by the time signature,
// the rhythm that is played and the row that is right, and the recordings the
// build makes from the pattern tables.
#include <QAction>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QtTest>
#include <set>

#include "core/midi_sequence.h"
#include "core/rhythm.h"
#include "lessons/rhythm.h"
#include "platform/files.h"
#include "platform/media_device.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

using cn::test::save_shot;

// Answers with Skip (its message box is answered by the fixture) and sets the time
// signature option for the next rhythm.
void next_question(RhythmWindow& w, int option = 0) {
    // When the play button is off, a question is still open, so Skip answers it first and the
    // fixture dismisses Skip's message box. An option of 0 clicks no time signature option, so the
    // current one is kept.
    if (!w.but[RhythmWindow::play_rhythm]->isEnabled()) w.but[RhythmWindow::skip]->click();
    if (option) w.t_sig_option[option]->click();
    w.but[RhythmWindow::play_rhythm]->click();
}

// Plays questions until a row shows the pattern; returns the row, or -1.
int row_with(RhythmWindow& w, int pattern_index, int option) {
    // The rows change with every question, so a pattern may take many questions to appear. The 200
    // tries put a bound on the search, and a lesson that finishes first yields -1.
    for (int tries = 0; tries < 200; ++tries) {
        for (int r = 0; r < 4; ++r)
            if (w.row_patterns()[r] == pattern_index) return r;
        next_question(w, option);
        if (w.finished()) return -1;
    }
    return -1;
}

// Uses the left edge in parent coordinates, which is enough to order the notes and bar lines of
// one row from left to right.
int x_of(QWidget* w) { return w->geometry().left(); }

}  // namespace

class RhythmTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Each test starts from the same reset program state, so the question sequences repeat
        // from run to run.
        test::reset_program_state(21);
    }

    void four_different_rows_and_the_answer_is_played() {
        test::UiFixture fx;
        RhythmWindow w;
        w.open_in_main_window();
        QCOMPARE(w.windowTitle(), QString("Rhythm"));
        // The option checked at the start is number 4, and its measure length is 4 beats.
        QVERIFY(w.t_sig_option[4]->isChecked());
        QCOMPARE(w.measure_length(), 4);
        for (int q = 0; q < 20; ++q) {
            // A set drops duplicates, so a size of 4 proves the four rows show four different
            // patterns, all with indexes 25 to 34.
            std::set<int> patterns(w.row_patterns().begin(), w.row_patterns().end());
            QCOMPARE(patterns.size(), size_t(4));
            for (int p : patterns) QVERIFY(p >= 25 && p <= 34);
            const int group = rhythm_group(w.measure_length());
            // The expected file is named from the group for the current measure length and the
            // pattern of the answer row. The device must hold that file under the program folder,
            // so the recording loaded is the right row's.
            const QString file = QString::fromStdString(rhythm_file_name(group, w.row_patterns()[w.answer_row()]));
            QCOMPARE(w.answer_file(), file);
            QCOMPARE(midi_device().FileName, platform::program_folder() + file);
            // Odd questions click option 3 and even ones keep the current option, so both time
            // signature settings are covered.
            next_question(w, q % 2 ? 3 : 0);
        }
    }

    void bar_lines_follow_the_time_signature() {
        test::UiFixture fx;
        RhythmWindow w;
        w.open_in_main_window();
        // A fixed size makes the layout, and so the bar line positions and screenshots, the same
        // on every run.
        w.resize(1016, 680);
        QCoreApplication::processEvents();

        // "1212412" is pattern 27 of the four-beat group: one bar line in 4/4 ...
        int r = row_with(w, 27, 0);
        QVERIFY(r >= 0);
        // With 1 and 2 lasting two eighths each and 4 lasting four, "1212412" lasts 2+2+2+2+4+2+2
        // = 16 eighths. That is two bars of 8 eighths in 4/4, so one bar line.
        QCOMPARE(w.bar_lines_shown(r), 1);
        save_shot(w, "rhythm_4_4");
        // ... and three in 2/4, where it makes four measures.
        next_question(w, 2);
        QCOMPARE(w.measure_length(), 2);
        r = row_with(w, 27, 0);
        QVERIFY(r >= 0);
        QCOMPARE(w.bar_lines_shown(r), 3);
        // Notes are stored seven per row, so row r's k-th note is rhythm_note[7*r+k]. Bar lines
        // take three slots per row, numbered from 3*r+1.
        const auto note = [&](int k) { return w.rhythm_note[7 * r + k]; };
        // Bar lines before the 3rd, 5th and 6th notes.
        QVERIFY(x_of(note(1)) < x_of(w.bar_line[3 * r + 1]) && x_of(w.bar_line[3 * r + 1]) < x_of(note(2)));
        QVERIFY(x_of(note(3)) < x_of(w.bar_line[3 * r + 2]) && x_of(w.bar_line[3 * r + 2]) < x_of(note(4)));
        QVERIFY(x_of(note(4)) < x_of(w.bar_line[3 * r + 3]) && x_of(w.bar_line[3 * r + 3]) < x_of(note(5)));
        save_shot(w, "rhythm_2_4");

        // "5111222" in 6/8: a dotted half | three pairs | three quarters.
        next_question(w, 1);
        // Option 1 gives a six-eighth measure.
        QCOMPARE(w.measure_length(), 6);
        r = row_with(w, 25, 0);
        QVERIFY(r >= 0);
        // "5111222" lasts 6+2+2+2+2+2+2 = 18 eighths, which is three bars of 6. The bars close
        // after note 0 (6) and note 3 (12), so there are two lines.
        QCOMPARE(w.bar_lines_shown(r), 2);
        QVERIFY(x_of(note(0)) < x_of(w.bar_line[3 * r + 1]) && x_of(w.bar_line[3 * r + 1]) < x_of(note(1)));
        QVERIFY(x_of(note(3)) < x_of(w.bar_line[3 * r + 2]) && x_of(w.bar_line[3 * r + 2]) < x_of(note(4)));
        for (int k = 0; k < 7; ++k) QVERIFY(note(k)->isVisible());
        // The closing double bar (bar_end, indexed from 1 by row) must lie to the right of the
        // seventh note.
        QVERIFY(x_of(note(6)) < x_of(w.bar_end[r + 1]));
        // Everything of a row stands inside its white panel.
        for (int row = 0; row < 4; ++row) {
            const QRect panel = w.rhythm[row]->geometry();
            // The time signature and end bar widgets are indexed from 1, hence row + 1.
            QVERIFY(panel.contains(w.time_sig[row + 1]->geometry()));
            QVERIFY(panel.contains(w.bar_end[row + 1]->geometry()));
        }
        save_shot(w, "rhythm_6_8");
    }

    void a_short_pattern_ends_early() {
        test::UiFixture fx;
        RhythmWindow w;
        w.open_in_main_window();
        // "411124X" (pattern 26): six notes, the final double bar right after the sixth.
        const int r = row_with(w, 26, 0);
        QVERIFY(r >= 0);
        for (int k = 0; k < 7; ++k) QCOMPARE(w.rhythm_note[7 * r + k]->isVisible(), k < 6);
        const QRect last = w.rhythm_note[7 * r + 5]->geometry();
        const QRect end = w.bar_end[r + 1]->geometry();
        // The end bar follows the sixth note closely, closer than one note width, instead of
        // standing where a seventh note would go.
        QVERIFY(end.left() > last.right());
        QVERIFY(end.left() - last.right() < last.width());
    }

    void answers_skip_and_the_end_of_the_lesson() {
        test::UiFixture fx;
        RhythmWindow w;
        w.open_in_main_window();
        w.resize(1016, 680);
        QCoreApplication::processEvents();
        // While a question is open, neither a new rhythm nor a new time signature can be chosen.
        QVERIFY(!w.but[RhythmWindow::play_rhythm]->isEnabled());
        QVERIFY(!w.time_frame->isEnabled());
        const int right = w.answer_row();
        const double waited = fx.clock->total_waited();
        // Any button but the right one is a wrong answer, and it must make the fixture's clock
        // wait at least 1.2 seconds; the 1e-9 allows for rounding in the summed waits.
        w.but[(right + 1) % 4]->click();
        QVERIFY(fx.clock->total_waited() - waited >= 1.2 - 1e-9);
        QCOMPARE(w.position(), 1);
        QVERIFY(w.check_icon->isHidden());

        // A right answer moves the position on and shows the tick over the chosen button, centred
        // within 2 pixels.
        w.but[right]->click();
        QCOMPARE(w.position(), 2);
        QVERIFY(w.check_icon->isVisible());
        const QRect tick = w.check_icon->geometry();
        const QRect button = w.but[right]->geometry();
        QVERIFY(std::abs(tick.center().x() - button.center().x()) <= 2);
        QVERIFY(tick.bottom() < button.top());
        // Once answered, only Play Rhythm and the time signature frame stay usable until the next
        // question.
        for (int k = 0; k < 4; ++k) QVERIFY(!w.but[k]->isEnabled());
        QVERIFY(!w.but[RhythmWindow::skip]->isEnabled());
        QVERIFY(w.but[RhythmWindow::play_rhythm]->isEnabled());
        QVERIFY(w.time_frame->isEnabled());
        save_shot(w, "rhythm_answered");

        w.but[RhythmWindow::play_rhythm]->click();
        QVERIFY(w.check_icon->isHidden());
        // The old boxes are cleared so that only the message Skip shows is counted; it names the
        // right row counting from 1.
        fx.boxes.clear();
        w.but[RhythmWindow::skip]->click();
        QCOMPARE(fx.boxes.size(), size_t(1));
        QCOMPARE(fx.boxes[0].text, QString("Rhythm = Selection %1").arg(w.answer_row() + 1));
        QCOMPARE(w.position(), 3);

        // These questions and the Skip after them run the lesson to its end. After that all eight
        // answer and command buttons are off, Quit alone is on and Timer1 keeps running.
        for (int i = 0; i < 23; ++i) next_question(w);
        w.but[RhythmWindow::skip]->click();
        QVERIFY(w.finished());
        for (int i = 0; i <= 7; ++i) QVERIFY(!w.but[i]->isEnabled());
        QVERIFY(w.but[RhythmWindow::quit]->isEnabled());
        QVERIFY(w.Timer1.isActive());
    }

    // Every recording the build made: a bar of clicks, then one note for each
    // note of its pattern (two for a beamed pair) at the pattern's times.
    void the_recordings_sound_their_patterns() {
        // The two groups are four-beat and three-beat measures, and every pattern index is checked
        // in both.
        for (const int group : {4, 3}) {
            for (int index = 0; index < rhythm_pattern_count; ++index) {
                const QString name = QString::fromStdString(rhythm_file_name(group, index));
                const auto bytes = platform::read_file(platform::program_folder() + name);
                QVERIFY2(bytes, qPrintable(name));
                MidiSequence seq;
                // A file that is missing or that parse_midi_file rejects fails the test with its
                // name.
                QVERIFY2(parse_midi_file(std::string_view(bytes->constData(), bytes->size()), seq), qPrintable(name));
                std::vector<double> clicks, notes;
                for (const MidiEvent& e : seq.events) {
                    // Only note-ons with nonzero velocity count, because a note-on with velocity 0
                    // acts as a note-off in MIDI. Channel 9 (zero-based) carries the clicks, and
                    // the other channels carry the notes.
                    if ((e.status & 0xF0) != 0x90 || e.data2 == 0) continue;
                    ((e.status & 0x0F) == 9 ? clicks : notes).push_back(e.seconds);
                }
                const double beat = 60.0 / rhythm_tempo_bpm;
                // The count-in has one click per beat: four for the four-beat group and three for
                // the three-beat group.
                QCOMPARE(int(clicks.size()), group == 4 ? 4 : 3);
                std::vector<double> expected;
                // The first note comes right after the count-in, one beat per click.
                double t = clicks.size() * beat;
                const std::string_view pattern = rhythm_pattern(group, index);
                for (char c : pattern) {
                    if (c == 'X') break;
                    // Gives the length of each pattern digit in eighth notes, indexed by the
                    // digit.
                    const double eighths[6] = {1, 2, 2, 3, 4, 6};
                    expected.push_back(t);
                    // A 1 is a beamed pair, so it sounds twice, half a beat apart. For example,
                    // "5111222" starts with a note lasting 6 eighths (3 beats), then three pairs
                    // at 1-beat steps.
                    if (c == '1') expected.push_back(t + beat / 2);
                    t += eighths[c - '0'] * beat / 2;
                }
                // The notes must match in number and in time, to within a microsecond.
                QCOMPARE(notes.size(), expected.size());
                for (std::size_t i = 0; i < notes.size(); ++i)
                    QVERIFY2(std::abs(notes[i] - expected[i]) < 1e-6, qPrintable(name));
            }
        }
    }

    void the_menu_command_disables_itself_while_open() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        QAction* item = main->menu_item("rhythm");
        QVERIFY(item->isEnabled());
        // Triggering the item opens the lesson in front, disables the item and loads the answer's
        // recording into the device.
        item->trigger();
        auto* w = test::front_window<RhythmWindow>(*main);
        QVERIFY(w);
        QVERIFY(!item->isEnabled());
        QVERIFY(midi_device().FileName.endsWith(w->answer_file()));
        w->but[RhythmWindow::quit]->click();
        // The subwindow goes away only after events are processed, so QTRY_VERIFY polls. After
        // that the item is enabled again and the device is closed.
        QTRY_VERIFY(main->mdi_area()->subWindowList().isEmpty());
        QVERIFY(item->isEnabled());
        QVERIFY(!midi_device().is_open());
    }
};

QTEST_MAIN(RhythmTest)
#include "test_rhythm.moc"
