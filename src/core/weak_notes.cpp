// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/weak_notes.h"

#include <algorithm>
#include <cmath>

namespace cn {

void NoteBook::add(bool bass, int key, NoteAnswer a) {
    std::vector<NoteAnswer>& list = notes_[{bass, key}];
    list.push_back(a);
    // More than the window is never looked at.
    if (list.size() > std::size_t(recent_answer_window)) list.erase(list.begin());
}

const std::vector<NoteAnswer>* NoteBook::answers(bool bass, int key) const {
    const auto it = notes_.find({bass, key});
    return it == notes_.end() ? nullptr : &it->second;
}

NoteStats NoteBook::stats(bool bass, int key) const {
    NoteStats s;
    const std::vector<NoteAnswer>* list = answers(bass, key);
    if (!list || list->empty()) return s;
    std::vector<int> times;
    for (const NoteAnswer& a : *list) {
        ++s.answers;
        if (a.correct) ++s.correct;
        times.push_back(a.response_ms);
    }
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    s.median_ms = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return s;
}

std::optional<int> NoteBook::box(bool bass, int key) const {
    const std::vector<NoteAnswer>* list = answers(bass, key);
    if (!list || list->empty()) return std::nullopt;
    // A miss puts the note back in the first box; a right answer moves it up a box,
    // except the right answer that follows a miss (the same question tried again).
    int box = 0;
    bool after_miss = false;
    for (const NoteAnswer& a : *list) {
        if (!a.correct) box = 0;
        else if (!after_miss) box = std::min(box + 1, top_leitner_box);
        after_miss = !a.correct;
    }
    return box;
}

double NoteBook::weight(bool bass, int key) const { return box_weight(box(bass, key)); }

std::vector<std::pair<bool, int>> NoteBook::notes() const {
    std::vector<std::pair<bool, int>> out;
    for (const auto& [note, list] : notes_)
        if (!list.empty()) out.push_back(note);
    return out;
}

double box_weight(std::optional<int> box) {
    // Box 0 (missed lately) comes sixteen times as often as box 4, the top box half
    // as often again; a note never asked weighs as one answered right once.
    static constexpr double weights[top_leitner_box + 1] = {16, 4, 3, 2, 1, 0.5};
    if (!box) return weights[1];
    return weights[std::clamp(*box, 0, top_leitner_box)];
}

Rgb accuracy_colour(std::optional<double> accuracy) {
    if (!accuracy) return {160, 160, 160};
    const double a = std::clamp(*accuracy, 0.0, 1.0);
    // Red (220, 0, 0) to yellow (230, 200, 0) to green (0, 170, 0).
    auto mix = [](int from, int to, double t) { return static_cast<std::uint8_t>(std::lround(from + (to - from) * t)); };
    if (a <= 0.5) {
        const double t = a / 0.5;
        return {mix(220, 230, t), mix(0, 200, t), 0};
    }
    const double t = (a - 0.5) / 0.5;
    return {mix(230, 0, t), mix(200, 170, t), 0};
}

std::vector<WeakNote> weakest_notes(const NoteBook& book, int count) {
    std::vector<WeakNote> all;
    for (const auto& [bass, key] : book.notes()) all.push_back({bass, key, book.stats(bass, key)});
    std::stable_sort(all.begin(), all.end(), [](const WeakNote& a, const WeakNote& b) {
        const double fa = *a.stats.accuracy(), fb = *b.stats.accuracy();
        if (fa != fb) return fa < fb;
        const int wa = a.stats.answers - a.stats.correct, wb = b.stats.answers - b.stats.correct;
        if (wa != wb) return wa > wb;
        return a.stats.median_ms > b.stats.median_ms;
    });
    if (all.size() > std::size_t(std::max(count, 0))) all.resize(std::size_t(std::max(count, 0)));
    return all;
}

ChosenNote choose_weak_note(bool bass, int user_level, int note_type, bool& naturals_only, const NoteBook& book,
                            Random& rng) {
    const KeyRange range = level_key_range(bass, user_level);
    if (note_type == note_type_natural) naturals_only = true;
    std::vector<int> keys;
    std::vector<double> weights;
    double total = 0;
    for (int key = range.lowest; key <= range.highest; ++key) {
        if (naturals_only && !is_white_key(key)) continue;
        keys.push_back(key);
        weights.push_back(book.weight(bass, key));
        total += weights.back();
    }
    int key = keys.empty() ? range.lowest : keys.back();
    double r = rng.unit() * total;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (r < weights[i]) {
            key = keys[i];
            break;
        }
        r -= weights[i];
    }
    // The chosen key is spelled exactly as a random one would be.
    return choose_note(bass, user_level, note_type, naturals_only, key, rng);
}

}  // namespace cn
