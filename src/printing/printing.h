// SPDX-License-Identifier: GPL-3.0-or-later
// The Print menu's commands: the active window, the practice sheets, the printer
// setup and the text every sheet carries in its footer.
#pragma once

#include <QDialog>
#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>

#include "core/surface.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace cn {

// "&Active Menu Option": asks, then prints the main window's active lesson window
// as a picture scaled to the page.
void print_active_window();
// "&Empty Staff" and "&Sight Reading Fun": ask, then print the sheet.
void print_empty_staff_command();
void print_fun_paper_command();
// "S&cales / Chords": the scale menu in print mode, one sheet per "&Print".
void print_scales_command();
// "&Printer Setup".
void printer_setup_command();
// "Print S&tring": the print_set window, modal.
void print_string_command();

// The date a printed sheet shows: the desktop locale's short date format, or
// "mm-dd-yyyy" where no locale is set (the C locale).
QString sheet_date_text(const QDate& date, const QLocale& locale);

// Prints one sheet with the printing message showing: draw gets the page (in
// twips, laid out to fill the printable area of the page) and must end with the footer. Gives false when nothing was printed
// (the user cancelled the PDF file or the printer failed; a failure is told).
bool print_sheet(const QString& sheet_name, const std::function<void(Surface&)>& draw);

// The "Print String" window: the footer text, at most 40 characters.
class PrintSetWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrintSetWindow(QWidget* parent = nullptr);
    QLineEdit* text_box() const { return text1_; }
    QPushButton* ok_button() const { return command2_; }

protected:
    void done(int r) override;  // closing the window also stores the text

private:
    void store();
    QLabel* label1_;
    QLineEdit* text1_;
    QPushButton* command2_;
};

}  // namespace cn
