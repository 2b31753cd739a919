// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <algorithm>

#include "core/text_codec.h"
#include "platform/message_box.h"
#include "platform/text_entry.h"
#include "platform/window_helpers.h"
#include "settings/dialog_colours.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Sizes are in twips, like the row positions below, and pass through px before they reach Qt.
constexpr int dialog_width = 4710, dialog_height = 5865;
constexpr int margin = 180;
// Three equal columns fill the width inside the margins: (4710 - 2 * 180) / 3 = 1450 twips each.
constexpr int column_width = (dialog_width - 2 * margin) / 3;
// The rows of names (twips): seven letters, the heading, then middle C.
constexpr int rows_top = 1500, row_step = 360, row_height = 315;
// The heading sits one step below the seventh letter row, plus 30: 1500 + 7 * 360 + 30 = 4050, and
// middle C follows 300 lower, at 4350.
constexpr int heading_top = rows_top + 7 * row_step + 30;
constexpr int middle_c_top = heading_top + 300;
constexpr int name_width = 900, box_width = 720;

const char* const language_captions[3] = {"English", "French", "Other"};
const char* const english_names[8] = {"A", "B", "C", "D", "E", "F", "G", "MC"};
const char* const french_names[8] = {"La", "Si", "Do", "R\xC3\xA9", "Mi", "Fa", "Sol", "CDo"};

// Rows 0 to 6 stack from rows_top, so row 2 is at 1500 + 2 * 360 = 2220. Row 7, middle C, jumps
// below the heading to 4350.
int row_top(int row) { return row < 7 ? rows_top + row * row_step : middle_c_top; }
// Column 2 starts at 180 + 2 * 1450 = 3080.
int column_left(int column) { return margin + column * column_width; }

// The settings file keeps the names between double quotes with commas between
// items, in single-byte text: a name box takes nothing the file cannot keep.
class NoteNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The plain-text validator runs first and may rewrite input in place, and its own verdict is
    // not used. A comma or a quote would break the stored list. A name that changes on a round
    // trip through cp1252 holds a character the file cannot keep, so it is refused.
    State validate(QString& input, int& position) const override {
        platform::PlainTextValidator().validate(input, position);
        if (input.contains(QLatin1Char(',')) || input.contains(QLatin1Char('"'))) return Invalid;
        const std::string utf8 = input.toStdString();
        if (cp1252_to_utf8(utf8_to_cp1252(utf8)) != utf8) return Invalid;
        return Acceptable;
    }
};

// Plain text keeps a name from being read as markup.
QLabel* name_label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

LanguageDialog::LanguageDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Note Name Language Option"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(px(dialog_width), px(dialog_height));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    paint_light_grey(*this);

    // The explanation text is set only at the end of loading.
    label1_ = name_label(this, QString());
    label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label1_->setWordWrap(true);
    label1_->setGeometry(px(margin), px(120), px(dialog_width - 2 * margin), px(780));

    // The three columns: an option button over eight names each.
    auto* names = new QFrame(this);
    names->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    names->setGeometry(px(margin), px(rows_top - 120), px(dialog_width - 2 * margin),
                       px(middle_c_top + row_height + 120 - (rows_top - 120)));
    // toggled fires for the button that goes off as well as the one that comes on. Acting only on
    // "on" makes one click call language_click once. The button's pixel width is halved after px,
    // so it centres over its column.
    for (int c = 0; c < 3; ++c) {
        auto* b = new QRadioButton(QString::fromLatin1(language_captions[c]), this);
        b->adjustSize();
        b->move(px(column_left(c) + column_width / 2) - b->width() / 2, px(1000));
        language_option_[c] = b;
        connect(b, &QRadioButton::toggled, this, [this, c](bool on) {
            if (on) language_click(c);
        });
    }
    // Row r holds the letter name in column 0, the Do Re Mi name in column 1 and an edit box in
    // column 2. Row 7 is middle C.
    for (int r = 0; r < 8; ++r) {
        english_label_[r] = name_label(this, QString::fromLatin1(english_names[r]));
        french_label_[r] = name_label(this, QString::fromUtf8(french_names[r]));
        const int name_left = column_width / 2 - name_width / 2;
        english_label_[r]->setGeometry(px(column_left(0) + name_left), px(row_top(r)), px(name_width),
                                       px(row_height));
        french_label_[r]->setGeometry(px(column_left(1) + name_left), px(row_top(r)), px(name_width),
                                      px(row_height));
        auto* box = new QLineEdit(this);
        // Three characters fit the longest built-in names, "Sol" and "CDo".
        box->setMaxLength(3);
        box->setAlignment(Qt::AlignCenter);
        // The validator is a child of its box and goes with it.
        box->setValidator(new NoteNameValidator(box));
        box->setGeometry(px(column_left(2) + column_width / 2 - box_width / 2), px(row_top(r)), px(box_width),
                         px(row_height));
        other_label_[r] = box;
    }

    label2_ = name_label(this, QStringLiteral("      Middle C Identification     "));
    QFont underlined = font;
    underlined.setUnderline(true);
    label2_->setFont(underlined);
    label2_->setGeometry(px(margin), px(heading_top), px(dialog_width - 2 * margin), px(270));

    command1_ = new QPushButton(QStringLiteral("&OK"), this);
    command1_->setGeometry(px((dialog_width - 1215) / 2), px(dialog_height - 375 - 300), px(1215), px(375));
    command1_->setDefault(true);
    // OK goes through accept and therefore through done, which stores the names.
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);

    // Load.
    centre_on_screen(*this);
    const AppSettings& s = app_settings();
    // The clamp keeps an out-of-range stored value from indexing past the three buttons. Checking
    // the button fires language_click, which writes the clamped value back and enables the
    // matching column.
    language_option_[std::clamp<int>(s.note_language, 0, 2)]->setChecked(true);
    for (int i = 0; i < 8; ++i) other_label_[i]->setText(QString::fromStdString(s.user_note_names[i]));
    label1_->setText(QStringLiteral("This option allows you to specify a language for ") + QLatin1Char('"') +
                     QStringLiteral("Note Names") + QLatin1Char('"') +
                     QStringLiteral(". Please note that it does not convert text to the specified language."));
}

bool LanguageDialog::event(QEvent* e) {
    // Showing or activating the dialog ends the busy pointer set by show_language_dialog.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) show_normal_pointer();
    return QDialog::event(e);
}

// unloaded_ makes the names be stored once, even when done is called again after run_modal.
void LanguageDialog::done(int result) {
    // The dialog's unload, by OK or by the close box.
    if (!unloaded_) {
        unloaded_ = true;
        store_names();
    }
    QDialog::done(result);
}

// Only the column of the chosen language stays enabled. The other two are greyed out.
void LanguageDialog::language_click(int i) {
    app_settings().note_language = static_cast<std::int16_t>(i);
    for (int r = 0; r < 8; ++r) {
        english_label_[r]->setEnabled(i == language_letters);
        french_label_[r]->setEnabled(i == language_do_re_mi);
        other_label_[r]->setEnabled(i == language_own);
    }
}

void LanguageDialog::store_names() {
    AppSettings& s = app_settings();
    for (int i = 0; i < 8; ++i) {
        // The text is trimmed, cleaned, then trimmed again, because cleaning can leave edge
        // spaces. The session's names are then rebuilt from the language and these names.
        const std::string typed = other_label_[i]->text().trimmed().toStdString();
        s.user_note_names[i] = QString::fromStdString(clean_user_note_name(typed)).trimmed().toStdString();
    }
    build_note_names(s.note_language, s.user_note_names, session().note_names);
}

void show_language_dialog() {
    show_busy_pointer();
    LanguageDialog dialog(QApplication::activeWindow());
    run_modal(dialog);
    // When run_modal returns without done having run, calling done here still stores the names
    // before the stack dialog is destroyed.
    if (!dialog.unloaded()) dialog.done(QDialog::Rejected);
}

}  // namespace cn
