// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/piece_files.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "core/midi_writer.h"

namespace cn::music {

namespace {

// Each value is cut to its low byte, so callers can pass shifted words without masking them first.
void put(std::string& out, std::initializer_list<unsigned> bytes) {
    for (unsigned b : bytes) out.push_back(static_cast<char>(b & 0xFF));
}

// Most significant byte first, the order Standard MIDI Files use for their lengths.
void put32(std::string& out, std::uint32_t v) { put(out, {v >> 24, v >> 16, v >> 8, v}); }

// A chunk is its four-character tag, then the body length as a 32-bit big-endian word, then the
// body itself.
std::string chunk(const char* tag, const std::string& body) {
    std::string out(tag, 4);
    put32(out, std::uint32_t(body.size()));
    return out + body;
}

// Only p and f change the velocity; mf and an unmarked event both give 72.
int velocity_of(Dynamic d) {
    switch (d) {
    case Dynamic::p: return 48;
    case Dynamic::f: return 96;
    default: return 72;
    }
}

struct Timed {
    std::uint32_t tick;
    int order;  // releases before strikes at the same tick
    unsigned status, data1, data2;
};

// The track ends at `end`, so a piece that closes with a rest lasts to its last bar line.
std::string track_of(std::vector<Timed> events, std::uint32_t end) {
    // Sorting by tick and then order puts a note-off before a note-on at the same tick. A pitch
    // struck again just as it ends is therefore released first, not cut short by a late note-off.
    // Being stable, the sort keeps insertion order among equal keys.
    std::stable_sort(events.begin(), events.end(),
                     [](const Timed& a, const Timed& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
    std::string body;
    std::uint32_t now = 0;
    for (const Timed& e : events) {
        // Event times are written as deltas from the previous event, in MIDI's variable-length
        // form.
        body += midi_variable_length(e.tick - now);
        now = e.tick;
        put(body, {e.status, e.data1, e.data2});
    }
    // The end-of-track event sits at end, or at zero delta after the last event when that comes
    // later.
    body += midi_variable_length(end > now ? end - now : 0);
    put(body, {0xFF, 0x2F, 0x00});
    return chunk("MTrk", body);
}

const char* type_name(Value v) {
    switch (v) {
    case Value::whole: return "whole";
    case Value::half: return "half";
    case Value::quarter: return "quarter";
    case Value::eighth: return "eighth";
    case Value::sixteenth: return "16th";
    }
    // Reached only for a value outside the listed enumerators.
    return "quarter";
}

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control characters other than tab and line ends are not allowed in XML.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
            out += c;
        }
    }
    return out;
}

const char* sign_name(Sign s) {
    switch (s) {
    case Sign::sharp: return "sharp";
    case Sign::flat: return "flat";
    case Sign::natural: return "natural";
    default: return "";
    }
}

const char* dynamic_name(Dynamic d) {
    switch (d) {
    case Dynamic::p: return "p";
    case Dynamic::mf: return "mf";
    case Dynamic::f: return "f";
    default: return "";
    }
}

}  // namespace

std::string piece_midi_file(const Piece& piece, int tempo_bpm) {
    // A tempo outside the range is brought to its nearer end: 300 becomes 240, and 10 becomes 30.
    tempo_bpm = std::clamp(tempo_bpm, slowest_piece_tempo, fastest_piece_tempo);
    // The integer factor from piece ticks to file ticks; every start and duration below is
    // multiplied by it.
    const int scale = piece_midi_ticks_per_quarter / ticks_per_quarter;
    std::string out = chunk("MThd", [] {
        std::string h;
        // Format 1 with three tracks: conductor, right hand, left hand.
        put(h, {0x00, 0x01, 0x00, 0x03});
        put(h, {piece_midi_ticks_per_quarter >> 8, piece_midi_ticks_per_quarter & 0xFF});
        return h;
    }());
    // Conductor track.
    {
        std::string body;
        int denominator_power = 0;
        while ((1 << denominator_power) < piece.time.beat_type) ++denominator_power;
        // MIDI clocks per metronome click, at 24 clocks per quarter. Compound time clicks on the
        // dotted quarter (36), others on the beat: 24 * 4 / 8 = 12 for an eighth beat. The
        // trailing 8 is 32nd notes per quarter.
        const unsigned clocks = piece.time.compound() ? 36 : unsigned(24 * 4 / piece.time.beat_type);
        put(body, {0x00, 0xFF, 0x58, 0x04, unsigned(piece.time.beats), unsigned(denominator_power), clocks, 0x08});
        // Masking to one byte writes a flat key as two's complement: fifths -3 goes out as 0xFD.
        put(body, {0x00, 0xFF, 0x59, 0x02, unsigned(piece.key.fifths & 0xFF), piece.key.minor ? 1u : 0u});
        // Microseconds per quarter: 80 quarters a minute gives 60000000 / 80 = 750000, sent as
        // three big-endian bytes.
        const std::uint32_t us = std::uint32_t(60000000 / tempo_bpm);
        put(body, {0x00, 0xFF, 0x51, 0x03, us >> 16, us >> 8, us});
        put(body, {0x00, 0xFF, 0x2F, 0x00});
        out += chunk("MTrk", body);
    }
    const int bar_ticks = piece.time.bar_ticks();
    for (int h = 0; h < 2; ++h) {
        std::vector<Timed> ev;
        // Hand 0 goes on channel 0 in the second track, hand 1 on channel 1 in the third.
        const unsigned channel = unsigned(h);
        // Loudness carries from event to event until the next dynamic mark, starting at
        // mezzo-forte.
        int velocity = velocity_of(Dynamic::none);
        // Notes still sounding through a tie: pitch -> start tick.
        std::vector<std::pair<int, std::uint32_t>> held;
        for (std::size_t b = 0; b < piece.bars.size(); ++b) {
            for (const Event& e : piece.bars[b].hands[std::size_t(h)]) {
                if (e.dynamic != Dynamic::none) velocity = velocity_of(e.dynamic);
                // Bar index times bar length plus the event's own start, in piece ticks, then
                // scaled to file ticks.
                const std::uint32_t start = std::uint32_t((int(b) * bar_ticks + e.start) * scale);
                const std::uint32_t end = start + std::uint32_t(e.duration * scale);
                std::vector<std::pair<int, std::uint32_t>> still;
                for (const Note& n : e.notes) {
                    const int key = n.pitch.midi();
                    const auto it = std::find_if(held.begin(), held.end(), [&](const auto& x) { return x.first == key; });
                    // A pitch still held by a tie from the previous event is not struck again, so
                    // a tied note sounds once.
                    if (it == held.end()) ev.push_back({start, 1, 0x90 | channel, unsigned(key), unsigned(velocity)});
                    if (n.tie) {
                        // A tied note gets no note-off here; it waits in held for the next event
                        // to strike or continue it.
                        still.push_back({key, start});
                    } else {
                        ev.push_back({end, 0, 0x80 | channel, unsigned(key), 0x40});
                    }
                }
                // Only this event's ties carry into the next event.
                held = still;
            }
        }
        // The piece ends on its last bar line, even when the last event is a rest.
        const std::uint32_t end = std::uint32_t(int(piece.bars.size()) * bar_ticks * scale);
        for (const auto& [key, start] : held)  // a tie with nothing after it ends with the piece
            ev.push_back({end, 0, 0x80 | channel, unsigned(key), 0x40});
        out += track_of(ev, end);
    }
    return out;
}

std::string piece_musicxml(const Piece& piece, const std::string& title) {
    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    x += "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
         "\"http://www.musicxml.org/dtds/partwise.dtd\">\n";
    x += "<score-partwise version=\"3.1\">\n";
    x += "  <work><work-title>" + escaped(title) + "</work-title></work>\n";
    x += "  <identification><encoding><software>Clavenote</software></encoding></identification>\n";
    x += "  <part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>\n";
    x += "  <part id=\"P1\">\n";
    // Treble (hands[0], right hand) comes before bass (hands[1]). A piece with one hand writes a
    // single staff, numbered 1.
    std::vector<int> staves;
    if (piece.has_staff(Staff::treble)) staves.push_back(0);
    if (piece.has_staff(Staff::bass)) staves.push_back(1);
    const int bar_ticks = piece.time.bar_ticks();
    for (std::size_t b = 0; b < piece.bars.size(); ++b) {
        x += "    <measure number=\"" + std::to_string(b + 1) + "\">\n";
        if (b == 0) {
            x += "      <attributes>\n";
            // Divisions equal the piece's ticks per quarter, so durations are written as they are
            // stored, without scaling.
            x += "        <divisions>" + std::to_string(ticks_per_quarter) + "</divisions>\n";
            x += "        <key><fifths>" + std::to_string(piece.key.fifths) + "</fifths><mode>" +
                 (piece.key.minor ? "minor" : "major") + "</mode></key>\n";
            x += "        <time><beats>" + std::to_string(piece.time.beats) + "</beats><beat-type>" +
                 std::to_string(piece.time.beat_type) + "</beat-type></time>\n";
            // The staves count and clef numbers appear only when there are two staves.
            if (staves.size() > 1) x += "        <staves>2</staves>\n";
            for (std::size_t k = 0; k < staves.size(); ++k) {
                const std::string number = staves.size() > 1 ? " number=\"" + std::to_string(k + 1) + "\"" : "";
                x += staves[k] == 0 ? "        <clef" + number + "><sign>G</sign><line>2</line></clef>\n"
                                    : "        <clef" + number + "><sign>F</sign><line>4</line></clef>\n";
            }
            x += "      </attributes>\n";
        }
        for (std::size_t k = 0; k < staves.size(); ++k) {
            const int h = staves[k];
            const std::string staff = std::to_string(k + 1);
            // Voice 1 for the first staff and 5 for the second keep the two hands in separate
            // voices.
            const std::string voice = std::to_string(k == 0 ? 1 : 5);
            // Backing up a whole bar returns to the bar line so the second staff starts there;
            // this needs the first staff to fill the bar.
            if (k > 0) x += "      <backup><duration>" + std::to_string(bar_ticks) + "</duration></backup>\n";
            const std::vector<Event>& ev = piece.bars[b].hands[std::size_t(h)];
            // Beam marks of each event.
            std::vector<std::vector<std::string>> beams(ev.size());
            for (const std::vector<int>& g : beam_groups(ev, piece.time)) {
                for (std::size_t i = 0; i < g.size(); ++i) {
                    const std::size_t e = std::size_t(g[i]);
                    // Level-1 marks: the first event of a group begins the beam, the last ends it,
                    // and those between continue it.
                    beams[e].push_back(i == 0 ? "begin" : i + 1 == g.size() ? "end" : "continue");
                    // A second beam links neighbouring sixteenths. Eighth, 16th, 16th gives the
                    // sixteenths "begin" and "end" at level 2. A sixteenth with no sixteenth
                    // beside it keeps only the first beam.
                    if (ev[e].value == Value::sixteenth) {
                        const bool before = i > 0 && ev[std::size_t(g[i - 1])].value == Value::sixteenth;
                        const bool after = i + 1 < g.size() && ev[std::size_t(g[i + 1])].value == Value::sixteenth;
                        if (before || after)
                            beams[e].push_back(before && after ? "continue" : before ? "end" : "begin");
                    }
                }
            }
            // Notes tied from the hand's previous event.
            std::vector<Pitch> tied_in;
            const std::vector<Event>* prev_bar = b > 0 ? &piece.bars[b - 1].hands[std::size_t(h)] : nullptr;
            // Ties into the bar's first event come from the last event of the same hand in the bar
            // before.
            if (prev_bar && !prev_bar->empty())
                for (const Note& n : prev_bar->back().notes)
                    if (n.tie) tied_in.push_back(n.pitch);
            for (std::size_t i = 0; i < ev.size(); ++i) {
                const Event& e = ev[i];
                if (e.dynamic != Dynamic::none) {
                    x += "      <direction placement=\"below\"><direction-type><dynamics><";
                    x += dynamic_name(e.dynamic);
                    x += "/></dynamics></direction-type><staff>" + staff + "</staff></direction>\n";
                }
                // A bracketless tuplet starts at the hand's first event, after a non-triplet, or
                // on a quarter beat. It stops when an event ends on a quarter beat, so three
                // triplet eighths form one tuplet.
                const bool triplet_start = e.triplet && (i == 0 || !ev[i - 1].triplet || e.start % ticks_per_quarter == 0);
                const bool triplet_stop = e.triplet && (e.start + e.duration) % ticks_per_quarter == 0;
                // A rest has no notes but still writes one note element.
                const std::size_t heads = std::max<std::size_t>(1, e.notes.size());
                for (std::size_t k2 = 0; k2 < heads; ++k2) {
                    x += "      <note>";
                    // Heads after the first are marked as sounding together with it.
                    if (k2 > 0) x += "<chord/>";
                    const Note* n = e.rest() ? nullptr : &e.notes[k2];
                    bool tie_stop = false;
                    if (n) {
                        // A head closes a tie when its pitch was tied from the previous event of
                        // this hand.
                        tie_stop = std::find(tied_in.begin(), tied_in.end(), n->pitch) != tied_in.end();
                        // The step index counts from C, as the string shows: step 0 is C and step
                        // 6 is B.
                        x += "<pitch><step>" + std::string(1, "CDEFGAB"[n->pitch.step]) + "</step>";
                        if (n->pitch.alter != 0) x += "<alter>" + std::to_string(n->pitch.alter) + "</alter>";
                        x += "<octave>" + std::to_string(n->pitch.octave) + "</octave></pitch>";
                    } else {
                        x += e.whole_bar_rest ? "<rest measure=\"yes\"/>" : "<rest/>";
                    }
                    // The children of note follow the order the MusicXML schema sets: pitch or
                    // rest, duration, tie, voice, type, dot, accidental, time-modification, staff,
                    // beam, notations.
                    x += "<duration>" + std::to_string(e.duration) + "</duration>";
                    if (tie_stop) x += "<tie type=\"stop\"/>";
                    if (n && n->tie) x += "<tie type=\"start\"/>";
                    x += "<voice>" + voice + "</voice>";
                    // A measure rest carries no type, since it fills the bar whatever its length.
                    if (!e.whole_bar_rest) x += std::string("<type>") + type_name(e.value) + "</type>";
                    for (int dot = 0; dot < e.dots; ++dot) x += "<dot/>";
                    if (n && n->shown != Sign::none) x += std::string("<accidental>") + sign_name(n->shown) + "</accidental>";
                    if (e.triplet)
                        x += "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
                    x += "<staff>" + staff + "</staff>";
                    // Beams, slurs and tuplet marks go only on the first head of a chord.
                    if (k2 == 0)
                        for (std::size_t level = 0; level < beams[i].size(); ++level)
                            x += "<beam number=\"" + std::to_string(level + 1) + "\">" + beams[i][level] + "</beam>";
                    std::string notations;
                    if (tie_stop) notations += "<tied type=\"stop\"/>";
                    if (n && n->tie) notations += "<tied type=\"start\"/>";
                    if (k2 == 0) {
                        if (e.slur_start) notations += "<slur type=\"start\" number=\"1\"/>";
                        if (e.slur_stop) notations += "<slur type=\"stop\" number=\"1\"/>";
                        if (triplet_start) notations += "<tuplet type=\"start\" bracket=\"no\"/>";
                        if (triplet_stop) notations += "<tuplet type=\"stop\"/>";
                    }
                    if (!notations.empty()) x += "<notations>" + notations + "</notations>";
                    x += "</note>\n";
                }
                // This event's ties become the ones the next event closes.
                tied_in.clear();
                for (const Note& n : e.notes)
                    if (n.tie) tied_in.push_back(n.pitch);
            }
        }
        // The last measure closes with a light-heavy final bar line.
        if (b + 1 == piece.bars.size()) x += "      <barline location=\"right\"><bar-style>light-heavy</bar-style></barline>\n";
        x += "    </measure>\n";
    }
    x += "  </part>\n</score-partwise>\n";
    return x;
}

}  // namespace cn::music
