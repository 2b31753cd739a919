// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/printing.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "core/print_sheets.h"
#include "core/session_record.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/text_entry.h"
#include "platform/window_helpers.h"
#include "scales/scale_menu.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// One title for every question and message the print commands show.
const QString print_title = QStringLiteral("Print");
// Both the box's maximum length and store() cut the text to this many characters, so a longer
// stored text is shortened when the dialog closes.
constexpr int print_text_limit = 40;

// True only for a Yes answer; any other way of closing the box counts as no.
bool confirm(const QString& question) {
    return message_box(question, Buttons::yes_no, Icon::question, print_title) == answer_yes;
}

QString level_word(int level) {
    static const char* const words[4] = {"Novice", "Beginner", "Intermediate", "Advanced"};
    // The level is clamped to the four words: -1 reads as Novice, 7 as Advanced.
    return QString::fromLatin1(words[level < 0 ? 0 : (level > 3 ? 3 : level)]);
}

// The printing message with its printer picture, shown while a sheet is drawn.
void show_printing_message() {
    // The picture is switched on before the prompt is shown.
    PromptWindow::instance().set_picture_visible(true);
    show_prompt(QStringLiteral("Printing, Please Wait..."), 0, false, 0, 0);
}

void hide_printing_message() {
    PromptWindow::instance().hide();
    // Hidden first, then the picture is turned off, so a later prompt of the shared window does
    // not show the printer.
    PromptWindow::instance().set_picture_visible(false);
}

// Read afresh for each sheet, so a text just changed under Print String is used on the next print.
std::string print_text() { return app_settings().print_text; }

}  // namespace

QString sheet_date_text(const QDate& date, const QLocale& locale) {
    // In the C locale the program's own date text is used; any other locale gets its short date
    // format.
    if (locale.language() == QLocale::C)
        return QString::fromStdString(cn::date_text(date.year(), date.month(), date.day()));
    return locale.toString(date, QLocale::ShortFormat);
}

bool print_sheet(const QString& sheet_name, const std::function<void(Surface&)>& draw) {
    // The file question (for a PDF) comes before the printing message, which
    // then shows while the sheet is drawn.
    PageSurface page(sheet_name);
    // begin() returning false (the file question declined, or a failure) skips all drawing;
    // printed then stays false.
    bool printed = page.begin();
    if (printed) {
        show_busy_pointer();
        show_printing_message();
        // The sheet is measured first, then drawn to fill the page's printable area.
        const ScaleRect extent = sheet_extent(draw);
        page.fit_to_page(extent.left, extent.top, extent.right, extent.bottom);
        draw(page);
        printed = page.end_document();
        hide_printing_message();
        show_normal_pointer();
    }
    // A cancel is silent; every other failure shows the page's own error text.
    if (!printed && !page.cancelled())
        message_box(QStringLiteral("The sheet could not be printed.\n\n") + page.error(), Buttons::ok,
                    Icon::exclamation, print_title);
    return printed;
}

void print_active_window() {
    const QString question =
        QStringLiteral("Print Active Menu Option?") + two_line_breaks +
        QStringLiteral("You may wish to set the background color of the option being printed to white, if the "
                       "option has environmental controls. This will conserve printer toner / ink / ribbon.") +
        two_line_breaks + QStringLiteral("Printer setup may need to be changed to landscape to print entire screen.");
    if (!confirm(question)) return;
    MainWindow* w = main_window();
    // sub stays null when there is no main window or no active sub-window; both end in the same
    // message.
    QMdiSubWindow* sub = w ? w->mdi_area()->activeSubWindow() : nullptr;
    if (!sub || !sub->isVisible()) {
        message_box(QStringLiteral("Cannot Print: No menu option active."), Buttons::ok, Icon::none, print_title);
        return;
    }
    // The grab is the sub-window as now drawn; an empty image is reported like no active option.
    const QImage image = sub->grab().toImage();
    // A blank or all-space title names the page "Active Window".
    const QString name = sub->windowTitle().trimmed().isEmpty() ? QStringLiteral("Active Window")
                                                                : sub->windowTitle().trimmed();
    if (image.isNull()) {
        message_box(QStringLiteral("Cannot Print: No menu option active."), Buttons::ok, Icon::none, print_title);
        return;
    }
    show_busy_pointer();
    PageSurface page(name);
    page.draw_image_to_fit(image);
    const bool printed = page.end_document();
    show_normal_pointer();
    if (!printed && !page.cancelled())
        message_box(QStringLiteral("Cannot Print: No menu option active.") + two_line_breaks + page.error(),
                    Buttons::ok, Icon::none, print_title);
}

void print_empty_staff_command() {
    if (!confirm(QStringLiteral("Print An Empty Staff?"))) return;
    // Captured by reference, which holds because print_sheet draws before it returns.
    const std::string text = print_text();
    print_sheet(QStringLiteral("Empty Staff"), [&](Surface& s) { print_empty_staff(s, text); });
}

void print_fun_paper_command() {
    const int level = app_settings().user_level;
    if (!confirm(QStringLiteral("Print a Sight Reading Fun Paper?") + two_line_breaks +
                 QStringLiteral("Setup / User Level: ") + level_word(level)))
        return;
    // The steps are drawn once, before printing, so the measuring pass and the page show the same
    // random notes.
    const FunPaperSteps steps = fun_paper_steps(level, session().random);
    const std::string date = sheet_date_text(clock().today(), QLocale::system()).toStdString();
    const std::string text = print_text();
    print_sheet(QStringLiteral("Sight Reading Fun Paper"),
                [&](Surface& s) { print_fun_paper(s, steps, date, text); });
}

void print_scales_command() {
    show_busy_pointer();
    // The scale menu's own printer setup button opens the same setup as the Print menu.
    set_scale_printer_setup_action([](QWidget* parent) { show_printer_setup(parent); });
    prepare_scale_menu(false, QString());
    // Cleared before the loop and again after it, so a cancel left from an earlier run cannot end
    // this one at once.
    scale_menu_cancelled = false;
    // The menu comes back after each sheet, so several scales can be printed in turn until it is
    // cancelled.
    for (;;) {
        ScaleMenu& menu = scale_menu();
        run_modal(menu);
        if (MainWindow* w = main_window())
            if (QMdiSubWindow* sub = w->mdi_area()->activeSubWindow()) sub->update();
        // A menu closed any other way than "&Print" ends the loop too.
        if (scale_menu_cancelled || !menu.started()) break;
        // The menu's current choice is copied into locals, fixed for both runs of the drawing.
        const std::string code = current_scale_code.toStdString();
        const std::string title = current_scale_title.toStdString();
        const bool bass = current_scale_bass;
        const std::string text = print_text();
        print_sheet(QString::fromStdString(title) + QStringLiteral(" Scale"),
                    [&](Surface& s) { print_scale_sheet(s, bass, code, title, text); });
    }
    scale_menu_cancelled = false;
    // The busy pointer stays on for the whole loop, menu included, and is restored only here.
    show_normal_pointer();
}

void printer_setup_command() { show_printer_setup(main_window()); }

void print_string_command() {
    // A local dialog: run_modal returns when it closes, and done() has then stored the text.
    PrintSetWindow w(main_window());
    run_modal(w);
}

// ---- print_set -------------------------------------------------------------------

PrintSetWindow::PrintSetWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print String"));
    trim_system_menu(*this);
    // 5400 by 1650 twips, which is 360 by 110 pixels.
    setFixedSize(px(5400), px(1650));

    // The label reads "Print String:", taken from the window title and shown as plain text.
    label1_ = new QLabel(windowTitle() + QStringLiteral(":"), this);
    label1_->setTextFormat(Qt::PlainText);
    label1_->setGeometry(px(240), px(180), px(4900), px(300));

    text1_ = new QLineEdit(this);
    text1_->setMaxLength(print_text_limit);
    // The text goes into the settings file: control characters (a pasted Ctrl+Z) are dropped.
    platform::refuse_control_characters(text1_);
    text1_->setGeometry(px(240), px(510), px(4900), px(400));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    text1_->setFont(f);
    text1_->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: #800000; }"));
    text1_->setText(QString::fromStdString(app_settings().print_text));
    // Cursor at the start, so a long text shows its beginning.
    text1_->setCursorPosition(0);

    command2_ = new QPushButton(QStringLiteral("&OK"), this);
    command2_->setGeometry(px(2100), px(1080), px(1200), px(400));
    // Default, so Enter in the box presses OK.
    command2_->setDefault(true);
    connect(command2_, &QPushButton::clicked, this, [this] {
        // accept() ends in done(), which stores again; storing here first keeps the order
        // explicit.
        store();
        accept();
    });
    centre_on_screen(*this);
    text1_->setFocus();
}

// The stored text is cut to the same limit as the box.
void PrintSetWindow::store() { app_settings().print_text = text1_->text().left(print_text_limit).toStdString(); }

// Every way of closing, Escape and the close box included, passes here, so the text is kept
// however the dialog ends.
void PrintSetWindow::done(int r) {
    store();
    QDialog::done(r);
}

}  // namespace cn
