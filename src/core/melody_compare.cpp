// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/melody_compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace cn {
namespace {

// Reads bytes in order from a view it does not own, so the bytes must outlive it. A read past the
// end returns false instead of advancing.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool at_end() const { return pos_ >= bytes_.size(); }
    std::size_t left() const { return bytes_.size() - pos_; }
    bool byte(std::uint8_t& b) {
        if (at_end()) return false;
        b = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    // Reads count bytes as a big-endian unsigned number, the form the chunk headers use for
    // lengths and sizes.
    bool number(int count, std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            value = (value << 8) | b;
        }
        return true;
    }
    // A variable-length quantity: seven bits per byte, with the high bit set while more bytes
    // follow. A fourth byte that still has the high bit set is rejected. Example: 0x81 0x00 gives
    // 128.
    bool variable(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool skip(std::uint32_t count) {
        if (count > left()) return false;
        pos_ += count;
        return true;
    }
    // Takes at most count bytes, because substr clamps to what is left; callers check the length
    // first wherever a short read matters.
    std::string_view take(std::uint32_t count) {
        const std::string_view part = bytes_.substr(pos_, count);
        pos_ += part.size();
        return part;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Notes closer together than this (in quarters) start one onset.
constexpr double onset_spread = 0.03;

bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// Converts tick times to quarters by dividing by the file's division. Appends the track's notes
// and time signatures to out, tagging each note with number.
bool read_track(std::string_view track, int number, double ticks_per_quarter, NoteListing& out) {
    ByteReader in(track);
    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    std::map<int, std::size_t> sounding;  // channel * 128 + key -> its note in out.notes
    const auto release = [&](int key) {
        const auto found = sounding.find(key);
        if (found == sounding.end()) return;
        out.notes[found->second].end = tick / ticks_per_quarter;
        sounding.erase(found);
    };
    while (!in.at_end()) {
        std::uint32_t delta = 0;
        if (!in.variable(delta)) return false;
        tick += delta;
        std::uint8_t status = 0;
        if (!in.byte(status)) return false;
        // Of the meta events, only time signatures (type 0x58) are kept; the denominator is stored
        // as a power of two whose exponent is capped at 6. End of track (0x2F) stops the read even
        // if bytes follow.
        if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            if (!in.byte(type) || !in.variable(length) || length > in.left()) return false;
            const std::string_view data = in.take(length);
            if (type == 0x58 && data.size() >= 2) {
                const int denominator = 1 << std::min<int>(static_cast<std::uint8_t>(data[1]), 6);
                out.metre.push_back({tick / ticks_per_quarter, static_cast<std::uint8_t>(data[0]), denominator});
            }
            if (type == 0x2F) break;
            continue;
        }
        // System exclusive data is skipped by its length.
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!in.variable(length) || !in.skip(length)) return false;
            continue;
        }
        std::uint8_t first = 0;
        if (status < 0x80) {  // running status: this byte was the first data byte
            if (!running) return false;
            first = status;
            status = running;
        } else {
            running = status;
            if (!in.byte(first)) return false;
        }
        const int kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, which has already been read;
        // every other channel message carries two.
        if (kind == 0xC0 || kind == 0xD0) continue;
        std::uint8_t second = 0;
        if (!in.byte(second)) return false;
        const int channel = status & 0x0F;
        // Only note on and note off are kept, and channel index 9, the percussion channel in
        // General MIDI, is left out.
        if ((kind != 0x80 && kind != 0x90) || channel == 9) continue;
        const int key = channel * 128 + first;
        release(key);  // a note off, or a note struck again while it sounds
        // A note on with velocity 0 acts as a note off: the release above has already ended the
        // note, and no new note is started.
        if (kind == 0x90 && second > 0) {
            sounding[key] = out.notes.size();
            out.notes.push_back({tick / ticks_per_quarter, first, number});
        }
    }
    while (!sounding.empty()) release(sounding.begin()->first);  // notes never let go end with the track
    return true;
}

}  // namespace

// out is reset first, so on failure it holds whatever was read before the error; error, when
// given, receives the reason.
bool read_note_listing(std::string_view bytes, NoteListing& out, std::string* error) {
    out = {};
    ByteReader in(bytes);
    std::uint32_t header_length = 0, format = 0, tracks = 0, division = 0;
    if (bytes.substr(0, 4) != "MThd" || !in.skip(4) || !in.number(4, header_length) || header_length < 6 ||
        !in.number(2, format) || !in.number(2, tracks) || !in.number(2, division) || !in.skip(header_length - 6))
        return fail(error, "not a Standard MIDI File");
    if (format > 1) return fail(error, "only format 0 and 1 files are read");
    // A zero division would divide by zero in read_track; a set top bit marks SMPTE time-code
    // timing.
    if (division == 0 || (division & 0x8000)) return fail(error, "time code divisions are not read");
    for (std::uint32_t t = 0; t < tracks; ++t) {
        std::uint32_t length = 0;
        if (in.left() < 8) return fail(error, "a track is missing");
        const std::string_view id = in.take(4);
        if (!in.number(4, length) || length > in.left()) return fail(error, "a track runs past the end of the file");
        const std::string_view track = in.take(length);
        // Chunks of other kinds are skipped but still counted, so a track's number is its 1-based
        // position among all chunks.
        if (id != "MTrk") continue;
        if (!read_track(track, static_cast<int>(t) + 1, division, out)) return fail(error, "a track is damaged");
    }
    // Stable sorts keep track order among notes that start on the same quarter. melody_of relies
    // on this sorted order.
    std::stable_sort(out.notes.begin(), out.notes.end(),
                     [](const TimedNote& a, const TimedNote& b) { return a.quarter < b.quarter; });
    std::stable_sort(out.metre.begin(), out.metre.end(),
                     [](const TimeSignatureChange& a, const TimeSignatureChange& b) { return a.quarter < b.quarter; });
    return true;
}

// Expects notes sorted by quarter; track 0 takes every track. The melody is the highest pitch
// heard at each onset, and a note held over from an earlier onset counts when it is still sounding
// and higher.
std::vector<TimedNote> melody_of(const std::vector<TimedNote>& notes, int track) {
    std::vector<TimedNote> heard;
    for (const TimedNote& n : notes)
        if (!track || n.track == track) heard.push_back(n);
    std::vector<TimedNote> melody;
    std::vector<std::size_t> held;        // notes of earlier onsets, still sounding or not yet let go
    std::vector<bool> sung(heard.size());  // taken into the melody
    for (std::size_t first = 0; first < heard.size();) {
        std::size_t next = first + 1;
        while (next < heard.size() && heard[next].quarter - heard[next - 1].quarter < onset_spread) ++next;
        const double at = heard[first].quarter;
        std::size_t top = first;
        for (std::size_t k = first; k < next; ++k)
            if (heard[k].pitch > heard[top].pitch) top = k;
        // Held notes that end by this onset, with the same tolerance, no longer count.
        std::erase_if(held, [&](std::size_t k) { return heard[k].end <= at + onset_spread; });
        for (std::size_t k : held)
            if (heard[k].pitch > heard[top].pitch) top = k;
        // If the top is a held note already in the melody, it is still sounding, so nothing new is
        // written. A held note never taken before is restated at this onset. Example: C5 and E5
        // start at 0, E5 ends at 1 and C5 at 4, then G4 starts at 2; C5 is the top and enters the
        // melody at 2.
        if (top >= first || !sung[top]) {
            melody.push_back({at, heard[top].pitch, heard[top].track, heard[top].end});
            sung[top] = true;
        }
        for (std::size_t k = first; k < next; ++k) held.push_back(k);
        first = next;
    }
    return melody;
}

// Bars are numbered from 1, or from 0 when a pickup of that many quarters comes first. A bar's
// length in quarters is 4 * numerator / denominator of the last change at or before its start, so
// 6/8 gives 3. Example: 4/4 throughout and quarter 9 give bars 0-4, 4-8 and 8-12, so the result is
// 3.
int bar_at(const std::vector<TimeSignatureChange>& metre, double pickup, double quarter) {
    const auto length_at = [&](double at) {
        TimeSignatureChange ts;
        for (const auto& m : metre)
            if (m.quarter <= at + 1e-6) ts = m;
        return 4.0 * ts.numerator / ts.denominator;
    };
    int bar = pickup > 0 ? 0 : 1;
    double start = 0;
    double length = pickup > 0 ? pickup : length_at(0);
    while (quarter >= start + length - 1e-6) {
        start += length;
        ++bar;
        length = length_at(start);
        // A zero length would never advance, so the walk stops there.
        if (length <= 0) break;
    }
    return bar;
}

namespace {

// Scores for the alignment: a matching pitch gains, while an octave or other pitch costs. An
// arranged note left unmatched costs extra_score, a skipped reference note costs less, and
// restarting anywhere in the reference costs jump_score on top of the match.
constexpr float same_score = 2.0f;
constexpr float octave_score = -0.5f;
constexpr float other_score = -1.0f;
constexpr float extra_score = -1.0f;
constexpr float skip_score = -0.4f;
constexpr float jump_score = -4.0f;

enum Step : std::uint8_t { start, diagonal, extra, skip, jump };

NoteMatch match_of(int arranged, int reference) {
    if (arranged == reference) return NoteMatch::same;
    // Any whole number of octaves apart, above or below, counts as octave.
    if ((arranged - reference) % 12 == 0) return NoteMatch::octave;
    return NoteMatch::other;
}

float score_of(NoteMatch m) {
    switch (m) {
    case NoteMatch::same: return same_score;
    case NoteMatch::octave: return octave_score;
    default: return other_score;
    }
}

struct Alignment {
    float score = -std::numeric_limits<float>::infinity();
    MelodyComparison result;
};

// Aligns the arranged notes a (rows) to the reference notes b (columns), with the arranged pitches
// shifted by transposition. It keeps only two score rows, plus a full table of step choices for
// the traceback. Row 0 is all zero, so a match may begin at any reference note for free. The
// result is read from the last row's best column, so the match may end anywhere.
Alignment align(const std::vector<TimedNote>& a, const std::vector<TimedNote>& b, int transposition) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::uint8_t> steps((n + 1) * (m + 1), start);
    std::vector<int> row_best_column(n + 1, 0);
    std::vector<float> previous(m + 1, 0.0f), current(m + 1, 0.0f);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint8_t& { return steps[i * (m + 1) + j]; };

    std::size_t best_column = 0;
    for (std::size_t j = 1; j <= m; ++j)
        if (previous[j] > previous[best_column]) best_column = j;
    row_best_column[0] = static_cast<int>(best_column);
    for (std::size_t i = 1; i <= n; ++i) {
        const int pitch = a[i - 1].pitch + transposition;
        const float row_best = previous[row_best_column[i - 1]];
        current[0] = previous[0] + extra_score;
        at(i, 0) = extra;
        for (std::size_t j = 1; j <= m; ++j) {
            const float here = score_of(match_of(pitch, b[j - 1].pitch));
            float best = previous[j - 1] + here;
            std::uint8_t step = diagonal;
            // extra leaves arranged note i unmatched, and skip passes over reference note j. jump
            // matches from the best cell of the previous row, which lets the arranged melody
            // repeat or leave out passages of the reference. With same at 2 and jump at -4, a
            // jumped match nets -2 against that row's best.
            if (previous[j] + extra_score > best) best = previous[j] + extra_score, step = extra;
            if (current[j - 1] + skip_score > best) best = current[j - 1] + skip_score, step = skip;
            if (row_best + jump_score + here > best) best = row_best + jump_score + here, step = jump;
            current[j] = best;
            at(i, j) = step;
        }
        best_column = 0;
        for (std::size_t j = 1; j <= m; ++j)
            if (current[j] > current[best_column]) best_column = j;
        row_best_column[i] = static_cast<int>(best_column);
        std::swap(previous, current);
    }

    Alignment out;
    out.score = previous[row_best_column[n]];
    out.result.transposition = transposition;
    out.result.notes.assign(n, {});
    // The traceback starts at the last row's best column. For each arranged note it records either
    // the match and its reference index, or extra.
    std::size_t i = n, j = static_cast<std::size_t>(row_best_column[n]);
    while (i > 0) {
        switch (at(i, j)) {
        case diagonal:
        case jump: {
            const NoteMatch match = match_of(a[i - 1].pitch + transposition, b[j - 1].pitch);
            out.result.notes[i - 1] = {match, static_cast<int>(j - 1)};
            if (match == NoteMatch::same) ++out.result.matching;
            const bool jumped = at(i, j) == jump;
            --i;
            // After a jump, the path continues from the best column of the earlier row, where the
            // jump came from.
            j = jumped ? static_cast<std::size_t>(row_best_column[i]) : j - 1;
            break;
        }
        case extra:
            out.result.notes[--i] = {NoteMatch::extra, -1};
            break;
        case skip:
            --j;
            break;
        default:  // the free start before the first reference note used
            while (i > 0) out.result.notes[--i] = {NoteMatch::extra, -1};
            break;
        }
    }
    return out;
}

}  // namespace

// Tries transposition 0 and up to four others, between -36 and 36 semitones, chosen because they
// make the most pitches coincide; ties among shifts keep the lower shift first. The highest
// alignment score wins, and a tie goes to the earlier candidate, so 0 wins an even score. Empty
// arranged input gives score 0 and an empty result at 0.
MelodyComparison compare_melodies(const std::vector<TimedNote>& arranged, const std::vector<TimedNote>& reference) {
    // Candidate transpositions: those under which the most pitches coincide.
    std::map<int, int> arranged_count, reference_count;
    for (const auto& n : arranged) ++arranged_count[n.pitch];
    for (const auto& n : reference) ++reference_count[n.pitch];
    std::vector<std::pair<int, int>> overlap;  // (coinciding notes, transposition)
    for (int t = -36; t <= 36; ++t) {
        int together = 0;
        for (const auto& [pitch, count] : arranged_count) {
            const auto found = reference_count.find(pitch + t);
            // Counts pairs of equal pitches: with three C4 in the arranged notes and one C4 in the
            // reference, that pitch adds 1.
            if (found != reference_count.end()) together += std::min(count, found->second);
        }
        overlap.push_back({together, t});
    }
    std::stable_sort(overlap.begin(), overlap.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<int> candidates{0};
    for (std::size_t k = 0; k < overlap.size() && candidates.size() < 5; ++k)
        if (overlap[k].second != 0) candidates.push_back(overlap[k].second);

    Alignment best;
    for (int t : candidates) {
        Alignment a = align(arranged, reference, t);
        if (a.score > best.score) best = std::move(a);
    }
    return best.result;
}

}  // namespace cn
