// SPDX-License-Identifier: GPL-3.0-or-later
// The chord dictionary and the chord reading drill, tried as a student would:
// keys clicked with several chord types, inversions stepped through and heard,
// reading sessions run to the end.
#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest>
#include <cmath>
#include <set>

#include "chords/chord_dictionary.h"
#include "chords/chord_reading.h"
#include "core/chord_drawing.h"
#include "core/colour_scheme.h"
#include "core/notation_style.h"
#include "core/chords.h"
#include "core/notation.h"
#include "platform/audio_engine.h"
#include "platform/files.h"
#include "platform/media_device.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// The keys the chord template sounds and the velocity of its fourth note.
struct Template {
    std::vector<int> keys;
    int fourth_velocity = -1;
};
Template read_template() {
    QFile f(platform::midi_temp_folder() + "crd_tmpl.mid");
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    Template t;
    for (int offset : {55, 58, 61, 64}) t.keys.push_back(static_cast<unsigned char>(b[offset]) - 21);
    t.fourth_velocity = static_cast<unsigned char>(b[65]);
    return t;
}

std::set<int> marked(bool bass) {
    const auto& m = chord_clef_state(bass).marked;
    return {m.begin(), m.end()};
}

QString label_text(ChordDictionaryWindow& w, int position) { return w.strip()->help(position)->text(); }

bool label_shown(ChordDictionaryWindow& w, int position) {
    return w.strip()->help(position)->isVisibleTo(w.strip());
}

QColor back_of(QWidget* w) { return w->palette().color(QPalette::Window); }
QColor colour(int index) { return platform::to_qcolor(palette_colour(index)); }

template <typename W>
W* open(const char* tag) {
    auto* w = new W(QString::fromLatin1(tag));
    if constexpr (std::is_same_v<W, ChordReadWindow>) load_faces(*w);
    w->open_in_main_window();
    return w;
}

void close(QWidget* w) {
    session().closing_all = true;
    w->close();
    session().closing_all = false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void shot(QWidget* w, const QString& name) {
    const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// The button that names the chord asked for (exactly one does).
int right_button(ChordReadWindow& w) {
    int found = -1;
    for (int i = 0; i < 7; ++i) {
        if (w.answer_value(i) != chord_clef_state(w.is_bass()).chord_name) continue;
        if (found >= 0) return -2;
        found = i;
    }
    return found;
}

// Offline sound: the strength of one frequency in what the engine renders.
double strength(const std::vector<float>& s, double hz, int rate) {
    const double w = 2 * M_PI * hz / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : s) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / s.size();
}
double hz_of_key(int key) { return 440.0 * std::pow(2.0, (key - 48) / 12.0); }

}  // namespace

class ChordsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(7);
        chord_clef_state(false) = ChordClefState();
        chord_clef_state(true) = ChordClefState();
        previous_chord_letter() = -1;
    }

    // ---- dictionary ----

    void dictionary_draws_marks_and_sounds_a_black_key_chord() {
        test::UiFixture fx;
        platform::make_midi_folder();
        QVERIFY(write_chord_template());
        auto* w = open<ChordDictionaryWindow>("Treble ");
        QCOMPARE(w->windowTitle(), QString("Chord Dictionary - Treble"));
        QVERIFY(!w->Command1->isEnabled());
        QVERIFY(w->Option1[0]->isChecked());
        QVERIFY(w->Option2[0]->isChecked());

        w->click_key(21);  // F#3, sharp names
        QCOMPARE(w->Label2[4]->text(), QString("F#"));
        QVERIFY(w->Command1->isEnabled());
        QCOMPARE(marked(false), (std::set<int>{26, 28, 29}));
        QCOMPARE(label_text(*w, 26), QString("F#"));
        QCOMPARE(label_text(*w, 28), QString("A#"));
        QCOMPARE(label_text(*w, 29), QString("C#"));
        QVERIFY(label_shown(*w, 28));
        QCOMPARE(w->strip()->key(28)->picture_name(), w->strip()->color_black);
        // Every white key is named once a chord is shown.
        QVERIFY(label_shown(*w, 10));
        // Sounded through the patched template: a triad, the fourth note silent.
        const Template t = read_template();
        QCOMPARE(std::vector<int>(t.keys.begin(), t.keys.begin() + 3), (std::vector<int>{52, 49, 45}));
        QCOMPARE(t.fourth_velocity, 0);
        QVERIFY(midi_device().FileName.endsWith("crd_tmpl.mid"));
        QVERIFY(!w->Label2[3]->isVisible());
        QCOMPARE(back_of(w->Label2[0]), colour(w->colours().note));

        // Next Inv. steps through three inversions of a triad and back.
        const std::set<int> first_inversion{28, 29, 31};  // A#4 C#5 F#5
        w->Command1->click();
        QCOMPARE(w->inversion(), 1);
        QCOMPARE(marked(false), first_inversion);
        QVERIFY(!w->strip()->help(26)->isVisibleTo(w->strip()));
        QCOMPARE(w->strip()->key(26)->picture_name(), w->strip()->normal_black);
        QCOMPARE(back_of(w->Label2[0]), colour(w->colours().background));
        QCOMPARE(back_of(w->Label2[1]), colour(w->colours().note));
        QCOMPARE(read_template().keys[2], 49);
        w->Command1->click();
        w->Command1->click();
        QCOMPARE(w->inversion(), 0);
        QCOMPARE(marked(false), (std::set<int>{26, 28, 29}));

        // Another type changes nothing until the next key.
        w->Option1[2]->click();  // dom 7
        QCOMPARE(w->Label2[4]->text(), QString("F#"));
        QVERIFY(!w->Combo1->isEnabled());
        QCOMPARE(chord_clef_state(false).type, 2);
        w->click_key(4);  // middle C
        QCOMPARE(w->Label2[4]->text(), QString("C7"));
        QVERIFY(w->Label2[3]->isVisible());
        QCOMPARE(marked(false), (std::set<int>{4, 6, 8, 28}));  // C4 E4 G4 Bb4
        QCOMPARE(label_text(*w, 28), QString("Bb"));
        QCOMPARE(label_text(*w, 4), QString("C"));
        QCOMPARE(read_template().fourth_velocity, 127);
        for (int i = 1; i <= 4; ++i) {
            w->Command1->click();
            QCOMPARE(w->inversion(), i % 4);
        }
        // Middle C's label gets its own caption back when unmarked.
        w->Command1->click();
        QCOMPARE(label_text(*w, 4), QString("MC"));

        // Help takes the marks away and names every white key while it is open.
        fx.modals.clear();
        w->hlp->click();
        QCOMPARE(fx.modals.size(), std::size_t(1));
        QVERIFY(marked(false).empty());
        QVERIFY(label_shown(*w, 10));
        close(w);
    }

    void dictionary_extensions_flats_and_the_ninth_message() {
        test::UiFixture fx;
        platform::make_midi_folder();
        QVERIFY(write_chord_template());
        auto* w = open<ChordDictionaryWindow>("Treble ");
        w->Option2[1]->click();  // Flat
        w->Option1[1]->click();  // Minor
        QVERIFY(w->Combo1->isEnabled());
        QCOMPARE(back_of(w->Label2[6]), colour(w->colours().note));
        w->Combo1->setCurrentIndex(4);  // 6-
        emit w->Combo1->activated(4);
        w->click_key(24);  // the black key between C and D: Db
        QCOMPARE(w->Label2[4]->text(), QString("Dbm6-"));
        // Two tones never share a staff place: the lowered sixth is written Bbb.
        std::set<std::string> names;
        for (const auto& n : chord_clef_state(false).drawn) names.insert(n.name);
        QCOMPARE(names, (std::set<std::string>{"Db", "Fb", "Ab", "Bbb"}));
        QVERIFY(!w->Label2[5]->isVisible());

        w->Combo1->setCurrentIndex(2);  // 9
        w->click_key(4);
        QCOMPARE(w->Label2[4]->text(), QString("Cm9 "));
        QVERIFY(w->Label2[5]->isVisible());
        QVERIFY(w->Label2[5]->text().contains("Play \"D\" where desired."));
        QVERIFY(w->Label2[1]->font().strikeOut());
        QVERIFY(!w->Label2[0]->font().strikeOut());
        w->Combo1->setCurrentIndex(0);
        w->click_key(4);
        QVERIFY(!w->Label2[5]->isVisible());
        QVERIFY(!w->Label2[1]->font().strikeOut());

        // A type other than Major and Minor ignores the list.
        w->Combo1->setCurrentIndex(2);
        w->Option1[8]->click();  // aug
        w->click_key(3);         // B
        QCOMPARE(w->Label2[4]->text(), QString("Baug"));
        QCOMPARE(w->top_index(), 2);
        close(w);
    }

    void bass_roots_a_and_b_are_shown_and_marked_an_octave_up() {
        test::UiFixture fx;
        platform::make_midi_folder();
        QVERIFY(write_chord_template());
        auto* w = open<ChordDictionaryWindow>("Bass ");
        QCOMPARE(w->windowTitle(), QString("Chord Dictionary - Bass"));
        w->Option1[1]->click();  // Minor
        w->click_key(0);         // A1
        const ChordLayout& l = w->layout();
        QCOMPARE(l.notes[l.top_index].name, std::string("A"));
        QCOMPARE(l.notes[l.top_index].y, 210);
        QCOMPARE(marked(true), (std::set<int>{7, 9, 11}));  // A2 C3 E3
        QCOMPARE(read_template().keys[2], 24);

        // A press unmarks the chord and draws the pressed key for at least 0.2 s;
        // the release takes the look away again.
        const double waited = fx.clock->total_waited();
        w->strip()->key_mouse_press(23);
        QVERIFY(marked(true).empty());
        QCOMPARE(w->strip()->key(7)->picture_name(), w->strip()->normal_white);
        QVERIFY(!w->strip()->strokes().empty());
        for (const auto& stroke : w->strip()->strokes()) QCOMPARE(stroke.owner, 23);
        QVERIFY(fx.clock->total_waited() >= waited + 0.2);
        w->strip()->key_mouse_release(23, false);
        QVERIFY(w->strip()->strokes().empty());
        close(w);
    }

    void without_optional_sound_chords_are_marked_but_silent() {
        test::UiFixture fx;
        platform::make_midi_folder();
        QVERIFY(write_chord_template());
        app_settings().optional_sound = flag_false;
        midi_device().FileName.clear();
        const std::vector<int> before = read_template().keys;
        auto* w = open<ChordDictionaryWindow>("Treble ");
        w->click_key(6);  // E
        QCOMPARE(marked(false), (std::set<int>{6, 10, 27}));  // E4 B4 G#4
        QVERIFY(midi_device().FileName.isEmpty());
        QCOMPARE(read_template().keys, before);
        close(w);
    }

    void note_names_in_do_re_mi() {
        test::UiFixture fx;
        build_note_names(language_do_re_mi, {}, session().note_names);
        auto* d = open<ChordDictionaryWindow>("Treble ");
        d->click_key(21);
        QCOMPARE(d->Label2[4]->text(), QString("Fa#"));
        QCOMPARE(label_text(*d, 26), QString("Fa#"));
        close(d);
        auto* r = open<ChordReadWindow>("Treble ");
        QCOMPARE(r->but[0]->text(), QString("La"));
        QCOMPARE(r->answer_value(0), std::string("A"));
        r->Option2[1]->click();
        QCOMPARE(r->but[2]->text(), QString("Do#"));
        QCOMPARE(r->answer_value(2), std::string("C#"));
        close(r);
    }

    // A student clicks the name on a marked key: the press takes the marks (and
    // so that label) away, and the release must still reach the strip. Marks of
    // a closed dictionary must not come back into the next one.
    void clicks_on_marked_labels_and_marks_of_a_closed_window() {
        test::UiFixture fx;
        auto* first = open<ChordDictionaryWindow>("Treble ");
        first->click_key(3);  // B major: B3 marked, its label saved as "B"
        QVERIFY(marked(false).count(3));
        close(first);

        app_settings().note_language = language_do_re_mi;
        build_note_names(language_do_re_mi, {}, session().note_names);
        auto* w = open<ChordDictionaryWindow>("Treble ");
        w->click_key(4);  // C major: C4 E4 G4 at 4, 6, 8
        QCOMPARE(label_text(*w, 3), QString("Si"));
        QCOMPARE(marked(false), (std::set<int>{4, 6, 8}));

        // Press and release on the label of the marked E4, through the window system.
        KeyPicture* label = w->strip()->help(6);
        QVERIFY(label->isVisible());
        QWindow* window = w->window()->windowHandle();
        QVERIFY(window);
        const QPoint at = label->mapTo(w->window(), label->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QVERIFY(!label->isVisible());  // unmarked while pressed
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QCOMPARE(w->Label2[4]->text(), QString("Mi"));  // E major was drawn
        QCOMPARE(marked(false), (std::set<int>{6, 27, 10}));  // E4 G#4 B4
        QVERIFY(w->strip()->strokes().empty());  // the pressed look is gone
        close(w);
    }

    void the_chord_sounds_its_notes() {
        test::UiFixture fx;
        constexpr int rate = 44100;
        platform::set_audio_engine(std::make_unique<platform::AudioEngine>(platform::AudioEngine::Mode::offline, rate));
        if (!platform::audio_engine().wait_until_ready()) QSKIP("No General MIDI SoundFont on this machine");
        platform::make_midi_folder();
        QVERIFY(generate_start_files());
        load_player_window();
        auto* w = open<ChordDictionaryWindow>("Treble ");
        w->Option1[2]->click();  // G7: G4 B4 D5 F5
        w->click_key(1);
        std::vector<float> left(int(0.8 * rate)), right(left.size());
        platform::audio_engine().render(left.data(), right.data(), int(left.size()));
        // Each note of the chord clearly stronger than notes outside it (A4, E5).
        const double outside = std::max(strength(left, hz_of_key(48), rate), strength(left, hz_of_key(55), rate));
        for (int key : {46, 50, 53, 56})
            QVERIFY2(strength(left, hz_of_key(key), rate) > 3 * outside, qPrintable(QString::number(key)));
        close(w);
        stop_music();
        platform::set_audio_engine(nullptr);
    }

    void the_menu_opens_one_window_per_clef_and_frees_its_items() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        auto* dictionary = test::open_from_menu<ChordDictionaryWindow>(*main, "bass_chord_dictionary");
        QVERIFY(dictionary && dictionary->is_bass());
        QVERIFY(!main->menu_item("bass_chord_dictionary")->isEnabled());
        QVERIFY(!main->menu_item("bass_chord_read")->isEnabled());
        QVERIFY(main->menu_item("treble_chord_read")->isEnabled());
        dictionary->Option1[3]->click();  // m7
        dictionary->click_key(24);        // D#2
        shot(main.get(), "main_window_bass_dictionary");

        auto* reading = test::open_from_menu<ChordReadWindow>(*main, "treble_chord_read");
        QVERIFY(reading && !reading->is_bass());
        QVERIFY(!main->menu_item("treble_chord_dictionary")->isEnabled());
        shot(main.get(), "main_window_treble_reading");

        fx.boxes.clear();
        dictionary->quit->click();  // closing asks nothing
        reading->but[7]->click();
        QTRY_COMPARE(main->mdi_area()->subWindowList().size(), 0);
        QVERIFY(fx.boxes.empty());
        for (const char* item :
             {"bass_chord_dictionary", "bass_chord_read", "treble_chord_dictionary", "treble_chord_read"})
            QVERIFY2(main->menu_item(item)->isEnabled(), item);
    }

    // ---- reading ----

    void a_natural_reading_session_runs_to_the_end() {
        test::UiFixture fx;
        auto* w = open<ChordReadWindow>("Treble ");
        QCOMPARE(w->windowTitle(), QString("Chord Read - Treble"));
        QCOMPARE(w->but[2]->text(), QString("C"));
        QVERIFY(!w->Label2[4]->isVisible());  // the name would give the answer away

        // A wrong answer: an attempt, the same chord stays.
        const std::string asked = chord_clef_state(false).chord_name;
        const int right = right_button(*w);
        QVERIFY(right >= 0);
        w->but[(right + 1) % 7]->click();
        QCOMPARE(session().counters.treble_attempts, 1);
        QCOMPARE(session().counters.treble_correct, 0);
        QCOMPARE(chord_clef_state(false).chord_name, asked);
        QCOMPARE(w->row_position(), 0);

        std::string previous_root;
        for (int answer = 0; answer < 64; ++answer) {
            const std::string name = chord_clef_state(false).chord_name;
            QVERIFY(name.size() == 1 && name[0] >= 'A' && name[0] <= 'G');
            QVERIFY2(name != previous_root, name.c_str());
            previous_root = name;
            const int i = right_button(*w);
            QVERIFY(i >= 0);
            w->but[i]->click();
            if (answer == 7) {
                QCOMPARE(w->rows_done(), 1);
                QCOMPARE(w->row_position(), 0);
                QVERIFY(w->Option1[0]->isVisible());
            }
            if (answer == 20) shot(w, "chord_read_treble_mid_session");
        }
        QVERIFY(w->finished());
        QCOMPARE(w->rows_done(), 8);
        QCOMPARE(session().counters.treble_correct, 64);
        QCOMPARE(session().counters.treble_attempts, 65);
        for (int i = 0; i <= 9; ++i) QCOMPARE(w->but[i]->isEnabled(), i == 7);
        QVERIFY(w->Timer1.isActive());
        QVERIFY(midi_device().FileName.endsWith("hall_of.mid"));
        QVERIFY(!w->Option1[0]->isVisible());
        // The celebration draws on a scale of its own; the buttons keep their
        // places when the window changes size.
        for (int k = 0; k < 20; ++k) celebrate_if_done(*w, true, false);
        const QRect quit_before = w->but[7]->geometry();
        w->resize(w->size() * 1.25);
        QCoreApplication::processEvents();
        const QRect quit_after = w->but[7]->geometry();
        QVERIFY(w->rect().contains(quit_after));
        QVERIFY(std::abs(quit_after.center().y() - quit_before.center().y() * 1.25) < 0.1 * quit_after.center().y());
        shot(w, "chord_read_treble_celebration");
        w->but[7]->click();  // Quit still closes it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void flats_and_sharps_with_a_type_skips_and_a_kept_row() {
        test::UiFixture fx;
        auto* w = open<ChordReadWindow>("Bass ");
        QCOMPARE(w->windowTitle(), QString("Chord Read - Bass"));
        // "Sharps" beside "Flats/" chooses it.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w->Label1, &release);
        QVERIFY(w->Option2[1]->isChecked());
        const char* captions[7] = {"Ab", "Bb", "C#", "Db", "Eb", "F#", "Gb"};
        for (int i = 0; i < 7; ++i) QCOMPARE(w->but[i]->text(), QString(captions[i]));

        // Three right answers, then another type: the row's pictures stay.
        for (int k = 0; k < 3; ++k) w->but[right_button(*w)]->click();
        QCOMPARE(w->row_position(), 3);
        w->Option1[3]->click();  // m7
        QCOMPARE(w->row_position(), 3);
        for (int k = 0; k < 3; ++k) QVERIFY(w->Image1[k]->isVisible());
        QCOMPARE(w->but[2]->text(), QString("C#m7"));
        QCOMPARE(w->answer_value(2), std::string("C#m7"));
        QCOMPARE(chord_clef_state(true).type, 3);
        shot(w, "chord_read_bass_mid_session");

        // Skip names the chord and moves on without a right answer.
        const int correct_before = session().counters.bass_correct;
        const int attempts_before = session().counters.bass_attempts;
        const std::string asked = chord_clef_state(true).chord_name;
        w->but[8]->click();
        QCOMPARE(PromptWindow::instance().message()->text(),
                 QString::fromStdString("Chord = " + asked));
        QCOMPARE(session().counters.bass_correct, correct_before);
        QCOMPARE(session().counters.bass_attempts, attempts_before + 1);
        QCOMPARE(w->row_position(), 4);

        // With the naming back at Natural the third button answers C.
        w->Option2[0]->click();
        QCOMPARE(w->answer_value(2), std::string("Cm7"));
        w->Option2[1]->click();
        int skips = 0;
        std::set<char> roots;
        char previous = 0;
        while (!w->finished()) {
            const char letter = chord_clef_state(true).chord_name[0];
            QVERIFY(letter != previous);
            previous = letter;
            roots.insert(letter);
            if (skips < 5 && w->row_position() == 5) {
                w->but[8]->click();
                ++skips;
            } else {
                const int i = right_button(*w);
                QVERIFY(i >= 0);
                w->but[i]->click();
            }
        }
        QCOMPARE(roots.size(), 7u);
        QCOMPARE(session().counters.bass_correct + skips + 1, 64);
        QVERIFY(!w->but[0]->isEnabled());
        close(w);
    }

    // B major on the reading staff, engraved, in both looks and at both ends of
    // the window sizes: its signs are laid out for the engraved glyphs (staggered,
    // none over another) and drawn in the note colour; on paper the staff area is cream.
    void b_major_reads_in_both_looks() {
        test::UiFixture fx;
        set_notation_style(NotationStyle::Engraved);
        for (const ColourScheme scheme : {ColourScheme::ColourSets, ColourScheme::Paper}) {
            for (const QSize size : {QSize(1016, 680), QSize(632, 400)}) {
                set_colour_scheme(scheme);
                chord_clef_state(false) = ChordClefState();
                auto* w = open<ChordReadWindow>("Treble ");
                w->resize(size);
                QCoreApplication::processEvents();
                for (int i = 0; i < 64 && chord_clef_state(false).chord_name != "B"; ++i) {
                    const int right = right_button(*w);
                    QVERIFY(right >= 0);
                    w->but[right]->click();
                }
                QCOMPARE(chord_clef_state(false).chord_name, std::string("B"));
                const ChordLayout& l = w->layout();
                QVERIFY(l.engraved_spacing);
                QCOMPARE(l.signs.size(), size_t(6));
                for (const ChordSignPlace& a : l.signs)
                    for (const ChordSignPlace& b : l.signs)
                        if (&a != &b && l.notes[a.note].inversion == l.notes[b.note].inversion)
                            QVERIFY(std::abs(a.x - b.x) >= 16 || std::abs(a.y - b.y) >= 45);
                if (scheme == ColourScheme::Paper) {
                    QCOMPARE(w->colours(), paper_colours);
                    QCOMPARE(platform::to_qcolor(w->canvas()->surface().back_colour()),
                             platform::to_qcolor(paper::cream));
                }
                shot(w, QString("chord_read_b_major_%1_%2x%3")
                            .arg(scheme == ColourScheme::Paper ? "paper" : "colour_sets")
                            .arg(size.width()).arg(size.height()));
                close(w);
            }
        }
        set_colour_scheme(ColourScheme::ColourSets);
        set_notation_style(NotationStyle::Classic);
    }

    void a_plain_ninth_is_told_apart_from_the_others() {
        test::UiFixture fx;
        auto* w = open<ChordReadWindow>("Treble ");
        w->Combo1->setCurrentIndex(2);
        emit w->Combo1->activated(2);
        QCOMPARE(w->answer_value(0), std::string("A9 "));
        QCOMPARE(chord_clef_state(false).chord_name.back(), ' ');
        QVERIFY(w->Label2[5]->isVisible());
        const int i = right_button(*w);
        QVERIFY(i >= 0);
        w->but[i]->click();
        QCOMPARE(w->row_position(), 1);
        close(w);
    }

    // ---- pictures ----

    void screenshots_of_both_dictionaries() {
        if (qgetenv("CLAVENOTE_SHOT_DIR").isEmpty()) QSKIP("CLAVENOTE_SHOT_DIR not set");
        test::UiFixture fx;
        for (QSize size : {QSize(1016, 680), QSize(1280, 960)}) {
            const QString s = QString("_%1x%2").arg(size.width()).arg(size.height());
            auto* t = open<ChordDictionaryWindow>("Treble ");
            t->resize(size);
            t->Option2[1]->click();  // Flat
            t->Option1[5]->click();  // 6
            t->click_key(22);        // Ab: Ab C Eb F, the F a second above Eb
            shot(t, "dictionary_treble_ab6" + s);
            t->Option1[6]->click();  // dim7
            t->click_key(24);        // Db: Db Fb Abb Cbb, spelled Db Fb G Bb
            t->Command1->click();
            shot(t, "dictionary_treble_dbdim7" + s);
            close(t);

            auto* b = open<ChordDictionaryWindow>("Bass ");
            b->resize(size);
            b->Option1[4]->click();  // maj 7
            b->click_key(25);        // F#: F# A# C# E#
            shot(b, "dictionary_bass_fsharpmaj7" + s);
            b->Option1[0]->click();
            b->Combo1->setCurrentIndex(2);
            b->click_key(1);  // B9
            b->Command1->click();
            shot(b, "dictionary_bass_b9" + s);
            close(b);
        }
    }
};

QTEST_MAIN(ChordsTest)
#include "test_chords.moc"
