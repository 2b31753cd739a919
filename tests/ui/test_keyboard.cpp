// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard strips: every key and label reaches the window, the keys sit where
// a piano has them, the pressed, released and marked looks.
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

#include "chords/chord_dictionary.h"
#include "core/notation.h"
#include "games/piano_game.h"
#include "lessons/key_lessons.h"
#include "notation/drill_framework.h"
#include "notation/keyboard.h"
#include "scales/scale_display.h"
#include "state/program_state.h"
#include "strip_checks.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// Each kind is built by its own builder in LessonWithStrip.
enum class Kind { chromatic, scales, positional };

// first and last bound the indices that have keys; key() returns null just outside them.
struct StripCase {
    const char* name;
    Kind kind;
    bool bass;
    int first, last;  // indices
};

// Each strip spans 37 or 36 indices with 21 white keys. The positional strips number positions
// from 0 instead of key numbers.
const StripCase strip_cases[] = {
    {"chromatic bass", Kind::chromatic, true, 11, 47},
    {"chromatic treble", Kind::chromatic, false, 32, 67},
    {"scales bass", Kind::scales, true, 23, 59},
    {"scales treble", Kind::scales, false, 32, 67},
    {"positional bass", Kind::positional, true, 0, 36},
    {"positional treble", Kind::positional, false, 0, 35},
};

// A lesson window with a strip under where the staff would be.
struct LessonWithStrip {
    // The window is resized and shown, and its surface scaled, before the strip is created and
    // built. processEvents then lets the pending show and layout run before any measuring.
    explicit LessonWithStrip(const StripCase& c, QSize size = QSize(1016, 680)) : window(c.bass ? "Bass " : "Treble ") {
        window.resize(size);
        window.show();
        set_activity_scale(window.surface());
        strip = new KeyboardStrip(window.canvas());
        switch (c.kind) {
        case Kind::chromatic: build_keyboard(*strip, c.bass, false, false, 4630); break;
        case Kind::scales: build_scale_keyboard(*strip, c.bass, 5620); break;
        case Kind::positional: build_position_keyboard(*strip, c.bass, 4630, false); break;
        }
        strip->show();
        QCoreApplication::processEvents();
    }
    // The strip is created with the window's canvas as its constructor argument and is never
    // deleted here.
    DrillWindow window;
    KeyboardStrip* strip = nullptr;
};

// A point on a key that no other key or label covers: low on a white key,
// halfway down a black one.
QPoint point_on_key(const KeyboardStrip& s, int n) {
    // Offsets are in strip points: 11.25 into a white key at height 72, below where black keys
    // reach, or 6 into a black key at height 22.
    const double x = s.key_left(n) + (s.index_is_white(n) ? 11.25 : 6);
    const double y = s.index_is_white(n) ? 72 : 22;
    return s.to_pixels(x, y).toPoint();
}

// Clicks the topmost control under a point of the strip, as the pointer would.
void click_at(KeyboardStrip& s, QPoint p) {
    // childAt returns the topmost child, so a label lying over a key receives the click, as it
    // would under a real pointer.
    QWidget* target = s.childAt(p);
    QVERIFY2(target, "nothing under the pointer");
    // The strip point is mapped into the target's own coordinates before clicking.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&s, p));
}

// The pitch of a strip position as the piano key game counts it.
int game_table_pitch(int p) {
    // Positions 0 to 20 are white keys and 21 onward are black. Whites step through a seven-entry
    // table from a base that rises by 12. For example, p = 0 gives 24 + 8 = 32, p = 2 gives 36 + 0
    // = 36, and p = 20 gives 60 + step[6] = 67.
    if (p <= 20) {
        const int base = p <= 1 ? 24 : p <= 8 ? 36 : p <= 15 ? 48 : 60;
        static const int step[] = {8, 10, 0, 2, 3, 5, 7};
        return base + step[p % 7];
    }
    // Black positions use a five-entry table. For example, p = 21 gives 24 + 9 = 33, and p = 23
    // gives 36 + 1 = 37.
    const int base = p <= 22 ? 24 : p <= 27 ? 36 : p <= 32 ? 48 : 60;
    static const int step[] = {9, 11, 1, 4, 6};
    return base + step[(p - 21) % 5];
}

// Counts the drawn strokes owned by key n, which is how pressed-look lines are attributed to a
// key.
int strokes_of(const KeyboardStrip& s, int n) {
    int count = 0;
    for (const auto& st : s.strokes()) count += st.owner == n;
    return count;
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state();
        // Every case starts in the wide layout unless it sets the flag itself.
        session().wide_layout = true;
    }

    void every_key_click_reaches_the_window_with_its_index() {
        test::UiFixture fx;
        for (const StripCase& c : strip_cases) {
            LessonWithStrip l(c);
            KeyboardStrip& s = *l.strip;
            // The spy records the index argument of each key_clicked signal.
            QSignalSpy clicked(&s, &KeyboardStrip::key_clicked);
            std::vector<int> expected;
            int whites = 0;
            for (int n = c.first; n <= c.last; ++n) {
                QVERIFY2(s.key(n) && s.key(n)->isVisible(), c.name);
                whites += s.index_is_white(n);
                expected.push_back(n);
                // Keys are clicked in index order, so the recorded list equals the expected one
                // only if each click reached its own key.
                click_at(s, point_on_key(s, n));
            }
            QVERIFY(!s.key(c.first - 1) && !s.key(c.last + 1));
            // Every case shows exactly 21 whole white keys.
            QCOMPARE(whites, 21);
            std::vector<int> got;
            for (const auto& args : clicked) got.push_back(args.at(0).toInt());
            QVERIFY2(got == expected, c.name);
            // A click on a partial end key is nobody's.
            click_at(s, s.to_pixels(1, 72).toPoint());
            click_at(s, s.to_pixels(479, 72).toPoint());
            QCOMPARE(clicked.size(), int(expected.size()));
        }
    }

    void a_label_click_is_a_click_on_its_key() {
        test::UiFixture fx;
        for (const StripCase& c : strip_cases) {
            LessonWithStrip l(c);
            KeyboardStrip& s = *l.strip;
            // White labels are shown by the helper, and black-key labels are shown one by one.
            show_white_labels(s, true);
            for (int n = c.first; n <= c.last; ++n)
                if (!s.index_is_white(n)) s.help(n)->show();
            QSignalSpy clicked(&s, &KeyboardStrip::key_clicked);
            std::vector<int> expected;
            for (int n = c.first; n <= c.last; ++n) {
                QLabel* label = s.help(n);
                QVERIFY(label && label->isVisible());
                // A black key's label reaches over its white neighbours; click
                // its part over the black key.
                const QPoint p = (label->geometry() & s.key(n)->geometry() & s.rect()).center();
                // Confirms the click truly lands on the label rather than on the key beneath it.
                QCOMPARE(s.childAt(p), static_cast<QWidget*>(label));
                click_at(s, p);
                expected.push_back(n);
            }
            std::vector<int> got;
            for (const auto& args : clicked) got.push_back(args.at(0).toInt());
            QVERIFY2(got == expected, c.name);
        }
    }

    void black_keys_sit_between_the_right_white_keys() {
        test::UiFixture fx;
        for (const StripCase& c : strip_cases) {
            LessonWithStrip l(c);
            const KeyboardStrip& s = *l.strip;
            // Which white key stands at each white left edge, by pitch.
            std::map<int, double> white_left;
            for (int n = c.first; n <= c.last; ++n)
                if (s.index_is_white(n)) white_left[s.key_number_of(n)] = s.key_left(n);
            for (int n = c.first; n <= c.last; ++n) {
                const int k = s.key_number_of(n);
                if (s.index_is_white(n)) continue;
                QVERIFY(!is_white_key(k));
                // 6.5 pt left of the boundary with the white key above it; the
                // key above an end key is the partial key at 476.5.
                const double boundary = white_left.count(k + 1) ? white_left[k + 1] : 476.5;
                QVERIFY2(std::abs(s.key_left(n) - (boundary - 6.5)) < 1e-9, c.name);
            }
            int w = 0;
            // Whites sit at 4 + 22.5 w in pitch order (4, 26.5, 49, …), so 21 of them end at 454,
            // just before the partial key at 476.5.
            for (const auto& [k, x] : white_left) QCOMPARE(x, 4 + 22.5 * w++);
        }
        LessonWithStrip bass(strip_cases[0]);
        // Bass index 11 starts at 4 - 6.5 = -2.5, half over the strip's left edge, and index 47
        // starts at 476.5 - 6.5 = 470.
        QCOMPARE(bass.strip->key_left(11), -2.5);
        QCOMPARE(bass.strip->key_left(47), 470.0);
        LessonWithStrip treble(strip_cases[1]);
        QCOMPARE(treble.strip->key_left(33), 20.0);
    }

    void strips_end_on_whole_keys_at_every_size() {
        // Every kind of strip, on small, usual, wide and tall windows, with and
        // without the wide layout: the end keys are whole and the strip's edges
        // are theirs (the bass strips' end black keys lie half over them).
        test::UiFixture fx;
        // Two layouts, four sizes and six strips make 48 builds. strip_fault returns an empty
        // string when the strip ends on whole keys.
        for (const bool wide : {false, true}) {
            session().wide_layout = wide;
            for (QSize size : {QSize(632, 446), QSize(1016, 680), QSize(1920, 1000), QSize(1000, 1200)}) {
                for (const StripCase& c : strip_cases) {
                    LessonWithStrip l(c, size);
                    const QString fault = test::strip_fault(*l.strip, *l.window.canvas());
                    QVERIFY2(fault.isEmpty(), qPrintable(QString("%1 %2x%3 wide %4: %5").arg(c.name).arg(size.width())
                                                             .arg(size.height()).arg(wide).arg(fault)));
                }
            }
        }
    }

    void the_windows_strips_end_on_whole_keys() {
        // The strips as the lessons, the chord dictionary, the piano key game and
        // the scales display lay them out, on a 1024 x 768 and a 1920 x 1080 screen.
        test::UiFixture fx;
        for (QSize size : {QSize(1016, 640), QSize(1912, 950)}) {
            session().wide_layout = true;
            for (const bool bass : {false, true}) {
                const QString tag = bass ? "Bass " : "Treble ";
                // Resizes, lets the layout run, checks the strip, then saves a shot named like
                // strip_note_id_Bass1016x640; the tag is trimmed to drop its trailing space.
                auto check = [&](QWidget& w, KeyboardStrip& s, platform::Canvas& canvas, const char* name) {
                    w.resize(size);
                    QCoreApplication::processEvents();
                    const QString fault = test::strip_fault(s, canvas);
                    QVERIFY2(fault.isEmpty(), qPrintable(QString("%1 %2 at %3x%4: %5").arg(name, tag)
                                                             .arg(size.width()).arg(size.height()).arg(fault)));
                    test::save_shot(w, QString("strip_%1_%2%3x%4").arg(name, tag.trimmed()).arg(size.width())
                                           .arg(size.height()));
                };
                {
                    PianoKeysWindow w(tag);
                    w.setAttribute(Qt::WA_DeleteOnClose, false);
                    w.open_in_main_window();
                    check(w, *w.strip(), *w.canvas(), "piano_keys");
                }
                {
                    NoteIdWindow w(tag);
                    w.setAttribute(Qt::WA_DeleteOnClose, false);
                    w.open_in_main_window();
                    check(w, *w.strip(), *w.canvas(), "note_id");
                }
                {
                    ChordDictionaryWindow w(tag);
                    w.setAttribute(Qt::WA_DeleteOnClose, false);
                    w.open_in_main_window();
                    check(w, *w.strip(), *w.canvas(), "chord_dictionary");
                }
                {
                    // The scales display is a shared window per clef. Its state is reset to normal
                    // so that the later resize takes effect, and it is hidden after the check.
                    ScaleDisplayWindow& w = scale_display_window(bass);
                    w.prepare_for_showing();
                    w.setWindowState(Qt::WindowNoState);
                    w.show();
                    check(w, *w.strip(), *w.canvas(), "scales");
                    w.hide();
                }
            }
            // The piano game is checked once per size, after both clefs.
            PianoGameWindow game;
            game.setAttribute(Qt::WA_DeleteOnClose, false);
            game.open_in_main_window();
            // Timer3 is stopped, so it cannot fire during processEvents while the strip is
            // measured.
            game.Timer3.stop();
            game.resize(size);
            QCoreApplication::processEvents();
            const QString fault = test::strip_fault(*game.strip(), *game.canvas());
            QVERIFY2(fault.isEmpty(), qPrintable("piano game: " + fault));
        }
    }

    void strips_sound_the_pitches_of_their_range() {
        test::UiFixture fx;
        LessonWithStrip chromatic_bass(strip_cases[0]), scales_bass(strip_cases[2]), position_bass(strip_cases[4]),
            position_treble(strip_cases[5]);
        // On the chromatic bass strip, the index equals the key number.
        for (int n = 11; n <= 47; ++n) QCOMPARE(chromatic_bass.strip->key_number_of(n), n);
        // Scale indices are 12 above key numbers, so index 51 is key 39, which must be middle C.
        for (int n = 23; n <= 59; ++n) QCOMPARE(scales_bass.strip->key_number_of(n), n - 12);
        QCOMPARE(scales_bass.strip->key_number_of(51), middle_c_key);
        // The treble positional strip uses the same pitches as the piano key game's table.
        for (int p = 0; p <= 35; ++p) QCOMPARE(position_treble.strip->key_number_of(p), game_table_pitch(p));
        QCOMPARE(position_treble.strip->key_number_of(0), 32);
        QCOMPARE(position_treble.strip->key_number_of(20), 67);
        // The bass positions run over the bass keys: A1 at 0, middle C at 16, G#1 first black.
        QCOMPARE(position_bass.strip->key_number_of(0), 12);
        QCOMPARE(position_bass.strip->key_number_of(16), middle_c_key);
        QCOMPARE(position_bass.strip->key_number_of(20), 46);
        QCOMPARE(position_bass.strip->key_number_of(21), 11);
        QCOMPARE(position_bass.strip->key_number_of(36), 47);
        // Each bass position sits exactly where the chromatic bass strip draws the key of the same
        // pitch.
        for (int p = 0; p <= 36; ++p)
            QCOMPARE(position_bass.strip->key_left(p), chromatic_bass.strip->key_left(position_key_number(true, p)));
    }

    void labels_after_the_build() {
        test::UiFixture fx;
        {
            LessonWithStrip l(strip_cases[1]);
            KeyboardStrip& s = *l.strip;
            // After the build only middle C's label is visible. Turning the white labels off still
            // leaves it visible.
            for (int n = 32; n <= 67; ++n) QCOMPARE(s.help(n)->isVisible(), n == middle_c_key);
            QCOMPARE(s.help(middle_c_key)->text(), QString("MC"));
            QCOMPARE(s.help(32)->text(), QString("F"));
            show_white_labels(s, false);
            QVERIFY(s.help(middle_c_key)->isVisible());
        }
        {
            LessonWithStrip l(strip_cases[4]);
            // On the positional bass strip, position 16 is middle C and the only visible label.
            for (int p = 0; p <= 36; ++p) QCOMPARE(l.strip->help(p)->isVisible(), p == 16);
            QCOMPARE(l.strip->help(0)->text(), QString("A"));
            QCOMPARE(l.strip->help(16)->text(), QString("MC"));
        }
        {
            LessonWithStrip l(strip_cases[2]);
            for (int n = 23; n <= 59; ++n) {
                // The scales strip leaves its key labels hidden and empty, and marks middle C with
                // a separate label.
                QVERIFY(!l.strip->help(n)->isVisible());
                QVERIFY(l.strip->help(n)->text().isEmpty());
            }
            QVERIFY(l.strip->mc_label->isVisible());
            QCOMPARE(l.strip->mc_label->text(), QString("MC"));
            // Over middle C (index 51), above where its note label would go.
            QCOMPARE(l.strip->mc_label->x(), l.strip->key(51)->x() + qRound(l.strip->pixels_per_point()));
        }
        // Do Re Mi names.
        app_settings().note_language = language_do_re_mi;
        // Labels are named at build time, so the names are rebuilt in Do Re Mi before the strips
        // are built.
        build_note_names(language_do_re_mi, app_settings().user_note_names, session().note_names);
        for (const StripCase& c : {strip_cases[0], strip_cases[4]}) {
            LessonWithStrip l(c);
            QStringList names;
            const int first = c.kind == Kind::positional ? 0 : 12;
            // The loop's own step is 1 for positions and 0 for chromatic strips. For a chromatic
            // strip, the body skips black keys and then steps past each white key, so seven whites
            // from key 12 are read.
            for (int n = first; names.size() < 7; n += c.kind == Kind::positional ? 1 : 0) {
                if (c.kind == Kind::chromatic) {
                    while (!is_white_key(n)) ++n;
                    names << l.strip->help(n)->text();
                    ++n;
                } else {
                    names << l.strip->help(n)->text();
                }
            }
            QCOMPARE(names, QStringList({"La", "Si", "Do", "Ré", "Mi", "Fa", "Sol"}));
            QCOMPARE(l.strip->help(c.kind == Kind::positional ? 16 : middle_c_key)->text(), QString("CDo"));
        }
    }

    void pressing_a_white_key_draws_the_black_keys_edges_beside_it() {
        test::UiFixture fx;
        LessonWithStrip l(strip_cases[1]);
        KeyboardStrip& s = *l.strip;
        struct Case {
            int key;
            bool right_line, left_line;
        };
        // C, F: a black key only to the right; E, B: only to the left; A, D, G: both.
        const Case cases[] = {{39, true, false}, {44, true, false}, {43, false, true}, {50, false, true},
                              {48, true, true},  {41, true, true},  {46, true, true}};
        for (const Case& c : cases) {
            const double before = fx.clock->total_waited();
            press_key(s, c.key);
            // Pressing waits at least 0.3 seconds on the fixture's clock, with a small tolerance
            // for rounding.
            QVERIFY(fx.clock->total_waited() - before >= 0.3 - 1e-9);
            QCOMPARE(s.key(c.key)->picture_name(), QString("cn_keywp.1"));
            const double L = s.key_left(c.key);
            bool right = false, left = false;
            for (const auto& st : s.strokes()) {
                if (st.owner != c.key) continue;
                // The right line is 1 wide at 15.5 points into the key; the left line is 3 wide at
                // 6 points.
                right |= st.line.x1() == L + 15.5 && st.width == 1 && st.colour == Qt::black;
                left |= st.line.x1() == L + 6 && st.width == 3 && st.colour == Qt::black;
            }
            QCOMPARE(right, c.right_line);
            QCOMPARE(left, c.left_line);
            // The stroke count must match the lines found, so no other stroke belongs to the key.
            QCOMPARE(strokes_of(s, c.key), int(c.right_line) + int(c.left_line));
            // Release restores the normal picture and removes every stroke the key owns.
            release_key(s, c.key);
            QCOMPARE(s.key(c.key)->picture_name(), QString("cn_key_w.1"));
            QCOMPARE(strokes_of(s, c.key), 0);
        }
    }

    void the_pressed_look_is_painted_over_the_keys() {
        test::UiFixture fx;
        LessonWithStrip l(strip_cases[1]);
        KeyboardStrip& s = *l.strip;
        // A point 15.5 points into key 39 at height 20, where the right edge line is drawn while
        // it is pressed.
        const QPoint edge = s.to_pixels(s.key_left(39) + 15.5, 20).toPoint();
        const auto lightness = [&] { return s.grab().toImage().pixelColor(edge).lightness(); };
        // Lightness is on Qt's 0 to 255 scale, and the thresholds separate ivory from a black
        // line.
        QVERIFY(lightness() > 180);  // ivory
        press_key(s, 39);
        QVERIFY(lightness() < 60);   // the black edge line
        release_key(s, 39);
        QVERIFY(lightness() > 180);

        // A black key: pressed lines over it, and after the release it looks
        // exactly as before the press (no outline or mark left on it).
        for (int black : {40, 33, 66}) {
            const QByteArray name = "black key " + QByteArray::number(black);
            const QRect on_key = s.key(black)->geometry();
            const QImage before = s.grab(on_key).toImage();
            press_key(s, black);
            // A pressed black key owns nine strokes. After release, its area must match the
            // earlier grab pixel for pixel.
            QVERIFY2(strokes_of(s, black) == 9, name);
            QVERIFY2(s.grab(on_key).toImage() != before, name);
            release_key(s, black);
            QVERIFY2(strokes_of(s, black) == 0, name);
            QVERIFY2(s.key(black)->picture_name() == "cn_key_b.1", name);
            QVERIFY2(s.grab(on_key).toImage() == before, name);
        }
    }

    void a_mouse_click_presses_holds_releases_then_answers() {
        test::UiFixture fx;
        LessonWithStrip l(strip_cases[0]);
        KeyboardStrip& s = *l.strip;
        std::vector<QString> events;
        // Each signal logs the key's picture at the moment it is emitted, which shows the look
        // during the press and after the release.
        QObject::connect(&s, &KeyboardStrip::key_pressed, [&](int n) {
            events.push_back(QString("press %1 %2").arg(n).arg(s.key(n)->picture_name()));
        });
        QObject::connect(&s, &KeyboardStrip::key_released, [&](int n) {
            events.push_back(QString("release %1 %2").arg(n).arg(s.key(n)->picture_name()));
        });
        QObject::connect(&s, &KeyboardStrip::key_clicked, [&](int n) { events.push_back(QString("click %1").arg(n)); });
        const double before = fx.clock->total_waited();
        click_at(s, point_on_key(s, 27));
        // The key is held for exactly 0.3 seconds. The click follows the release.
        QCOMPARE(fx.clock->total_waited() - before, 0.3);
        QCOMPARE(events, (std::vector<QString>{"press 27 cn_keywp.1", "release 27 cn_key_w.1", "click 27"}));

        // Pressed on a key but let go elsewhere: no click.
        events.clear();
        QWidget* key = s.key(29);
        QTest::mousePress(key, Qt::LeftButton, {}, QPoint(2, 2));
        // Released at (-20, -20), outside the key: press and release are logged, but no click.
        QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(events.size(), std::size_t(2));
        QVERIFY(events.back().startsWith("release 29"));

        // With the press look off the strip only reports.
        events.clear();
        // With press_look off, nothing is waited and the picture never changes, yet all three
        // signals still arrive.
        s.press_look = false;
        const double waited = fx.clock->total_waited();
        click_at(s, point_on_key(s, 29));
        QCOMPARE(fx.clock->total_waited(), waited);
        QCOMPARE(events, (std::vector<QString>{"press 29 cn_key_w.1", "release 29 cn_key_w.1", "click 29"}));
    }

    void marking_and_unmarking() {
        test::UiFixture fx;
        for (const StripCase& c : {strip_cases[3], strip_cases[5]}) {
            LessonWithStrip l(c);
            KeyboardStrip& s = *l.strip;
            // The normal white picture is "cn_key_w.0" on the positional strip and "cn_key_w.1"
            // otherwise.
            const QString normal_white = c.kind == Kind::positional ? "cn_key_w.0" : "cn_key_w.1";
            const int white = c.kind == Kind::positional ? 4 : 39;
            const int black = c.kind == Kind::positional ? 21 : 33;
            // Marked labels take text_colour as their WindowText colour, so it is set before
            // marking.
            s.text_colour = QColor(255, 255, 0);
            mark_key(s, white, "C");
            mark_key(s, black, "F#");
            QCOMPARE(s.key(white)->picture_name(), QString("keywhite.mag"));
            QCOMPARE(s.key(black)->picture_name(), QString("keyblack.mag"));
            for (int n : {white, black}) {
                QVERIFY(s.help(n)->isVisible());
                QCOMPARE(s.help(n)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
            }
            QCOMPARE(s.help(black)->text(), QString("F#"));
            // Unmarking restores the normal pictures but leaves the labels alone.
            unmark_key(s, white);
            unmark_key(s, black);
            QCOMPARE(s.key(white)->picture_name(), normal_white);
            QCOMPARE(s.key(black)->picture_name(), QString("cn_key_b.1"));
            // The label is the window's to hide.
            QVERIFY(s.help(black)->isVisible());
        }
    }

    void the_strip_grows_with_the_window_and_keeps_its_keys_crisp() {
        test::UiFixture fx;
        for (QSize size : {QSize(1016, 680), QSize(1920, 1000)}) {
            for (const StripCase& c : strip_cases) {
                LessonWithStrip l(c, size);
                KeyboardStrip& s = *l.strip;
                const auto& surface = l.window.canvas()->surface();
                // Placed in lesson units: with the wide layout 925 from the left
                // (the positional strip: 60).
                const int left = c.kind == Kind::positional ? 60 : 925;
                // The strip's left edge is the lesson-unit position converted by the window's
                // surface.
                QCOMPARE(s.x(), surface.to_pixels(left, 0).toPoint().x());
                QVERIFY(l.window.rect().contains(s.geometry()));
                // The white keys abut, each drawn at its own size.
                int right = -1;
                for (int n = c.first; n <= c.last; ++n) {
                    if (!s.index_is_white(n)) continue;
                    QLabel* k = s.key(n);
                    // Each white key starts at the pixel after the previous one's right edge, so
                    // they leave no gap and no overlap.
                    if (right >= 0) QCOMPARE(k->x(), right);
                    right = k->geometry().right() + 1;
                    // The pixmap's logical size equals the label's size, so the key picture is not
                    // scaled when drawn.
                    QCOMPARE(k->pixmap().deviceIndependentSize().toSize(), k->size());
                }
                // Only when CLAVENOTE_SHOT_DIR is set: the window is redrawn with staff, clef,
                // labels, marks and one pressed key, then saved.
                if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty()) {
                    Surface& draw = l.window.surface();
                    draw.set_back_colour(palette_colour(7));
                    draw.clear();
                    draw_staff(staff_top, 0, 0, draw, 0);
                    draw_clef(staff_top, 0, 0, 0, draw, c.bass);
                    show_white_labels(s, true);
                    if (c.kind != Kind::chromatic) {
                        s.text_colour = Qt::darkBlue;
                        // The positional strip marks positions 2 and 23; the others mark keys 27
                        // and 28 (bass) or 39 and 40 (treble).
                        const int w = c.kind == Kind::positional ? 2 : (c.bass ? 27 : 39);
                        mark_key(s, w, "C");
                        mark_key(s, c.kind == Kind::positional ? 23 : w + 1 + (c.bass ? 0 : 0), "C#");
                    }
                    press_key(s, c.kind == Kind::positional ? 5 : (c.bass ? 29 : 41));
                    QString name = QString(c.name).replace(' ', '_');
                    l.window.grab().save(
                        QString("%1/keyboard_%2_%3x%4.png").arg(QString(dir), name).arg(size.width()).arg(size.height()));
                }
            }
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
