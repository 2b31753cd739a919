// SPDX-License-Identifier: GPL-3.0-or-later
// The key signatures lesson driven through its buttons: reading sessions on both
// staves in major and minor, the Skip prompt, display mode and the help page.
#include <QLabel>
#include <QtTest>

#include "core/notation.h"
#include "lessons/key_signatures.h"
#include "shell/help_form.h"
#include "shell/prompt_window.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// The button that names the key asked.
int right_button(const KeySignaturesWindow& w) {
    // Scans the fourteen key buttons and compares each button's key_name with current_key. The
    // first match is returned, so if two indices named the same key, the lower one would win.
    for (int i = 0; i < 14; ++i)
        if (w.key_name(i) == w.current_key()) return i;
    // -1 means no button names the asked key. The reading session turns that into a failure that
    // shows the key.
    return -1;
}

// Pixels of exactly one palette colour in the signature's part of the window.
int signature_pixels(KeySignaturesWindow& w, int colour) {
    // Reads the pixels that the canvas surface has already drawn, so the count reflects what is
    // painted, not what is intended.
    const QImage image = w.canvas()->surface().image();
    const QColor c(palette_colour(colour).r, palette_colour(colour).g, palette_colour(colour).b);
    // The counted rectangle runs from lesson units (3500, 700) to (7200, 3700), converted to
    // logical pixels by the surface.
    const QPoint from = w.canvas()->surface().to_pixels(3500, 700).toPoint();
    const QPoint to = w.canvas()->surface().to_pixels(7200, 3700).toPoint();
    // The image may be stored at a higher device pixel ratio, so logical bounds are scaled before
    // indexing. For example, with a ratio of 2, logical column 100 becomes image column 200.
    const double dpr = image.devicePixelRatio();
    int n = 0;
    // The colour must match exactly, so antialiased edge pixels blended with the background are
    // not counted.
    for (int y = int(from.y() * dpr); y < int(to.y() * dpr); ++y)
        for (int x = int(from.x() * dpr); x < int(to.x() * dpr); ++x)
            if (image.pixelColor(x, y) == c) ++n;
    return n;
}

// Pictures of the lesson are named keysig_<key>_<clef>.
void save_shot(KeySignaturesWindow& w, const QString& name) { test::save_shot(w, "keysig_" + name); }

}  // namespace

// Each private slot runs as one Qt Test case, and init runs before each of them.
class KeySignaturesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Every case starts from the same program state, built with the argument 7, so what is
        // asked does not depend on earlier cases.
        test::reset_program_state(7);
    }

    // Four windows in turn: bass major, bass minor, treble major, treble minor.
    void a_full_reading_session_in_each_clef_and_mode() {
        test::UiFixture fx;
        for (bool bass : {true, false}) {
            for (bool minor : {false, true}) {
                KeySignaturesWindow w(bass ? "Bass " : "Treble ");
                // The window lives on the stack, so it must not be deleted on close. It also has
                // to survive the Quit click, because isVisible is checked afterwards.
                w.setAttribute(Qt::WA_DeleteOnClose, false);
                w.open_in_main_window();
                QCOMPARE(w.windowTitle(), QString(bass ? "Key Signatures - Bass " : "Key Signatures - Treble "));
                QCOMPARE(w.title()->text(), QString("Read Key Signatures"));
                if (minor) {
                    // The minor button toggles the mode. Its caption then offers the way back
                    // ("&Major").
                    w.but[KeySignaturesWindow::minor]->click();
                    QCOMPARE(w.but[KeySignaturesWindow::minor]->text(), QString("&Major"));
                    // Buttons 1 and 9 are hidden in minor, and the session loop checks that
                    // neither is ever the right answer.
                    QVERIFY(!w.but[1]->isVisible() && !w.but[9]->isVisible());
                    QCOMPARE(w.key_name(7), std::string("D#m"));
                    QCOMPARE(w.key_name(13), std::string("G#m"));
                    QCOMPARE(w.but[3]->text(), QString("Bbm"));
                }

                // A wrong key leaves the question where it is.
                const std::string asked = w.current_key();
                // Picks a button that is not the right one: 0, unless 0 is right, in which case 2.
                const int wrong = right_button(w) == 0 ? 2 : 0;
                w.but[wrong]->click();
                QCOMPARE(w.current_key(), asked);
                // A wrong answer leaves the session at its first position.
                QCOMPARE(w.note_position(), 1);

                std::string previous;
                // 64 right answers make 8 lines of 8. After answer k (counting from 0), the
                // position is (k+1)%8+1 and the lines done are (k+1)/8. For example, after k = 7
                // the position is 1 and one line is done; after k = 8 the position is 2.
                for (int answer = 0; answer < 64; ++answer) {
                    const int b = right_button(w);
                    QVERIFY2(b >= 0, w.current_key().c_str());
                    // No key is asked twice in a row.
                    QVERIFY(w.current_key() != previous);
                    if (minor) QVERIFY(b != 1 && b != 9);
                    QCOMPARE(w.current_caption(), w.but[b]->text());
                    // Minor key names end in 'm' (such as "D#m") and major names never do, which
                    // ties the asked key to the chosen mode.
                    QCOMPARE(w.current_key().back() == 'm', minor);
                    previous = w.current_key();
                    w.but[b]->click();
                    // The 64th answer ends the session, so its counters are not checked;
                    // finished() is checked instead.
                    if (answer < 63) {
                        QCOMPARE(w.note_position(), (answer + 1) % 8 + 1);
                        QCOMPARE(w.lines_done(), (answer + 1) / 8);
                    }
                }
                QVERIFY(w.finished());
                // Every button from index 0 through help is disabled once finished, while minor
                // and Quit stay enabled and Timer1 is running.
                for (int i = 0; i <= KeySignaturesWindow::help; ++i) QVERIFY(!w.but[i]->isEnabled());
                QVERIFY(w.but[KeySignaturesWindow::minor]->isEnabled());
                QVERIFY(w.quit_button()->isEnabled());
                QVERIFY(w.Timer1.isActive());

                // Quit closes at once.
                fx.boxes.clear();
                // The recorded message boxes were just cleared, so an empty list proves that Quit
                // asked nothing before closing.
                w.quit_button()->click();
                QVERIFY(!w.isVisible());
                QVERIFY(fx.boxes.empty());
            }
        }
    }

    // Skip shows the answer in the shared prompt window and counts as moving on.
    void skip_shows_the_answer_and_moves_on() {
        test::UiFixture fx;
        KeySignaturesWindow w("Treble ");
        w.open_in_main_window();
        const QString caption = w.current_caption();
        w.but[KeySignaturesWindow::skip]->click();
        // fx.modals records the titles of the modal windows shown; the last one must be the
        // prompt.
        QCOMPARE(fx.modals.back(), PromptWindow::instance().windowTitle());
        QCOMPARE(PromptWindow::instance().message()->text(), "Key Signature = " + caption);
        QVERIFY(PromptWindow::instance().ok_button()->isVisibleTo(&PromptWindow::instance()));
        // Skipping advances the position from 1 to 2 and asks a different key.
        QCOMPARE(w.note_position(), 2);
        QVERIFY(w.current_caption() != caption);
        // PromptWindow is a single shared instance, so it is hidden here to keep it from carrying
        // into later cases.
        PromptWindow::instance().hide();
    }

    void letter_keys_pick_keys_and_alt_keeps_the_buttons_shortcuts() {
        test::UiFixture fx;
        KeySignaturesWindow w("Treble ");
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.open_in_main_window();
        // Key clicks go to the active window. Waiting for activation keeps them from landing
        // elsewhere.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Alt with a letter is left to the buttons' own shortcuts ("&Display"):
        // it answers nothing, right or wrong.
        const double waited = fx.clock->total_waited();
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F, Qt::Key_G})
            QTest::keyClick(&w, key, Qt::AltModifier);
        QCOMPARE(w.note_position(), 1);
        QCOMPARE(fx.clock->total_waited(), waited);
        // In display mode a letter shows the key of that letter.
        if (w.read_mode()) w.but[KeySignaturesWindow::display]->click();
        QVERIFY(!w.read_mode());

        struct Case {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* major_key;
            const char* minor_key;  // empty: no such key in minor
        };
        // Shift picks the sharp or flat of a letter: Shift+B gives Bb, Shift+C gives C#. Shift+G
        // gives Gb in major but G#m in minor, and Shift+A (Ab) has no minor key, so its expected
        // minor key is empty.
        const Case cases[] = {
            {Qt::Key_D, Qt::NoModifier, "D", "Dm"},      {Qt::Key_B, Qt::ShiftModifier, "Bb", "Bbm"},
            {Qt::Key_C, Qt::ShiftModifier, "C#", "C#m"}, {Qt::Key_F, Qt::ShiftModifier, "F#", "F#m"},
            {Qt::Key_G, Qt::ShiftModifier, "Gb", "G#m"}, {Qt::Key_A, Qt::NoModifier, "A", "Am"},
            {Qt::Key_A, Qt::ShiftModifier, "Ab", ""},
        };
        for (const bool minor : {false, true}) {
            // The minor button is a toggle, so it is clicked once, before the second pass only.
            if (minor) w.but[KeySignaturesWindow::minor]->click();
            for (const Case& c : cases) {
                const std::string expected = minor ? c.minor_key : c.major_key;
                const std::string before = w.current_key();
                QTest::keyClick(&w, c.key, c.mods);
                // An empty expected key means the key shown before the press must stay.
                QCOMPARE(w.current_key(), expected.empty() ? before : expected);
            }
        }
    }

    void display_mode_draws_every_key_on_request() {
        test::UiFixture fx;
        for (bool bass : {false, true}) {
            KeySignaturesWindow w(bass ? "Bass " : "Treble ");
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            w.open_in_main_window();
            // A fixed size keeps the pixel counts of successive keys comparable within one window.
            w.resize(1016, 680);
            QCoreApplication::processEvents();
            // Any answer moves the position, and that position is kept to show later that display
            // mode leaves reading progress alone.
            w.but[0]->click();  // a right or wrong answer, whatever was asked
            const int position = w.note_position();

            w.but[KeySignaturesWindow::display]->click();
            QVERIFY(!w.read_mode());
            QCOMPARE(w.but[KeySignaturesWindow::display]->text(), QString("&Read "));
            QVERIFY(!w.but[KeySignaturesWindow::skip]->isEnabled());
            QVERIFY(w.title()->font().italic());
            QCOMPARE(w.title()->text(), "Display Key Signatures - " + w.current_caption());

            // The signature is counted in palette colour 11 on the bass staff and 10 on the
            // treble.
            const int ink = bass ? 11 : 10;
            // Each key of a series carries one sign more than the one before.
            const std::vector<std::vector<int>> series{{4, 12, 6, 0, 8, 2, 11, 5}, {4, 10, 3, 9, 1, 7, 13}};
            for (const auto& keys : series) {
                int last = -1;
                for (int index : keys) {
                    w.but[index]->click();
                    QCOMPARE(w.current_key(), w.key_name(index));
                    QCOMPARE(w.title()->text(), "Display Key Signatures - " + w.but[index]->text());
                    const int pixels = signature_pixels(w, ink);
                    if (last < 0) QCOMPARE(pixels, 0);  // C major: no signs
                    else QVERIFY2(pixels > last, w.current_key().c_str());
                    last = pixels;
                    // Only the seven-sign keys are saved. The '#' becomes "sharp" in file names,
                    // as in keysig_Csharp_treble.
                    if (w.current_key() == "C#" || w.current_key() == "Gb")
                        save_shot(w, QString::fromStdString(w.current_key()).replace('#', "sharp") +
                                         (bass ? "_bass" : "_treble"));
                }
            }

            // Ab major has no minor button: switching shows Fm with the same signature.
            w.but[1]->click();
            // Button 1 in major is Ab. Switching to minor turns it into Fm, drawn with the same
            // number of signature pixels.
            const int ab_pixels = signature_pixels(w, ink);
            w.but[KeySignaturesWindow::minor]->click();
            QCOMPARE(w.current_key(), std::string("Fm"));
            QCOMPARE(w.title()->text(), QString("Display Key Signatures - Fm"));
            QCOMPARE(signature_pixels(w, ink), ab_pixels);
            for (int index : {7, 3}) {  // D#m, Bbm
                w.but[index]->click();
                save_shot(w, QString::fromStdString(w.current_key()).replace('#', "sharp") + (bass ? "_bass" : "_treble"));
            }
            // Button 0 in minor is Am, which shows no signs.
            w.but[0]->click();
            QCOMPARE(signature_pixels(w, ink), 0);  // A minor

            // Back to reading: the progress is where it was.
            w.but[KeySignaturesWindow::display]->click();
            QVERIFY(w.read_mode());
            QCOMPARE(w.title()->text(), QString("Read Key Signatures"));
            QVERIFY(!w.title()->font().italic());
            QVERIFY(w.but[KeySignaturesWindow::skip]->isEnabled());
            // Reading resumes at the position recorded before display mode.
            QCOMPARE(w.note_position(), position);
            // Back in reading mode with minor still on, the asked key is still never one of the
            // hidden buttons 1 and 9.
            QVERIFY(right_button(w) != 1 && right_button(w) != 9);
            // The flag is set only around this close and cleared at once, so it does not reach the
            // next clef or later cases.
            session().closing_all = true;
            w.close();
            session().closing_all = false;
        }
    }

    void help_pages_list_the_keys() {
        test::UiFixture fx;
        std::vector<HelpForm::PrintedText> printed;
        QString caption;
        bool sentences = false;
        // The hook runs when the help dialog opens modally. It copies the printed lines, the title
        // and the visibility of sentence labels 0 and 1, then accepts the dialog so the test goes
        // on.
        fx.on_modal = [&](QDialog& d) {
            auto& h = static_cast<HelpForm&>(d);
            printed = h.printed();
            caption = h.windowTitle();
            sentences = h.sentence_label(0)->isVisibleTo(&h) && h.sentence_label(1)->isVisibleTo(&h);
            // A picture is taken only when CLAVENOTE_SHOT_DIR is set, and it is named by the
            // caption's first word, such as keysig_help_Bass.png.
            if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
                h.grab().save(QString("%1/keysig_help_%2.png").arg(QString(dir), caption.section(' ', 0, 0)));
            h.done(QDialog::Accepted);  // OK
            return 1;
        };
        // Keeps only the text of each printed line, in printed order.
        auto texts = [&] {
            std::vector<std::string> out;
            for (const auto& p : printed) out.push_back(p.text);
            return out;
        };

        KeySignaturesWindow w("Bass ");
        w.open_in_main_window();
        w.but[KeySignaturesWindow::minor]->click();
        w.but[KeySignaturesWindow::help]->click();
        QCOMPARE(caption, QString("Bass Help - Key Signatures"));
        QVERIFY(sentences);
        // Once the dialog has closed, sentence label 0 of the shared help form is no longer
        // visible to it.
        QVERIFY(!help_form().sentence_label(0)->isVisibleTo(&help_form()));
        // Am leads after 15 spaces. Then sharp lines (three leading spaces) alternate with flat
        // lines (one space), up to six sharps.
        const std::vector<std::string> minor_page{
            std::string(15, ' ') + " Key of Am, no sharps, no flats",
            "   Key of Em,   1 sharp",  " Key of Dm,   1 flat",
            "   Key of Bm,   2 sharps", " Key of Gm,   2 flats",
            "   Key of F#m, 3 sharps",  " Key of Cm,   3 flats",
            "   Key of C#m, 4 sharps",  " Key of Fm,   4 flats",
            "   Key of G#m, 5 sharps",  " Key of Bbm, 5 flats",
            "   Key of D#m, 6 sharps"};
        QCOMPARE(texts(), minor_page);
        // Each flat line sits at x 4400 on the same row as the sharp line printed just before it.
        QCOMPARE(printed[2].x, 4400.0);
        QCOMPARE(printed[2].y, printed[1].y);
        // The gap after Am is larger than its own point size, which leaves an empty line.
        QVERIFY(printed[1].y > printed[0].y + printed[0].points);  // the empty line after Am
        // The title line is printed in palette colour 9 on the minor page, while the major page
        // below uses 13.
        QCOMPARE(printed[0].colour, palette_colour(9));
        // The first line stands clear of the window's top edge and the title bar over it.
        QVERIFY(printed[0].y >= 120);

        // The Help menu's treble major page, in Do Re Mi.
        app_settings().note_language = language_do_re_mi;
        // The page takes its key names from the session's note names, so these are rebuilt in Do
        // Re Mi before the call.
        build_note_names(language_do_re_mi, {}, session().note_names);
        // With both arguments false, the page is the treble major one, as the caption check
        // confirms.
        key_signature_help(false, false);
        QCOMPARE(caption, QString("Treble Help - Key Signatures"));
        const std::vector<std::string> major_page{
            std::string(15, ' ') + " Key of Do, no sharps, no flats",
            "   Key of Sol,   1 sharp",  " Key of Fa,   1 flat",
            "   Key of Ré,   2 sharps", " Key of Sib, 2 flats",
            "   Key of La,   3 sharps", " Key of Mib, 3 flats",
            "   Key of Mi,   4 sharps", " Key of Lab, 4 flats",
            "   Key of Si,   5 sharps", " Key of Réb, 5 flats",
            "   Key of Fa#, 6 sharps",  " Key of Solb, 6 flats",
            "   Key of Do#, 7 sharps"};
        QCOMPARE(texts(), major_page);
        QCOMPARE(printed[0].colour, palette_colour(13));
        QVERIFY(printed[0].y >= 120);
        // Sentence label 2 carries note names in the chosen language.
        QCOMPARE(help_form().sentence_label(2)->text(), QString("Mi  Sol  Si  Ré  Fa"));
    }
};

QTEST_MAIN(KeySignaturesTest)
#include "test_key_signatures.moc"
