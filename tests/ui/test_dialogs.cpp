// SPDX-License-Identifier: GPL-3.0-or-later
// The setup dialog (user level and note type) and the note-name language dialog.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "settings/language_dialog.h"
#include "settings/setup_dialog.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// Which of the three type pictures show: natural, flat, sharp.
QString shown_icons(SetupDialog& d) {
    QString s;
    // Builds one character per picture, 'x' when shown and '-' when hidden, in the order natural,
    // flat, sharp; "xx-" therefore means natural and flat show and sharp is hidden.
    for (int i = 0; i < 3; ++i) s += d.type_icon(i)->isHidden() ? '-' : 'x';
    return s;
}

// Reads the four note-type buttons in the order natural, flats, sharps, mix, giving 'x' when
// enabled and '-' when disabled; "-xxx" means that only natural is disabled.
QString enabled_types(SetupDialog& d) {
    QString s;
    for (int i = 0; i < 4; ++i) s += d.type_button(i)->isEnabled() ? 'x' : '-';
    return s;
}

using cn::test::save_shot;

// Types a text key by key (QTest::keyClicks knows only Latin-1 keys).
void type_into(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // Each character goes as a key press that carries its own text with Qt::Key_unknown, so
        // characters outside Latin-1 still reach the line edit as typed text; no key release is
        // sent.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

// Runs the language dialog; `act` works the open dialog as a user would.
void run_language_dialog(test::UiFixture& fx, const std::function<void(LanguageDialog&)>& act) {
    // The lambda receives the dialog that show_language_dialog opens, shows it so its widgets
    // count as visible, lets act click through it, and hands back the dialog's result as the
    // modal's outcome.
    fx.on_modal = [&](QDialog& d) {
        d.show();
        act(static_cast<LanguageDialog&>(d));
        return static_cast<int>(d.result());
    };
    show_language_dialog();
    // Cleared so a later modal in the same fixture cannot call a lambda that holds references to
    // act and to this frame, which are gone once this function returns.
    fx.on_modal = nullptr;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Settings written by one test, such as the level, note type and note language, would
        // otherwise carry into the next test.
        test::reset_program_state();
    }

    // QtTest runs this data function before the test of the same name and runs that test once per
    // row; each row pairs a stored level and type with the expected label texts and the pictures
    // shown.
    void setup_shows_the_stored_level_and_type_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("level_text");
        QTest::addColumn<QString>("type_text");
        QTest::addColumn<QString>("icons");
        QTest::newRow("novice natural") << 0 << 0 << "NOVICE" << "NATURAL" << "x--";
        QTest::newRow("beginner flats") << 1 << 1 << "BEGINNER" << "INCLUDE FLATS" << "xx-";
        QTest::newRow("intermediate sharps") << 2 << 2 << "INTERMEDIATE" << "INCLUDE SHARPS" << "x-x";
        QTest::newRow("advanced mix") << 3 << 3 << "ADVANCED" << "MIX" << "xxx";
    }
    void setup_shows_the_stored_level_and_type() {
        QFETCH(int, level);
        QFETCH(int, type);
        test::UiFixture fx;
        // The settings are written before the dialog is shown, so the checks below cover how the
        // dialog takes up stored values when it opens.
        app_settings().user_level = static_cast<std::int16_t>(level);
        app_settings().note_type = static_cast<std::int16_t>(type);

        show_setup_dialog();
        SetupDialog& d = setup_dialog();
        QVERIFY(d.isVisible());
        // The expected title keeps its three trailing spaces, which are part of the string
        // compared.
        QCOMPARE(fx.modals.back(), QString("Setup   "));
        QVERIFY(!platform::pointer_is_busy());
        QVERIFY(d.level_button(level)->isChecked());
        QVERIFY(d.type_button(type)->isChecked());
        QTEST(d.level_label()->text(), "level_text");
        QTEST(d.type_label()->text(), "type_text");
        QTEST(shown_icons(d), "icons");
        QCOMPARE(d.note_label()->text(), QString("Applicable To Piano Key Exercises Only"));
        QCOMPARE(enabled_types(d), QString("xxxx"));
        // Only the advanced row saves a picture, and in that row all three type pictures show.
        if (level == 3) save_shot(d, "setup_dialog");
        d.hide();
    }

    // Each click writes its setting at once, with no OK needed, and updates the labels and
    // pictures.
    void setup_buttons_change_the_settings_at_once() {
        test::UiFixture fx;
        show_setup_dialog();
        SetupDialog& d = setup_dialog();
        d.level_button(2)->click();
        QCOMPARE(app_settings().user_level, 2);
        QCOMPARE(d.level_label()->text(), QString("INTERMEDIATE"));
        d.type_button(1)->click();
        QCOMPARE(app_settings().note_type, 1);
        QCOMPARE(shown_icons(d), QString("xx-"));
        // Back to natural hides the accidental pictures again.
        d.type_button(0)->click();
        QCOMPARE(app_settings().note_type, 0);
        QCOMPARE(shown_icons(d), QString("x--"));
        // The level picture follows the level (once the drawings are there).
        const qint64 intermediate = d.level_picture()->pixmap().cacheKey();
        d.level_button(0)->click();
        // The picture check runs only when the novice drawing file exists, so the test passes
        // without the drawings; the pixmap cache key tells the new pixmap from the intermediate
        // one.
        if (QFileInfo::exists(platform::picture_path("level_novice"))) {
            QVERIFY(!d.level_picture()->pixmap().isNull());
            QVERIFY(d.level_picture()->pixmap().cacheKey() != intermediate);
        }
        d.hide();
    }

    // Under the restriction natural allows only natural, while any type with accidentals disables
    // natural and keeps the three accidental types.
    void piano_keys_window_restricts_the_note_type_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("enabled");
        // Natural stays natural; a type with accidentals keeps them.
        QTest::newRow("natural") << 0 << "x---";
        QTest::newRow("flats") << 1 << "-xxx";
        QTest::newRow("sharps") << 2 << "-xxx";
        QTest::newRow("mix") << 3 << "-xxx";
    }
    void piano_keys_window_restricts_the_note_type() {
        QFETCH(int, type);
        test::UiFixture fx;
        app_settings().note_type = static_cast<std::int16_t>(type);
        SetupDialog& d = setup_dialog();
        d.activate();
        // Passing true marks a piano keys window as open; the note label then gains a second line,
        // and passing false removes that line again.
        d.apply_piano_keys_restriction(true);
        QTEST(enabled_types(d), "enabled");
        QCOMPARE(d.note_label()->text(), QString("Applicable To Piano Key Exercises Only\n"
                                                 "Exit Piano Key Windows To Enable All"));
        if (type == 3) save_shot(d, "setup_dialog_piano_keys");
        // With the piano keys window gone every type is offered again.
        d.apply_piano_keys_restriction(false);
        QCOMPARE(enabled_types(d), QString("xxxx"));
        QCOMPARE(d.note_label()->text(), QString("Applicable To Piano Key Exercises Only"));
    }

    void setup_close_box_only_hides() {
        test::UiFixture fx;
        show_setup_dialog();
        SetupDialog* first = &setup_dialog();
        first->level_button(3)->click();
        first->type_button(2)->click();
        // close() returns false because the close request is refused, yet the object lives on
        // hidden with its buttons as they were left.
        QVERIFY(!first->close());  // the close request is cancelled ...
        QVERIFY(first->isHidden());  // ... and the dialog hidden

        // The next Setup finds the same dialog with the same values.
        QCOMPARE(app_settings().user_level, 3);
        QCOMPARE(app_settings().note_type, 2);
        show_setup_dialog();
        // The same address shows that the dialog object is reused, not rebuilt.
        QCOMPARE(&setup_dialog(), first);
        QVERIFY(first->level_button(3)->isChecked());
        QVERIFY(first->type_button(2)->isChecked());
        QCOMPARE(first->level_label()->text(), QString("ADVANCED"));
        QCOMPARE(first->type_label()->text(), QString("INCLUDE SHARPS"));

        // OK hides the dialog and leaves the stored level as the buttons set it.
        first->ok_button()->click();
        QVERIFY(first->isHidden());
        QCOMPARE(app_settings().user_level, 3);
    }

    void language_dialog_opens_on_the_stored_choice() {
        test::UiFixture fx;
        // language_own corresponds to the third option, index 2, which leaves the English and
        // French columns disabled and the eight own-name boxes enabled.
        app_settings().note_language = language_own;
        app_settings().user_note_names = {"a", "b", "c", "d", "e", "f", "g", "mc"};
        run_language_dialog(fx, [](LanguageDialog& d) {
            QVERIFY(d.language_option(2)->isChecked());
            for (int i = 0; i < 8; ++i) {
                QVERIFY(!d.english_label(i)->isEnabled());
                QVERIFY(!d.french_label(i)->isEnabled());
                QVERIFY(d.other_box(i)->isEnabled());
            }
            QCOMPARE(d.other_box(7)->text(), QString("mc"));
            QCOMPARE(d.explanation()->text(),
                     QString("This option allows you to specify a language for \"Note Names\". "
                             "Please note that it does not convert text to the specified language."));
            QCOMPARE(d.french_label(3)->text(), QString::fromUtf8("R\xC3\xA9"));
            // Choosing French leaves only the French column enabled.
            d.language_option(1)->click();
            for (int i = 0; i < 8; ++i) {
                QVERIFY(!d.english_label(i)->isEnabled());
                QVERIFY(d.french_label(i)->isEnabled());
                QVERIFY(!d.other_box(i)->isEnabled());
            }
            save_shot(d, "language_dialog");
            d.ok_button()->click();
        });
        // These checks run after the modal returns, once the OK click has stored the choice.
        QCOMPARE(fx.modals.back(), QString("Note Name Language Option"));
        QVERIFY(!platform::pointer_is_busy());
        // French is stored as 1; the session names then follow the French column, where index 2 is
        // C and index 6 is G.
        QCOMPARE(app_settings().note_language, 1);
        const NoteNames& n = session().note_names;
        QCOMPARE(n.display[2], std::string("Do"));
        QCOMPARE(n.display[3], std::string("R\xC3\xA9"));
        QCOMPARE(n.display[6], std::string("Sol"));
        QCOMPARE(n.middle_c_caption, std::string("CDo"));
        // The user's names are kept for another time.
        QCOMPARE(app_settings().user_note_names[7], std::string("mc"));
    }

    // Choosing own language with every box empty stores empty display names and an empty middle-C
    // caption, with no fallback to another column.
    void other_with_empty_boxes_gives_empty_names() {
        test::UiFixture fx;
        app_settings().user_note_names = {"x", "x", "x", "x", "x", "x", "x", "x"};
        run_language_dialog(fx, [](LanguageDialog& d) {
            d.language_option(2)->click();
            for (int i = 0; i < 8; ++i) d.other_box(i)->clear();
            d.close();  // the close box stores the names as OK does
        });
        QCOMPARE(app_settings().note_language, 2);
        for (const std::string& name : session().note_names.display) QCOMPARE(name, std::string());
        QCOMPARE(session().note_names.middle_c_caption, std::string());
    }

    // Stored names are trimmed of spaces on both ends and lose commas and double quotes; " Do"
    // becomes "Do", "a,b" becomes "ab", an all-space entry becomes empty, and the eighth entry is
    // kept shorter than it was typed.
    void typed_names_are_stored_as_the_file_can_keep_them() {
        test::UiFixture fx;
        // What the user types into the boxes for A, B, C, ... and what is kept.
        const std::array<const char*, 8> typed{" Do", "Re ", " x ", "a,b", "\"q\"", "R\xC3\xA9", "  ", "\xE2\x82\xACZ\xCE\xA9"};
        const std::array<const char*, 8> kept{"Do", "Re", "x", "ab", "q", "R\xC3\xA9", "", "\xE2\x82\xACZ"};
        run_language_dialog(fx, [&](LanguageDialog& d) {
            d.language_option(2)->click();
            for (int i = 0; i < 8; ++i) {
                QLineEdit* box = d.other_box(i);
                // The box is cleared first so that typing replaces any name left in it from the
                // settings.
                box->clear();
                type_into(box, QString::fromUtf8(typed[i]));
            }
            d.ok_button()->click();
        });
        for (int i = 0; i < 8; ++i) QCOMPARE(app_settings().user_note_names[i], std::string(kept[i]));
        // Index 0 feeds the first display name and index 7 feeds the middle-C caption, so the
        // caption equals the eighth kept name.
        QCOMPARE(session().note_names.display[0], std::string("Do"));
        QCOMPARE(session().note_names.middle_c_caption, std::string("\xE2\x82\xACZ"));
    }
};

// Builds the program's main function, which runs each private slot of DialogsTest in turn, with
// init before every test.
QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
