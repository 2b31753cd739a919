// SPDX-License-Identifier: GPL-3.0-or-later
// "Read Music": the preview of the graded reading pieces inside the main window.
// Its face holds the choices (level, length, hands, key, tempo, seed, weak notes),
// "New Piece", "Listen" (the piece's MIDI file through the program's player, with a
// cursor over the notes that follows the sound), "Print..." and "Save as
// MusicXML...". The choices are kept in "clavenote.ini" as they change. The
// printed sheet of several pieces comes from here and from the Print menu.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <functional>
#include <vector>

#include "core/graded_piece.h"
#include "core/piece_layout.h"
#include "reading/reading_options.h"
#include "shell/activity_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace cn {

// The engraved piece on a white page as wide as the view, with the listening cursor.
class PieceView : public QWidget {
    Q_OBJECT
public:
    explicit PieceView(QWidget* parent = nullptr);
    void set_piece(const music::Piece& piece);
    const music::PieceLayout& layout() const { return layout_; }
    double margin() const { return margin_; }

    // The cursor at a tick of the piece (-1 hides it). Between two notes of one
    // system it moves evenly from the one to the other.
    void set_cursor_tick(double tick);
    bool cursor_shown() const { return cursor_system_ >= 0; }
    double cursor_x() const { return cursor_x_; }  // in the layout's units
    int cursor_system() const { return cursor_system_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void lay_out();

    music::Piece piece_;
    bool has_piece_ = false;
    music::PieceLayout layout_;
    QImage image_;
    double margin_ = 16;
    struct Onset {
        int tick;
        int system;
        double x;
    };
    std::vector<Onset> onsets_;
    int cursor_system_ = -1;
    double cursor_x_ = 0;
};

class ReadingWindow : public ActivityWindow {
    Q_OBJECT
public:
    ReadingWindow();
    ~ReadingWindow() override;

    const music::Piece& piece() const { return piece_; }
    const reading::ReadingOptions& options() const { return options_; }
    PieceView* view() const { return view_; }

    QComboBox* level_box() const { return level_; }
    QComboBox* length_box() const { return length_; }
    QComboBox* hands_box() const { return hands_; }
    QComboBox* key_box() const { return key_; }
    QSpinBox* tempo_box() const { return tempo_; }
    QSpinBox* seed_box() const { return seed_; }
    QCheckBox* weak_box() const { return weak_; }
    QPushButton* new_piece_button() const { return new_piece_; }
    QPushButton* listen_button() const { return listen_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* save_button() const { return save_; }

    bool listening() const { return listening_; }
    // Moves the cursor to where the sound is now (the timer does it while listening).
    void follow_sound();
    // The MIDI file Listen writes and plays.
    static QString midi_file_name() { return QStringLiteral("midi_tmp\\reading.mid"); }

    bool query_unload() override;

private:
    void choices_changed();
    void fill_key_box();
    void new_piece();
    void make_piece();
    void listen();
    void stop_listening();
    void save_musicxml();
    void store();

    reading::ReadingOptions options_;
    music::Piece piece_;
    bool filling_ = false;
    bool listening_ = false;
    double listen_started_ = 0;  // the clock's seconds at "Listen"
    QTimer cursor_timer_;

    QComboBox* level_;
    QComboBox* length_;
    QComboBox* hands_;
    QComboBox* key_;
    QSpinBox* tempo_;
    QSpinBox* seed_;
    QCheckBox* weak_;
    QPushButton* new_piece_;
    QPushButton* listen_;
    QPushButton* print_;
    QPushButton* save_;
    QLabel* description_;
    QScrollArea* scroll_;
    PieceView* view_;
};

// "Print Reading Pieces": level, length, count of pieces and first seed of the
// sheet; the choices are stored when it is accepted.
class ReadingSheetDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReadingSheetDialog(const reading::ReadingOptions& o, std::uint32_t first_seed, QWidget* parent = nullptr);
    QComboBox* level_box() const { return level_; }
    QComboBox* length_box() const { return length_; }
    QSpinBox* pieces_box() const { return pieces_; }
    QSpinBox* seed_box() const { return seed_; }
    reading::ReadingOptions chosen(const reading::ReadingOptions& base) const;
    std::uint32_t first_seed() const;

private:
    QComboBox* level_;
    QComboBox* length_;
    QSpinBox* pieces_;
    QSpinBox* seed_;
};

// Opens the preview (its menu item is enabled again when it closes).
void open_reading_window(QAction* item);
// Asks for the sheet's choices, then prints it: from the Print menu and the
// preview's "Print...". first_seed as proposed (the preview's piece), or a new one.
void print_reading_sheet_command(std::optional<std::uint32_t> first_seed = std::nullopt);
// Prints a sheet of count pieces from first_seed on, without asking; false when
// nothing was printed.
bool print_reading_sheet(const reading::ReadingOptions& o, std::uint32_t first_seed);

// Where "Save as MusicXML..." writes; the default asks with a file dialog. Tests
// replace it. An empty answer cancels.
using MusicXmlFileChooser = std::function<QString(const QString& suggested)>;
void set_musicxml_file_chooser(MusicXmlFileChooser chooser);

}  // namespace cn
