// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets: names for the picture buttons, the keys, the plates, and
// the question a lesson's drawn staff shows.
#include <QAbstractButton>
#include <QAccessible>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

#include "core/notes.h"
#include "core/spoken_names.h"
#include "games/hall_of_fame.h"
#include "lessons/key_lessons.h"
#include "lessons/sight_read.h"
#include "notation/keyboard.h"
#include "platform/canvas.h"
#include "settings/settings_store.h"
#include "shell/main_window.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

QString accessible(QObject* o, QAccessible::Text what) {
    // When Qt has no accessible interface for the object, the result is an empty string.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(what) : QString();
}

// Every visible button under `root` that a screen reader could not name.
QStringList nameless_buttons(QWidget* root) {
    QStringList out;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // Hidden buttons are skipped, and a name made only of spaces counts as no name. Each entry
        // gives the class, the object name and the window title so a failure can be traced.
        if (!b->isVisible()) continue;
        if (accessible(b, QAccessible::Name).trimmed().isEmpty())
            out << QStringLiteral("%1 '%2' in %3")
                       .arg(QString::fromLatin1(b->metaObject()->className()), b->objectName(),
                            b->window()->windowTitle());
    }
    return out;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(5);
    }

    // Opens the windows a student uses and reads every visible button's name.
    void every_visible_button_has_a_name() {
        test::UiFixture fx;
        QStringList nameless;
        // Every modal dialog opened along the way is shown and given one pass of events. Its
        // buttons are then read, and it is accepted so that the opening call can return.
        fx.on_modal = [&](QDialog& d) {
            d.show();
            QTest::qWait(0);
            nameless << nameless_buttons(&d);
            return static_cast<int>(QDialog::Accepted);
        };
        auto main = test::started_main_window();
        nameless << nameless_buttons(main.get());
        QCOMPARE(accessible(main->toolbar_button(0), QAccessible::Name), QString("Exit CN Quaverly"));
        QCOMPARE(accessible(main->toolbar_button(9), QAccessible::Name), QString("Play Music - Random Midi File"));

        const char* commands[] = {"treble_sight_read", "bass_piano_keys", "intervals",
                                  "rhythm",            "scale_identification", "piano_game",
                                  "symbol_game",       "play_classics", "fame_piano",
                                  "sound_settings"};
        // Each command may open a window of its own, so after every trigger all visible top-level
        // windows are read again.
        for (const char* id : commands) {
            QAction* item = main->menu_item(QString::fromLatin1(id));
            QVERIFY2(item, id);
            item->trigger();
            QTest::qWait(0);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible()) nameless << nameless_buttons(top);
        }
        // The main window and windows left open are read after several commands, so the same
        // nameless button would otherwise be listed more than once.
        nameless.removeDuplicates();
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join("\n")));
    }

    void keys_are_named_by_their_notes() {
        test::UiFixture fx;
        PianoKeysWindow w("Treble ");
        w.open_in_main_window();
        KeyboardStrip* strip = w.findChild<KeyboardStrip*>();
        QVERIFY(strip);
        int named = 0;
        for (int n : strip->indices()) {
            KeyPicture* k = strip->key(n);
            // The strip's index n is mapped to a piano key number. Both the spoken name and the
            // white or black description are derived from that number.
            const int key = strip->key_number_of(n);
            QCOMPARE(accessible(k, QAccessible::Name), QString::fromStdString(key_spoken_name(key)));
            QCOMPARE(accessible(k, QAccessible::Description),
                     is_white_key(key) ? QString("White piano key") : QString("Black piano key"));
            ++named;
        }
        QVERIFY(named > 20);
    }

    void plates_read_their_entries() {
        test::UiFixture fx;
        // The entry is written into the settings before the window is shown, so plate 0 must read
        // it.
        app_settings().hall_of_fame[fame_piano][0] = {"Ann", 1200};
        HallOfFameWindow w;
        show_hall_of_fame(w, fame_piano);
        QCOMPARE(accessible(w.plate[0], QAccessible::Name), QString("Place 1"));
        QVERIFY(accessible(w.plate[0], QAccessible::Description).contains("Ann"));
        QCOMPARE(accessible(w.Image2[23], QAccessible::Name), QString("U. S. A."));
    }

    // The drawn staff says which note is asked, and follows each new question.
    void sight_read_staff_describes_the_question() {
        test::UiFixture fx;
        for (const char* tag : {"Treble ", "Bass "}) {
            SightReadWindow w(tag);
            w.open_in_main_window();
            // Each answer, right or wrong, moves on to a new question. The staff's description is
            // therefore checked again five times per clef against the note then asked.
            for (int step = 0; step < 5; ++step) {
                const QString want = QString::fromStdString(
                    staff_question_text(QString(tag) == "Bass ", w.note().y, w.note().name));
                QVERIFY(want.startsWith(QString(tag).trimmed() + " staff: a note "));
                QCOMPARE(accessible(w.canvas(), QAccessible::Description), want);
                // The letter index comes from the first character of the asked note's name, A
                // being 0.
                w.answer(w.note().name[0] - 'A');
            }
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
