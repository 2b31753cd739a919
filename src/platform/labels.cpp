#include "platform/labels.h"

namespace cn::platform {

QLabel* text_label(QWidget* parent, const QString& text, const QString& colour, double points, bool bold,
                   const QString& family) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    if (points > 0) {
        QFont f(family);
        f.setPointSizeF(points);
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}

}  // namespace cn::platform
