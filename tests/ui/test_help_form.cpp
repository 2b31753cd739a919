// SPDX-License-Identifier: GPL-3.0-or-later
// The note help window: the names of one clef's lines and spaces in each note-name
// language, the memory sentences, and where the window stands on the screen.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/notation.h"
#include "platform/window_helpers.h"
#include "shell/help_form.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// The names the student reads down the ladder, top entry first, and the words the
// letters start (letter followed by the small ending printed after it).
struct Ladder {
    std::vector<std::string> names;
    std::vector<std::string> words;  // only entries with an ending
    std::vector<Rgb> colours;
};

Ladder read_ladder(const HelpForm& w) {
    Ladder l;
    for (const HelpForm::PrintedText& t : w.printed()) {
        if (t.points > 10) {
            l.names.push_back(t.text);
            l.colours.push_back(t.colour);
        } else {
            l.words.push_back(l.names.back() + t.text);
        }
    }
    return l;
}

// The white key whose head sits at a staff y, by the note model: the lowest one
// (above the staff every higher key is drawn at the top position too).
int key_at(bool bass, int y) {
    for (int key = 0; key <= 87; ++key)
        if (is_white_key(key) && note_staff_y(bass, key) == y) return key;
    return -1;
}

void use_language(int language) {
    app_settings().note_language = static_cast<std::int16_t>(language);
    app_settings().user_note_names = {"an", "be", "ce", "de", "ee", "ef", "ge", "mc"};
    build_note_names(language, app_settings().user_note_names, session().note_names);
}

QStringList shown_captions(const HelpForm& w) {
    QStringList s;
    for (int i = 0; i < 4; ++i)
        if (!w.sentence_label(i)->isHidden()) s << w.sentence_label(i)->text();
    return s;
}

}  // namespace

class HelpFormTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state();
        platform::set_screen_size_override(QSize(1024, 768));
    }

    void ladder_and_sentences_data() {
        QTest::addColumn<bool>("bass");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("words");  // with letter names, top to bottom
        QTest::addColumn<bool>("face");
        const QStringList bass_words{"Always", "Grass", "Fine", "Eat", "Do", "Cows", "Boys", "All", "Good"};
        const QStringList treble_words{"Fine", "Does", "Boy", "Good", "Every"};
        QTest::newRow("bass letters") << true << 0 << "Bass Help - Notes"
            << QStringList{" LINES: Good Boys Do Fine Always", " SPACES: All Cows Eat Grass"}
            << bass_words << false;
        QTest::newRow("treble letters") << false << 0 << "Treble Help - Notes"
            << QStringList{" LINES: Every Good Boy Does Fine", " SPACES: F A C E"}
            << treble_words << true;
        QTest::newRow("bass do re mi") << true << 1 << "Bass Help - Notes"
            << QStringList{"Sol  Si  Ré  Fa  La", "La  Do  Mi  Sol"} << QStringList{} << false;
        QTest::newRow("treble do re mi") << false << 1 << "Treble Help - Notes"
            << QStringList{"Mi  Sol  Si  Ré  Fa", "Fa  La  Do  Mi"} << QStringList{} << false;
        QTest::newRow("bass own names") << true << 2 << "Bass Help - Notes"
            << QStringList{"ge  be  de  ef  an", "an  ce  ee  ge"} << QStringList{} << false;
        QTest::newRow("treble own names") << false << 2 << "Treble Help - Notes"
            << QStringList{"ee  ge  be  de  ef", "ef  an  ce  ee"} << QStringList{} << false;
    }

    void ladder_and_sentences() {
        QFETCH(bool, bass);
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, words);
        QFETCH(bool, face);
        test::UiFixture fx;
        use_language(language);

        HelpForm w;
        bool open_while_shown = false;
        fx.on_modal = [&](QDialog& d) {
            d.show();
            open_while_shown = d.isVisible();
            return static_cast<int>(QDialog::Accepted);
        };
        show_note_help(w, bass);
        QVERIFY(open_while_shown);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(shown_captions(w), captions);
        QCOMPARE(!w.face_picture()->isHidden(), face);

        // 22 names from three ledger lines above the staff to three below; each
        // names the position just under it, as the note model places the keys.
        const Ladder l = read_ladder(w);
        QCOMPARE(l.names.size(), std::size_t(22));
        for (int k = 0; k < 22; ++k) {
            const int key = key_at(bass, staff_step * (k + 1));
            QVERIFY(key >= 0);
            const int letter = white_key_letter(key)[0] - 'A';
            const std::string expected = language == 0 ? white_key_letter(key)
                                                       : session().note_names.display[letter];
            QCOMPARE(QString::fromStdString(l.names[k]), QString::fromStdString(expected));
            // The names on the staff (top line to bottom line) stand out in yellow.
            const bool on_staff = staff_step * (k + 1) >= staff_top &&
                                  staff_step * (k + 1) <= staff_top + 4 * staff_line_spacing;
            QCOMPARE(l.colours[k], palette_colour(on_staff ? 14 : 10));
        }
        QStringList read_words;
        for (const std::string& s : l.words) read_words << QString::fromStdString(s);
        QCOMPARE(read_words, words);

        // The drawing is on the clef's colour: light magenta for bass, light blue for treble.
        const QImage img = w.canvas()->surface().image();
        QCOMPARE(img.pixelColor(img.width() / 2, img.height() - 3),
                 platform::to_qcolor(palette_colour(bass ? 13 : 9)));

        if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
            w.grab().save(QString("%1/help_form_%2_%3.png")
                              .arg(QString(dir), bass ? "bass" : "treble")
                              .arg(language));

        // Closing hides the captions and the face again and tells the caller.
        QSignalSpy closed(&w, &HelpForm::closed);
        w.ok_button()->click();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!w.isVisible());
        QVERIFY(shown_captions(w).isEmpty());
        QVERIFY(w.face_picture()->isHidden());
    }

    // Opening the other clef after one was shown leaves only the new clef's captions.
    void reopened_for_the_other_clef() {
        test::UiFixture fx;
        use_language(0);
        HelpForm w;
        show_note_help(w, false);
        w.close();
        show_note_help(w, true);
        QCOMPARE(shown_captions(w),
                 (QStringList{" LINES: Good Boys Do Fine Always", " SPACES: All Cows Eat Grass"}));
        QVERIFY(w.face_picture()->isHidden());
        QCOMPARE(QString::fromStdString(read_ladder(w).names.front()), QString("G"));
        w.close();
    }

    void placed_on_the_screen() {
        test::UiFixture fx;
        use_language(0);
        const QSize screen(1024, 768);

        show_note_help_centred(true);
        HelpForm& w = help_form();
        const QRect f = w.frameGeometry();
        QVERIFY(qAbs(f.center().x() - screen.width() / 2) <= 1);
        QVERIFY(qAbs(f.center().y() - screen.height() / 2) <= 1);
        w.close();

        show_note_help_at(false, 1200);
        QCOMPARE(w.frameGeometry().top(), platform::px(1200));
        QVERIFY(qAbs(w.frameGeometry().center().x() - screen.width() / 2) <= 1);
        QCOMPARE(w.windowTitle(), QString("Treble Help - Notes"));
        w.close();
    }
};

QTEST_MAIN(HelpFormTest)
#include "test_help_form.moc"
