// SPDX-License-Identifier: GPL-3.0-or-later
// The lessons that are heard (note identification, intervals, rhythm, scale
// identification) when nothing can be heard: one notice as each opens, and a
// wrong guess is neither counted nor punished. With sound they are as before.
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/scales.h"
#include "lessons/intervals.h"
#include "lessons/key_lessons.h"
#include "lessons/rhythm.h"
#include "notation/drill_framework.h"
#include "platform/files.h"
#include "scales/scale_identify.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// One ear test: opens its window, gives a wrong answer, and names the answer
// control it used (null for a key of the strip).
struct EarTest {
    const char* name;
    std::function<DrillWindow*()> open;
    std::function<QPushButton*(DrillWindow&)> answer_wrong;
};

template <class W>
W& as(DrillWindow& w) {
    return static_cast<W&>(w);
}

std::vector<EarTest> ear_tests() {
    return {
        {"note identification",
         [] {
             auto* w = new NoteIdWindow("Treble ");
             w->open_in_main_window();
             return w;
         },
         [](DrillWindow& d) -> QPushButton* {
             auto& w = as<NoteIdWindow>(d);
             const int k = w.note().key + 2;
             w.strip()->key_clicked(w.strip()->key(k) ? k : w.note().key - 2);
             return nullptr;
         }},
        {"intervals",
         [] {
             auto* w = new IntervalsWindow();
             w->open_in_main_window();
             return w;
         },
         [](DrillWindow& d) -> QPushButton* {
             auto& w = as<IntervalsWindow>(d);
             for (int interval : w.asked()) {
                 if (interval == w.question().type) continue;
                 QPushButton* b = w.answer_button(interval);
                 b->click();
                 return b;
             }
             return nullptr;
         }},
        {"rhythm",
         [] {
             auto* w = new RhythmWindow();
             w->open_in_main_window();
             return w;
         },
         [](DrillWindow& d) -> QPushButton* {
             auto& w = as<RhythmWindow>(d);
             QPushButton* b = w.but[(w.answer_row() + 1) % 4];
             b->click();
             return b;
         }},
        {"scale identification",
         [] {
             auto* w = new ScaleIdentifyWindow();
             w->open_in_main_window();
             return w;
         },
         [](DrillWindow& d) -> QPushButton* {
             auto& w = as<ScaleIdentifyWindow>(d);
             QPushButton* b = w.but[(int(scale_kind(w.current_scale().toStdString())) + 1) % 3];
             b->click();
             return b;
         }},
    };
}

bool is_notice(const platform::MessageBoxRequest& b) { return b.text.startsWith("Sound is off: "); }
int notices(const std::vector<platform::MessageBoxRequest>& boxes) {
    return int(std::count_if(boxes.begin(), boxes.end(), is_notice));
}

// A sound engine that has finished its start: with a SoundFont it renders off
// line, with one that cannot be read it makes no sound.
void install_engine(bool sound) {
    if (!sound) qputenv("CLAVENOTE_SOUNDFONT", "/nonexistent/none.sf2");
    auto engine = std::make_unique<platform::AudioEngine>(platform::AudioEngine::Mode::offline);
    engine->wait_until_ready();
    qunsetenv("CLAVENOTE_SOUNDFONT");
    platform::set_audio_engine(std::move(engine));
}

}  // namespace

class EarTestsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(5);
    }

    void without_sound_a_notice_and_no_wrong_answers() {
        for (const bool sound : {false, true}) {
            for (const EarTest& t : ear_tests()) {
                const QByteArray what = QByteArray(t.name) + (sound ? " with sound" : " without sound");
                test::UiFixture fx;
                install_engine(sound);
                platform::make_midi_folder();
                session().counters = SessionCounters();

                DrillWindow* w = t.open();
                QVERIFY2(w, what);
                QVERIFY2(notices(fx.boxes) == (sound ? 0 : 1), what);
                if (!sound) {
                    const auto& notice = *std::find_if(fx.boxes.begin(), fx.boxes.end(), is_notice);
                    QCOMPARE(notice.text, QString("Sound is off: the SoundFont none.sf2 could not be loaded "
                                                  "\u2014 this lesson needs sound."));
                    QCOMPARE(notice.icon, platform::Icon::information);
                }
                // The middle C that would be heard is offered only with sound.
                const bool middle_c = std::count(fx.modals.begin(), fx.modals.end(), QString("Middle \"C\" Initialization")) > 0;
                QVERIFY2(middle_c == (sound && t.name[0] == 'n'), what);

                const double waited = fx.clock->total_waited();
                QPushButton* used = t.answer_wrong(*w);
                // With sound a wrong answer is a mistake: the faces shake their
                // heads (and the note identification counts an attempt).
                const bool punished = fx.clock->total_waited() - waited >= 1.2 - 1e-9;
                QVERIFY2(punished == sound, what);
                QVERIFY2((session().counters.treble_attempts > 0) == (sound && !used), what);
                QVERIFY2(session().counters.treble_correct == 0, what);
                // Without sound a wrong guess only takes its answer away.
                if (used) QVERIFY2(used->isEnabled() == sound, what);
                // Opened again: the notice once more.
                w->unload();
                fx.boxes.clear();
                w = t.open();
                QVERIFY2(notices(fx.boxes) == (sound ? 0 : 1), what);
                w->unload();
            }
        }
    }

    void a_note_guessed_without_sound_is_not_counted() {
        test::UiFixture fx;
        install_engine(false);
        platform::make_midi_folder();
        NoteIdWindow* w = new NoteIdWindow("Bass ");
        w->open_in_main_window();
        QVERIFY(w->sound_off());
        // The wrong key is remembered for a hint, the right one moves on, and
        // the session record keeps none of it.
        const int wrong = w->note().key + (w->strip()->key(w->note().key + 1) ? 1 : -1);
        w->strip()->key_clicked(wrong);
        QCOMPARE(w->last_wrong_key(), wrong);
        w->strip()->key_clicked(w->note().key);
        QCOMPARE(w->note_position(), 2);
        w->but[1]->click();  // Skip
        QCOMPARE(w->note_position(), 3);
        QCOMPARE(session().counters.bass_attempts, 0);
        QCOMPARE(session().counters.bass_correct, 0);
        w->unload();
    }
};

QTEST_MAIN(EarTestsTest)
#include "test_ear_tests.moc"
