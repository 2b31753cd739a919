// SPDX-License-Identifier: GPL-3.0-or-later
// The hall of fame: the ten best results of a game on name plates, with a little
// gallery of country flags, shown modally over the main window; the Reset
// command that empties all five tables; and the entry of a new result.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "core/games.h"
#include "platform/canvas.h"

class QLabel;
class QPushButton;

namespace cn {

// The table the hall-of-fame window shows (0 to 4, see HallOfFameTableNumber).
int& hall_of_fame_table();

class HallOfFameWindow : public QDialog {
    Q_OBJECT
public:
    explicit HallOfFameWindow(QWidget* parent = nullptr);

    platform::Canvas* canvas() const { return canvas_; }
    Surface& surface() const { return canvas_->surface(); }

    std::array<QLabel*, 10> plate{};
    std::array<QLabel*, 10> Label1{};
    QLabel* Image1 = nullptr;                // the decoration
    std::array<QLabel*, flag_total> Image2{};  // the flags
    QLabel* flag_pointer = nullptr;
    QLabel* main_flag = nullptr;
    QLabel* country = nullptr;
    QPushButton* Command1 = nullptr;         // "&OK"

    // The heading as printed (for tests), and the table shown.
    const std::string& heading() const { return heading_; }
    int shown_table() const { return table_; }

    // A click on flag i: the marker moves onto it, the large flag and the name show it.
    void flag_clicked(int i);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend void show_hall_of_fame(HallOfFameWindow& w, int table);
    void apply_fonts();

    platform::Canvas* canvas_;
    std::string heading_;
    int table_ = -1;
};

// Draws the window's content for a table.
void show_hall_of_fame(HallOfFameWindow& w, int table);
// Busy pointer, the table chosen, the window shown modally (the Hall of Fame menu items).
void open_hall_of_fame(int table);
// The Reset command: two questions, then every table emptied.
void reset_hall_of_fame();
// A game's result: stops the music; when the score earns a place, the fanfare
// plays, the entry is made (without a name) and the table is shown.
void enter_hall_of_fame(int score, int table);

// Picture names of the window.
namespace fame_picture {
inline const char* const plate = "hof_plate";
inline const char* const decoration = "hof_decoration";
inline const char* const marker = "flag_marker";
// "flag_australia" ... "flag_usa".
QString flag(int i);
}  // namespace fame_picture

}  // namespace cn
