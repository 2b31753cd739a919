// SPDX-License-Identifier: GPL-3.0-or-later
// The intervals lesson driven through its buttons: the questions asked with the
// setup's choices, the spelled second note, the sound of the pair, the three
// modes, and the setup that will not close with nothing ticked.
#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QtTest>
#include <set>

#include "lessons/interval_setup.h"
#include "lessons/intervals.h"
#include "platform/files.h"
#include "platform/media_device.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// Clears every interval choice and every direction first, then ticks exactly the given indices and
// one direction. For example, choose({3}, interval_up) leaves only index 3 and the up flag set.
void choose(std::initializer_list<int> intervals, int direction) {
    app_settings().interval_choices.fill(flag_false);
    for (int i : intervals) app_settings().interval_choices[i] = flag_true;
    app_settings().interval_direction = {flag_false, flag_false, flag_false};
    app_settings().interval_direction[direction] = flag_true;
}

// The two MIDI notes the interval template sounds.
std::pair<int, int> template_notes() {
    // Reads the interval.mid that the lesson writes into the MIDI temp folder.
    const auto bytes = platform::read_file(platform::midi_temp_folder() + "interval.mid");
    // A missing file, or one that is not exactly 84 bytes, yields {-1, -1}. No real note pair can
    // equal this, so the comparison in the test fails visibly.
    if (!bytes || bytes->size() != 84) return {-1, -1};
    const auto at = [&](int i) { return static_cast<unsigned char>(bytes->at(i)); };
    // Bytes 63 and 66 must match, and so must 69 and 72. A mismatch yields {-2, -2}, which keeps
    // it apart from the missing-file case.
    if (at(63) != at(66) || at(69) != at(72)) return {-2, -2};
    return {at(63), at(69)};
}

// Returns the answer button for the current question's interval type.
QPushButton* right_button(IntervalsWindow& w) { return w.answer_button(w.question().type); }
QPushButton* wrong_button(IntervalsWindow& w) {
    // Returns the first asked interval that differs from the current type. It gives nullptr when
    // only one interval is asked, so callers must have at least two chosen.
    for (int interval : w.asked())
        if (interval != w.question().type) return w.answer_button(interval);
    return nullptr;
}

using cn::test::save_shot;

}  // namespace

class IntervalsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Each test starts from freshly reset program state, so settings changed by choose() in
        // one test do not carry over.
        test::reset_program_state(9);
    }

    // With only index 11 chosen and only the upward direction, the first answer button alone is
    // shown, titled Perfect 8th.
    void only_octaves_up_are_octaves_with_one_spelling() {
        test::UiFixture fx;
        choose({11}, interval_up);
        app_settings().user_level = level_advanced;
        IntervalsWindow w;
        w.open_in_main_window();
        QCOMPARE(w.windowTitle(), QString("Intervals"));
        QCOMPARE(w.asked(), std::vector<int>{11});
        QCOMPARE(w.but[0]->text(), QString("Perfect 8th"));
        QVERIFY(w.but[0]->isVisible());
        for (int k = 1; k < 12; ++k) QVERIFY(w.but[k]->isHidden());
        // Sixty rounds sample many questions, checking each asked question's range, spelling and
        // sound before Play is clicked.
        for (int i = 0; i < 60; ++i) {
            QVERIFY(w.has_question());
            const IntervalQuestion& q = w.question();
            QVERIFY(q.up);
            // The lower note's key must lie between 32 and 46; on failure the key number is
            // printed.
            QVERIFY2(q.first.key >= 32 && q.first.key <= 46, qPrintable(QString::number(q.first.key)));
            QCOMPARE(q.second.name, q.first.name);
            QCOMPARE(q.second.key, q.first.key + 12);
            // The pair sounds: the template holds both notes and was played.
            QCOMPARE(template_notes(), std::make_pair(q.first.key + 21, q.second.key + 21));
            QVERIFY(midi_device().FileName.endsWith("interval.mid"));
            w.but[IntervalsWindow::play]->click();
        }
    }

    void a_b_or_e_sharp_up_a_major_third_gets_a_double_sharp() {
        test::UiFixture fx;
        choose({3}, interval_up);
        app_settings().user_level = level_advanced;
        app_settings().note_type = note_type_sharps;
        IntervalsWindow w;
        w.open_in_main_window();
        w.resize(1016, 680);
        // Read mode is switched on here; the sampling below goes through deactivate and activate
        // rather than answers.
        w.but[IntervalsWindow::mode_switch]->click();  // read mode: the notes are drawn
        std::set<std::string> seen;
        // Up to 3000 questions are sampled, stopping early once both B# and E# have come up as the
        // first note.
        for (int i = 0; i < 3000 && seen.size() < 2; ++i) {
            const IntervalQuestion& q = w.question();
            if (q.first.name == "B#" || q.first.name == "E#") {
                QCOMPARE(q.second.name, std::string(q.first.name == "B#" ? "D##" : "G##"));
                // A major third is four keys up, so D## and G## land on the same key as E and A.
                QCOMPARE(q.second.key, q.first.key + 4);
                // Only the first B# or E# question saves a screenshot.
                if (seen.empty()) save_shot(w, "intervals_double_sharp");
                seen.insert(q.first.name);
            }
            // Coming back to the front asks a new question without counting one.
            w.deactivate();
            w.activate();
        }
        QCOMPARE(seen.size(), size_t(2));
        // Position is still 1, which proves the thousands of deactivate and activate cycles never
        // counted a question.
        QCOMPARE(w.position(), 1);
    }

    void the_three_modes() {
        test::UiFixture fx;
        // Four intervals are chosen in mixed direction, which wrong_button needs to find an
        // alternative.
        choose({0, 3, 6, 11}, interval_mix);
        IntervalsWindow w;
        w.open_in_main_window();
        w.resize(1016, 680);
        QCoreApplication::processEvents();

        // Ear test: only heard. A wrong answer shakes the faces and keeps the question.
        QCOMPARE(w.mode(), IntervalsWindow::Mode::ear_test);
        QCOMPARE(w.page_texts(), QStringList({"EAR TEST", "EAR TEST"}));
        QVERIFY(midi_device().is_open());
        const IntervalQuestion asked = w.question();
        // The fixture's clock totals every pause. The wrong answer must add at least 1.2 seconds,
        // and the 1e-9 allowance absorbs floating-point rounding.
        const double waited = fx.clock->total_waited();
        wrong_button(w)->click();
        QVERIFY(fx.clock->total_waited() - waited >= 1.2 - 1e-9);
        QCOMPARE(w.position(), 1);
        QCOMPARE(w.question().first.key, asked.first.key);
        // The right answer names the interval and shows both notes with their letters.
        right_button(w)->click();
        QCOMPARE(w.position(), 2);
        QVERIFY(w.page_texts().contains(w.question_caption()));
        // The answered page holds five texts: the two titles, the question caption and the two
        // note letters.
        QCOMPARE(w.page_texts().size(), 5);
        QVERIFY(w.but[IntervalsWindow::play]->isEnabled());
        // Every asked answer button is disabled until the pair is played again.
        for (int interval : w.asked()) QVERIFY(!w.answer_button(interval)->isEnabled());
        save_shot(w, "intervals_ear_test_answered");
        // Skip now acts as Play.
        w.but[IntervalsWindow::skip]->click();
        QVERIFY(!w.but[IntervalsWindow::play]->isEnabled());
        QVERIFY(right_button(w)->isEnabled());
        QCOMPARE(w.position(), 2);

        // Read: only seen, never played; a right answer goes straight on.
        w.but[IntervalsWindow::mode_switch]->click();
        QCOMPARE(w.mode(), IntervalsWindow::Mode::read);
        QCOMPARE(w.but[IntervalsWindow::mode_switch]->text(), QString("Displ&ay"));
        QVERIFY(!w.but[IntervalsWindow::play]->isEnabled());
        QCOMPARE(w.page_texts(), QStringList({"READ", "READ"}));  // the notes carry no letters
        QVERIFY(!midi_device().is_open());
        right_button(w)->click();
        QCOMPARE(w.position(), 3);
        QCOMPARE(w.page_texts(), QStringList({"READ", "READ"}));
        save_shot(w, "intervals_read");
        // Skip shows the answer in the message window, then the next question comes.
        fx.modals.clear();
        w.but[IntervalsWindow::skip]->click();
        QCOMPARE(fx.modals.size(), size_t(1));
        QCOMPARE(w.position(), 4);

        // Display: the chosen interval is drawn, named and played; no progress.
        w.but[IntervalsWindow::mode_switch]->click();
        QCOMPARE(w.mode(), IntervalsWindow::Mode::display);
        QCOMPARE(w.but[IntervalsWindow::mode_switch]->text(), QString("E&ar Test"));
        QVERIFY(!w.but[IntervalsWindow::skip]->isEnabled());
        QVERIFY(!w.but[IntervalsWindow::play]->isEnabled());
        // In display mode an answer button chooses what is drawn instead of answering, so position
        // stays 4.
        w.answer_button(6)->click();
        QCOMPARE(w.question().type, 6);
        QCOMPARE(w.page_texts().back(), QString("Perfect 5th"));
        QCOMPARE(w.page_texts().size(), 2 + 2 + 1);  // title, two letters, the name
        QVERIFY(midi_device().is_open());
        QCOMPARE(w.position(), 4);
        save_shot(w, "intervals_display");

        // Back to the ear test: answers wait for "&Play".
        w.but[IntervalsWindow::mode_switch]->click();
        QCOMPARE(w.mode(), IntervalsWindow::Mode::ear_test);
        QCOMPARE(w.but[IntervalsWindow::mode_switch]->text(), QString("Re&ad"));
        QVERIFY(w.but[IntervalsWindow::skip]->isEnabled());
        QVERIFY(w.but[IntervalsWindow::play]->isEnabled());
        // In ear test mode an answer before Play changes nothing, so position stays 4.
        w.answer_button(6)->click();
        QCOMPARE(w.position(), 4);

        // Coming back to the front asks a new question.
        w.deactivate();
        w.activate();
        QVERIFY(w.has_question());
        QVERIFY(right_button(w)->isEnabled());
    }

    void twenty_five_answers_finish_the_lesson() {
        test::UiFixture fx;
        // Default settings are used. The switch to read mode lets each Skip move on, and 25 skips
        // fill five lines of five.
        IntervalsWindow w;
        w.open_in_main_window();
        w.but[IntervalsWindow::mode_switch]->click();
        for (int i = 0; i < 25; ++i) w.but[IntervalsWindow::skip]->click();
        QVERIFY(w.finished());
        QCOMPARE(w.lines_done(), 5);
        // Buttons 0 to 16 are all disabled when the lesson finishes, while Quit stays enabled.
        for (int i = 0; i <= 16; ++i) QVERIFY(!w.but[i]->isEnabled());
        QVERIFY(w.but[IntervalsWindow::quit]->isEnabled());
        QVERIFY(w.Timer1.isActive());
    }

    void the_setup_keeps_its_choices_in_the_settings_and_needs_one() {
        test::UiFixture fx;
        IntervalSetup& d = interval_setup();
        d.load_from_settings();
        d.show();
        QCOMPARE(d.windowTitle(), QString("Interval Setup"));
        // All twelve intervals are unticked, so OK must be refused.
        for (int i = 0; i < 12; ++i) d.check(i)->setChecked(false);
        d.ok_button()->click();
        // Exactly one critical message box is raised, and the dialog stays open.
        QCOMPARE(fx.boxes.size(), size_t(1));
        QCOMPARE(fx.boxes[0].text, QString("You must select at least one interval!."));
        QVERIFY(fx.boxes[0].icon == platform::Icon::critical);
        QVERIFY(d.isVisible());
        d.close();  // the close box is refused the same way
        QVERIFY(d.isVisible());
        QCOMPARE(fx.boxes.size(), size_t(2));
        // Index 0 is still ticked in the settings, showing that the refused OK and close wrote
        // nothing.
        QCOMPARE(app_settings().interval_choices[0], flag_true);

        // Through the lesson's Setup button: only minor thirds, going down.
        IntervalsWindow w;
        w.open_in_main_window();
        // The hook handles the setup dialog while it is open as a modal. It ticks only index 4,
        // picks direction 1, clicks OK and returns 1 as the dialog's result.
        fx.on_modal = [&](QDialog& dialog) {
            auto& setup = static_cast<IntervalSetup&>(dialog);
            for (int i = 0; i < 12; ++i) setup.check(i)->setChecked(i == 4);
            setup.direction(1)->setChecked(true);
            setup.ok_button()->click();
            return 1;
        };
        w.but[IntervalsWindow::setup]->click();
        QVERIFY(d.isHidden());
        QCOMPARE(app_settings().interval_choices[4], flag_true);
        QCOMPARE(app_settings().interval_choices[0], flag_false);
        QCOMPARE(app_settings().interval_direction[1], flag_true);
        QCOMPARE(app_settings().interval_direction[0], flag_false);
        QCOMPARE(w.asked(), std::vector<int>{4});
        QCOMPARE(w.but[0]->text(), QString("Minor 3rd"));
        QVERIFY(w.but[1]->isHidden());
        QCOMPARE(w.question().type, 4);
        QVERIFY(!w.question().up);
        // A downward minor third puts the second note three keys below the first.
        QCOMPARE(w.question().second.key, w.question().first.key - 3);
    }

    void the_menu_command_disables_itself_while_open() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        // The item must be enabled before the lesson opens, disabled while it is open, and enabled
        // again after Quit.
        QAction* item = main->menu_item("intervals");
        QVERIFY(item->isEnabled());
        item->trigger();
        auto* w = test::front_window<IntervalsWindow>(*main);
        QVERIFY(w && w->has_question());
        QVERIFY(!item->isEnabled());
        w->but[IntervalsWindow::quit]->click();
        // QTRY_VERIFY waits for event processing until the subwindow has actually closed.
        QTRY_VERIFY(main->mdi_area()->subWindowList().isEmpty());
        QVERIFY(item->isEnabled());
    }
};

QTEST_MAIN(IntervalsTest)
#include "test_intervals.moc"
