// SPDX-License-Identifier: GPL-3.0-or-later
// The instructions window: a grey page with the rules of a game, printed line by
// line, and an OK button. A new window is made for every showing.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/surface.h"
#include "platform/canvas.h"

class QPushButton;

namespace cn {

class Instruct : public QDialog {
    Q_OBJECT
public:
    explicit Instruct(QWidget* parent = nullptr);

    // A line as printed on the page (with its five leading blanks).
    struct PrintedLine {
        std::string text;
        Rgb colour;
    };

    platform::Canvas* canvas() const { return canvas_; }
    QPushButton* ok_button() const { return command1_; }
    const std::vector<PrintedLine>& printed() const { return printed_; }

    // Prints an empty line and then each line of the text (plain text, lines
    // separated by line ends), every line five blanks in. Headings (lines with
    // letters but no small letters, "GAME INSTRUCTIONS", "THINGS TO KNOW") are
    // yellow, the other lines white. The page grows when the text needs more room
    // than the window's design size, and OK moves below the text.
    void print_text(const QString& text);

private:
    platform::Canvas* canvas_;
    QPushButton* command1_;
    std::vector<PrintedLine> printed_;
};

// The games' instructions: makes the window with the caption, centres it on the
// screen, prints the text and shows the window modally; returns when OK closed it.
void show_instructions(const QString& caption, const QString& text);

}  // namespace cn
