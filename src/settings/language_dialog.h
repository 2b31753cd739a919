// SPDX-License-Identifier: GPL-3.0-or-later
// The language dialog "Note Name Language Option": letters, Do Re Mi or the
// user's own names for the notes. Closing it (OK or the close box) stores the
// user's names and rebuilds the names the lessons show.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cn {

class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    explicit LanguageDialog(QWidget* parent = nullptr);

    QRadioButton* language_option(int i) const { return language_option_[i]; }
    QLabel* english_label(int i) const { return english_label_[i]; }
    QLabel* french_label(int i) const { return french_label_[i]; }
    QLineEdit* other_box(int i) const { return other_label_[i]; }
    QLabel* explanation() const { return label1_; }
    QLabel* middle_c_heading() const { return label2_; }
    QPushButton* ok_button() const { return command1_; }
    // True once the dialog has been closed and the names stored.
    bool unloaded() const { return unloaded_; }

    void done(int result) override;

protected:
    bool event(QEvent* e) override;

private:
    void language_click(int i);
    void store_names();

    std::array<QRadioButton*, 3> language_option_{};
    std::array<QLabel*, 8> english_label_{};
    std::array<QLabel*, 8> french_label_{};
    std::array<QLineEdit*, 8> other_label_{};
    QLabel* label1_;
    QLabel* label2_;
    QPushButton* command1_;
    bool unloaded_ = false;
};

// Shows a new language dialog modally with the busy pointer; it is gone afterwards.
void show_language_dialog();

}  // namespace cn
