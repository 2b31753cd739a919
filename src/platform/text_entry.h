// SPDX-License-Identifier: GPL-3.0-or-later
// Text boxes whose text reaches a file take no control characters: typed, pasted
// or set by the program, they are dropped and the rest of the text stays.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace cn::platform {

// The text without its control characters (tab, line ends, character 26, ...).
QString without_control_characters(QString text);

class PlainTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// Puts a PlainTextValidator on the box.
void refuse_control_characters(QLineEdit* box);

}  // namespace cn::platform
