// SPDX-License-Identifier: GPL-3.0-or-later
// The note help window: a staff of one clef with the name of every line and space
// from three ledger lines above it to three below, and the clef's memory sentences.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/surface.h"
#include "platform/canvas.h"

class QLabel;
class QPushButton;

namespace cn {

class HelpForm : public QDialog {
    Q_OBJECT
public:
    explicit HelpForm(QWidget* parent = nullptr);

    // A text printed on the window's drawing, as the student reads it.
    struct PrintedText {
        std::string text;
        double x = 0, y = 0;  // top left, in the window's scale
        Rgb colour;
        double points = 0;
    };

    platform::Canvas* canvas() const { return canvas_; }
    Surface& surface() const { return canvas_->surface(); }
    // Label1(0..3): bass lines, bass spaces, treble lines, treble spaces.
    QLabel* sentence_label(int i) const { return label1_[i]; }
    QLabel* decoration_right() const { return image1_; }  // Image1
    QLabel* decoration_left() const { return image2_; }   // Image2
    QLabel* face_picture() const { return image3_; }      // Image3, beside " SPACES: F A C E"
    QPushButton* ok_button() const { return command1_; }

    // Clears the drawing and the list of printed texts.
    void clear_drawing();
    // Prints at the surface's current position and keeps the text in printed().
    void print(const std::string& utf8, bool line_end = false);
    const std::vector<PrintedText>& printed() const { return printed_; }

    // Shows the two memory captions of the clef: the sentences with letter names,
    // the names of the lines and of the spaces in any other language; the face
    // picture joins the treble spaces with letter names.
    void show_sentences(bool bass);
    // Hides the four captions and the face picture (done whenever the window closes).
    void hide_sentences();

    void done(int result) override;

signals:
    // The window has been closed (OK, Escape or its close box).
    void closed();

private:
    platform::Canvas* canvas_;
    QLabel* label1_[4];
    QLabel* image1_;
    QLabel* image2_;
    QLabel* image3_;
    QPushButton* command1_;
    std::vector<PrintedText> printed_;
};

// The program's one note help window, made on first use. Callers place it, then
// call show_note_help.
HelpForm& help_form();

// Fills the window with the names of the clef's notes in the current note-name
// language and shows it modally; returns when it is closed.
int show_note_help(HelpForm& w, bool bass);

// The program's help window centred on the screen (Help menu, sight reading).
int show_note_help_centred(bool bass);
// The program's help window with its top at top_twips from the screen's top,
// centred horizontally (piano keys, note identification, chords and games).
int show_note_help_at(bool bass, int top_twips);

}  // namespace cn
