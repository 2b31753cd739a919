// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessons/key_signatures.h"

#include <QLabel>
#include <QPushButton>
#include <span>

#include "core/key_signatures.h"
#include "core/midi_answers.h"
#include "core/notation.h"
#include "notation/played_keys.h"
#include "notation/answer_recording.h"
#include "notation/window_tag.h"
#include "platform/answer_keys.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "shell/common_routines.h"
#include "shell/help_form.h"
#include "shell/prompt_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Its first 13 characters, "Key Signature", head the skip prompt. As the start of the title it
// also fixes the 22-character prefix kept in display mode.
const QString lesson_title = QStringLiteral("Key Signatures");

// Button order: each letter from A to G, followed by its neighbour with a sharp or a flat. So
// index / 2 is the letter, and odd indexes are the altered keys.
const char* const major_names[14] = {"A", "Ab", "B", "Bb", "C", "C#", "D", "Db", "E", "Eb", "F", "F#", "G", "Gb"};
// The minor keys follow the same order as the buttons.
const char* const minor_names[14] = {"Am", "Abm", "Bm", "Bbm", "Cm", "C#m", "Dm",
                                     "D#m", "Em", "Ebm", "Fm", "F#m", "Gm", "G#m"};
// Ab and Eb have no minor button; in display mode they give way to the minor
// keys with their signature.
constexpr int relative_minor_of_hidden[14] = {0, 10, 2, 3, 4, 5, 6, 7, 8, 4, 10, 11, 12, 13};

// A line holds eight keys; answered() ends the lesson once lines_done_ passes 7, after eight
// lines.
constexpr int notes_per_line = 8;
constexpr int last_line = 7;
// Horizontal canvas places of the clef and of the key signature drawn after it.
constexpr int clef_left = 2505;
constexpr int signature_x = 4250;
constexpr double button_width = 975, button_height = 495;

// The key asked last; the next question is never the same key, even after the
// window was closed and opened again.
int previous_key_index = 0;

// Indexes 1 (Ab) and 9 (Eb) have no minor button and are never asked in minor.
bool hidden_in_minor(int index) { return index == 1 || index == 9; }

}  // namespace

KeySignaturesWindow::KeySignaturesWindow(const QString& tag) : DrillWindow(tag) {
    setObjectName(QStringLiteral("keysig_treb"));
    setAutoFillBackground(true);

    // Buttons 0 to 13 are the keys, in the order of major_names. Buttons 14 to 17 are Skip,
    // Display, Help and Minor. Key captions get the larger font.
    make_buttons(18);
    const char* captions[] = {"A", "Ab", "B", "Bb", "C", "C#", "D", "Db", "E", "Eb", "F", "F#", "G", "Gb",
                              "&Skip", "&Display", "&Help", "&Minor"};
    for (int i = 0; i < 18; ++i) {
        but[i]->setText(QString::fromLatin1(captions[i]));
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPointSizeF(i < 14 ? 12 : 10);
        but[i]->setFont(f);
        connect(but[i], &QPushButton::clicked, this, [this, i] { on_button(i); });
    }
    command1_ = new QPushButton(QStringLiteral("&Quit"), canvas());
    {
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPointSizeF(10);
        command1_->setFont(f);
    }
    command1_->hide();
    connect(command1_, &QPushButton::clicked, this, [this] { unload(); });

    // A played key is the tonic: in read mode it names the key shown, in display
    // mode it shows the signature of its key.
    answer_buttons_with_played_keys(
        this,
        [this](int key) {
            // A played key counts as the right answer only in read mode, while a key is asked, and
            // when the key is that key's tonic.
            return read_mode_ && !current_key_.empty() &&
                   played_key_is_tonic(key, tonic_key_number(current_key_, bass_));
        },
        [this](int) -> QPushButton* {
            // The right answer's button is the one whose key name equals the asked key, or null if
            // none does.
            for (int i = 0; i < 14; ++i)
                if (key_names_[i] == current_key_) return but[i];
            return nullptr;
        },
        [this](int key) -> QPushButton* {
            // Any other played key goes to the first button whose tonic it is, skipping empty
            // names and, in read mode, the asked key. With no match, read mode falls back to the
            // first other key button, so the press still counts as a wrong answer; display mode
            // gets null.
            QPushButton* other = nullptr;
            for (int i = 0; i < 14; ++i) {
                if (key_names_[i].empty() || (read_mode_ && key_names_[i] == current_key_)) continue;
                if (played_key_is_tonic(key, tonic_key_number(key_names_[i], bass_))) return but[i];
                if (!other && read_mode_) other = but[i];
            }
            return other;
        });

    // The title label spans the canvas width and stays hidden until lay_out places it.
    label1_ = new QLabel(canvas());
    label1_->setTextFormat(Qt::PlainText);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setAttribute(Qt::WA_TranslucentBackground);
    QFont title_font(QStringLiteral("Arial"));
    title_font.setPointSizeF(19.5);
    title_font.setBold(true);
    label1_->setFont(title_font);
    label1_->hide();

    // The keys A to G answer with the key of that letter, Shift with a letter
    // with the key beside it that carries a sharp or a flat (Bb, C#m). Alt with
    // a letter stays with the buttons' own shortcuts ("&Display").
    new AnswerKeys(
        *this, [this](int letter, bool shifted) -> QWidget* { return but[2 * letter + (shifted ? 1 : 0)]; }, false);
}

// The key buttons form seven columns of two. For example, i = 5 (C#) is column 2, so its left edge
// is 347 × 3 + 975 × 2 = 2991, and as an odd index it sits on the lower row at 4680.
void KeySignaturesWindow::lay_out() {
    set_activity_scale(surface());
    for (int i = 0; i < 14; ++i) {
        const int column = i / 2;
        canvas()->place(but[i], 347 * (column + 1) + 975 * column, i % 2 == 0 ? 3840 : 4680, button_width,
                        button_height);
    }
    const double command_lefts[] = {2520, 4200, 7560, 5880};  // Skip, Display, Help, Minor
    // The loop relies on skip to minor being consecutive indexes, which map onto command_lefts
    // from 0.
    for (int i = skip; i <= minor; ++i) canvas()->place(but[i], command_lefts[i - skip], 5520, 1215, button_height);
    canvas()->place(command1_, 840, 5520, 1215, button_height);
    canvas()->place(label1_, 0, 150, 9600, 650);
    for (int i = 0; i < 14; ++i) key_names_[i] = major_names[i];
    set_key_captions();
    show_buttons(0, minor, *this);
    command1_->show();
    label1_->show();
}

// Captions use the session's display name of the letter. In major, odd indexes add "#" at 5 and 11
// (C#, F#) and "b" elsewhere. In minor, even indexes add "m" and odd ones "#m", except 3, which
// adds "bm" (Bbm).
void KeySignaturesWindow::set_key_captions() {
    const auto& names = session().note_names.display;
    for (int i = 0; i < 14; ++i) {
        std::string caption = names[i / 2];
        if (major_) {
            if (i % 2 == 1) caption += (i == 5 || i == 11) ? "#" : "b";
        } else {
            caption += i % 2 == 0 ? "m" : (i == 3 ? "bm" : "#m");
        }
        but[i]->setText(QString::fromStdString(caption));
    }
}

void KeySignaturesWindow::set_title_style() {
    QPalette p = label1_->palette();
    // Read mode colours the title by clef, 9 for bass and 12 for treble. Display mode uses 15 and
    // italics for both clefs.
    p.setColor(QPalette::WindowText, to_qcolor(palette_colour(read_mode_ ? (bass_ ? 9 : 12) : 15)));
    label1_->setPalette(p);
    QFont f = label1_->font();
    f.setItalic(!read_mode_);
    label1_->setFont(f);
    label1_->setText((read_mode_ ? QStringLiteral("Read ") : QStringLiteral("Display ")) + lesson_title);
}

void KeySignaturesWindow::first_activate() {
    bass_ = is_bass_window(*this);
    lay_out();
    note_position_ = 1;
    lines_done_ = 0;
    load_faces(*this);
    setWindowTitle(lesson_title + QStringLiteral(" - ") + window_tag(*this));
    set_title_style();
    // One background colour, 13 for bass and 1 for treble, is used for the window, the drawing
    // surface and the progress pictures.
    const int background = bass_ ? 13 : 1;
    QPalette p = palette();
    p.setColor(QPalette::Window, to_qcolor(palette_colour(background)));
    setPalette(p);
    surface().set_back_colour(palette_colour(background));
    if (bass_) setWindowIcon(load_picture(QStringLiteral("keysig_b.gra"), QSize(32, 32)));
    load_progress_pictures(bass_, *this, background);
    draw_page(true, true);
    show_normal_pointer();
}

// The caption is taken from the button, so prompts and the display title show the key in the
// student's note names.
void KeySignaturesWindow::set_current(int index) {
    current_index_ = index;
    current_key_ = key_names_[index];
    current_caption_ = but[index]->text();
}

// Keys are drawn again until one is allowed in the current mode and differs from the last key
// asked. At least eleven indexes always qualify, so the loop ends.
void KeySignaturesWindow::pick_key() {
    int index;
    do {
        index = session().random.between(0, 13);
    } while ((!major_ && hidden_in_minor(index)) || index == previous_key_index);
    previous_key_index = index;
    set_current(index);
}

// The page is cleared and fully redrawn. A new key is picked, when asked for, before the signature
// is drawn, so the staff shows the new key. The progress clef is drawn over the plain one only
// after a full line.
void KeySignaturesWindow::draw_page(bool pick, bool clef_progress) {
    Surface& s = surface();
    s.clear();
    s.set_font(FontSpec{"Arial", 30 * canvas()->font_factor(), true, false});
    s.set_fore_colour(palette_colour(bass_ ? 10 : 13));
    s.set_current(100, 2000);
    s.print(major_ ? "Major " : "Minor ");
    draw_staff(staff_top, 15, 2250, s, 4950);
    if (pick) pick_key();
    draw_clef(staff_top, 14, 0, clef_left, s, bass_);
    if (clef_progress && lines_done_ > 0) draw_clef(staff_top, bass_ ? 9 : 13, lines_done_, clef_left, s, bass_);
    draw_key_signature(s, current_key_, bass_, signature_x, staff_top, bass_ ? 11 : 10);
    // "Display Key Signatures" is 22 characters long, so left(22) drops any earlier " - key"
    // suffix before the shown key's caption is added.
    if (!read_mode_) label1_->setText(label1_->text().left(22) + QStringLiteral(" - ") + current_caption_);
}

// A redraw keeps the asked key; the progress clef shows only in read mode.
void KeySignaturesWindow::redraw() { draw_page(false, read_mode_); }

void KeySignaturesWindow::on_button(int index) {
    if (index >= 0 && index <= 13) {
        // In display mode a key button just shows that key's signature. Nothing is recorded or
        // counted.
        if (!read_mode_) {
            set_current(index);
            draw_page(false, false);
            return;
        }
        record_item_answer(major_ ? "Key Signatures" : "Key Signatures (minor)", answer_kind_key_signature,
                           bass_ ? "Bass" : "Treble", -1, current_key_, key_names_[index],
                           key_names_[index] == current_key_);
        // A wrong answer keeps the same key on the page. A right one plays the tonic tune, if
        // enabled, and moves on.
        if (key_names_[index] != current_key_) {
            signal_wrong_answer(*this);
            return;
        }
        play_note_tune_if_enabled(tonic_key_number(current_key_, bass_));
        answered();
        return;
    }
    switch (index) {
    case skip: {
        // Skip counts only in read mode. It records a failed answer, then shows the key, for
        // example "Key Signature = G".
        if (!read_mode_) return;
        record_item_answer(major_ ? "Key Signatures" : "Key Signatures (minor)", answer_kind_key_signature,
                           bass_ ? "Bass" : "Treble", -1, current_key_, "", false);
        const QString text = lesson_title.left(13) + QStringLiteral(" = ") + current_caption_;
        const QSize screen = screen_size();
        // The prompt is centred across the screen width in twips and placed at 70% of the screen
        // height.
        const int left = int((twips(screen.width()) - twips(PromptWindow::instance().frameGeometry().width())) / 2);
        const int top = int(0.7 * twips(screen.height()));
        show_prompt(text, 1, true, left, top);
        // The page is repainted before the tune plays. The skip then advances like a right answer.
        repaint();
        play_note_tune_if_enabled(tonic_key_number(current_key_, bass_));
        answered();
        break;
    }
    case display: toggle_mode(); break;
    case help: key_signature_help(bass_, !major_); break;
    case minor: toggle_major(); break;
    default: break;
    }
}

void KeySignaturesWindow::answered() {
    advance_progress(*this, note_position_, lines_done_, false, 0, help, false, notes_per_line, last_line);
    if (note_position_ == notes_per_line) {
        note_position_ = 1;
        ++lines_done_;
        if (lines_done_ > last_line) {
            draw_clef(staff_top, bass_ ? 9 : 13, 0, clef_left, surface(), bass_);
            (bass_ ? bass_finished_ : treble_finished_) = true;
            return;
        }
    } else {
        ++note_position_;
    }
    draw_page(true, true);
}

// Entering read mode picks a fresh key and shows the progress clef. Entering display mode keeps
// the current key with a plain clef. Skip works only in read mode.
void KeySignaturesWindow::toggle_mode() {
    read_mode_ = !read_mode_;
    but[display]->setText(QStringLiteral("&") + (read_mode_ ? QStringLiteral("Display ") : QStringLiteral("Read ")));
    set_title_style();
    but[skip]->setEnabled(read_mode_);
    draw_page(read_mode_, read_mode_);
}

void KeySignaturesWindow::toggle_major() {
    major_ = !major_;
    for (int i = 0; i < 14; ++i) key_names_[i] = major_ ? major_names[i] : minor_names[i];
    // Ab and Eb buttons show only in major. In display mode they hand over to Fm (index 10) or Cm
    // (index 4) through relative_minor_of_hidden.
    but[1]->setVisible(major_);
    but[9]->setVisible(major_);
    but[minor]->setText(major_ ? QStringLiteral("&Minor") : QStringLiteral("&Major"));
    set_key_captions();
    // In read mode a switch asks a fresh key of the new kind.
    if (read_mode_) {
        draw_page(true, true);
    } else {
        // The same button's key in the new mode.
        set_current(major_ ? current_index_ : relative_minor_of_hidden[current_index_]);
        draw_page(false, false);
    }
}

// ---- help page ------------------------------------------------------------------

namespace {

// One entry of the help table: " Key of G,   1 sharp". Counts after a plain
// letter (or a letter and "m") are padded to line up with those after "F#" or "Bb".
std::string help_entry(const std::string& key, int count, bool sharps) {
    // The letter is turned into its display name, and the rest of the key is kept. For example,
    // ("Bb", 2, false) gives " Key of Bb, 2 flats". A count of 1 drops the final "s".
    const auto& names = session().note_names.display;
    std::string name = names[key[0] - 'A'] + key.substr(1);
    const bool plain = key.size() == 1 || key.substr(1) == "m";
    std::string text = " Key of " + name + ", " + (plain ? "  " : "") + std::to_string(count);
    const std::string word = sharps ? " sharps" : " flats";
    return text + (count == 1 ? word.substr(0, word.size() - 1) : word);
}

// Twips between the window's top edge and the first line of the help table.
constexpr double help_page_top_margin = 150;

// One line of the table: the sharp key and the flat key that share a count of signs.
struct HelpRow {
    const char* sharp_key;
    const char* flat_key;  // empty when the row has no flat key
    int count;
};

// The major rows run from 1 to 7 signs and the minor rows from 1 to 6. The last row of each has no
// flat key, so only its sharp key is printed.
constexpr HelpRow major_rows[] = {{"G", "F", 1},   {"D", "Bb", 2},  {"A", "Eb", 3}, {"E", "Ab", 4},
                                  {"B", "Db", 5},  {"F#", "Gb", 6}, {"C#", "", 7}};
constexpr HelpRow minor_rows[] = {{"Em", "Dm", 1},   {"Bm", "Gm", 2},   {"F#m", "Cm", 3},
                                  {"C#m", "Fm", 4}, {"G#m", "Bbm", 5}, {"D#m", "", 6}};

}  // namespace

// The help form is centred and its drawing cleared. The table starts at the top margin, in the
// clef's colours. The key with no signs comes first, indented 15 spaces. In minor a blank line
// follows it.
void key_signature_help(bool bass, bool minor) {
    HelpForm& w = help_form();
    centre_on_screen(w);
    Surface& s = w.surface();
    s.reset_scale();
    s.set_back_colour(palette_colour(bass ? 13 : 9));
    w.clear_drawing();
    s.set_font(FontSpec{"MS Sans Serif", 15, true, false});
    // The table starts a little below the window's top edge, clear of its title bar.
    s.set_current(0, help_page_top_margin);
    s.set_fore_colour(palette_colour(bass ? 9 : 13));
    w.show_sentences(bass);
    w.setWindowTitle(QString::fromLatin1(bass ? "Bass " : "Treble ") + QStringLiteral("Help - ") + lesson_title);

    const std::string open_key = minor ? "Am" : "C";
    const auto& names = session().note_names.display;
    w.print(std::string(15, ' ') + " Key of " + names[open_key[0] - 'A'] + open_key.substr(1) + ", " + "no" +
                " sharps" + ", " + "no" + " flats",
            true);
    if (minor) w.print("", true);
    for (const HelpRow& row : minor ? std::span<const HelpRow>(minor_rows) : std::span<const HelpRow>(major_rows)) {
        w.print("  " + help_entry(row.sharp_key, row.count, true));
        // A non-empty flat key is printed at x 4400 on the same y as the sharp entry, giving two
        // columns.
        if (*row.flat_key) {
            s.set_current(4400, s.current_y());
            w.print(help_entry(row.flat_key, row.count, false));
        }
        w.print("", true);
    }
    // The help stays open modally until the student closes it.
    run_modal(w);
}

}  // namespace cn
