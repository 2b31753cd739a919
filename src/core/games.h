// SPDX-License-Identifier: GPL-3.0-or-later
// The rules the arcade games share, without any window: speed classes and point
// values, the score with its bonus and penalty units, the digit counters, the
// two-minute clock, the travelling note with its ledger lines, the drive game's
// runaway road signs, the note game's rocket, the hall-of-fame tables and the
// games' instruction pages.
//
// Coordinates are those of the game scale (-1,0 to 641,479; staff top line at
// y 105, lines 30 apart, one staff step 15).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/random.h"
#include "core/settings.h"

namespace cn {

// ---- speeds and points ----------------------------------------------------------

// The four note-game speeds, as step intervals in milliseconds.
inline constexpr int speed_fastest = 300;
inline constexpr int speed_fast = 400;
inline constexpr int speed_slow = 500;
inline constexpr int speed_slowest = 600;

// 600 gives 1 (Slowest), 500 2, 400 3, 300 4 (Fastest); any other interval 0.
int speed_class(int interval_ms);
// The drive game's free note speed (50 to 1000 ms) as one of the four speeds:
// 50-250 Fastest, 251-500 Fast, 501-750 Slow, 751-1000 Slowest. Intervals
// outside 50..1000 are taken as the nearest end.
int classed_interval(int interval_ms);
// "Slowest", "Slow", "Fast", "Fastest", or "" for any other interval.
std::string speed_word(int interval_ms);

struct GamePoints {
    int correct = 0;
    int skip_before = 0;       // skipping a note not yet named
    int skip_after = 0;        // skipping a note already named
    int obstacle_or_help = 0;  // a bump into a road sign, or the Help button
    int wrong = 0;
    int unit = 0;              // one bonus or penalty unit
    friend bool operator==(const GamePoints&, const GamePoints&) = default;
};

// The note and drive games: from the speed class of the interval and the user level.
GamePoints game_points(int interval_ms, int user_level);
// The piano key game scores by note type and user level instead: correct, skip,
// help (in obstacle_or_help), wrong and unit; skip_after equals skip_before.
GamePoints piano_game_points(int note_type, int user_level);

// ---- score --------------------------------------------------------------------------

// The score is a 16-bit number on the counters and in the hall of fame.
inline constexpr int max_score = 32767;

// score += value, kept within 0..max_score.
void add_points(int& score, int value);
// One unit off the score; when penalties are enabled (or reset is set) one unit
// more, and the unit onto the penalty total. True when the total is to be shown.
bool apply_penalty(int& score, int unit, bool reset, int& penalty_total, bool penalty_enabled);
// One unit onto the score; when bonuses are enabled (or reset is set) one unit
// more, and the unit onto the bonus total. True when the total is to be shown.
bool apply_bonus(int& score, int unit, bool reset, int& bonus_total, bool bonus_enabled);

// A bonus or penalty face shows itself at a step with a chance of 1 in 40.
bool indicator_appears(Random& r);

// ---- digit counters -------------------------------------------------------------------

// The digit shown at position k (0 = ones) for a value: the last digit of the
// whole part of value / 10^k. A value of 10000 or more shows its last four digits.
int counter_digit(int value, int position);

// A row of digit pictures that replaces only the pictures whose digit changed.
class DigitCounter {
public:
    explicit DigitCounter(int positions) : positions_(positions) {}
    int positions() const { return positions_; }
    // The positions to repaint with their new digits; the cache follows.
    std::vector<std::pair<int, int>> show(int value);
    // Every position counts as showing 0 (after a reset).
    void clear_cache() { cache_.fill(0); }
    int cached(int position) const { return cache_[position]; }

private:
    int positions_;
    std::array<int, 4> cache_{};
};

// ---- clock ------------------------------------------------------------------------------

inline constexpr int game_seconds = 120;

struct GameClock {
    int seconds_left = game_seconds;
    long stamp = 0;  // whole seconds since midnight at the last drop; 0: not yet ticked
};
// One clock step: when the whole seconds since midnight differ from the stamp by
// one or more, the stamp takes them and the clock drops by one (never below 0).
// True when the clock dropped.
bool tick_clock(GameClock& clock, double seconds_since_midnight);

// ---- the travelling note ------------------------------------------------------------------

inline constexpr int note_start_x = 640;
inline constexpr int note_step_x = 20;
inline constexpr int note_lost_x = 60;     // a note at x 60 or less has reached the clef
inline constexpr int answer_place_x = 600; // where the car or rocket waits after a right answer
inline constexpr int answer_place_y = 330;

struct GameNoteRange {
    int low = 0, high = 0;  // diatonic note numbers, both included
};
// Note numbers count diatonic steps; 24 is C4 (middle C), 17 C3.
GameNoteRange game_note_range(bool bass, int user_level);
// 'G', 'A', ... 'F' for the note number mod 7 = 0, 1, ... 6.
char game_note_letter(int number);

struct GameNote {
    int number = 0;
    char letter = 'C';
    int line_y = 0;       // y of the line or space the note sits on
    int face_top = 0;     // top of the note picture
    int face_height = 29;
};
GameNote game_note(bool bass, int number);
GameNote choose_game_note(bool bass, int user_level, Random& r);

// A ledger-line picture line_(index) with its top.
struct LedgerImage {
    int index = 0;
    int y = 0;
    friend bool operator==(const LedgerImage&, const LedgerImage&) = default;
};
std::vector<LedgerImage> ledger_images(bool bass, int number);
// The ledger pictures stand this far left of the note's x.
inline constexpr int ledger_offset_x = -10;

// ---- drive game: the runaway road signs ------------------------------------------------------

inline constexpr int obstacle_total = 15;
// The field the signs move in, from the game scale 642 x 479.
inline constexpr int obstacle_dy = 34;            // 479 / 14, rounded
inline constexpr int obstacle_dx = 32;            // 642 / 20, rounded
inline constexpr int obstacle_top_bound = 48;
inline constexpr int obstacle_bottom_bound = 263; // 479 x 0.55, rounded
inline constexpr int obstacle_left_bound = 65;
inline constexpr int obstacle_right_bound = 594;  // 642 - 48

// Directions: 0 up, 1 down, 2 left, 3 right, 4 up-left, 5 up-right, 6 down-left, 7 down-right.
struct Obstacle {
    int left = 0, top = 0, direction = 0;
    friend bool operator==(const Obstacle&, const Obstacle&) = default;
};
// One step in its direction; at a bound it turns. A diagonal sign that passes
// two bounds at once turns twice, the second turn deciding.
void move_obstacle(Obstacle& o);
// A random place inside the field and a random direction.
Obstacle scrambled_obstacle(Random& r);
// Which of the 15 sign pictures each sign shows: all different.
std::array<int, obstacle_total> arrange_obstacle_pictures(Random& r);

// ---- note game: the rocket ------------------------------------------------------------------

inline constexpr int rocket_climb = 20;
// The rocket goes off when its top is close enough to the note.
bool rocket_detonates(int rocket_left, int rocket_y, int note_x, int note_y, int note_height);

// ---- hall of fame ------------------------------------------------------------------------------

// Puts a new score with an empty name into the table below every entry with a
// score as high or higher; the last entry drops out. A score of 0 or less, or one
// no higher than the lowest entry, does not enter. Gives the place, or -1.
int insert_hall_of_fame(HallOfFameTable& table, int score);
// Every name empty, every score 0.
void clear_hall_of_fame(std::array<HallOfFameTable, 5>& tables);
// "Note Game Hall of Fame - Bass " ... "Piano Game Hall of Fame" for table 0..4.
std::string hall_of_fame_heading(int table);
// The text of a plate: the name, a line break, the score with a leading blank.
std::string hall_of_fame_plate_text(const HallOfFameEntry& entry);

inline constexpr int flag_total = 24;
// "AUSTRALIA" ... "U. S. A." for flags 0..23.
const std::array<const char*, flag_total>& flag_names();
// The place of plate i (0..9): two columns of five.
int plate_left(int i, int plate_width);
int plate_top(int i);
// The place of flag i (0..23): two rows of twelve spread evenly across 640 units.
int flag_left(int i, int flag_width);
int flag_top(int i);

// ---- the state of one game ------------------------------------------------------------------------

struct GameState {
    int score = 0;
    int bonus_total = 0;
    int penalty_total = 0;
    GameClock clock;
    bool new_note_wanted = true;
    bool answered = false;   // the note was named: the car or rocket is out
    bool launched = false;   // the rocket has been fired
    bool quitting = false;   // Quit is closing the window: no question
    bool bonus_armed = false, penalty_armed = false;
    bool bonus_enabled = false, penalty_enabled = false;
    char letter = 'C';       // the travelling note's letter
    GamePoints points;
    DigitCounter points_digits{4};
    DigitCounter bonus_digits{3};
    DigitCounter penalty_digits{3};
    DigitCounter clock_digits{3};

    // A new game: score 0, two minutes on the clock that has not ticked yet, a
    // new note wanted.
    void reset() {
        score = 0;
        clock = GameClock{};
        quitting = false;
        clock_digits.clear_cache();
        new_note_wanted = true;
    }
};

// ---- instructions ------------------------------------------------------------------------------

enum class GameKind { drive, note, piano };
// The page of a game's instructions, lines separated by line ends; its first
// line follows the empty line that the instructions window prints first.
std::string game_instructions(GameKind game);

}  // namespace cn
