// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/labels.h"

#include <QEvent>
#include <QPainter>

namespace cn::platform {

QLabel* text_label(QWidget* parent, const QString& text, const QString& colour, double points, bool bold,
                   const QString& family) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    set_text_colour(l, QColor(colour));
    if (points > 0) {
        QFont f(family);
        f.setPointSizeF(points);
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}

void set_text_colour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

BoxLabel::BoxLabel(QWidget* parent, const QColor& text, const QColor& background, const QColor& border,
                   int padding_x, int padding_y)
    : QLabel(parent), background_(background), border_(border) {
    set_text_colour(this, text);
    setContentsMargins(1 + padding_x, 1 + padding_y, 1 + padding_x, 1 + padding_y);
    indent_as_framed();
}

// A label with a border (a frame or a style sheet's) indents its text by half an
// "x" and sizes itself a whole "x" wider; this one has its border without them,
// so it does both itself.
int BoxLabel::x_width() const { return fontMetrics().horizontalAdvance(QLatin1Char('x')); }

void BoxLabel::indent_as_framed() { setIndent(x_width() / 2); }

QSize BoxLabel::sizeHint() const { return with_full_indent(QLabel::sizeHint()); }

QSize BoxLabel::minimumSizeHint() const { return with_full_indent(QLabel::minimumSizeHint()); }

QSize BoxLabel::with_full_indent(QSize size) const {
    const int rest = x_width() - x_width() / 2;
    if (alignment() & (Qt::AlignLeft | Qt::AlignRight)) size.rwidth() += rest;
    if (alignment() & (Qt::AlignTop | Qt::AlignBottom)) size.rheight() += rest;
    return size;
}

void BoxLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) indent_as_framed();
    QLabel::changeEvent(e);
}

void BoxLabel::paintEvent(QPaintEvent* e) {
    {
        QPainter p(this);
        p.fillRect(rect(), background_);
        p.setPen(border_);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QLabel::paintEvent(e);
}

}  // namespace cn::platform
