// SPDX-License-Identifier: GPL-3.0-or-later
// Words a screen reader says for what the windows only draw: piano keys by name and
// the place of a note on a staff.
#pragma once

#include <string>

namespace cn {

// "C 4", "F sharp 5" for a key_number (A0 = 0, middle C = 39).
std::string key_spoken_name(int key);

// Where a note drawn at staff y (as the note routines give it) sits on the five-line
// staff: "on the second line", "in the third space", "on the first ledger line below
// the staff", "just above the staff".
std::string staff_place_text(int staff_y);

// The question a lesson shows: "Treble staff: a note on the second line". A sharp or
// flat in the spelled name is said too ("..., with a sharp"); the letter is not.
std::string staff_question_text(bool bass, int staff_y, const std::string& spelled_name);

}  // namespace cn
