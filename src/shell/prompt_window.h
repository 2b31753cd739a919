// SPDX-License-Identifier: GPL-3.0-or-later
// The shared message window "A Clavenote Preview": a message that rises into
// view under a heading that types itself, blinks and drops away, over and over.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;
class QFrame;

namespace cn {

class PromptWindow : public QDialog {
    Q_OBJECT
public:
    explicit PromptWindow(QWidget* parent = nullptr);

    // The one message window of the program (made on first use).
    static PromptWindow& instance();
    // Shows the text; see show_prompt.
    static void show_text(const QString& text, int modal, bool ok_visible, int left, int top);

    QFrame* panel() const { return panel_; }
    QLabel* heading() const { return label2_; }
    QLabel* message() const { return label1_; }
    QPushButton* ok_button() const { return command1_; }
    // The printer picture shown beside the message while a sheet is printed.
    void set_picture_visible(bool visible);
    QLabel* picture() const { return image1_; }

protected:
    bool event(QEvent* e) override;

private:
    void start_animation();
    void type_heading();   // Timer2
    void raise_message();  // Timer3
    void blink_heading();  // Timer1
    void drop_heading();   // Timer4
    void lift_message();   // Timer5
    void set_top(QLabel* label, int top_twips);
    int top_of(QLabel* label) const;

    QFrame* panel_;
    QWidget* inside_border_;  // the panel within its border: the texts' parent
    QLabel* label2_;
    QLabel* label1_;
    QPushButton* command1_;
    QLabel* image1_ = nullptr;
    QTimer timer1_, timer2_, timer3_, timer4_, timer5_;
    int blinks_ = 0;
    int label1_top_ = 2050;
    int label2_top_ = 250;
};

}  // namespace cn
