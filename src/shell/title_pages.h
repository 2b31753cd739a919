// SPDX-License-Identifier: GPL-3.0-or-later
// The title window shown at start and at exit, its twin inside the main window,
// and the music entry screen shown for a moment while the program starts.
#pragma once

#include <QDialog>
#include <QTimer>

#include "platform/canvas.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace cn {

class TitlePage : public QDialog {
    Q_OBJECT
public:
    enum class Kind {
        start_and_end,  // "CN Quaverly": modal, at start and once more at exit
        information,    // "A Clavenote Information": inside the main window
    };
    TitlePage(Kind kind, QWidget* parent);

    Kind kind() const { return kind_; }
    QPushButton* ok_button() const { return ok_; }
    QToolButton* web_button() const { return web_button_; }
    QLabel* tool_tip() const { return tool_tip_; }
    // On the first start: the two looks of the lessons side by side, each with a
    // small preview; the one clicked is used and kept in the options file.
    void offer_looks();
    QToolButton* look_button(int i) const { return looks_[i]; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void draw_text_body();
    void on_ok();

    Kind kind_;
    platform::Canvas* canvas_;
    QLabel* title_;
    QLabel* title2_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label5_;
    QLabel* image1_;
    QLabel* image2_;
    QToolButton* web_button_;
    QLabel* tool_tip_;
    QPushButton* ok_;
    QTimer timer1_;
    QLabel* looks_label_ = nullptr;
    QToolButton* looks_[2] = {nullptr, nullptr};
};

// Opens the program's local page about itself in the desktop's browser.
void open_local_web_page();

// The music entry screen: a blue-to-black band of colours under the word "Music".
class MusicEntryScreen : public platform::Canvas {
    Q_OBJECT
public:
    explicit MusicEntryScreen(QWidget* parent = nullptr);
    // Draws the bands and the title art (again, at the current size).
    void draw_title();
};

}  // namespace cn
