// SPDX-License-Identifier: GPL-3.0-or-later
// The music symbol game, played as a student would: a novice game to its end and
// a part of an advanced one.
#include <QAction>
#include <algorithm>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QtTest>
#include <map>
#include <set>

#include "core/notation.h"
#include "core/piano_game_tables.h"
#include "core/symbol_game_tables.h"
#include "games/demo_game.h"
#include "games/hall_of_fame.h"
#include "games/piano_game.h"
#include "games/symbol_game.h"
#include "notation/keyboard.h"
#include "platform/media_device.h"
#include "platform/pictures.h"
#include "shell/instructions_window.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "game_test_support.h"
#include "ui_test_support.h"

using namespace cn;
using namespace cn::test;

class SymbolGameTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(12);
        session().note_names = NoteNames();
    }

    void symbol_game_novice_to_the_end() {
        test::UiFixture fx;
        app_settings().user_level = level_novice;
        QPointer<SymbolGameWindow> w = open_symbol_window();
        QVERIFY(w);
        QVERIFY(w->isFullScreen());
        QCOMPARE(w->symbols(), 16);

        // The story: the butterfly crosses the lower left; nothing else shows.
        QVERIFY(w->beethoven_picture->isVisible() && w->Main->isVisible());
        QCOMPARE(w->butterfly_place(), QPoint(0, 5000));
        for (int i = 0; i < 64; ++i) QVERIFY(!w->Label1[i]->isVisible() && !w->Image1[i]->isVisible());
        for (int i = 0; i < 40; ++i) w->butterfly_step();
        QCOMPARE(w->butterfly_place(), QPoint(3200, 4400));
        QVERIFY(w->story_running() && w->beethoven_picture->isVisible());
        w->butterfly_step();
        QVERIFY(!w->beethoven_picture->isVisible() && !w->Main->isVisible());

        // Novice: labels and symbols 0..15, 16 pairs to go.
        for (int i = 0; i < 64; ++i) {
            QCOMPARE(w->Label1[i]->isVisible(), i < 16);
            QCOMPARE(w->Image1[i]->isVisible(), i < 16);
        }
        QCOMPARE(w->Label2->text(), QString("16"));
        QVERIFY(w->Command1->isVisible() && w->Command3->isVisible() && !w->Command2->isVisible());
        QCOMPARE(w->Command3->text(), QString("Truck O&ff"));

        // Misses: a wrong symbol says uh-uh; a label, the window or the pairs
        // counter beep; the Quit button takes it silently.
        const int beeps = w->beeps();
        drag(*w, 0, w->Image1[1]);
        QVERIFY(ends_with(wave_device().FileName, "UHUH.WAV"));
        QCOMPARE(w->Label1[0]->text(), QString("Bass (F) Clef"));
        QVERIFY(w->Image1[1]->isVisible());
        drag(*w, 0, w->Label1[5]);
        QCOMPARE(w->beeps(), beeps + 1);
        w->start_drag(2);
        QCOMPARE(w->dragged_label(), 2);
        QVERIFY(w->Timer1.isActive());
        w->drop_on(w->canvas());
        QCOMPARE(w->beeps(), beeps + 2);
        QVERIFY(!w->Timer1.isActive());
        w->start_drag(2);
        w->drop_on(w->Label2);
        QCOMPARE(w->beeps(), beeps + 3);
        w->start_drag(2);
        w->drop_on(w->Command1);
        QCOMPARE(w->beeps(), beeps + 3);
        QCOMPARE(w->pairs_cleared(), 0);

        // Symbol help: a blinking copy and the definition, gone afterwards.
        QString help_text;
        bool help_shown = false, help_blinking = false, same_picture = false;
        fx.on_modal = [&](QDialog& d) {
            help_text = PromptWindow::instance().message()->text();
            help_shown = w->help_symbol->isVisible();
            help_blinking = w->Timer2.isActive();
            same_picture = w->help_symbol->pixmap().cacheKey() == w->Image1[15]->pixmap().cacheKey();
            d.hide();
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(w->Image1[15], Qt::LeftButton);
        fx.on_modal = nullptr;
        QCOMPARE(help_text, QString("Treble (G) Clef"));
        QVERIFY(help_shown && help_blinking && same_picture);
        QVERIFY(!w->help_symbol->isVisible() && !w->Timer2.isActive());

        // The pairs, in a shuffled order: the truck carries the first ones away.
        std::vector<int> order;
        int mouse_pairs = 0;
        for (int i = 0; i < 16; ++i) order.push_back(i);
        Random r(2);
        for (int i = 15; i > 0; --i) std::swap(order[i], order[r.between(0, i)]);
        for (int k = 0; k < 16; ++k) {
            const int i = order[k];
            const int j = symbol_for(*w, i);
            QVERIFY(j >= 0);
            if (k == 4) {
                QTest::mouseClick(w->Command3, Qt::LeftButton);
                QCOMPARE(w->Command3->text(), QString("Truck O&n"));
            }
            const double waited = fx.clock->total_waited();
            const bool by_mouse = k % 2 == 1 && mouse_drag(*w, i, w->Image1[j]);
            mouse_pairs += by_mouse;
            if (!by_mouse) {
                w->start_drag(i);
                w->drop_on(w->Image1[j]);
            }
            QCOMPARE(w->pairs_cleared(), k + 1);
            QVERIFY(!w->Image1[j]->isVisible());
            QVERIFY(w->Label1[i]->text().isEmpty() || k == 15);
            if (k < 4) {
                QVERIFY(ends_with(wave_device().FileName, "car.wav"));
                QVERIFY(fx.clock->total_waited() - waited > 1.0);  // the truck's run
                QVERIFY(!w->Picture2->isVisible());
            } else if (k < 15) {
                QVERIFY(ends_with(midi_device().FileName, "8noterwd.mid"));
                QCOMPARE(fx.clock->total_waited(), waited);
            }
            if (k < 15) QCOMPARE(w->Label2->text(), QString::number(15 - k));
            if (k == 2) {
                // A used (empty) label finds no symbol.
                const int next = symbol_for(*w, order[k + 1]);
                drag(*w, i, w->Image1[next]);
                QVERIFY(ends_with(wave_device().FileName, "UHUH.WAV"));
                QCOMPARE(w->pairs_cleared(), 3);
            }
        }

        QVERIFY(mouse_pairs >= 5);  // most symbols can be reached with the mouse

        // The end: Beethoven thanks the player, the butterfly crosses the top.
        QVERIFY(w->finished());
        QVERIFY(ends_with(midi_device().FileName, "hall_of.mid"));
        QVERIFY(w->beethoven_picture->isVisible() && w->beethoven_picture->has_picture());
        QCOMPARE(w->beethoven_picture->message(), QString("Thanks for helping me!"));
        QVERIFY(!w->Label2->isVisible() && !w->Command1->isVisible() && !w->Command3->isVisible());
        QVERIFY(w->Command2->isVisible());
        for (int i = 0; i < 16; ++i) QVERIFY(!w->Label1[i]->isVisible());
        QCOMPARE(w->butterfly_place(), QPoint(0, 800));
        QVERIFY(w->Main->isVisible() && w->butterfly_timer2.isActive());
        int steps = 0;
        while (w->butterfly_timer2.isActive() && steps < 200) {
            w->butterfly_step2();
            ++steps;
        }
        QCOMPARE(steps, 85);  // its left passes 6740 at 6800
        QCOMPARE(w->butterfly_place(), QPoint(6800, 800 - 85 * 8));

        // Quit after the last pair asks nothing.
        const std::size_t boxes = fx.boxes.size();
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(fx.boxes.size(), boxes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void symbol_game_advanced_part() {
        test::UiFixture fx;
        app_settings().user_level = level_advanced;
        QPointer<SymbolGameWindow> w = open_symbol_window();
        QVERIFY(w);
        QCOMPARE(w->symbols(), 64);
        QCOMPARE(w->Label2->text(), QString("64"));

        // A click on the story picture starts the game at the next step.
        w->butterfly_step();
        QVERIFY(w->story_running());
        QTest::mouseClick(w->beethoven_picture, Qt::LeftButton);
        w->butterfly_step();
        QVERIFY(!w->beethoven_picture->isVisible());
        for (int i = 0; i < 64; ++i) QVERIFY(w->Label1[i]->isVisible() && w->Image1[i]->isVisible());

        // Where things lie: the label grid above, the symbols scattered below it.
        const platform::ImageSurface& s = w->canvas()->surface();
        QCOMPARE(w->Label1[63]->geometry(), s.to_pixels(7245, 4500, 2415, 315));
        for (int j = 0; j < 64; ++j) {
            const QRect p = w->symbol_place(j);
            QVERIFY(p.left() >= 0 && p.left() <= 6599 && p.top() >= 4900 && p.top() + p.height() <= 7100);
            QCOMPARE(p.height(), 720);
            QVERIFY(w->Image1[j]->geometry().top() > w->Label1[63]->geometry().bottom());
            // Readable labels: never a colour with its other shade, never grey.
            const LabelColours c = w->label_colours(j);
            QVERIFY(std::abs(c.back - c.text) != 8 && (c.back < 8) != (c.text < 8));
            QCOMPARE(w->Label1[j]->palette().color(QPalette::Window), platform::to_qcolor(palette_colour(c.back)));
        }

        // Either fermata label fits either fermata symbol.
        w->truck_clicked();
        drag(*w, 39, w->Image1[27]);
        QCOMPARE(w->pairs_cleared(), 1);
        QVERIFY(!w->Image1[27]->isVisible() && w->Label1[39]->text().isEmpty());
        QCOMPARE(w->Label1[27]->text(), QString("Fermata"));
        drag(*w, 27, w->Image1[39]);
        QCOMPARE(w->pairs_cleared(), 2);
        QCOMPARE(w->Label2->text(), QString("62"));

        // A few more pairs, with the truck again.
        w->truck_clicked();
        for (int i : {63, 0, 47, 22, 55}) {
            w->start_drag(i);
            w->drop_on(w->Image1[i]);
        }
        QCOMPARE(w->pairs_cleared(), 7);
        QCOMPARE(w->Label2->text(), QString("57"));
        save_shot(*w, "symbol_game_advanced");

        // Quit with pairs left asks; Cancel plays on, OK closes.
        fx.answers = {platform::answer_cancel};
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(fx.boxes.back().text, QString("This will end your Symbol Game session."));
        QVERIFY(!w.isNull() && w->isVisible());
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    // Pictures of both games as a player sees them (only with CLAVENOTE_SHOT_DIR).
};

QTEST_MAIN(SymbolGameTest)
#include "test_symbol_game.moc"
