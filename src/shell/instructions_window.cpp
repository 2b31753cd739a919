// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/instructions_window.h"

#include <QFontMetricsF>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/notation.h"
#include "platform/message_box.h"
#include "platform/window_helpers.h"

namespace cn {

using namespace platform;

namespace {

// Page and OK button measures are design units, not pixels; every use passes them through px, so
// the dialog's fixed size and the button's place follow the screen's scale.
constexpr int page_width = 8100, page_height = 5835;
constexpr int ok_left = 6360, ok_top = 3840, ok_width = 1215, ok_height = 375;
// OK keeps this distance from the right edge, so when print_text widens the page the button moves
// right with the edge instead of staying at ok_left.
constexpr int ok_right_margin = page_width - ok_left;
constexpr int bottom_margin = 240, text_gap = 120;
const Rgb page_grey{128, 128, 128};
const Rgb page_yellow{255, 255, 0};
const FontSpec page_font{"MS Sans Serif", 9.75, true, false};
const char* const indent = "     ";

// A heading needs at least one letter and no lower-case letter. "THINGS TO KNOW" and "RULE 2:" are
// headings; "Score: 10" is not, and neither is an empty line or a line of only digits, because
// letters stays false.
bool is_heading(const QString& line) {
    bool letters = false;
    for (const QChar c : line) {
        if (c.isLower()) return false;
        if (c.isLetter()) letters = true;
    }
    return letters;
}

}  // namespace

Instruct::Instruct(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Instruct"));
    // A fixed dialog without a control box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(page_width), px(page_height));
    setFont(to_qfont(page_font));

    // The canvas covers the whole dialog and is the OK button's parent, so whenever the dialog is
    // resized the canvas geometry and its surface must be resized too, as print_text does.
    canvas_ = new Canvas(this);
    canvas_->setGeometry(rect());
    ImageSurface& s = canvas_->surface();
    s.resize(size(), devicePixelRatioF());
    s.set_back_colour(page_grey);
    s.set_fore_colour(page_yellow);
    s.set_font(page_font);
    s.clear();

    command1_ = new QPushButton(QStringLiteral("&OK"), canvas_);
    command1_->setGeometry(px(ok_left), px(ok_top), px(ok_width), px(ok_height));
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);
}

void Instruct::print_text(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // The empty first line gives a blank line above the text, and it also counts in the width and
    // height measured below.
    lines.prepend(QString());

    // Room for the text: as wide as the longest line with the indent on both
    // sides, as high as all the lines; OK stands below the text when it does not
    // fit beside it.
    const QFontMetricsF m(to_qfont(page_font));
    double widest = 0;
    for (const QString& l : lines)
        widest = std::max(widest, m.horizontalAdvance(QLatin1String(indent) + l + QLatin1String(indent)));
    // The text height is the line count times the font's line height. For example, 20 lines (the
    // blank one included) at 16 px give text_bottom = 320.
    const int text_bottom = static_cast<int>(std::ceil(lines.size() * m.height()));
    const int width = std::max(px(page_width), static_cast<int>(std::ceil(widest)));
    // OK keeps its design top unless the text reaches below it; then it sits text_gap below the
    // last line. The window height then allows for the button and the bottom margin, and never
    // shrinks below the design height.
    const int button_top = std::max(px(ok_top), text_bottom + px(text_gap));
    const int height = std::max(px(page_height), button_top + px(ok_height) + px(bottom_margin));
    setFixedSize(width, height);
    canvas_->setGeometry(rect());
    command1_->move(width - px(ok_right_margin), button_top);

    ImageSurface& s = canvas_->surface();
    s.resize(size(), devicePixelRatioF());
    // The surface is rebuilt at the new size with its scale reset and cleared. printed_ is emptied
    // as well, so a second call replaces the page and the record instead of adding to them.
    s.reset_scale();
    s.clear();
    printed_.clear();
    for (const QString& l : lines) {
        // The colour is set before each line is recorded, so printed_ keeps the colour each line
        // was actually drawn in.
        s.set_fore_colour(is_heading(l) ? page_yellow : palette_colour(15));
        const std::string line = indent + l.toStdString();
        printed_.push_back({line, s.fore_colour()});
        s.print(line, true);
    }
}

void show_instructions(const QString& caption, const QString& text) {
    // A fresh dialog is made for each call. print_text runs before centre_on_screen, so the
    // centring uses the size the text grew the page to.
    Instruct w;
    w.setWindowTitle(caption);
    w.print_text(text);
    centre_on_screen(w);
    run_modal(w);
}

}  // namespace cn
