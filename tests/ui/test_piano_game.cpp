// SPDX-License-Identifier: GPL-3.0-or-later
// The piano key game, played as a student would: whole games on the test clock
// to the hall of fame, at each level and note type, behind another window, and
// from its menu; and pictures of the games for looking at.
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

namespace {

// ---- the piano key game ----------------------------------------------------------------

constexpr double tick_seconds = 0.35;

PianoGameWindow* open_game() {
    auto* w = new PianoGameWindow();
    w->open_in_main_window();
    w->Timer3.stop();  // the test steps the game itself
    return w;
}

// The spelled name a student gives for the stopped key: the forced side when
// one is forced, else either.
std::string right_name(const PianoGameWindow& w, Random& r) {
    const AcceptedNames n = accepted_names(w.stopped_key());
    if (w.forced() == "#") return n.sharp_side;
    if (w.forced() == "b") return n.flat_side;
    if (n.flat_side.empty() || r.between(0, 1) == 0) return n.sharp_side;
    return n.flat_side;
}

// Clicks the accidental (when needed) and the letter.
void answer(PianoGameWindow& w, const std::string& name) {
    const bool sharp = name.size() > 1 && name[1] == '#', flat = name.size() > 1 && name[1] == 'b';
    if (sharp != w.sharp->isVisible()) QTest::mouseClick(w.but[12], Qt::LeftButton);
    if (flat != w.flat->isVisible()) QTest::mouseClick(w.but[11], Qt::LeftButton);
    QCOMPARE(w.sharp->isVisible(), sharp);
    QCOMPARE(w.flat->isVisible(), flat);
    QTest::mouseClick(w.but[name[0] - 'A'], Qt::LeftButton);
}

int shown_score(PianoGameWindow& w) { return shown_number(w.points, w.digit); }

// A student at the piano key game: mostly right answers, some wrong ones, skips
// and help; the bonus face is clicked, the penalty face sometimes. Every step of
// the game is checked on the way.
struct PianoPlayer {
    PianoGameWindow& w;
    test::UiFixture& fx;
    Random r;
    std::size_t boxes_before = 0;
    int final_score = -1;  // the score when the time ran out
    int stops = 0, forced = 0, black = 0, wrong = 0, skips = 0, helps = 0, rights = 0;
    int bonus_faces = 0, penalty_faces = 0;

    PianoPlayer(PianoGameWindow& window, test::UiFixture& fixture, int seed)
        : w(window), fx(fixture), r(seed), boxes_before(fixture.boxes.size()) {}

    bool time_up() const {
        for (std::size_t i = boxes_before; i < fx.boxes.size(); ++i)
            if (fx.boxes[i].text == "Your Time Has Expired!") return true;
        return false;
    }

    // One step of the game, a step's time on the clock.
    void step() {
        final_score = w.state.score;
        w.piano_game_tick();
        fx.clock->advance(tick_seconds);
    }

    // Steps until the run stops (or the time is up), checking every key played.
    void run_to_stop(int last_key) {
        int previous = w.current_key();
        for (int n = 0; n < 20 && (w.run_requested() || !w.waiting()); ++n) {
            step();
            if (time_up()) return;
            const int k = w.current_key();
            QVERIFY(k >= 0 && k <= last_key);
            QVERIFY(k != previous);  // never the same key twice in a row
            previous = k;
            // Only the key playing now is marked.
            for (int i : w.strip()->indices()) {
                const QString& pic = w.strip()->key(i)->picture_name();
                QCOMPARE(pic == "keywhite.mag" || pic == "keyblack.mag", i == k);
            }
            QVERIFY(midi_device().FileName.endsWith(QString("nottmp%1.mid").arg(piano_key_number(k))));
            if (!w.waiting()) {
                QVERIFY(!w.but[7]->isEnabled());  // no quitting while the keys play
                QVERIFY(w.note_hit->isVisible());
            }
        }
        QVERIFY(w.waiting());
        QCOMPARE(w.played(), w.run_length());
        QVERIFY(w.but[0]->isEnabled() && w.but[7]->isEnabled());
        QVERIFY(w.note_face->isVisible() && w.note_face_orig->isVisible() && !w.note_hit->isVisible());
    }

    void play_until_time_up(const GamePoints& p) {
        boxes_before = fx.boxes.size();
        const int last_key = piano_key_range(app_settings().note_type);
        while (!time_up() && !QTest::currentTestFailed()) {
            run_to_stop(last_key);
            if (QTest::currentTestFailed() || time_up()) return;
            one_stop(p);
        }
    }

    void one_stop(const GamePoints& p) {
        ++stops;
        forced += !w.forced().empty();
        black += w.stopped_key() > piano_last_white;
        QCOMPARE(w.force_sharp->isVisible(), w.forced() == "#");
        QCOMPARE(w.force_flat->isVisible(), w.forced() == "b");
        // The note face stands over the stopped key.
        const double key_left = w.strip()->key_left(w.stopped_key()) * w.strip_factor() + w.strip_offset();
        const int shift = w.stopped_key() <= piano_last_white ? 9 : 18;
        QVERIFY(std::abs(w.stopped_face_left() + shift - key_left) < 1e-9);

        // A little thinking time, with the clock going on.
        for (int i = r.between(1, 6); i > 0; --i) {
            step();
            if (time_up()) return;
        }

        GameState& g = w.state;
        if (w.bonus_face->isVisible()) {
            ++bonus_faces;
            QTest::mouseClick(w.bonus_face, Qt::LeftButton);
            QVERIFY(g.bonus_enabled && !w.bonus_face->isVisible());
        }
        if (w.penalty_face->isVisible()) {
            ++penalty_faces;
            QVERIFY(g.penalty_enabled);
            if (r.between(0, 1)) {
                QTest::mouseClick(w.penalty_face, Qt::LeftButton);
                QVERIFY(!g.penalty_enabled);
            }
        }

        const int choice = r.between(0, 19);
        const AcceptedNames names = accepted_names(w.stopped_key());
        if (choice < 3) {
            // A wrong name first: costs "wrong"; the same key waits for another try.
            std::string name = "A";
            while (names.sharp_side == name || names.flat_side == name) name[0] = char('A' + r.between(0, 6));
            const int before = g.score, key = w.stopped_key();
            answer(w, name);
            ++wrong;
            QCOMPARE(g.score, std::max(0, before + p.wrong));
            QVERIFY(w.waiting());
            QCOMPARE(w.stopped_key(), key);
            QVERIFY(wave_device().FileName.endsWith("uhuh.wav", Qt::CaseInsensitive));
            if (!w.forced().empty()) {
                // The other spelling is wrong too while an accidental is forced.
                const std::string other = w.forced() == "#" ? names.flat_side : names.sharp_side;
                if (!other.empty()) {
                    answer(w, other);
                    QCOMPARE(g.score, std::max(0, before + 2 * p.wrong));
                    QVERIFY(w.waiting());
                }
            }
        }
        if (choice == 3) {
            const int before = g.score;
            QTest::mouseClick(w.but[8], Qt::LeftButton);
            ++skips;
            QCOMPARE(g.score, std::max(0, before + p.skip_before));
        } else {
            if (choice == 4) help(p);
            const int before = g.score, bonus_before = g.bonus_total, penalty_before = g.penalty_total;
            const bool bonus_on = g.bonus_enabled, penalty_on = g.penalty_enabled;
            const double waited = fx.clock->total_waited();
            answer(w, right_name(w, r));
            ++rights;
            const int expected =
                std::clamp(before - (penalty_on ? p.unit : 0) + (bonus_on ? p.unit : 0) + p.correct, 0, max_score);
            QCOMPARE(g.score, expected);
            QCOMPARE(g.bonus_total, bonus_before + (bonus_on ? p.unit : 0));
            QCOMPARE(g.penalty_total, penalty_before + (penalty_on ? p.unit : 0));
            QVERIFY(fx.clock->total_waited() - waited >= 0.8 - 1e-9);  // the flashing colours
            QVERIFY(midi_device().FileName.endsWith("8noterwd.mid"));
        }
        // After a right answer or a skip nothing shows, and both faces may come again.
        for (QLabel* l : {w.flat, w.sharp, w.force_flat, w.force_sharp, w.bonus_face, w.penalty_face})
            QVERIFY(!l->isVisible());
        QVERIFY(!g.bonus_enabled && !g.penalty_enabled && g.bonus_armed && g.penalty_armed);
        QCOMPARE(shown_score(w), g.score);
        QCOMPARE(shown_number(w.bonus, w.digit), g.bonus_total);
        QCOMPARE(shown_number(w.penalty, w.digit), g.penalty_total);
        QCOMPARE(shown_number(w.clock, w.digit), w.time_left());
    }

    void help(const GamePoints& p) {
        const int before = w.state.score;
        bool all_shown = true;
        QString middle_c, first, prompt;
        fx.on_modal = [&](QDialog& d) {
            for (int n = 0; n <= piano_last_white; ++n) all_shown &= w.strip()->help(n)->isVisible();
            middle_c = w.strip()->help(4)->text();
            first = w.strip()->help(0)->text();
            prompt = PromptWindow::instance().message()->text();
            if (helps == 0) save_shot(w, "piano_game_help");
            d.hide();
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(w.but[10], Qt::LeftButton);
        fx.on_modal = nullptr;
        ++helps;
        // All 21 letters showed on the keys, middle C as "MC".
        QVERIFY(all_shown);
        QCOMPARE(middle_c, QString("MC"));
        QCOMPARE(first, QString("F"));
        QCOMPARE(prompt, QString("Remove Help"));
        QCOMPARE(w.state.score, std::max(0, before + p.obstacle_or_help));
        for (int n = 0; n <= piano_last_white; ++n) QVERIFY(!w.strip()->help(n)->isVisible());
    }
};

}  // namespace

class PianoGameTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(12);
        session().note_names = NoteNames();
    }

    void piano_strip_and_layout() {
        test::UiFixture fx;
        QPointer<PianoGameWindow> w = open_game();
        QCOMPARE(w->windowTitle(), QString("Piano Key Game"));
        KeyboardStrip& s = *w->strip();
        QCOMPARE(int(s.indices().size()), 36);
        for (int n = 0; n <= piano_last_black; ++n) QCOMPARE(s.key_number_of(n), piano_key_number(n));
        for (int n = 0; n <= piano_last_white; ++n) QVERIFY(!s.help(n)->isVisible());  // middle C too
        QCOMPARE(s.top_line_width, 3);
        const char* captions[13] = {"A", "B", "C", "D", "E", "F", "G",
                                    "&Quit", "&Skip", "Set&up", "&Help", "F&lat", "S&harp"};
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(w->but[i]->text(), QString(captions[i]));
            QVERIFY(w->but[i]->isVisible());
        }
        // The strip spans the window under the answer row; flat left, sharp right.
        const QRect strip = s.geometry(), a = w->but[0]->geometry(), quit = w->but[7]->geometry();
        QVERIFY(strip.top() > a.bottom() && strip.bottom() < quit.top());
        QVERIFY(strip.width() > w->canvas()->surface().to_pixels(-1, 0, 642, 479).width() * 0.98);
        QVERIFY(w->but[11]->x() < w->but[12]->x());
        QCOMPARE(shown_number(w->clock, w->digit), 120);
        QVERIFY(!w->flat->isVisible() && !w->sharp->isVisible());
        // Flat and sharp exclude each other.
        QTest::mouseClick(w->but[11], Qt::LeftButton);
        QVERIFY(w->flat->isVisible());
        QTest::mouseClick(w->but[12], Qt::LeftButton);
        QVERIFY(w->sharp->isVisible() && !w->flat->isVisible());
        QTest::mouseClick(w->but[12], Qt::LeftButton);
        QVERIFY(!w->sharp->isVisible() && !w->flat->isVisible());
        // Closing the window asks nothing.
        w->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(fx.boxes.empty());
    }

    void piano_game_novice_natural_to_the_hall_of_fame() {
        test::UiFixture fx;
        app_settings().user_level = level_novice;
        app_settings().note_type = note_type_natural;
        const GamePoints p = piano_game_points(note_type_natural, level_novice);
        QCOMPARE(p.correct, 50);
        QCOMPARE(p.wrong, -25);
        QCOMPARE(p.skip_before, -40);
        QCOMPARE(p.obstacle_or_help, -10);
        QCOMPARE(p.unit, 15);
        QPointer<PianoGameWindow> w = open_game();

        // The first step starts the game with two minutes; a second later 119.
        w->piano_game_tick();
        QCOMPARE(w->time_left(), 120);
        fx.clock->advance(1.0);
        w->piano_game_tick();
        QCOMPARE(w->time_left(), 119);
        QCOMPARE(shown_number(w->clock, w->digit), 119);

        PianoPlayer player(*w, fx, 4);
        fx.answers = {platform::answer_ok, platform::answer_no};
        player.play_until_time_up(p);
        if (QTest::currentTestFailed()) return;
        QVERIFY(player.stops > 10);
        QCOMPARE(player.forced, 0);  // Natural: white keys only, nothing forced
        QCOMPARE(player.black, 0);
        QVERIFY(player.rights > 5 && player.wrong > 0 && player.skips > 0 && player.helps > 0);

        // Time up: the boxes titled "Piano Game", the score in the piano game's
        // hall of fame, and "No" closes the window without a question.
        QVERIFY(player.final_score > 0);
        QStringList texts;
        for (const auto& b : fx.boxes) {
            texts << b.text;
            QCOMPARE(b.title, QString("Piano Game"));
        }
        QCOMPARE(texts, QStringList({"Your Time Has Expired!", "Would you like to Play Again ?"}));
        QCOMPARE(app_settings().hall_of_fame[fame_piano][0].score, player.final_score);
        QCOMPARE(hall_of_fame_table(), int(fame_piano));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void piano_game_advanced_mix_twice() {
        test::UiFixture fx;
        app_settings().user_level = level_advanced;
        app_settings().note_type = note_type_mix;
        const GamePoints p = piano_game_points(note_type_mix, level_advanced);
        QCOMPARE(p.correct, 180);
        QCOMPARE(p.wrong, -45);
        QCOMPARE(p.skip_before, -90);
        QCOMPARE(p.obstacle_or_help, -30);
        QCOMPARE(p.unit, 45);
        QPointer<PianoGameWindow> w = open_game();

        // First game: time up, Play Again.
        PianoPlayer first(*w, fx, 8);
        fx.answers = {platform::answer_ok, platform::answer_yes};
        first.play_until_time_up(p);
        if (QTest::currentTestFailed()) return;
        QVERIFY(!w.isNull());
        w->piano_game_tick();
        QCOMPARE(w->time_left(), 120);
        QCOMPARE(w->state.score, 0);
        QCOMPARE(shown_score(*w), 0);
        QCOMPARE(shown_number(w->clock, w->digit), 120);

        // Second game: time up, No.
        PianoPlayer second(*w, fx, 9);
        fx.answers = {platform::answer_ok, platform::answer_no};
        second.play_until_time_up(p);
        if (QTest::currentTestFailed()) return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());

        QVERIFY(first.black + second.black > 5);    // black keys play at Mix ...
        QVERIFY(first.forced + second.forced > 5);  // ... and answers are forced
        QVERIFY(first.bonus_faces + second.bonus_faces + first.penalty_faces + second.penalty_faces > 0);
        // Both games are in the table, best first.
        const HallOfFameTable& t = app_settings().hall_of_fame[fame_piano];
        QVERIFY(first.final_score > 0 && second.final_score > 0);
        QCOMPARE(t[0].score, std::max(first.final_score, second.final_score));
        QCOMPARE(t[1].score, std::min(first.final_score, second.final_score));
    }

    void piano_game_forced_sharp_on_c() {
        // Sharps at the Intermediate level: a C under the sharp badge is only "B#".
        test::UiFixture fx;
        app_settings().user_level = level_intermediate;
        app_settings().note_type = note_type_sharps;
        QPointer<PianoGameWindow> w = open_game();
        const GamePoints p = piano_game_points(note_type_sharps, level_intermediate);
        PianoPlayer player(*w, fx, 1);
        for (int tries = 0; tries < 400; ++tries) {
            player.run_to_stop(piano_last_black);
            if (w->stopped_key() % 7 == 4 && w->stopped_key() <= piano_last_white && w->forced() == "#") break;
            QTest::mouseClick(w->but[8], Qt::LeftButton);
            w->state.score = 5000;
            w->state.clock.seconds_left = 120;  // the game goes on
        }
        QCOMPARE(w->forced(), std::string("#"));
        QVERIFY(w->force_sharp->isVisible());
        const int before = w->state.score;
        answer(*w, "C");
        QCOMPARE(w->state.score, before + p.wrong);
        QVERIFY(w->waiting());
        save_shot(*w, "piano_game_forced_sharp");
        answer(*w, "B#");
        QCOMPARE(w->state.score, before + p.wrong + p.correct);
        QVERIFY(!w->force_sharp->isVisible() && !w->sharp->isVisible());
        w->unload();
    }

    // The piano key game behind another window, or under the symbol game's own
    // window, waits (no keys, no time-up box over the game in front) and goes on
    // when it comes to the front again.
    void piano_game_waits_behind_another_window() {
        test::UiFixture fx;
        app_settings().show_music_entry_screen = flag_false;
        auto main = std::make_unique<MainWindow>();
        main->load();
        main->resize(1024, 768);
        main->show();
        main->menu_item("piano_game")->trigger();
        QMdiSubWindow* piano_sub = main->mdi_area()->activeSubWindow();
        QPointer<PianoGameWindow> piano = piano_sub ? qobject_cast<PianoGameWindow*>(piano_sub->widget()) : nullptr;
        QVERIFY(piano && piano->Timer3.isActive());

        main->menu_item("drive_game_treble")->trigger();
        QMdiSubWindow* drive_sub = main->mdi_area()->activeSubWindow();
        QPointer<DemoGameWindow> drive = drive_sub ? qobject_cast<DemoGameWindow*>(drive_sub->widget()) : nullptr;
        QVERIFY(drive && drive_sub != piano_sub);
        QVERIFY(!piano->Timer3.isActive());

        drive->state.quitting = true;
        QVERIFY(drive->unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->activate_child(piano_sub);
        QVERIFY(piano->Timer3.isActive());

        // The symbol game opens a window of its own: the piano keys wait meanwhile.
        main->menu_item("symbol_game")->trigger();
        QPointer<SymbolGameWindow> symbols;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<SymbolGameWindow*>(t)) symbols = s;
        QVERIFY(symbols);
        QVERIFY(!piano->Timer3.isActive());
        QVERIFY(symbols->close());  // the quit question is answered OK
        QVERIFY(piano->Timer3.isActive());
        piano->unload();
    }

    void piano_game_quit_and_menu() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        QAction* item = main->menu_item("piano_game");
        QVERIFY(item && item->isEnabled());
        item->trigger();
        QVERIFY(!item->isEnabled());
        QPointer<PianoGameWindow> w = test::front_window<PianoGameWindow>(*main);
        QVERIFY(w);
        w->Timer3.stop();
        PianoPlayer player(*w, fx, 3);
        player.run_to_stop(piano_last_white);
        answer(*w, right_name(*w, player.r));
        // Quit: Cancel keeps the game, OK enters the score and closes.
        fx.answers = {platform::answer_cancel};
        QTest::mouseClick(w->but[7], Qt::LeftButton);
        QCOMPARE(fx.boxes.back().text, QString("This will end your Piano Game session."));
        QVERIFY(!w.isNull() && w->isVisible());
        const int score = w->state.score;
        QTest::mouseClick(w->but[7], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(item->isEnabled());
        QCOMPARE(app_settings().hall_of_fame[fame_piano][0].score, score);

        // The instructions of both games.
        QStringList titles, pages;
        fx.on_modal = [&](QDialog& d) {
            titles << d.windowTitle();
            if (auto* i = qobject_cast<Instruct*>(&d)) {
                QString all;
                for (const auto& l : i->printed()) all += QString::fromStdString(l.text) + "\n";
                pages << all;
            }
            return int(QDialog::Accepted);
        };
        main->menu_item("piano_game_instructions")->trigger();
        main->menu_item("symbol_game_instructions")->trigger();
        fx.on_modal = nullptr;
        QCOMPARE(titles, QStringList({"Piano Key Game Instructions", "Music Symbol Game Instructions"}));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains("     If the keys are playing, Quit is disabled until the next pause.\n"));
        QVERIFY(pages[1].startsWith("     \n     GAME INSTRUCTIONS\n     \n     Beethoven is getting"));
        QVERIFY(pages[1].contains("     Click on any symbol for help."));

        // The symbol game opens a window of its own, once.
        main->menu_item("symbol_game")->trigger();
        main->menu_item("symbol_game")->trigger();
        int symbol_windows = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<SymbolGameWindow*>(t) && t->isVisible()) ++symbol_windows;
        QCOMPARE(symbol_windows, 1);
        QVERIFY(main->menu_item("symbol_game")->isEnabled());
    }

    void screenshots() {
        const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR");
        if (dir.isEmpty()) QSKIP("no CLAVENOTE_SHOT_DIR");
        test::UiFixture fx;
        auto owned = std::make_unique<WatchedClock>(10 * 3600.0);
        WatchedClock* clock = owned.get();
        platform::set_clock(std::move(owned));
        fx.clock = clock;

        // The piano key game at Advanced / Mix, stopped on a forced key.
        app_settings().user_level = level_advanced;
        app_settings().note_type = note_type_mix;
        QPointer<PianoGameWindow> p = open_game();
        p->resize(1016, 680);
        PianoPlayer player(*p, fx, 5);
        for (int i = 0; i < 50; ++i) {
            player.run_to_stop(piano_last_black);
            if (!p->forced().empty() && p->stopped_key() > piano_last_white) break;
            QTest::mouseClick(p->but[8], Qt::LeftButton);
        }
        p->bonus_face->show();
        QTest::mouseClick(p->forced() == "#" ? p->but[12] : p->but[11], Qt::LeftButton);
        save_shot(*p, "piano_game_stopped");
        // And while its keys play.
        for (int i = 0; i < 20; ++i) {
            QTest::mouseClick(p->but[8], Qt::LeftButton);
            p->piano_game_tick();
            if (!p->waiting()) break;
        }
        QVERIFY(p->playing() && !p->waiting());
        save_shot(*p, "piano_game_playing");
        p->unload();

        // The symbol game at 1024 x 768: story, board, truck, ending.
        app_settings().user_level = level_intermediate;
        QPointer<SymbolGameWindow> w = open_symbol_window();
        w->showNormal();
        w->resize(1024, 768);
        QApplication::processEvents();
        for (int i = 0; i < 20; ++i) w->butterfly_step();
        save_shot(*w, "symbol_game_story");
        run_story(*w);
        save_shot(*w, "symbol_game_board");
        clock->waits = 0;
        clock->on_wait = [&](int n) {
            if (n == 20) save_shot(*w, "symbol_game_truck_backing");
            if (n == 36 + 40) save_shot(*w, "symbol_game_truck_loading");
        };
        w->start_drag(3);
        w->drop_on(w->Image1[3]);
        clock->on_wait = nullptr;
        w->start_drag(5);
        save_shot(*w, "symbol_game_dragging");
        w->drop_on(w->canvas());
        w->truck_clicked();
        for (int i = 0; i < w->symbols(); ++i)
            if (!w->Label1[i]->text().isEmpty()) {
                const int j = symbol_for(*w, i);
                w->start_drag(i);
                w->drop_on(w->Image1[j]);
            }
        QVERIFY(w->finished());
        for (int i = 0; i < 30; ++i) w->butterfly_step2();
        save_shot(*w, "symbol_game_thanks");
        w->close();

        // Every symbol with its definition, as the game pairs them.
        const int columns = 8, cell_w = 210, cell_h = 150;
        QImage sheet(columns * cell_w, 8 * cell_h, QImage::Format_RGB32);
        sheet.fill(QColor(192, 192, 192));
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont f("Arial");
        f.setPixelSize(14);
        f.setBold(true);
        painter.setFont(f);
        for (int j = 0; j < symbol_total; ++j) {
            const QString name = QString::fromStdString(symbol_picture_name(j));
            const QPixmap natural = platform::load_picture(name);
            const QSize size = natural.size() / natural.devicePixelRatio() * 2;
            const QPixmap pm = platform::load_picture(name, size);
            const int x = (j % columns) * cell_w, y = (j / columns) * cell_h;
            painter.drawPixmap(x + (cell_w - size.width()) / 2, y + 8, pm);
            painter.drawText(QRect(x, y + 110, cell_w, 30), Qt::AlignCenter,
                             QString("%1 %2").arg(j).arg(symbol_definitions()[j]));
        }
        painter.end();
        sheet.save(QString("%1/symbol_sheet.png").arg(QString(dir)));
    }
};

QTEST_MAIN(PianoGameTest)
#include "test_piano_game.moc"
