// SPDX-License-Identifier: GPL-3.0-or-later
// The piano keys lesson and the note identification ear test, driven through
// their keys and buttons.
#include <QAction>
#include <QMdiArea>
#include <QtTest>

#include "lessons/key_lessons.h"
#include "shell/help_form.h"
#include "state/program_state.h"
#include "strip_checks.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// A key of the strip other than the note's, above or below it.
int other_key(const KeyLessonWindow& w, bool above) {
    // Tries two keys above, or below, the note. If the strip has no such key, it falls back to two
    // keys on the other side. For example, with above=true and the note on the strip's top key,
    // the result is the key two below.
    const int k = w.note().key + (above ? 2 : -2);
    return w.strip()->key(k) ? k : w.note().key + (above ? -2 : 2);
}

}  // namespace

class KeyLessonsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Each test starts from freshly reset program state, so note type, level and session
        // counters set by one test do not leak into the next.
        test::reset_program_state(11);
    }

    void natural_notes_fill_eight_lines_of_eight() {
        test::UiFixture fx;
        PianoKeysWindow w("Treble ");
        w.open_in_main_window();
        QCOMPARE(w.windowTitle(), QString("Treble Piano Keys"));
        QCOMPARE(w.notes_per_line(), 8);
        // A wrong key: an attempt, the note stays.
        const int before = w.note().key;
        // A wrong key counts one treble attempt but no correct answer, and the same note stays at
        // position 1.
        w.strip()->key_clicked(other_key(w, true));
        QCOMPARE(session().counters.treble_attempts, 1);
        QCOMPARE(session().counters.treble_correct, 0);
        QCOMPARE(w.note().key, before);
        QCOMPARE(w.note_position(), 1);
        // Sixty-four correct clicks fill eight lines of eight. Each note's key must exist on the
        // strip before it is clicked.
        for (int i = 0; i < 64; ++i) {
            QVERIFY(w.strip()->key(w.note().key));
            w.strip()->key_clicked(w.note().key);
        }
        QVERIFY(w.finished());
        QCOMPARE(session().counters.treble_correct, 64);
        // Once finished, buttons 0 to 2 are disabled and only button 3 stays enabled.
        for (int i = 0; i <= 2; ++i) QVERIFY(!w.but[i]->isEnabled());
        QVERIFY(w.but[3]->isEnabled());
        QVERIFY(w.Timer1.isActive());
    }

    void other_note_types_fill_five_lines_of_five() {
        test::UiFixture fx;
        app_settings().note_type = note_type_mix;
        app_settings().user_level = level_advanced;
        PianoKeysWindow w("Bass ");
        w.open_in_main_window();
        QCOMPARE(w.notes_per_line(), 5);
        bool black = false;
        for (int i = 0; i < 25; ++i) {
            // Every bass note must fall between keys 12 and 46, and across 25 notes at least one
            // black key must come up.
            QVERIFY2(w.note().key >= 12 && w.note().key <= 46, qPrintable(QString::number(w.note().key)));
            black |= !is_white_key(w.note().key);
            // Skip counts as an attempt but not as correct, giving 25 attempts and 0 correct.
            w.but[1]->click();  // Skip
        }
        QVERIFY(black);
        QVERIFY(w.finished());
        QCOMPARE(session().counters.bass_attempts, 25);
        QCOMPARE(session().counters.bass_correct, 0);
    }

    void help_shows_every_white_key_name_until_it_closes() {
        test::UiFixture fx;
        PianoKeysWindow w("Treble ");
        w.open_in_main_window();
        bool shown_during_help = false;
        // The hook runs while the help dialog is open, so it captures whether key 32's name is
        // shown during help.
        fx.on_modal = [&](QDialog&) {
            shown_during_help = w.strip()->help(32) && w.strip()->help(32)->isVisibleTo(w.strip());
            return 1;
        };
        // Key 39's name is visible before, during and after help, while key 32's is shown only
        // while help is open.
        QVERIFY(w.strip()->help(39)->isVisibleTo(w.strip()));  // middle C is always named
        w.but[0]->click();
        QVERIFY(shown_during_help);
        QVERIFY(!w.strip()->help(32)->isVisibleTo(w.strip()));
        QVERIFY(w.strip()->help(39)->isVisibleTo(w.strip()));
    }

    void the_ear_test_plays_middle_c_first_and_gives_hints() {
        test::UiFixture fx;
        NoteIdWindow w("Treble ");
        w.open_in_main_window();
        // The first modal raised on opening is the middle C dialog.
        QCOMPARE(fx.modals.front(), QString("Middle \"C\" Initialization"));
        QVERIFY(w.question()->isVisible());

        // Button 4 asks for a hint. Before any key is tried it only shows an exclamation box.
        w.but[4]->click();  // Hint before any attempt
        QCOMPARE(fx.boxes.back().text, QString("Please make an attempt before getting a hint!"));
        QCOMPARE(fx.boxes.back().icon, platform::Icon::exclamation);

        const int above = other_key(w, true);
        w.strip()->key_clicked(above);
        w.but[4]->click();
        // If the note is below the wrongly clicked key, the down arrow is shown; otherwise the up
        // arrow.
        const bool note_is_lower = w.note().key < above;
        QCOMPARE(w.hint_down()->isVisible(), note_is_lower);
        QCOMPARE(w.hint_up()->isVisible(), !note_is_lower);
        // The arrow stands over the wrong key.
        QLabel* arrow = note_is_lower ? w.hint_down() : w.hint_up();
        // The key's geometry is moved into the window's coordinates by the strip's position, and
        // the arrow must be centred within 2 pixels of it.
        const QRect key = w.strip()->key(above)->geometry().translated(w.strip()->pos());
        QVERIFY(std::abs(arrow->geometry().center().x() - key.center().x()) <= 2);

        w.strip()->key_clicked(w.note().key);
        QVERIFY(!w.hint_down()->isVisible() && !w.hint_up()->isVisible());
        // A correct key hides both arrows, resets last_wrong_key to 0 and moves on to the second
        // note.
        QCOMPARE(w.last_wrong_key(), 0);
        QCOMPARE(w.note_position(), 2);
    }

    void the_ear_test_runs_to_the_end() {
        test::UiFixture fx;
        NoteIdWindow w("Bass ");
        w.open_in_main_window();
        for (int i = 0; i < 25; ++i) w.strip()->key_clicked(w.note().key);
        QVERIFY(w.finished());
        // After 25 correct keys every button except 3 is disabled, and the question is hidden.
        for (int i : {0, 1, 2, 4, 5, 6}) QVERIFY(!w.but[i]->isEnabled());
        QVERIFY(w.but[3]->isEnabled());
        QVERIFY(!w.question()->isVisible());
        // Closing asks nothing.
        fx.boxes.clear();
        // Closing the finished lesson returns true without raising any message box.
        QVERIFY(w.unload());
        QVERIFY(fx.boxes.empty());
    }

    void five_notes_to_a_line_keep_their_pictures_inside_the_window() {
        // With any note type but Natural a line has five notes spaced wide; the
        // fifth progress picture, and all else, keeps clear of the window's edges
        // at every step of the line's end.
        test::UiFixture fx;
        app_settings().note_type = note_type_mix;
        for (QSize size : {QSize(1016, 640), QSize(1912, 950), QSize(632, 400)}) {
            session().wide_layout = size.width() > 640;
            PianoKeysWindow w("Bass ");
            // Delete-on-close is turned off because the window is a stack object that must outlive
            // close().
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            w.open_in_main_window();
            w.resize(size);
            QCoreApplication::processEvents();
            QStringList faults;
            // The hook runs at every wait during the answers, so each step of the line's ending is
            // checked against a 2-pixel margin.
            fx.watching->on_wait = [&] {
                const QString f = test::margin_fault(*w.canvas(), 2);
                if (!f.isEmpty()) faults << f;
            };
            // Five correct answers complete exactly one line.
            for (int i = 0; i < 5; ++i) w.answer(w.note().key);
            fx.watching->on_wait = {};
            QCOMPARE(w.lines_done(), 1);
            QVERIFY2(faults.isEmpty(), qPrintable(QString("%1x%2: ").arg(size.width()).arg(size.height()) +
                                                  faults.value(0)));
            // closing_all is set only around close and cleared right after, so the next window in
            // the loop starts with it false.
            session().closing_all = true;
            w.close();
            session().closing_all = false;
        }
    }

    void windows_at_two_sizes() {
        test::UiFixture fx;
        for (QSize size : {QSize(1016, 680), QSize(1920, 1000)}) {
            // A large screen lays the lessons out with the buttons beside the strip.
            session().wide_layout = size.width() > 1100;
            for (bool bass : {false, true}) {
                for (int kind = 0; kind < 2; ++kind) {
                    std::unique_ptr<KeyLessonWindow> w;
                    if (kind == 0) w = std::make_unique<PianoKeysWindow>(bass ? "Bass " : "Treble ");
                    else w = std::make_unique<NoteIdWindow>(bass ? "Bass " : "Treble ");
                    w->setAttribute(Qt::WA_DeleteOnClose, false);
                    w->open_in_main_window();
                    w->resize(size);
                    QCoreApplication::processEvents();
                    w->strip()->key_clicked(w->note().key);
                    // The strip ends on whole keys inside the window; the buttons stay inside too.
                    const QString fault = test::strip_fault(*w->strip(), *w->canvas());
                    QVERIFY2(fault.isEmpty(), qPrintable(fault));
                    // Each button must lie wholly inside the window and clear of the strip.
                    for (QPushButton* b : w->but) {
                        QVERIFY(w->rect().contains(b->geometry()));
                        QVERIFY(!b->geometry().intersects(w->strip()->geometry()));
                    }
                    // A screenshot is saved only when CLAVENOTE_SHOT_DIR is set, named for example
                    // piano_keys_bass_1016x680.png.
                    if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
                        w->grab().save(QString("%1/%2_%3_%4x%5.png").arg(QString(dir), kind ? "note_id" : "piano_keys",
                                                                          bass ? "bass" : "treble")
                                           .arg(size.width()).arg(size.height()));
                    session().closing_all = true;
                    w->close();
                    session().closing_all = false;
                }
            }
        }
    }
};

QTEST_MAIN(KeyLessonsTest)
#include "test_key_lessons.moc"
