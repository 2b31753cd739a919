// SPDX-License-Identifier: GPL-3.0-or-later
// The music symbol game: a window of its own, full screen. The story picture
// shows Beethoven at his window while a butterfly flutters past; then the
// symbols of his dropped music book lie scattered at the bottom and their
// definitions stand in a grid above them. The player drags a definition onto the
// symbol it names: a right drop clears the pair and a garbage truck carries the
// symbol away (or the reward tune plays), a wrong drop says "uh-uh". When every
// pair is cleared Beethoven thanks the player.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>

#include "core/symbol_game_tables.h"

class QLabel;
class QPushButton;

namespace cn {

namespace platform {
class Canvas;
}

// The story picture with the message printed on it; its own units are the
// window's (9600 x 7200 over the whole picture).
class StoryPicture : public QWidget {
    Q_OBJECT
public:
    explicit StoryPicture(QWidget* parent);
    void set_picture(const QPixmap& picture);
    void clear_picture();
    bool has_picture() const { return !picture_.isNull(); }
    // Prints a text with its top left at (x, y) picture units.
    void print(const QString& text, double x, double y);
    const QString& message() const { return message_; }
    // Places a child of the picture in picture units.
    void place_child(QWidget* child, double left, double top, double width, double height);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QPixmap picture_;
    QString message_;
    QPointF message_at_;
};

class SymbolGameWindow : public QWidget {
    Q_OBJECT
public:
    explicit SymbolGameWindow(QWidget* parent = nullptr);
    ~SymbolGameWindow() override;

    platform::Canvas* canvas() const { return canvas_; }

    std::array<QLabel*, symbol_total> Image1{};  // the symbols
    std::array<QLabel*, symbol_total> Label1{};  // the definitions
    QLabel* Label2 = nullptr;                    // pairs left
    QPushButton* Command1 = nullptr;             // "&Quit" during the game
    QPushButton* Command2 = nullptr;             // "&Quit" at the end
    QPushButton* Command3 = nullptr;             // "Truck O&ff" / "Truck O&n"
    StoryPicture* beethoven_picture = nullptr;
    QLabel* Main = nullptr;                      // the butterfly
    QPixmap OpenWings, CloseWings;
    QWidget* Picture2 = nullptr;                 // the truck's strip
    QLabel* truck = nullptr;
    QLabel* garbage_symbol = nullptr;
    QLabel* help_symbol = nullptr;
    QTimer butterfly_timer, butterfly_timer2, Timer1, Timer2;

    // The game's state.
    int symbols() const { return n_; }
    int pairs_cleared() const { return pairs_; }
    bool truck_on() const { return truck_on_; }
    bool story_running() const { return in_story_; }
    bool finished() const { return pairs_ == n_; }
    int dragged_label() const { return dragging_ ? dragged_ : -1; }
    // Where the butterfly is, in picture units.
    QPoint butterfly_place() const { return butterfly_; }
    // The places of the symbols and the labels' colours, in the window's units.
    QRect symbol_place(int j) const { return places_[j]; }
    LabelColours label_colours(int i) const { return colours_[i]; }
    // The machine's beeps at drops that missed every symbol.
    int beeps() const { return beeps_; }

    // What the mouse does, also driven by the tests.
    void butterfly_step();
    void butterfly_step2();
    void story_clicked();
    // A press on a definition label starts dragging it ...
    void start_drag(int label);
    // ... and its release drops it on whatever lies under the pointer (a symbol,
    // a label, a button or the bare window; null for outside the window).
    void drop_on(QWidget* target);
    void symbol_clicked(int j);
    void truck_clicked();
    void quit_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void first_activate();
    void start_game();
    void truck_run(int j);
    void finish_game();
    void set_label_colours(int i, bool swapped);
    void place_truck_child(QLabel* child, double left, double top);
    void beep();

    platform::Canvas* canvas_;
    int n_ = 16;
    int pairs_ = 0;
    int dragged_ = -1;
    bool dragging_ = false;
    int blink_count_ = 0;
    bool truck_on_ = true;
    bool wings_open_ = true;
    int stop_position_ = butterfly_story_stop;
    bool first_showing_ = true;
    bool in_story_ = true;
    bool quitting_ = false;
    QPoint butterfly_;
    std::array<QRect, symbol_total> places_{};
    std::array<LabelColours, symbol_total> colours_{};
    std::array<QSize, symbol_total> natural_{};
    int beeps_ = 0;
};

// The "&Music Symbol Game" command: the game's window, full screen (brought to
// the front when it is open already).
void open_symbol_game();
// Its "I&nstructions" command.
void show_symbol_game_instructions();

}  // namespace cn
