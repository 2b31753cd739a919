// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_entry.h"

#include <QLineEdit>
#include <algorithm>

namespace cn::platform {

namespace {
// Unicode line and paragraph separators are not in the Other_Control category, so they are tested
// by name.
bool is_control(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}
}  // namespace

QString without_control_characters(QString text) {
    text.removeIf(is_control);
    return text;
}

QValidator::State PlainTextValidator::validate(QString& input, int& position) const {
    // Controls ahead of the cursor are counted so the cursor keeps its place: "a\tb" with the
    // cursor at 3 becomes "ab" with it at 2.
    int before_cursor = 0;
    for (int i = 0; i < position && i < input.size(); ++i)
        if (is_control(input[i])) ++before_cursor;
    if (before_cursor > 0 || std::any_of(input.cbegin(), input.cend(), is_control)) {
        input = without_control_characters(input);
        position -= before_cursor;
    }
    // Always Acceptable, because bad characters are removed, never refused.
    return Acceptable;
}

void refuse_control_characters(QLineEdit* box) { box->setValidator(new PlainTextValidator(box)); }

}  // namespace cn::platform
