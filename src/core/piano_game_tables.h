// SPDX-License-Identifier: GPL-3.0-or-later
// The piano key game's rules without a window: the pitch behind each key of its
// treble strip, the names a stopped key answers to, the runs of played keys and
// the accidental an answer may be forced to carry.
//
// Keys are strip positions: white keys 0 (F3) to 20 (E6) from the left, black
// keys 21 (F#3) to 35 (D#6) from the left.
#pragma once

#include <string>

#include "core/random.h"

namespace cn {

inline constexpr int piano_last_white = 20;
inline constexpr int piano_last_black = 35;

// The key_number of a strip position: 32 (F3) for position 0 up to 67 (E6) for
// position 20; 33 (F#3) for 21 up to 66 (D#6) for 35. -1 outside 0..35.
int piano_key_number(int position);

// The two names a key answers to: the sharp-side name ("E#" for F, "G" for G)
// and the flat-side name ("F" for F, "Cb" for B), empty when the key has none
// (G, A and D).
struct AcceptedNames {
    std::string sharp_side;
    std::string flat_side;
};
AcceptedNames accepted_names(int position);

// Whether an answer (a letter "A".."G" followed by "#", "b" or nothing) names the
// key. forced is the accidental the answer must carry: "#" accepts only the
// sharp-side name, "b" only the flat-side name, "" either.
bool answer_accepted(int position, const std::string& answer, const std::string& forced);

// The highest strip position the random draw may stop on: the white keys only
// for the Natural note type, every key otherwise.
int piano_key_range(int note_type);
// A run plays 1 to 7 keys.
int piano_run_length(Random& r);
// The next key of a run: any key from 0 to last, never the previous one again.
int next_piano_key(int last, int previous, Random& r);
// The bonus or the penalty face shows itself at a played key with a chance of 1 in 20.
bool piano_indicator_appears(Random& r);
// The accidental the answer for a stopped key must carry ("#", "b" or ""), by
// the note type (0 Natural, 1 Flats, 2 Sharps, 3 Mix) and the user level.
std::string forced_accidental(int position, int note_type, int user_level, Random& r);

}  // namespace cn
