// SPDX-License-Identifier: GPL-3.0-or-later
// How well a student knows each note of a staff, from their recent answers: the
// accuracy colour of the progress staves, the weakest notes, and the weighting
// of "Practise my weak notes" (Leitner boxes: a missed note comes back soon, a
// note answered right five times in a row comes rarely).
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/notes.h"
#include "core/surface.h"

namespace cn {

// Answers per note looked at for accuracy and response time.
inline constexpr int recent_answer_window = 20;
// Right answers in a row that put a note in the last box.
inline constexpr int top_leitner_box = 5;

struct NoteAnswer {
    bool correct = false;
    int response_ms = 0;
};

struct NoteStats {
    int answers = 0;        // of the recent window
    int correct = 0;
    int median_ms = -1;     // -1 when never answered
    std::optional<double> accuracy() const {
        if (answers == 0) return std::nullopt;
        return double(correct) / answers;
    }
};

// The recent answers of every note, oldest first, by clef and key.
class NoteBook {
public:
    void add(bool bass, int key, NoteAnswer a);
    void clear() { notes_.clear(); }
    const std::vector<NoteAnswer>* answers(bool bass, int key) const;
    NoteStats stats(bool bass, int key) const;
    // The note's Leitner box: right answers in a row at the end, not counting the
    // retry right after a miss (0 after a miss, at most the top box); nothing when
    // the note was never asked.
    std::optional<int> box(bool bass, int key) const;
    // The weight of a note in a weighted draw.
    double weight(bool bass, int key) const;
    // Every note with answers, as (bass, key).
    std::vector<std::pair<bool, int>> notes() const;

private:
    std::map<std::pair<bool, int>, std::vector<NoteAnswer>> notes_;
};

// The draw weight of a Leitner box; a never-asked note weighs as box 1.
double box_weight(std::optional<int> box);

// Red (none right) through yellow (half) to green (all right); grey when the
// note was never asked.
Rgb accuracy_colour(std::optional<double> accuracy);

struct WeakNote {
    bool bass = false;
    int key = 0;
    NoteStats stats;
};
// Up to count notes with answers, weakest first: lowest accuracy, then more
// wrong answers, then the slower median.
std::vector<WeakNote> weakest_notes(const NoteBook& book, int count);

// A plain whole note (no signs, no bar) in colours of its own rather than the
// palette's, as the lessons draw it: the progress staves' coloured heads.
void draw_whole_note_rgb(Surface& s, int x, int y, Rgb hole, Rgb note, Rgb line);

// Chooses a note like choose_note (the level's range, the note type's spelling,
// naturals_only the same way), but the key is drawn with each candidate
// weighted by the book.
ChosenNote choose_weak_note(bool bass, int user_level, int note_type, bool& naturals_only, const NoteBook& book,
                            Random& rng);

}  // namespace cn
