// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/games.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cn {

// ---- speeds and points ----------------------------------------------------------

int speed_class(int interval_ms) {
    // Only the four exact intervals match; anything between them, such as 450, gives class 0.
    switch (interval_ms) {
    case speed_slowest: return 1;
    case speed_slow: return 2;
    case speed_fast: return 3;
    case speed_fastest: return 4;
    default: return 0;
    }
}

int classed_interval(int interval_ms) {
    // Each band is replaced by one of the four exact intervals, so the result always has a class
    // from 1 to 4; e.g. 450 becomes speed_fast (400), class 3.
    if (interval_ms <= 250) return speed_fastest;
    if (interval_ms <= 500) return speed_fast;
    if (interval_ms <= 750) return speed_slow;
    return speed_slowest;
}

std::string speed_word(int interval_ms) {
    switch (interval_ms) {
    case speed_slowest: return "Slowest";
    case speed_slow: return "Slow";
    case speed_fast: return "Fast";
    case speed_fastest: return "Fastest";
    default: return "";
    }
}

GamePoints game_points(int interval_ms, int user_level) {
    const int s = speed_class(interval_ms);
    // b is the class less one, so c adds 10 points per user level above b to the correct,
    // skip-before and wrong values, and takes 10 per level below it.
    const int b = s > 0 ? s - 1 : 0;
    const int c = 10 * (b - user_level);
    GamePoints p;
    // E.g. 400 ms at level 1: s 3, b 2, c 10, so correct 140, skip_before -130, skip_after and
    // obstacle_or_help -45, wrong -85, unit 45.
    p.correct = 50 * s - c;
    p.skip_before = -40 * s - c;
    p.skip_after = -15 * s;
    p.obstacle_or_help = -15 * s;
    p.wrong = -25 * s - c;
    p.unit = 15 * s;
    return p;
}

GamePoints piano_game_points(int note_type, int user_level) {
    // Note type 0 weighs 1, type 3 weighs 3, any other type 2.
    const int a = note_type == 0 ? 1 : note_type == 3 ? 3 : 2;
    // Levels up to 1 get no extra; e.g. type 3 at level 2 gives a 3 and b 30, so correct 180, skip
    // -90, help -30, wrong -45, unit 45.
    const int b = user_level <= 1 ? 0 : 15 * a - 15;
    GamePoints p;
    p.correct = 50 * a + b;
    p.skip_before = b - 40 * a;
    p.skip_after = p.skip_before;
    p.obstacle_or_help = -10 * a;
    p.wrong = b - 25 * a;
    p.unit = 15 * a;
    return p;
}

// ---- score --------------------------------------------------------------------------

void add_points(int& score, int value) {
    score = std::clamp(score + value, 0, max_score);
}

bool apply_penalty(int& score, int unit, bool reset, int& penalty_total, bool penalty_enabled) {
    // The score moves by the unit without clamping here; only the total is kept within
    // 0..max_score.
    score -= unit;
    // reset takes the doubled path even with penalties off; e.g. unit 45 with penalties on takes
    // 90 off the score and adds 45 to the total.
    if (!(penalty_enabled || reset)) return false;
    score -= unit;
    penalty_total = std::clamp(penalty_total + unit, 0, max_score);
    return true;
}

bool apply_bonus(int& score, int unit, bool reset, int& bonus_total, bool bonus_enabled) {
    score += unit;
    if (!(bonus_enabled || reset)) return false;
    score += unit;
    bonus_total = std::clamp(bonus_total + unit, 0, max_score);
    return true;
}

bool indicator_appears(Random& r) {
    // Of the values 1..10000, the 250 multiples of 40 show the face: 1 in 40 when between draws
    // evenly over both ends.
    return r.between(1, 10000) % 40 == 0;
}

// ---- digit counters -------------------------------------------------------------------

int counter_digit(int value, int position) {
    // The sign is dropped; e.g. position 2 of 1234 divides twice to 12 and gives 2.
    int v = std::abs(value);
    for (int k = 0; k < position; ++k) v /= 10;
    return v % 10;
}

std::vector<std::pair<int, int>> DigitCounter::show(int value) {
    std::vector<std::pair<int, int>> changed;
    for (int k = 0; k < positions_; ++k) {
        const int d = counter_digit(value, k);
        // Only digits differing from the cache are reported and stored, so a repeated value
        // returns nothing; e.g. cache 0000 and value 120 give (1,2) and (2,1).
        if (d != cache_[k]) {
            changed.emplace_back(k, d);
            cache_[k] = d;
        }
    }
    return changed;
}

// ---- clock ------------------------------------------------------------------------------

bool tick_clock(GameClock& clock, double seconds_since_midnight) {
    const long now = static_cast<long>(std::floor(seconds_since_midnight));
    // The difference is absolute, so after midnight, when now falls far below the stamp, the clock
    // still drops; a call within the same whole second does nothing.
    if (std::labs(now - clock.stamp) < 1) return false;
    clock.stamp = now;
    // At 0 the clock stays put, but the stamp still moves and a tick is reported.
    if (clock.seconds_left > 0) --clock.seconds_left;
    return true;
}

// ---- the travelling note ------------------------------------------------------------------

GameNoteRange game_note_range(bool bass, int user_level) {
    static constexpr GameNoteRange treble[4] = {{24, 28}, {24, 31}, {24, 36}, {20, 40}};
    static constexpr GameNoteRange bass_ranges[4] = {{17, 21}, {17, 24}, {12, 24}, {8, 28}};
    // Levels below 0 use the first range, above 3 the last; each level's range contains the one
    // before, e.g. treble level 3 spans 20..40.
    const int level = std::clamp(user_level, 0, 3);
    return bass ? bass_ranges[level] : treble[level];
}

char game_note_letter(int number) {
    static constexpr char letters[7] = {'G', 'A', 'B', 'C', 'D', 'E', 'F'};
    // Adding 7 before the second mod keeps negative numbers in 0..6; e.g. 24 gives 3, 'C', and -1
    // gives 6, 'F'.
    return letters[((number % 7) + 7) % 7];
}

GameNote game_note(bool bass, int number) {
    const int reference = bass ? 28 : 40;
    GameNote n;
    n.number = number;
    n.letter = game_note_letter(number);
    // Each diatonic step is 15 units and the reference lies 6 steps above the top line, so treble
    // 34 and bass 22 land on y 105.
    n.line_y = (reference - number) * 15 + 15;
    // Treble C5 and bass E3 sit in the third space; their picture is a unit smaller.
    const bool small = bass ? number == 19 : number == 31;
    n.face_height = small ? 28 : 29;
    // Both picture sizes end 15 units below the line: 29 - 14 and 28 - 13.
    n.face_top = n.line_y - (small ? 13 : 14);
    return n;
}

GameNote choose_game_note(bool bass, int user_level, Random& r) {
    const GameNoteRange range = game_note_range(bass, user_level);
    // Scales unit() to the number of notes in the range; e.g. range 24..28 and 0.99 give 4.95,
    // truncated to 4, note 28, and the min holds a draw of exactly 1 at high.
    const int d = static_cast<int>(r.unit() * (range.high - range.low + 1)) + range.low;
    return game_note(bass, std::min(d, range.high));
}

std::vector<LedgerImage> ledger_images(bool bass, int number) {
    const int base = bass ? 13 : 25;
    // Treble 35 and 25, bass 23 and 13, are the last notes without ledgers; e.g. treble 36 gives
    // one picture at 75, treble 38 two, treble 24 one at 255.
    const int above = number - (base + 10);
    const int below = base - number;
    if (above >= 5) return {{0, 15}, {1, 45}, {2, 75}};
    if (above >= 3) return {{1, 45}, {2, 75}};
    if (above >= 1) return {{2, 75}};
    if (below >= 5) return {{3, 255}, {4, 285}, {5, 315}};
    if (below >= 3) return {{3, 255}, {4, 285}};
    if (below >= 1) return {{3, 255}};
    return {};
}

// ---- drive game ------------------------------------------------------------------------------

void move_obstacle(Obstacle& o) {
    int& top = o.top;
    int& left = o.left;
    switch (o.direction) {
    case 0:
        top -= obstacle_dy;
        // Bounds are tested after the step, so a sign may stand up to one step past a bound; e.g.
        // top 60 moving up goes to 26, below 48, and turns down.
        if (top < obstacle_top_bound) o.direction = 1;
        break;
    case 1:
        top += obstacle_dy;
        if (top > obstacle_bottom_bound) o.direction = 0;
        break;
    case 2:
        left -= obstacle_dx;
        if (left < obstacle_left_bound) o.direction = 3;
        break;
    case 3:
        left += obstacle_dx;
        if (left > obstacle_right_bound) o.direction = 2;
        break;
    case 4:
        left -= obstacle_dx;
        top -= obstacle_dy;
        if (top < obstacle_top_bound) o.direction = 6;
        if (left < obstacle_left_bound) o.direction = 5;
        break;
    case 5:
        left += obstacle_dx;
        top -= obstacle_dy;
        if (top < obstacle_top_bound) o.direction = 7;
        if (left > obstacle_right_bound) o.direction = 4;
        break;
    case 6:
        left -= obstacle_dx;
        top += obstacle_dy;
        if (top > obstacle_bottom_bound) o.direction = 4;
        if (left < obstacle_left_bound) o.direction = 7;
        break;
    case 7:
        left += obstacle_dx;
        top += obstacle_dy;
        if (top > obstacle_bottom_bound) o.direction = 5;
        if (left > obstacle_right_bound) o.direction = 6;
        break;
    default:
        break;
    }
}

Obstacle scrambled_obstacle(Random& r) {
    Obstacle o;
    // The cast drops the fraction; with unit() in 0..1 the top lies from 48 up to 263.
    o.top = static_cast<int>(r.unit() * (obstacle_bottom_bound - obstacle_top_bound) + obstacle_top_bound);
    o.left = static_cast<int>(r.unit() * (obstacle_right_bound - obstacle_left_bound) + obstacle_left_bound);
    o.direction = r.between(0, 7);
    return o;
}

std::array<int, obstacle_total> arrange_obstacle_pictures(Random& r) {
    std::array<bool, obstacle_total> taken{};
    std::array<int, obstacle_total> pictures{};
    for (int i = 0; i < obstacle_total; ++i) {
        int p = r.between(0, obstacle_total - 1);
        // A taken picture gives way to the next free one after it, wrapping to the start; one
        // always exists, as at most 14 are taken, so the result is a permutation of 0..14.
        if (taken[p]) {
            int free = -1;
            for (int q = p + 1; q < obstacle_total && free < 0; ++q)
                if (!taken[q]) free = q;
            for (int q = 0; q < obstacle_total && free < 0; ++q)
                if (!taken[q]) free = q;
            p = free;
        }
        taken[p] = true;
        pictures[i] = p;
    }
    return pictures;
}

// ---- note game -------------------------------------------------------------------------------

bool rocket_detonates(int rocket_left, int rocket_y, int note_x, int note_y, int note_height) {
    // A box round the note: rocket_left from note_x - 32 to note_x + 59, rocket_y from 32 above
    // note_y to its bottom, both ends included.
    return rocket_left >= note_x - 32 && rocket_left < note_x + 60 && rocket_y >= note_y - 32 &&
           rocket_y <= note_y + note_height;
}

// ---- hall of fame ------------------------------------------------------------------------------

int insert_hall_of_fame(HallOfFameTable& table, int score) {
    int place = -1;
    // place is the first entry scoring below the new score, so a tie goes below its equals; e.g.
    // scores 500, 300, 300, 100 and a new 300 give place 3.
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        if (table[i].score < score) {
            place = i;
            break;
        }
    }
    // With no lower entry, or a score of 0 or less, the table is left unchanged.
    if (place < 0 || score <= 0) return -1;
    // Shifting from the end drops the last entry; the score is capped at max_score to fit the
    // 16-bit field.
    for (int i = static_cast<int>(table.size()) - 1; i > place; --i) table[i] = table[i - 1];
    table[place] = HallOfFameEntry{"", static_cast<std::int16_t>(std::min(score, max_score))};
    return place;
}

void clear_hall_of_fame(std::array<HallOfFameTable, 5>& tables) {
    for (auto& t : tables)
        for (auto& e : t) e = HallOfFameEntry{};
}

std::string hall_of_fame_heading(int table) {
    switch (table) {
    case fame_note_bass: return "Note Game Hall of Fame - Bass ";
    case fame_note_treble: return "Note Game Hall of Fame - Treble ";
    case fame_piano: return "Piano Game Hall of Fame";
    case fame_drive_bass: return "Drive Game Hall of Fame - Bass ";
    case fame_drive_treble: return "Drive Game Hall of Fame - Treble ";
    default: return "";
    }
}

std::string hall_of_fame_plate_text(const HallOfFameEntry& entry) {
    const std::string number = std::to_string(entry.score);
    // Only non-negative scores get the leading blank; e.g. 250 ends ' 250', -5 ends '-5'.
    return entry.name + "\n" + (entry.score < 0 ? number : " " + number);
}

const std::array<const char*, flag_total>& flag_names() {
    static const std::array<const char*, flag_total> names{
        "AUSTRALIA", "AUSTRIA", "BRAZIL",      "CANADA",   "DENMARK", "FINLAND",
        "FRANCE",    "GERMANY", "IRELAND",     "ITALY",    "JAPAN",   "MEXICO",
        "Netherlands", "NORWAY", "NEW ZEALAND", "PORTUGAL", "RUSSIA",  "SPAIN",
        "SWEDEN",    "Switzerland", "TURKEY",  "UNITED KINGDOM", "ICELAND", "U. S. A.",
    };
    return names;
}

int plate_left(int i, int plate_width) {
    // Plates 0..4 form the left column at x 50; 5..9 the right column, ending at x 590.
    return i < 5 ? 50 : 590 - plate_width;
}

int plate_top(int i) {
    return 60 + 70 * (i < 5 ? i : i - 5);
}

int flag_left(int i, int flag_width) {
    // Integer division: with width 40 each of the 13 gaps is (640 - 480) / 13 = 12, so flag 3
    // starts at 120 + 48 = 168, and flag 15 takes the same column below.
    const int gap = (640 - 12 * flag_width) / 13;
    const int k = i % 12;
    return k * flag_width + (k + 1) * gap;
}

int flag_top(int i) {
    return i < 12 ? 413 : 446;
}

// ---- instructions ------------------------------------------------------------------------------

std::string game_instructions(GameKind game) {
    std::vector<std::string> lines;
    auto add = [&lines](std::initializer_list<const char*> l) {
        for (const char* s : l) lines.emplace_back(s);
    };
    switch (game) {
    case GameKind::drive:
        add({"GAME INSTRUCTIONS", "",
             "Note names are used to start the race car that can drive away notes to",
             "prevent them from crashing into the treble or bass clef. If they crash, they",
             "will never be able to play their music. Your objective is to start the race",
             "car by giving the correct note name and then driving the note to safety.",
             "", "",
             "There are several obstacles (runaway road signs) that the race car must",
             "stay away from. If you bump into an obstacle you lose points. However,",
             "if you drive over them fast enough, you may not lose points.",
             "", "", "", "", "", "THINGS TO KNOW", "",
             "Drag (drive) the race car to the note and Drop it on top of it.",
             "Points are based on the combination of game speed and user level.",
             "Be on the look-out for the BONUS and PENALTY indicators. Click the",
             "happy and sad face indicators to enable bonuses and disable penalties."});
        break;
    case GameKind::note:
        add({"GAME INSTRUCTIONS", "",
             "Note names are used to save the notes from disappearing at the treble",
             "or bass clef. If they disappear, the note will never have an opportunity",
             "to be in Ludwig van Beethoven's music book. Your objective is to save the ",
             "note from this tragic fate by giving the correct note name and sending",
             "a rocket to blast it off into Beethoven's music book.",
             "",
             "Rockets are proximity detinated, if they get close enough to a note",
             "they will detinate. ",
             "",
             "If the rocket detinates you have SAVED the note, jetisoning it into",
             "Beethoven's music book where it will live happily ever after. The note",
             "will reward you by flashing colors.",
             "", "THINGS TO KNOW", "",
             "Drag the rocket to its launch position.",
             "Mouse right button launches rocket.",
             "Points are based on the combination of game speed and user level.",
             "Be on the look-out for the BONUS and PENALTY indicators. Click the",
             "happy and sad face indicators to enable bonuses and disable penalties."});
        break;
    case GameKind::piano:
        add({"GAME INSTRUCTIONS", "",
             "The piano keys randomly play their notes, but they often pause on any",
             "key. When the playing stops, you have to indicate the note associated with",
             "the key. If you guess the right note you will be rewarded with flashing",
             "colors.",
             "",
             "If a sharp or flat indicator is visible then this will force your answer",
             "to be either sharp or flat. Use the sharp & flat button to do so.",
             "", "", "", "", "", "THINGS TO KNOW", "",
             "Mouse left button  = Choose note.",
             "If the keys are playing, Quit is disabled until the next pause.",
             "Points are based on the combination of user level and note type.",
             "Be on the look-out for the BONUS and PENALTY indicators. Click the",
             "happy and sad face indicators to enable bonuses and disable penalties."});
        break;
    }
    std::string text;
    // A line end goes between each pair and none after the last, so empty strings give blank
    // lines.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\n";
        text += lines[i];
    }
    return text;
}

}  // namespace cn
