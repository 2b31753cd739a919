// SPDX-License-Identifier: GPL-3.0-or-later
// Text labels the windows place on their drawings: plain text (never markup)
// in a colour, on a transparent background. Their colours are set in the
// label's palette, not by style sheets: the windows of the start use none, as
// the first style sheet loads a large part of Qt into memory.
#pragma once

#include <QColor>
#include <QLabel>

namespace cn::platform {

// points 0 keeps the parent's font size.
QLabel* text_label(QWidget* parent, const QString& text, const QString& colour, double points = 0,
                   bool bold = false, const QString& family = QStringLiteral("MS Sans Serif"));

// Sets the colour a label's (or a line's) text is drawn in, in every state.
void set_text_colour(QWidget* w, const QColor& colour);

// A label on a filled box with a one-pixel border, padding pixels between the
// border and the text: the status lines and tips.
class BoxLabel : public QLabel {
public:
    BoxLabel(QWidget* parent, const QColor& text, const QColor& background, const QColor& border,
             int padding_x = 0, int padding_y = 0);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    int x_width() const;
    void indent_as_framed();
    QSize with_full_indent(QSize size) const;
    QColor background_;
    QColor border_;
};

}  // namespace cn::platform
