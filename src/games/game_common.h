// SPDX-License-Identifier: GPL-3.0-or-later
// What the arcade games share: the game window with its counters of digit
// pictures, the bonus and penalty faces, the staff and labels, the two-minute
// clock, the travelling note with its ledger lines, the end of a game, the flash,
// the counters button, the common buttons, the instructions and the menu
// commands that start the games. The window itself is in game_window.cpp; its
// counters, drawing, pictures and layout in game_board.cpp; the travelling note,
// the clock, the end of a game, the shared buttons and the menu commands in
// game_play.cpp.
#pragma once

#include <QPixmap>
#include <QPointF>
#include <QString>
#include <array>
#include <vector>

#include "core/games.h"
#include "notation/drill_framework.h"

class QLabel;
class QPushButton;

namespace cn {

// The picture files of the games.
namespace game_picture {
inline const char* const bonus_face = "face_bon.grf";
inline const char* const penalty_face = "face_pen.grf";
inline const char* const note_face = "g_face.grf";
inline const char* const note_hit = "org_face.grf";
inline const char* const ledger_line = "ledger_line";
inline const char* const clock = "game_clock";
inline const char* const race_car = "race_car";
inline const char* const race_car_side = "race_car_side";
inline const char* const dust_cloud = "dust_cloud";
inline const char* const rocket = "rocket";
inline const char* const smoke = "rocket_smoke";
// "digit_0" .. "digit_9".
QString digit(int d);
// "obstacle_0" .. "obstacle_14": the fifteen road signs.
QString obstacle(int i);
// The window icons: the note game's "rocket_b.gra" / "rocket_t.gra", the drive game's "drive_b" / "drive_t".
QString note_game_icon(bool bass);
QString drive_game_icon(bool bass);
}  // namespace game_picture

// Sizes of the game pictures in game units.
inline constexpr int digit_width = 24, digit_height = 32;
inline constexpr int face_size = 32;            // wrong-answer faces
inline constexpr int indicator_face_size = 24;  // bonus and penalty faces, beside their counters
// The header band of the note and drive games: the points, their caption, the
// game's own buttons from header_button_left, and the clock stand in it.
inline constexpr int game_header_height = 40;
inline constexpr int header_button_left = 170;
inline constexpr int note_face_width = 42;      // the travelling note (29 or 28 high)
inline constexpr int ledger_width = 62, ledger_height = 3;

// A game window on the game scale. Controls are named as the games know them.
class GameWindow : public DrillWindow {
    Q_OBJECT
public:
    // background: palette index of the window; bass: the clef of the game.
    GameWindow(const QString& tag, int background, bool bass);

    bool bass() const { return bass_; }
    int background() const { return background_; }

    // The interval the point values are taken from (the drive game classes its
    // free note speed).
    virtual int points_interval() const { return Timer1.interval(); }
    // The window's title for its boxes: "Note Game", "Note Drive Game".
    virtual QString game_title() const = 0;
    // Its hall-of-fame table.
    virtual int fame_table() const = 0;

    // Everything drawn on the window: staff, clef and labels (after a flash or a resize).
    void redraw() override;
    // The control that answers a letter (0 = A .. 6 = G) from the keyboard, and
    // how it is pressed: the letter buttons, clicked.
    virtual QWidget* letter_control(int letter) { return but[letter]; }
    virtual void press_letter(QWidget* control, int letter);
    // Called by redraw for a game's own drawing.
    virtual void draw_own_labels() {}

    // Game units above the staff's field (y from -header to 0) that hold the
    // points, the clock and the game's own buttons; nothing that moves enters
    // it. 0 for a game without such a band.
    int header = 0;

    GameState state;
    bool counters_visible = true;
    int resolution_offset = 0;  // 0, 3 or 5 for screens 640, 800, 1024 wide

    std::array<QLabel*, 4> points{};   // 0 = ones
    std::array<QLabel*, 3> bonus{};
    std::array<QLabel*, 3> penalty{};
    std::array<QLabel*, 3> clock{};
    std::array<QPixmap, 10> digit;
    QLabel* bonus_face = nullptr;
    QLabel* penalty_face = nullptr;
    QLabel* note_face = nullptr;
    QLabel* note_face_orig = nullptr;  // holds the travelling note's picture
    QLabel* note_hit = nullptr;        // holds the rescued note's picture
    std::array<QLabel*, 6> line_{};
    std::array<int, 6> line_top{};     // where each ledger picture stands
    QLabel* clock_image = nullptr;     // the picture beside the clock (Image1 of the games)
    QPushButton* Command1 = nullptr;   // "Counters"
    // The car or the rocket, and its dust or smoke (not in the piano key game).
    QLabel* rocket = nullptr;
    QLabel* cloud = nullptr;
    // The piano key game's extra controls (null in the other games).
    QWidget* Picture1 = nullptr;
    QLabel* flat = nullptr;
    QLabel* sharp = nullptr;
    QLabel* force_sharp = nullptr;
    QLabel* force_flat = nullptr;

    // The travelling note.
    GameNote note;
    int note_x = note_start_x;
    int last_answer = -1;       // the answer control used for the last note
    // Where the car or rocket stands, in game units.
    int rocket_left = answer_place_x;
    int rocket_top = answer_place_y;
    void move_rocket(int left, int top);
    bool drag_mode = true;      // the car or rocket can be picked up with the mouse
    bool ending = false;        // the time-up boxes are up: no game steps meanwhile

    // False only while the window is minimised (a crash is heard only when it is not).
    bool shown_full() const;

    // Game units to the canvas and back.
    QPointF to_units(QPoint canvas_pixels) const;
    // Fonts that grow with the window: design points on a 1024-pixel screen.
    void set_game_font(QWidget* w, double points, bool bold = true, const QString& family = "Arial");
    // Point size for text drawn on the window.
    double drawn_points(double design_points) const;

    // For tests and the mouse: the car or rocket dragged over a control (or the
    // bare window when target is the canvas) and dropped there, at game units.
    void drag_over(QWidget* target, QPointF at);
    void drop(QWidget* target, QPointF at);
    bool dragging() const { return dragging_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Mouse presses on these reach on_right_press, on_face_click and the drag.
    void watch(QWidget* w);
    virtual void on_drag_over(QWidget*, QPointF) {}
    virtual void on_drop(QWidget*, QPointF) {}
    virtual void on_right_press() {}
    virtual void on_label_click(QLabel*) {}

    // Makes a hidden picture control on the canvas.
    QLabel* picture(QWidget* parent = nullptr);

private:
    void apply_fonts();
    void end_drag(QPoint global);
    // The topmost visible control under a canvas point other than the car or rocket, or the canvas.
    QWidget* control_at(QPoint at);

    bool bass_;
    int background_;
    bool dragging_ = false;
    bool drag_cursor_ = false;  // the car or rocket is the pointer while it is dragged
    struct OwnFont {
        QWidget* w;
        double points;
    };
    std::vector<OwnFont> fonts_;
};

// ---- points and counters ----
void set_game_points(GameWindow& w);
void add_points(GameWindow& w, int value);
void apply_penalty(GameWindow& w, int unit, bool reset);
void apply_bonus(GameWindow& w, int unit, bool reset);
// Every scoring event: penalty, bonus, then the points.
void score_event(GameWindow& w, int value);
void show_clock(GameWindow& w);

// ---- drawing ----
// The game scale, with the window's header band above it.
void set_game_window_scale(GameWindow& w);
void draw_game_staff(GameWindow& w);
// The small clef of the game's clef at the left of the staff, in white.
void draw_game_clef(GameWindow& w);
void draw_game_labels(GameWindow& w, int first_colour, int second_colour, bool visible);
void draw_speed_label(GameWindow& w, bool visible);

// ---- pictures and layout ----
void load_game_pictures(GameWindow& w, bool note_faces);
// The counters, faces and the clock picture (shared by every layout).
void place_game_counters(GameWindow& w);
void layout_game_window(GameWindow& w, int answer_top, int command_top, int last_button);
void flash_game_window(GameWindow& w, bool counters_visible);
void toggle_counters(GameWindow& w);
void show_game_counters(GameWindow& w, bool visible);

// ---- the travelling note ----
GameNote choose_game_note(bool bass);
void place_ledger_images(GameWindow& w, int number, bool bass, int x);
void hide_ledger_images(GameWindow& w);
// The steps of a new note: indicators armed, a fresh game's counters, the note
// chosen and shown at the right of the staff; answer is the control of the last answer.
void start_new_note(GameWindow& w, QWidget* last_answer_control);
// The bonus and penalty faces, each maybe showing itself at this step.
void step_indicators(GameWindow& w);
// Moves the note (and its ledger pictures) to note_x.
void move_note(GameWindow& w, int y);
void hide_indicators(GameWindow& w);
void bonus_face_clicked(GameWindow& w);
void penalty_face_clicked(GameWindow& w);
// A right answer: scored, faces hidden, both indicators disabled and armed again.
void right_answer(GameWindow& w);

// ---- clock and the end of a game ----
// True when the clock dropped.
bool tick_game_clock(GameWindow& w);
// The time-up boxes and the hall of fame; true when the player plays again
// (the game is reset), false when the window has been closed.
bool end_game_on_time(GameWindow& w, const QString& title, int table);
void reset_game(GameWindow& w);

// ---- the buttons the note and drive games share ----
void game_quit(GameWindow& w);
void game_skip(GameWindow& w);
void game_setup(GameWindow& w);
void game_help(GameWindow& w);
// The command row: 7 Quit, 8 Skip, 9 Setup, 10 Help; other indices do nothing.
void run_game_command(GameWindow& w, int index);
// The window's close request: true when it may close.
bool game_query_unload(GameWindow& w);

// ---- instructions and menu commands ----
void show_game_instructions(GameKind game);
// The clef the note game's speed items start (set by opening its submenu).
bool& note_game_bass();
// The note game at a speed: 300, 400, 500 or 600 ms.
void start_note_game(int interval);
// The drive game for a clef.
void open_drive_game(bool bass);
// The four game items that a game disables while it runs.
void enable_game_items(bool enabled);

}  // namespace cn
