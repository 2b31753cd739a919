// SPDX-License-Identifier: GPL-3.0-or-later
// What the note and drive games share and what stands around them: controls and
// sprites that keep their places on any window, the hall of fame and its reset,
// and the menu commands that open the games and their instructions.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <functional>

#include "core/notation.h"
#include "games/demo_game.h"
#include "games/game_common.h"
#include "games/hall_of_fame.h"
#include "games/note_game.h"
#include "platform/window_helpers.h"
#include "platform/media_device.h"
#include "shell/instructions_window.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "game_test_support.h"
#include "ui_test_support.h"

using namespace cn;
using namespace cn::test;

class GamesTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test slot, so each one starts from freshly reset program
    // state with the hall-of-fame table set to zero. The sprite test also calls init itself, once
    // per screen size, because all three sizes run inside one slot.
    void init() {
        test::reset_program_state(11);
        hall_of_fame_table() = 0;
    }

    // Both games are sized to a very wide window and then to a small one. Every visible direct
    // child of each canvas must lie wholly inside the canvas rect, and the text of button 7 must
    // fit inside the button both across and down.
    void controls_stay_inside_small_and_wide_windows() {
        test::UiFixture fx;
        Boxes boxes(fx);
        app_settings().drive_obstacle_count = 15;
        std::unique_ptr<DemoGameWindow> drive(open_drive(false));
        NoteGameWindow note(true, speed_fast);
        note.open_in_main_window();
        note_step(note, fx);
        for (QSize size : {QSize(1920, 1000), QSize(632, 400)}) {
            for (GameWindow* w : {static_cast<GameWindow*>(drive.get()), static_cast<GameWindow*>(&note)}) {
                w->resize(size);
                // Lets posted layout and resize events run, so the children's geometry reflects
                // the new size before it is measured.
                QCoreApplication::processEvents();
                const QRect inside = w->canvas()->rect();
                // Only direct children are checked. Nested widgets report geometry relative to
                // their own parent, so comparing them with the canvas rect would mean nothing.
                for (QWidget* c : w->canvas()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                    if (!c->isVisible() || c == w->note_face) continue;  // the note enters from the right edge
                    QVERIFY2(inside.contains(c->geometry()), qPrintable(c->metaObject()->className()));
                }
                // Letters fit their buttons and labels.
                const QPushButton* b = w->but[7];
                // Both comparisons are strict, so text exactly as wide or as tall as the button
                // fails.
                QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) < b->width());
                QVERIFY(b->fontMetrics().height() < b->height());
                // The shot name joins the game and the size, e.g. note_game_632x400 or
                // drive_game_1920x1000.
                save_shot(*w, QString("%1_%2x%3").arg(w == &note ? "note_game" : "drive_game")
                                  .arg(size.width()).arg(size.height()));
            }
        }
        // The drive game's alphabet labels are checked only once, after the loop, so at the last
        // size, 632x400.
        for (QLabel* l : drive->alphabet)
            QVERIFY(l->fontMetrics().boundingRect(l->text()).height() <= l->height());
    }

    // For three screen sizes and both clefs, each game runs 200 steps. Overlaps are checked after
    // every step and at every wait. All overlaps are counted instead of stopping at the first, so
    // one failure reports the total and the first case found.
    void moving_sprites_keep_off_the_counters_clock_and_buttons() {
        // At each screen class, whole stretches of both games at the widest note
        // range: notes from the top ledger lines to the bottom ones, rockets and
        // cars rescuing them up the window, fifteen road signs roaming.
        struct Screen { QSize size; bool wide; };
        // 640x480 uses the narrow layout; 800x600 and 1024x768 use the wide one.
        for (const Screen screen : {Screen{{640, 480}, false}, Screen{{800, 600}, true}, Screen{{1024, 768}, true}}) {
            const QString where = QString("%1x%2").arg(screen.size.width()).arg(screen.size.height());
            test::UiFixture fx;
            Boxes boxes(fx);
            init();
            // The size override stays in place for the whole screen. It is removed with an empty
            // QSize before the next size is set.
            platform::set_screen_size_override(screen.size);
            session().screen_width = screen.size.width();
            session().wide_layout = screen.wide;
            app_settings().user_level = level_advanced;
            app_settings().drive_obstacle_count = obstacle_total;
            app_settings().drive_note_speed = speed_fastest;
            // At time-up each game plays again in the same window.
            boxes.play_again = std::deque<int>(8, platform::answer_yes);
            // One checker per screen size. It tallies check calls and overlaps over both clefs and
            // both games, and keeps a description of the first overlap in first.
            OverlapCheck check;
            // While current is null the wait hook checks nothing, for example between games or
            // after a window has gone.
            GameWindow* current = nullptr;
            // Each step of a fly-away or a drive-away ends in a wait.
            fx.watching->on_wait = [&] {
                if (current) check(*current, where + " during a pause");
            };
            for (const bool bass : {false, true}) {
                NoteGameWindow note(bass, speed_fastest);
                note.open_in_main_window();
                note.resize(screen.size);
                current = &note;
                check.faces(note, where + " note game");
                for (int step = 0; step < 200; ++step) {
                    note_step(note, fx);
                    check(note, where + " note game");
                    // A rescue happens only while a note is waiting for an answer, and only on two
                    // steps of every three. For steps 0 to 5 the rescue may run on 0, 1, 3 and 4
                    // but never on 2 or 5, so the loop also sees notes left alone.
                    if (!note.state.answered && !note.state.new_note_wanted && step % 3 != 2) rescue_note(note);
                }
                std::unique_ptr<DemoGameWindow> drive(open_drive(bass));
                drive->resize(screen.size);
                current = drive.get();
                check.faces(*drive, where + " drive game");
                for (int step = 0; step < 200; ++step) {
                    drive_step(*drive, fx);
                    // Obstacles are moved by hand each step, so their positions change between
                    // checks too.
                    drive->move_obstacles();
                    check(*drive, where + " drive game");
                    if (!drive->state.answered && !drive->state.new_note_wanted && step % 3 != 2)
                        rescue_by_car(*drive);
                }
                // The window that current points to is destroyed at the end of this iteration, so
                // the pointer is cleared first.
                current = nullptr;
                fx.watching->on_wait = {};
            }
            platform::set_screen_size_override(QSize());
            // The step loops alone call check 800 times per screen: 2 clefs, 2 games, 200 steps
            // each.
            QVERIFY(check.checks > 800);
            QVERIFY2(check.overlaps == 0, qPrintable(QString::number(check.overlaps) + " overlaps; " + check.first));
        }
    }

    // ---- hall of fame and menus ----

    void hall_of_fame_window_and_reset() {
        test::UiFixture fx;
        Boxes boxes(fx);
        {
            HallOfFameWindow w;
            // With the table cleared in init, each of the ten plates shows an empty name, a line
            // break and a zero score.
            show_hall_of_fame(w, fame_piano);
            QCOMPARE(QString::fromStdString(w.heading()), QString("Piano Game Hall of Fame"));
            for (int i = 0; i < 10; ++i) {
                QCOMPARE(w.Label1[i]->text(), QString("\n 0"));
                QVERIFY(!w.plate[i]->isHidden());
            }
            // flag_clicked is called directly here, and a real mouse click on image 0 follows.
            // Both paths must set the country label.
            w.flag_clicked(23);
            QCOMPARE(w.country->text(), QString("U. S. A."));
            QCOMPARE(w.flag_pointer->geometry().topLeft(), w.Image2[23]->geometry().topLeft());
            QVERIFY(!w.flag_pointer->isHidden());
            QTest::mouseClick(w.Image2[0], Qt::LeftButton);
            QCOMPARE(w.country->text(), QString("AUSTRALIA"));
        }

        // The menu items show the chosen tables.
        auto main = test::started_main_window();
        // One entry is seeded in the treble drive table so that its first plate can be read back
        // later.
        app_settings().hall_of_fame[fame_drive_treble][0] = {"Ann", 1200};
        QString heading, first_plate;
        // The hook shows each modal dialog, records the hall-of-fame heading and first plate, and
        // returns Accepted so the menu trigger returns to the test.
        fx.on_modal = [&](QDialog& d) {
            d.show();
            if (auto* fame = qobject_cast<HallOfFameWindow*>(&d)) {
                heading = QString::fromStdString(fame->heading());
                first_plate = fame->Label1[0]->text();
            }
            return int(QDialog::Accepted);
        };
        // The four clef headings end with a space and the piano heading does not. QCOMPARE needs
        // the exact string.
        const std::pair<const char*, const char*> items[] = {
            {"fame_drive_bass", "Drive Game Hall of Fame - Bass "},
            {"fame_drive_treble", "Drive Game Hall of Fame - Treble "},
            {"fame_note_bass", "Note Game Hall of Fame - Bass "},
            {"fame_note_treble", "Note Game Hall of Fame - Treble "},
            {"fame_piano", "Piano Game Hall of Fame"},
        };
        for (const auto& [item, text] : items) {
            QVERIFY(main->menu_item(item)->isEnabled());
            main->menu_item(item)->trigger();
            QCOMPARE(heading, QString(text));
        }
        // Each modal overwrites first_plate, so after the loop it holds the piano plate. The
        // treble drive table is opened again to read the seeded entry.
        main->menu_item("fame_drive_treble")->trigger();
        QCOMPARE(first_plate, QString("Ann\n 1200"));

        // Reset: No in either box keeps every table.
        boxes.fx.boxes.clear();
        // The reset asks twice. Here the first question gets No, and the seeded score must
        // survive.
        platform::set_message_box_hook([&](const MessageBoxRequest& r) {
            fx.boxes.push_back(r);
            return fx.boxes.size() == 1 ? platform::answer_no : platform::answer_yes;
        });
        main->menu_item("fame_reset")->trigger();
        QCOMPARE(app_settings().hall_of_fame[fame_drive_treble][0].score, 1200);
        QCOMPARE(fx.boxes[0].text, QString("Reset Hall of Fame?\n\nEliminated ALL Hall of Fame records?"));
        QCOMPARE(fx.boxes[0].title, QString("Reset Hall of Fame"));
        QCOMPARE(fx.boxes[0].icon, platform::Icon::critical);
        fx.boxes.clear();
        // Yes to the first question and No to the second: both boxes appear and the table is still
        // kept.
        platform::set_message_box_hook([&](const MessageBoxRequest& r) {
            fx.boxes.push_back(r);
            return fx.boxes.size() == 2 ? platform::answer_no : platform::answer_yes;
        });
        main->menu_item("fame_reset")->trigger();
        QCOMPARE(fx.boxes.size(), std::size_t(2));
        QCOMPARE(fx.boxes[1].text, QString("Do you really want to Eliminated ALL Hall of Fame records?"));
        QCOMPARE(app_settings().hall_of_fame[fame_drive_treble][0].score, 1200);
        // Yes to both questions clears every table, the piano one included, back to default
        // entries.
        platform::set_message_box_hook([&](const MessageBoxRequest& r) {
            fx.boxes.push_back(r);
            return platform::answer_yes;
        });
        main->menu_item("fame_reset")->trigger();
        for (const auto& table : app_settings().hall_of_fame)
            for (const auto& e : table) QCOMPARE(e, HallOfFameEntry{});
    }

    // Opening any game disables all four game menu items, and they come back once the game window
    // is gone. Each instructions book prints 23 lines.
    void game_menu_items_open_the_games_and_their_instructions() {
        test::UiFixture fx;
        Boxes boxes(fx);
        auto main = test::started_main_window();
        const char* four[] = {"drive_game_bass", "drive_game_treble", "note_game_bass", "note_game_treble"};

        main->menu_item("drive_game_bass")->trigger();
        auto* sub = main->mdi_area()->activeSubWindow();
        QVERIFY(sub);
        auto* drive = qobject_cast<DemoGameWindow*>(sub->widget());
        QVERIFY(drive);
        QVERIFY(drive->bass());
        for (const char* id : four) QVERIFY(!main->menu_item(id)->isEnabled());
        // The timer is stopped so the game does not advance while the test closes it.
        drive->Timer2.stop();
        QVERIFY(sub->close());  // the quit question answered OK
        QCOMPARE(boxes.count("This will end your Note Drive Game session."), 1);
        // Runs pending deleteLater calls now, so the closed game window is actually deleted before
        // the menu items are checked again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* id : four) QVERIFY(main->menu_item(id)->isEnabled());

        // The menu id picks both the clef and the speed. Treble-slow must start Timer1 at the
        // speed_slow interval.
        auto* note = test::open_from_menu<NoteGameWindow>(*main, "note_game_treble_slow");
        QVERIFY(note);
        QVERIFY(!note->bass());
        QCOMPARE(note->Timer1.interval(), speed_slow);
        QVERIFY(note->Timer1.isActive());
        for (const char* id : four) QVERIFY(!main->menu_item(id)->isEnabled());
        note->Timer1.stop();
        note->but[7]->click();  // Quit with no points: no hall of fame
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* id : four) QVERIFY(main->menu_item(id)->isEnabled());
        note = test::open_from_menu<NoteGameWindow>(*main, "note_game_bass_fastest");
        QVERIFY(note->bass());
        QCOMPARE(note->Timer1.interval(), speed_fastest);
        note->Timer1.stop();
        note->but[7]->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Instructions, printed line by line five blanks in.
        std::vector<std::string> lines;
        // The hook collects each printed line of the instructions dialog and accepts it. lines is
        // cleared between the two books.
        fx.on_modal = [&](QDialog& d) {
            if (auto* page = qobject_cast<Instruct*>(&d))
                for (const auto& l : page->printed()) lines.push_back(l.text);
            return int(QDialog::Accepted);
        };
        main->menu_item("note_game_instructions")->trigger();
        // Both books print exactly 23 lines. Only a few of them are compared by index.
        QCOMPARE(lines.size(), std::size_t(23));
        QCOMPARE(lines[1], std::string("     GAME INSTRUCTIONS"));
        QCOMPARE(lines[18], std::string("     Drag the rocket to its launch position."));
        lines.clear();
        main->menu_item("drive_game_instructions")->trigger();
        QCOMPARE(lines.size(), std::size_t(23));
        QCOMPARE(lines[17], std::string("     THINGS TO KNOW"));
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs every private slot. The
// moc include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(GamesTest)
#include "test_games.moc"
