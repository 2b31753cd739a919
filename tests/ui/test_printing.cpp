// SPDX-License-Identifier: GPL-3.0-or-later
// The Print menu's sheets printed to PDF files and read back.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include "core/notes.h"
#include "core/notation_style.h"
#include "core/print_sheets.h"
#include "platform/printer.h"
#include "printing/printing.h"
#include "scales/scale_menu.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

using test::run_tool;

namespace {

// Runs pdfinfo on the file and reads the number after "Pages:". It returns -1 when the output has
// no such line, so a check for one page fails instead of passing by chance.
int page_count(const QString& pdf) {
    const QString info = run_tool("pdfinfo", {pdf});
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The -layout option keeps each line of text where it sits on the page. The "-" argument makes
// pdftotext write the text to standard output instead of to a file.
QString pdf_text(const QString& pdf) { return run_tool("pdftotext", {"-layout", pdf, "-"}); }

}  // namespace

// Each test prints to PDF files in a temporary folder instead of to a printer. printed_ holds the
// file names in the order they were printed, so a test can check how many sheets came out and read
// each one back.
class PrintingTest : public QObject {
    Q_OBJECT

    QStringList printed_;
    // Every PDF of a test object's life is kept here, and the folder is removed when the object is
    // destroyed.
    QTemporaryDir out_;

    // Switches the shared printer to PDF output and replaces the save dialog with a chooser that
    // puts the running count in front of the suggested name. For example, a second sheet suggested
    // as "Fun Paper.pdf" is saved as "1-Fun Paper.pdf" in out_, so two sheets with the same name
    // never overwrite each other.
    void print_to_pdf() {
        platform::current_printer().setOutputFormat(QPrinter::PdfFormat);
        platform::set_pdf_file_chooser([this](const QString& suggested) {
            const QString name = out_.filePath(QString("%1-%2").arg(printed_.size()).arg(QFileInfo(suggested).fileName()));
            printed_ << name;
            return name;
        });
    }

private slots:
    // Runs before each test. It starts from fresh program state and an empty list, and puts the
    // chooser back because some tests replace it with their own.
    void init() {
        test::reset_program_state();
        printed_.clear();
        print_to_pdf();
    }

    // Clears the chooser after each test, so a test's lambda that captures its locals by reference
    // is not called after they are gone.
    void cleanup() { platform::set_pdf_file_chooser({}); }

    // Prints the two plain sheets and checks that each fits one page and carries both the print
    // string and the credit line.
    void each_sheet_is_one_page_with_its_footer() {
        test::UiFixture fx;
        app_settings().print_text = "Miss Lee - Thursday group";
        print_empty_staff_command();
        // The fun paper's question names the user level, and level 2 must read as "Intermediate"
        // in the second box checked below.
        app_settings().user_level = 2;
        print_fun_paper_command();
        QCOMPARE(printed_.size(), 2);
        // fx.boxes records every message box shown: one question per sheet, and no error box.
        QCOMPARE(fx.boxes.size(), size_t(2));
        QCOMPARE(fx.boxes[0].text, QString("Print An Empty Staff?"));
        QCOMPARE(fx.boxes[0].title, QString("Print"));
        QCOMPARE(fx.boxes[1].text, QString("Print a Sight Reading Fun Paper?\n\nSetup / User Level: Intermediate"));
        for (const QString& pdf : printed_) {
            QCOMPARE(page_count(pdf), 1);
            const QString text = pdf_text(pdf);
            QVERIFY2(text.contains("Miss Lee - Thursday group"), qPrintable(text));
            QVERIFY(text.contains("Printed using \"A Clavenote\""));
        }
        // Only the fun paper has this heading. Its date is written in the C locale's form, as
        // the_date_is_written_as_the_locale_writes_dates checks directly.
        QVERIFY(pdf_text(printed_[1]).contains("SIGHT READING FUN PAPER - 12-13-2026"));
        QVERIFY(!PromptWindow::instance().isVisible());  // the printing message is gone
        // When CLAVENOTE_SHOT_DIR is set, the PDFs are copied there so they can be looked at; when
        // it is unset, nothing is copied.
        if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
            for (const QString& pdf : printed_)
                QProcess::execute("cp", {pdf, QString::fromLocal8Bit(dir)});
    }

    // Engraved sheets carry the music font inside the PDF, so the glyphs print as
    // outlines at any resolution; classic sheets need no font of their own.
    void engraved_sheets_embed_the_music_font() {
        test::UiFixture fx;
        // Engraved is printed first, so printed_[0] is the engraved sheet and printed_[1] the
        // classic one.
        for (const NotationStyle style : {NotationStyle::Engraved, NotationStyle::Classic}) {
            set_notation_style(style);
            print_fun_paper_command();
        }
        // Puts the style back to Classic so the last style set in the loop does not carry over
        // into later tests.
        set_notation_style(NotationStyle::Classic);
        QCOMPARE(printed_.size(), 2);
        // Finds the music font's row in the pdffonts listing with its spaces collapsed, or returns
        // an empty string when the PDF does not list that font.
        auto music_font_row = [](const QString& pdf) {
            for (const QString& row : run_tool("pdffonts", {pdf}).split('\n'))
                if (row.startsWith("Euterpe")) return row.simplified();
            return QString();
        };
        const QString engraved = music_font_row(printed_[0]);
        QVERIFY2(!engraved.isEmpty(), qPrintable(run_tool("pdffonts", {printed_[0]})));
        // name, type..., then "emb sub uni": embedded.
        QVERIFY2(engraved.contains(" yes "), qPrintable(engraved));
        // The classic sheet must not list the music font at all.
        QVERIFY(music_font_row(printed_[1]).isEmpty());
        // At 300 dpi the clefs and heads are solid black, not blurred.
        const std::optional<int> black = test::dark_pixels(printed_[0], 300);
        // dark_pixels gives no value when the page could not be rendered. Above that, more than
        // 2000 dark pixels at 300 dpi shows the glyphs were drawn solid.
        QVERIFY(black);
        QVERIFY2(*black > 2000, qPrintable(QString::number(*black)));
    }

    // The fun paper on the printer setup's paper: A4 in the C locale (its paper
    // is A4), Letter when the setup chooses it; the drawing fills the page (its ink
    // reaches across nine tenths of the width and most of the height), and the
    // date is written as the locale writes dates.
    void sheets_take_the_setup_paper_and_fill_the_page() {
        test::UiFixture fx;
        // Pairs a page size with the size line pdfinfo prints for a PDF of that size.
        struct Paper {
            QPageSize size;
            const char* pdfinfo;
        };
        const Paper papers[] = {{platform::locale_paper_size(), "595 x 842 pts (A4)"},
                                {QPageSize(QPageSize::Letter), "612 x 792 pts (letter)"}};
        // The first entry's expected text is only right if the locale's paper really is A4, which
        // this line checks.
        QCOMPARE(platform::locale_paper_size().id(), QPageSize::A4);  // the C locale's paper
        // Two styles times two papers gives four PDFs. printed_ is cleared before each one so that
        // printed_[0] is always the sheet just printed.
        for (const NotationStyle style : {NotationStyle::Engraved, NotationStyle::Classic}) {
            for (const Paper& paper : papers) {
                set_notation_style(style);
                platform::current_printer().setPageSize(paper.size);
                printed_.clear();
                print_fun_paper_command();
                QCOMPARE(printed_.size(), 1);
                const QString info = run_tool("pdfinfo", {printed_[0]});
                QVERIFY2(info.contains(paper.pdfinfo), qPrintable(info));
                QVERIFY(pdf_text(printed_[0]).contains("SIGHT READING FUN PAPER - 12-13-2026"));

                QTemporaryDir png;
                // Renders the page in grey at 50 dpi to a single page.png. A4 comes out about 413
                // by 585 pixels.
                QCOMPARE(QProcess::execute("pdftoppm", {"-r", "50", "-gray", "-png", "-singlefile", printed_[0],
                                                        png.filePath("page")}), 0);
                const QImage page(png.filePath("page.png"));
                QVERIFY(!page.isNull());
                // The bounds start inverted so that the first dark pixel sets all four. If no
                // pixel is darker than grey 128, right stays at -1 and the width check fails.
                int left = page.width(), right = -1, top = page.height(), bottom = -1;
                for (int y = 0; y < page.height(); ++y)
                    for (int x = 0; x < page.width(); ++x)
                        if (qGray(page.pixel(x, y)) < 128) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                const QString extent = QString("%1..%2 x %3..%4 of %5 x %6")
                                           .arg(left).arg(right).arg(top).arg(bottom).arg(page.width()).arg(page.height());
                // On A4 at 50 dpi the ink must span more than 0.8 × 413 ≈ 330 pixels across and
                // more than 0.75 × 585 ≈ 439 pixels down.
                QVERIFY2(right - left > 0.8 * page.width(), qPrintable(extent));
                QVERIFY2(bottom - top > 0.75 * page.height(), qPrintable(extent));
                // Centred across the page.
                QVERIFY2(std::abs(left - (page.width() - 1 - right)) < page.width() / 20, qPrintable(extent));
                // With CLAVENOTE_SHOT_DIR set, the rendering is saved under a name made from the
                // style and the page size's key.
                if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
                    page.save(QString::fromLocal8Bit(dir) + QString("/fun_paper_%1_%2.png")
                                                                .arg(style == NotationStyle::Engraved ? "engraved" : "classic")
                                                                .arg(paper.size.key()));
            }
        }
        // A scale sheet fills the page's width.
        platform::current_printer().setPageSize(platform::locale_paper_size());
        for (const NotationStyle style : {NotationStyle::Engraved, NotationStyle::Classic}) {
            set_notation_style(style);
            printed_.clear();
            // print_sheet is called directly with a title and a drawing callback. It returns true
            // once the file is written.
            QVERIFY(print_sheet("B Major Scale", [](Surface& s) { print_scale_sheet(s, false, "B", "B Major", ""); }));
            QTemporaryDir png;
            QCOMPARE(QProcess::execute("pdftoppm", {"-r", "50", "-gray", "-png", "-singlefile", printed_[0],
                                                    png.filePath("page")}), 0);
            const QImage page(png.filePath("page.png"));
            // Only the horizontal extent is measured here; the scale sheet's height is not
            // checked.
            int left = page.width(), right = -1;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            QVERIFY2(right - left > 0.8 * page.width(), qPrintable(QString("%1..%2").arg(left).arg(right)));
            if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
                QProcess::execute("cp", {printed_[0], QString::fromLocal8Bit(dir) + QString("/b_major_scale_%1.pdf")
                                                          .arg(style == NotationStyle::Engraved ? "engraved" : "classic")});
        }
        set_notation_style(NotationStyle::Classic);
    }

    void the_date_is_written_as_the_locale_writes_dates() {
        // One day is written in four locales. The order of day and month, the separator and
        // whether the year has two or four digits all follow the locale's short date form.
        const QDate d(2026, 12, 13);
        QCOMPARE(sheet_date_text(d, QLocale::c()), QString("12-13-2026"));
        QCOMPARE(sheet_date_text(d, QLocale(QLocale::German, QLocale::Germany)), QString("13.12.26"));
        QCOMPARE(sheet_date_text(d, QLocale(QLocale::English, QLocale::UnitedKingdom)), QString("13/12/2026"));
        QCOMPARE(sheet_date_text(d, QLocale(QLocale::English, QLocale::UnitedStates)), QString("12/13/26"));
    }

    void saying_no_or_cancelling_the_file_prints_nothing() {
        test::UiFixture fx;
        // The first question is answered No, so the empty staff stops before asking for a file.
        fx.answers = {platform::answer_no};
        print_empty_staff_command();
        QVERIFY(printed_.isEmpty());
        // The chooser now returns an empty name, as a cancelled save dialog would. The fun paper
        // then asks its question and stops without writing anything.
        platform::set_pdf_file_chooser([](const QString&) { return QString(); });
        print_fun_paper_command();
        QCOMPARE(fx.boxes.size(), size_t(2));  // the two questions, no error box for a cancelled file
    }

    void the_printing_message_shows_while_the_sheet_is_drawn() {
        test::UiFixture fx;
        bool shown = false, picture = false;
        QString text;
        // The callback runs while the sheet is being drawn, so it records the prompt's state at
        // that moment, not after printing.
        QVERIFY(print_sheet("Empty Staff", [&](Surface& s) {
            PromptWindow& prompt = PromptWindow::instance();
            shown = prompt.isVisible();
            picture = prompt.picture()->isVisible();
            text = prompt.message()->text();
            test::save_shot(prompt, "printing_message");
            print_empty_staff(s, "");
        }));
        QVERIFY(shown);
        QVERIFY(picture);
        QCOMPARE(text, QString("Printing, Please Wait..."));
        // Once print_sheet returns, the message and its picture must both be hidden again.
        QVERIFY(!PromptWindow::instance().isVisible());
        QVERIFY(!PromptWindow::instance().picture()->isVisible());
    }

    void an_unwritable_file_is_told_not_hidden() {
        test::UiFixture fx;
        // The chosen path lies in a folder that does not exist, so the PDF cannot be created.
        platform::set_pdf_file_chooser([](const QString&) { return QString("/nonexistent-folder/x.pdf"); });
        // The drawing callback does nothing, so the failure can only come from the file.
        // print_sheet reports it by returning false.
        QVERIFY(!print_sheet("Empty Staff", [](Surface&) {}));
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY(fx.boxes[0].text.contains("could not be written"));
    }

    void the_scale_menu_prints_one_sheet_per_print() {
        test::UiFixture fx;
        app_settings().print_text = "Scales week 3";
        int shown = 0;
        QString caption, button;
        bool step_on_shown = true;
        // on_modal stands in for showing the scale menu and is called each time the menu is shown.
        // The first two showings choose a scale and click Print, and the third clicks Command2 to
        // leave. Three showings with two prints follow from this.
        fx.on_modal = [&](QDialog& d) -> int {
            auto& menu = static_cast<ScaleMenu&>(d);
            ++shown;
            if (shown == 1) {
                caption = menu.windowTitle();
                button = menu.Command1->text();
                // isVisibleTo is asked relative to the menu itself, because the menu is never
                // really shown on screen.
                step_on_shown = menu.Check1->isVisibleTo(&menu);
                menu.choose_letter(2);  // C
                menu.choose_type(2);    // C Minor Melodic
                menu.choose_clef(true);
                menu.Command1->click();
            } else if (shown == 2) {
                menu.choose_letter(6);  // G
                menu.choose_type(3);    // Gb Major
                menu.choose_clef(false);
                menu.Command1->click();
            } else {
                menu.Command2->click();
            }
            // The return value is Accepted every time; what happens next is decided by the button
            // that was clicked.
            return static_cast<int>(QDialog::Accepted);
        };
        print_scales_command();
        QCOMPARE(shown, 3);
        QCOMPARE(caption, QString("Print Scale / Chords"));
        QCOMPARE(button, QString("&Print"));
        QVERIFY(!step_on_shown);
        QCOMPARE(printed_.size(), 2);
        for (const QString& pdf : printed_) {
            QCOMPARE(page_count(pdf), 1);
            QVERIFY(pdf_text(pdf).contains("Scales week 3"));
        }
        QVERIFY(pdf_text(printed_[0]).contains("C Minor Melodic Scale"));
        QVERIFY(!pdf_text(printed_[0]).contains("With Broken"));
        QVERIFY(pdf_text(printed_[1]).contains("Gb Major Scale With Broken & Solid Chords"));
        // Leaving through Command2 after printing must not leave scale_menu_cancelled set.
        QVERIFY(!scale_menu_cancelled);
        if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
            for (const QString& pdf : printed_)
                QProcess::execute("cp", {pdf, QString::fromLocal8Bit(dir)});
    }

    void a_do_re_mi_title_is_one_file_name() {
        test::UiFixture fx;
        app_settings().note_language = language_do_re_mi;
        // The session's note names are rebuilt for the do re mi language, so the scale titles use
        // letters and syllables together.
        build_note_names(language_do_re_mi, {}, session().note_names);
        QString suggested;
        // Records the name the program suggests and returns an empty one, so nothing is printed.
        platform::set_pdf_file_chooser([&](const QString& s) {
            suggested = s;
            return QString();
        });
        int shown = 0;
        fx.on_modal = [&](QDialog& d) -> int {
            auto& menu = static_cast<ScaleMenu&>(d);
            if (++shown == 1) {
                menu.choose_letter(6);  // G / Sol Major
                menu.Command1->click();
            } else {
                menu.Command2->click();
            }
            return static_cast<int>(QDialog::Accepted);
        };
        print_scales_command();
        // The title joins the letter and the syllable. A slash there would make fileName() return
        // only the part after it, so the whole name must come back as one file name.
        QCOMPARE(QFileInfo(suggested).fileName(), QString("G - Sol Major Scale.pdf"));
    }

    void cancelling_the_scale_menu_prints_nothing() {
        test::UiFixture fx;
        fx.on_modal = [](QDialog& d) -> int {
            // Command2 is clicked at the first showing and the dialog is rejected, so
            // print_scales_command prints nothing.
            static_cast<ScaleMenu&>(d).Command2->click();
            return static_cast<int>(QDialog::Rejected);
        };
        print_scales_command();
        QVERIFY(printed_.isEmpty());
    }

    void the_active_window_needs_a_window() {
        test::UiFixture fx;
        MainWindow main;
        main.load();
        main.show();
        // With no window open in the MDI area, printing asks its question and then shows the
        // "Cannot Print" box.
        print_active_window();
        QCOMPARE(fx.boxes.size(), size_t(2));
        QVERIFY(fx.boxes[0].text.startsWith("Print Active Menu Option?\n\n"));
        QCOMPARE(fx.boxes[1].text, QString("Cannot Print: No menu option active."));
        QVERIFY(printed_.isEmpty());

        // Triggering the menu item opens a window in the MDI area, which the second print then
        // prints as one page.
        main.menu_item("treble_sight_read")->trigger();
        QVERIFY(main.mdi_area()->activeSubWindow());
        print_active_window();
        QCOMPARE(printed_.size(), 1);
        QCOMPARE(page_count(printed_[0]), 1);
    }

    void the_print_string_holds_forty_characters() {
        test::UiFixture fx;
        app_settings().print_text = "old";
        PrintSetWindow w;
        QCOMPARE(w.windowTitle(), QString("Print String"));
        QCOMPARE(w.text_box()->text(), QString("old"));
        // The cursor starts at the beginning of the old text.
        QCOMPARE(w.text_box()->cursorPosition(), 0);
        w.text_box()->clear();
        // 41 characters are typed, but only 40 are kept.
        QTest::keyClicks(w.text_box(), QString(41, 'a'));
        QCOMPARE(w.text_box()->text(), QString(40, 'a'));
        QTest::mouseClick(w.ok_button(), Qt::LeftButton);
        QCOMPARE(app_settings().print_text, std::string(40, 'a'));
        // Closing the window any other way keeps what was typed too.
        PrintSetWindow again;
        again.text_box()->setText("");
        again.reject();
        // Emptying the box and rejecting the window still saves the empty string.
        QCOMPARE(app_settings().print_text, std::string());
    }
};

QTEST_MAIN(PrintingTest)
#include "test_printing.moc"
