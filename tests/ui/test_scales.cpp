// SPDX-License-Identifier: GPL-3.0-or-later
// The scales activity (menu and display windows) and the scale identification
// lesson, tried as a student would: choosing scales in the menu, watching the
// page appear or stepping through it, and naming the scales that are played.
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "core/scale_drawing.h"
#include "core/scales.h"
#include "notation/keyboard.h"
#include "platform/files.h"
#include "platform/media_device.h"
#include "scales/scale_display.h"
#include "scales/scale_identify.h"
#include "scales/scale_menu.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// Only the file name is compared, so the checks do not depend on the folder the file is in.
QString played() { return QFileInfo(midi_device().FileName).fileName(); }

using cn::test::save_shot;

// Shows the display window at the size of a 1024 x 768 screen.
void show_display(ScaleDisplayWindow& w) {
    // Leaving any maximized or minimized state lets the resize take effect.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1024, 740);
    w.show();
    QCoreApplication::processEvents();
}

// Waits for the drawing timer to stop (after a page, a note or a group).
bool wait_for_drawing(ScaleDisplayWindow& w) {
    QElapsedTimer t;
    t.start();
    while (w.Timer1.isActive() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !w.Timer1.isActive();
}

bool marked(KeyboardStrip& strip, int key) {
    // A key counts as marked when its picture is one of the strip's white or black highlight
    // pictures.
    const QString& p = strip.key(key)->picture_name();
    return p == strip.color_white || p == strip.color_black;
}

// The bytes of a generated file in the working folder.
QByteArray midi_file(const QString& name) {
    // A missing file gives an empty array, so size checks fail instead of the test crashing.
    return platform::read_file(platform::midi_temp_folder() + name).value_or(QByteArray());
}

}  // namespace

class ScalesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(5);
        // The display mode flag is cleared, because the tests check that it is false again when
        // the menus close.
        scale_display_mode = false;
    }

    void c_major_treble_draws_the_whole_page_then_sounds_the_scale() {
        test::UiFixture fx;
        platform::make_midi_folder();
        int menus = 0;
        bool checked = false;
        // The fixture calls on_modal for each modal dialog and uses its return as the result. The
        // first menu chooses a scale and returns 1; the second is cancelled and returns 0, which
        // ends the scales loop.
        fx.on_modal = [&](QDialog& d) {
            if (auto* m = qobject_cast<ScaleMenu*>(&d)) {
                m->show();
                if (menus++ > 0) {
                    m->Command2->click();  // Cancel the second time round
                    return 0;
                }
                // QTest macros return from the enclosing function on failure, so they are wrapped
                // in void lambdas inside this int-returning handler.
                [&] {
                    QCOMPARE(m->windowTitle(), QString("Display Scale / Chords - Treble "));
                    QVERIFY(m->Check1->isVisible());
                    QVERIFY(!m->Frame3->isVisible());
                    QVERIFY(!m->Command3->isVisible());
                    QVERIFY(scale_display_mode);
                }();
                m->scal[2]->click();  // C: its first type is C Major
                // Step On is left off, so the whole page is drawn by the timer.
                m->Check1->setChecked(false);
                [&] {
                    QCOMPARE(m->Label1->text(), QString("C Major"));
                    QCOMPARE(current_scale_code, QString("C"));
                }();
                m->Command1->click();
                return 1;
            }
            auto* w = qobject_cast<ScaleDisplayWindow*>(&d);
            if (!w) return 0;
            show_display(*w);
            [&] {
                QVERIFY(!w->bass());
                QVERIFY(wait_for_drawing(*w));
                // The whole page in two timer runs, then the scale sounds once.
                QCOMPARE(w->page_title(), std::string("C Major Scale With Broken Chords"));
                // The 29 notes are 15 going up and 14 coming down, with 8 broken-chord groups.
                QCOMPARE(w->notes_drawn(), 29);
                QCOMPARE(w->groups_drawn(), 8);
                QVERIFY(w->page_done());
                QCOMPARE(played(), QString("scl_file.mid"));
                QVERIFY(!w->Command2->isVisible());
                // Nothing is marked without Step On.
                for (int key : w->lists().keys.up) QVERIFY(!marked(*w->strip(), key));
                // Up from middle C to C6 and back, with the fingering written at the crossings.
                QCOMPARE(w->lists().keys.up[0], 39);
                QCOMPARE(w->lists().keys.up[14], 63);
                QByteArray scale = midi_file("scl_file.mid");
                QCOMPARE(scale.size(), 248);
                QCOMPARE(int(uchar(scale[63])), 60);
                std::string digits;
                // Collects the fingering digits of the 15 rising notes, but only where the page
                // shows a digit.
                for (int i = 1; i <= 15; ++i)
                    if (scale_page_digit_shown(w->lists(), 0, i)) digits += w->lists().fingers.up[i - 1];
                QCOMPARE(digits, std::string("13141315"));
                save_shot(*w, "c_major_treble");

                // The broken chords and the scale in turn.
                QVERIFY(w->Command3->isVisible());
                QCOMPARE(w->Command3->text(), QString("&Play Chords"));
                // Command3 switches between the two recordings and its caption names the other
                // one.
                w->Command3->click();
                QCOMPARE(played(), QString("b_chrd.mid"));
                QCOMPARE(w->Command3->text(), QString("&Play Scale"));
                w->Command3->click();
                QCOMPARE(played(), QString("scl_file.mid"));
                QCOMPARE(w->Command3->text(), QString("&Play Chords"));
                checked = true;
            }();
            // Quit returns to the menu, which on the second call is cancelled.
            w->Command1->click();  // Quit: the menu comes back
            return 0;
        };
        open_scales_display(false);
        QVERIFY(checked);
        QCOMPARE(menus, 2);
        // Cancelling after a display has been shown leaves the cancelled flag false and clears the
        // display mode.
        QVERIFY(!scale_menu_cancelled);
        QVERIFY(!scale_display_mode);
    }

    void d_sharp_melodic_bass_steps_note_by_note() {
        test::UiFixture fx;
        platform::make_midi_folder();
        QVERIFY(generate_start_files());
        int menus = 0;
        bool checked = false;
        fx.on_modal = [&](QDialog& d) {
            if (auto* m = qobject_cast<ScaleMenu*>(&d)) {
                m->show();
                if (menus++ > 0) {
                    m->Command2->click();
                    return 0;
                }
                m->scal[3]->click();       // D
                m->scal_type[5]->click();  // D# Minor Melodic
                // Check1 turns Step On on, so the timer draws only the first note and each
                // Command2 press adds one more.
                m->Check1->setChecked(true);
                m->Command1->click();
                return 1;
            }
            auto* w = qobject_cast<ScaleDisplayWindow*>(&d);
            if (!w) return 0;
            show_display(*w);
            [&] {
                QVERIFY(w->bass());
                QCOMPARE(current_scale_code, QString("D#mM"));
                KeyboardStrip& strip = *w->strip();
                const ScaleLists& l = w->lists();
                QVERIFY(wait_for_drawing(*w));
                // The first note at once: sounded, marked and named.
                QCOMPARE(w->page_title(), std::string("D# Minor Melodic Scale "));
                QCOMPARE(w->notes_drawn(), 1);
                QCOMPARE(l.keys.up[0], 30);  // D#2 in the bass window's numbers
                QCOMPARE(played(), QString("nottmp18.mid"));
                QVERIFY(marked(strip, 30));
                QCOMPARE(strip.help(30)->text(), QString("D#"));
                QVERIFY(w->Command2->isVisible());
                // Step On writes the eight single broken-chord files, not the scale.
                QVERIFY(!QFileInfo::exists(platform::midi_temp_folder() + "scl_file.mid"));
                QVERIFY(QFileInfo::exists(platform::midi_temp_folder() + "b_chrd8.mid"));

                // Presses 1 to 14 add rising notes 2 to 15, and presses 15 to 28 add falling notes
                // 1 to 14; press 22, for example, is falling note 8. Each note plays
                // nottmp<key-12>.mid, so key 30 plays nottmp18.
                for (int press = 1; press <= 28; ++press) {
                    w->Command2->click();
                    QVERIFY(wait_for_drawing(*w));
                    QCOMPARE(w->notes_drawn(), press + 1);
                    const bool down = press >= 15;
                    const int note = down ? press - 14 : press + 1;  // 1-based in its direction
                    const int key = down ? l.keys.down[note - 1] : l.keys.up[note - 1];
                    QVERIFY2(marked(strip, key), qPrintable(QString("press %1").arg(press)));
                    QCOMPARE(played(), QString("nottmp%1.mid").arg(key - 12));
                    const char letter = down ? l.letters.down[note - 1] : l.letters.up[note - 1];
                    const char sign = down ? l.sounding.down[note - 1] : l.sounding.up[note - 1];
                    QCOMPARE(strip.help(key)->text(), QString(QChar(letter)) + QChar(sign));
                    // The key before it is back to normal but keeps its name.
                    if (note > 1) {
                        const int before = down ? l.keys.down[note - 2] : l.keys.up[note - 2];
                        QVERIFY(!marked(strip, before));
                        QVERIFY(strip.help(before)->isVisibleTo(&strip));
                    }
                    // At press 15 the top rising key is released while falling note 1 is marked,
                    // so the falling list starts one key below the top.
                    if (press == 15) QVERIFY(!marked(strip, l.keys.up[14]));  // the top key let go
                    if (press == 22) {
                        // Coming down, C sharp has the natural-and-sharp sign before it.
                        QCOMPARE(l.letters.down[note - 1], 'C');
                        QCOMPARE(l.written.down[note - 1], '*');
                        QCOMPARE(strip.help(key)->text(), QString("C#"));
                        save_shot(*w, "d_sharp_melodic_bass_stepping");
                    }
                }
                // Going up, C double sharp was named on its key.
                QCOMPARE(strip.help(l.keys.up[6])->text(), QString("Cx"));
                QVERIFY(w->scale_finished());
                QVERIFY(w->Command2->isVisible());
                QVERIFY(!w->Command3->isVisible());  // no broken chords for a melodic minor
                // The last press only ends the page.
                w->Command2->click();
                QVERIFY(wait_for_drawing(*w));
                QVERIFY(w->page_done());
                QCOMPARE(w->groups_drawn(), 0);
                QVERIFY(!w->Command2->isVisible());
                QVERIFY(!marked(strip, l.keys.down[13]));
                save_shot(*w, "d_sharp_melodic_bass");
                checked = true;
            }();
            w->Command1->click();
            return 0;
        };
        open_scales_display(true);
        QVERIFY(checked);
    }

    void step_on_broken_chords_one_group_at_a_time() {
        test::UiFixture fx;
        platform::make_midi_folder();
        bool checked = false;
        int menus = 0;
        fx.on_modal = [&](QDialog& d) {
            if (auto* m = qobject_cast<ScaleMenu*>(&d)) {
                m->show();
                if (menus++ > 0) {
                    m->Command2->click();
                    return 0;
                }
                m->scal[6]->click();  // G Major
                m->Check1->setChecked(true);
                m->Command1->click();
                return 1;
            }
            auto* w = qobject_cast<ScaleDisplayWindow*>(&d);
            if (!w) return 0;
            show_display(*w);
            [&] {
                KeyboardStrip& strip = *w->strip();
                const ScaleLists& l = w->lists();
                QVERIFY(wait_for_drawing(*w));
                // The 28 presses walk all the notes first; broken-chord groups come only after the
                // scale is finished.
                for (int press = 1; press <= 28; ++press) {
                    w->Command2->click();
                    QVERIFY(wait_for_drawing(*w));
                }
                QCOMPARE(w->groups_drawn(), 0);
                for (int group = 1; group <= 8; ++group) {
                    QVERIFY(w->Command2->isVisible());
                    w->Command2->click();
                    QVERIFY(wait_for_drawing(*w));
                    QCOMPARE(w->groups_drawn(), group);
                    // Each press draws one group, plays that group's own file and marks the three
                    // scale degrees from broken_chord_steps. A degree of the previous group that
                    // is not in the new group is unmarked.
                    QCOMPARE(played(), QString("b_chrd%1.mid").arg(group));
                    const std::array<int, 3> degrees = broken_chord_steps(group);
                    for (int d : degrees) QVERIFY(marked(strip, l.keys.up[d - 1]));
                    if (group > 1)
                        for (int d : broken_chord_steps(group - 1))
                            if (std::find(degrees.begin(), degrees.end(), d) == degrees.end())
                                QVERIFY(!marked(strip, l.keys.up[d - 1]));
                }
                QVERIFY(w->page_done());
                QVERIFY(!w->Command2->isVisible());
                save_shot(*w, "g_major_treble_step_chords");
                checked = true;
            }();
            w->Command1->click();
            return 0;
        };
        open_scales_display(false);
        QVERIFY(checked);
    }

    void the_bass_window_sounds_the_left_hand_an_octave_lower() {
        test::UiFixture fx;
        platform::make_midi_folder();
        int menus = 0;
        fx.on_modal = [&](QDialog& d) {
            if (auto* m = qobject_cast<ScaleMenu*>(&d)) {
                m->show();
                if (menus++ > 0) {
                    m->Command2->click();
                    return 0;
                }
                m->scal[2]->click();
                m->Check1->setChecked(false);
                m->Command1->click();
                return 1;
            }
            if (auto* w = qobject_cast<ScaleDisplayWindow*>(&d)) {
                show_display(*w);
                wait_for_drawing(*w);
                w->Command1->click();
            }
            return 0;
        };
        // The same C major choice in the bass window starts at MIDI 36. The pitches sit six bytes
        // apart from offset 63, so the 15th note, at 63 + 6*14, is MIDI 60.
        open_scales_display(true);
        // C2 (MIDI 36) to middle C and back.
        const QByteArray scale = midi_file("scl_file.mid");
        QCOMPARE(scale.size(), 248);
        QCOMPARE(int(uchar(scale[63])), 36);
        QCOMPARE(int(uchar(scale[63 + 6 * 14])), 60);
    }

    void the_menu_in_other_names_print_mode_and_cancel() {
        test::UiFixture fx;
        // Cancelling at once opens no display window.
        QStringList shown;
        fx.on_modal = [&](QDialog& d) {
            // Records each dialog class shown, to prove that a cancelled menu opens no display
            // window.
            shown << d.metaObject()->className();
            d.show();
            if (auto* m = qobject_cast<ScaleMenu*>(&d)) m->Command2->click();
            return 0;
        };
        open_scales_display(false);
        QCOMPARE(shown, QStringList{"cn::ScaleMenu"});
        QVERIFY(!scale_display_mode);
        QVERIFY(!scale_menu_cancelled);

        // Do Re Mi names: letters and titles carry both names.
        app_settings().note_language = language_do_re_mi;
        // The note names are rebuilt for the new language, since the menu captions read them.
        build_note_names(language_do_re_mi, {}, session().note_names);
        ScaleMenu& m = scale_menu();
        m.show();
        QCOMPARE(m.scal[0]->text(), QString("A / La"));
        QCOMPARE(m.scal[6]->text(), QString("G / Sol"));
        m.scal[0]->click();
        QCOMPARE(m.Label1->text(), QString("A / La Major"));
        QCOMPARE(m.scal_type[3]->text(), QString("Ab / Lab Major"));
        // With A chosen there is no fifth scale type button.
        QVERIFY(!m.scal_type[4]->isVisible());
        m.scal_type[1]->click();
        QCOMPARE(current_scale_code, QString("A m"));
        m.scal[1]->click();
        m.scal_type[4]->click();
        QCOMPARE(m.Label1->text(), QString("Bb / Sib Minor Harmonic"));
        QCOMPARE(current_scale_code, QString("Bbm"));
        m.hide();

        // Print mode: the clef options and Setup, and "&Print" hands over the choice.
        prepare_scale_menu(false, QString());
        m.show();
        QCOMPARE(m.windowTitle(), QString("Print Scale / Chords"));
        QCOMPARE(m.Command1->text(), QString("&Print"));
        QVERIFY(!m.Check1->isVisible());
        QVERIFY(m.Frame3->isVisible());
        QVERIFY(m.Command3->isVisible());
        int setups = 0;
        set_scale_printer_setup_action([&](QWidget*) { ++setups; });
        m.Command3->click();
        QCOMPARE(setups, 1);
        // bttype[1] picks the bass clef, which the print action receives together with the scale
        // code and the title.
        m.bttype[1]->click();
        QString printed;
        set_scale_print_action([&](bool bass, const QString& code, const QString& title) {
            printed = QString("%1|%2|%3").arg(bass ? "bass" : "treble", code, title);
        });
        m.Command1->click();
        QCOMPARE(printed, QString("bass|Bbm|Bb / Sib Minor Harmonic"));
        QVERIFY(!m.isVisible());
        // The actions are reset to empty so that later tests do not call these lambdas after their
        // captures are gone.
        set_scale_print_action({});
        set_scale_printer_setup_action({});
        // The print menu screenshot is taken only when a shot folder is set.
        if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty()) {
            m.show();
            save_shot(m, "scale_menu_print");
            m.hide();
        }
        // Restores display mode and letter names for the display screenshot and later tests.
        prepare_scale_menu(true, " - Treble ");
        app_settings().note_language = language_letters;
        build_note_names(language_letters, {}, session().note_names);
        m.show();
        m.scal[2]->click();
        save_shot(m, "scale_menu_display");
        m.Command2->click();
        QVERIFY(!scale_display_mode);
        // The flag is cleared again so that later tests start with it false.
        scale_menu_cancelled = false;
    }

    void scale_identification_runs_to_its_celebration() {
        test::UiFixture fx;
        platform::make_midi_folder();
        ScaleIdentifyWindow w;
        // The window lives on the stack, so it must not delete itself when it is closed.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.open_in_main_window();
        QCOMPARE(w.windowTitle(), QString("Identify Scale"));
        // A scale plays as soon as the window is in front.
        QVERIFY(is_scale_code(w.current_scale().toStdString()));
        QCOMPARE(played(), QString("scl_file.mid"));
        QCOMPARE(midi_file("scl_file.mid").size(), 248);
        save_shot(w, "scale_identify");

        // The kind of the current scale, 0 to 2, is the index of its right answer button.
        auto kind = [&] { return int(scale_kind(w.current_scale().toStdString())); };
        // A wrong kind keeps the question; the scale can be heard again.
        const QString question = w.current_scale();
        w.but[(kind() + 1) % 3]->click();
        QCOMPARE(w.current_scale(), question);
        QCOMPARE(w.position(), 1);
        QVERIFY(w.Label1->text().isEmpty());
        // The file name is cleared so that the replay proves but2[1] played the scale again.
        midi_device().FileName.clear();
        QVERIFY(w.but2[1]->isEnabled());
        QVERIFY(w.but2[1]->isVisible());
        w.but2[1]->click();
        QCOMPARE(played(), QString("scl_file.mid"));

        // Switching away and back plays a new scale.
        w.deactivate();
        midi_device().FileName.clear();
        w.activate();
        QCOMPARE(played(), QString("scl_file.mid"));

        // Do Re Mi names: B flat harmonic minor is "Sib Minor Harmonic".
        build_note_names(language_do_re_mi, {}, session().note_names);
        // but2[0] moves to a new scale; the loop stops at B flat harmonic minor, which is answered
        // with kind button 1.
        for (int i = 0; i < 2000 && w.current_scale() != "Bbm"; ++i) w.but2[0]->click();
        QCOMPARE(w.current_scale(), QString("Bbm"));
        w.but[1]->click();
        QCOMPARE(w.Label1->text(), QString("Sib Minor Harmonic"));
        QCOMPARE(w.position(), 2);
        // Answered: the three kinds wait for the next scale.
        for (int i = 0; i < 3; ++i) QVERIFY(!w.but[i]->isEnabled());
        build_note_names(language_letters, {}, session().note_names);

        bool both_hands[2] = {false, false};
        // 24 more answers follow the one above, 25 in all, which finishes the lesson. Along the
        // way both hands must have been asked.
        for (int answered = 1; answered < 25; ++answered) {
            w.but2[0]->click();
            both_hands[w.left_hand()] = true;
            w.but[kind()]->click();
        }
        QVERIFY(both_hands[0] && both_hands[1]);
        QVERIFY(w.finished());
        QCOMPARE(w.lines_done(), 5);
        QVERIFY(w.Timer1.isActive());
        // The finished lesson plays hall_of.mid while Timer1 runs, and only Quit stays enabled.
        QCOMPARE(played(), QString("hall_of.mid"));
        for (int i = 0; i < 3; ++i) QVERIFY(!w.but[i]->isEnabled());
        QVERIFY(!w.but2[0]->isEnabled() && !w.but2[1]->isEnabled());
        QVERIFY(w.but[3]->isEnabled());
        // The celebration does not give way to a new scale when the window comes back.
        w.deactivate();
        w.activate();
        QVERIFY(w.Timer1.isActive());
        QVERIFY(!w.but[0]->isEnabled());
        if (!qgetenv("CLAVENOTE_SHOT_DIR").isEmpty()) {
            QTest::qWait(200);  // a few celebration steps for the picture
            save_shot(w, "scale_identify_celebration");
        }
        w.but[3]->click();  // Quit, no question asked
        // Quit closes the window without showing any message box.
        QVERIFY(fx.boxes.empty());
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(ScalesTest)
#include "test_scales.moc"
