// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/graded_piece.h"
#include "core/midi_sequence.h"
#include "core/piece_files.h"

namespace cn::music {
namespace {

Piece piece_of(int level, std::uint32_t seed, int bars = 8) {
    PieceRequest q;
    q.level = level;
    q.seed = seed;
    q.bars = bars;
    return generate_piece(q);
}

// ---- a small reader of the MusicXML we write ----------------------------------------

// The text between <tag> and </tag> after pos, or "".
std::string inner(const std::string& s, const std::string& tag, std::size_t from = 0, std::size_t to = std::string::npos) {
    // Searches from `from` for the opening tag and gives up with "" when it is missing or starts
    // at or past `to`. The text begins just past "<tag>", which is tag.size() + 2 characters long:
    // for "<step>E</step>" and tag "step" it starts at 6 and runs one character.
    const std::size_t a = s.find("<" + tag + ">", from);
    if (a == std::string::npos || a >= to) return "";
    const std::size_t b = s.find("</" + tag + ">", a);
    return s.substr(a + tag.size() + 2, b - a - tag.size() - 2);
}

// Elements open and close in order, and the text has no raw '&' or '<' outside markup.
bool well_formed(const std::string& x) {
    // open is a stack of element names: an opening tag pushes its name, and a closing tag must
    // match the innermost one and pop it.
    std::vector<std::string> open;
    std::size_t i = 0;
    while ((i = x.find('<', i)) != std::string::npos) {
        const std::size_t end = x.find('>', i);
        if (end == std::string::npos) return false;
        const std::string tag = x.substr(i + 1, end - i - 1);
        i = end + 1;
        // Processing instructions and declarations ("<?", "<!") and empty brackets open nothing
        // and are passed over.
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
        // A self-closing element such as <chord/> opens and closes at once, so it never touches
        // the stack.
        if (tag.back() == '/') continue;
        // The name runs from after any leading '/' up to the first space, so attributes are
        // dropped: "measure number=\"1\"" gives "measure" and "/note" gives "note".
        const std::string name = tag.substr(tag[0] == '/' ? 1 : 0, tag.find(' ') == std::string::npos ? std::string::npos : tag.find(' ') - (tag[0] == '/' ? 1 : 0));
        if (tag[0] == '/') {
            if (open.empty() || open.back() != name) return false;
            open.pop_back();
        } else {
            open.push_back(name);
        }
        // Text up to the next tag must not hold a raw '&' that starts no entity.
        const std::size_t next = x.find('<', i);
        // The text run reaches the next '<', or the end of the document when there is none.
        const std::string text = x.substr(i, next == std::string::npos ? std::string::npos : next - i);
        // An '&' passes as an entity if a ';' follows somewhere in the same text run, so "&amp;"
        // passes and a bare "a & b" fails.
        for (std::size_t a = text.find('&'); a != std::string::npos; a = text.find('&', a + 1))
            if (text.find(';', a) == std::string::npos) return false;
    }
    // Any element still open at the end makes the text ill-formed.
    return open.empty();
}

// One <note> element as read back. step is an index into "CDEFGAB" and stays -1 for a rest. The
// defaulted == compares every field, so one differing tie or duration fails the match.
struct ReadNote {
    int measure, staff;
    bool chord, rest;
    int step = -1, alter = 0, octave = 0;
    int duration;
    bool tie_start, tie_stop;
    friend bool operator==(const ReadNote&, const ReadNote&) = default;
};

// Renders a note for assertion messages, such as "bar 2 staff 1 chord 4/0/4 d6 tie>".
std::string describe(const ReadNote& n) {
    std::ostringstream o;
    o << "bar " << n.measure << " staff " << n.staff << (n.chord ? " chord" : "") << (n.rest ? " rest" : "")
      << " " << n.step << "/" << n.alter << "/" << n.octave << " d" << n.duration << (n.tie_start ? " tie>" : "")
      << (n.tie_stop ? " >tie" : "");
    return o.str();
}

// Walks the <note> elements in document order. m is where the search for measure openings resumes,
// so each note takes the number of the last <measure number="..."> before it without rescanning
// from the start.
std::vector<ReadNote> read_notes(const std::string& x) {
    std::vector<ReadNote> out;
    std::size_t m = 0;
    int measure = 0;
    std::size_t pos = 0;
    while ((pos = x.find("<note>", pos)) != std::string::npos) {
        // Advances over every measure opening before this note. 17 is the length of `<measure
        // number="`, so atoi reads the digits of the number attribute.
        for (std::size_t next; (next = x.find("<measure number=\"", m)) != std::string::npos && next < pos; m = next + 1)
            measure = std::atoi(x.c_str() + next + 17);
        const std::size_t end = x.find("</note>", pos);
        const std::string n = x.substr(pos, end - pos);
        // The next search starts at this note's end, so each note is read once.
        pos = end;
        ReadNote r{};
        r.measure = measure;
        r.staff = std::atoi(inner(n, "staff").c_str());
        r.chord = n.find("<chord/>") != std::string::npos;
        // Matches both <rest/> and the whole-bar <rest measure="yes"/>.
        r.rest = n.find("<rest") != std::string::npos;
        if (!r.rest) {
            // Turns the step letter into its index, "C" to 0 through "B" to 6, so it compares
            // directly with Pitch::step.
            r.step = int(std::string("CDEFGAB").find(inner(n, "step")));
            // A note without <alter> yields "" and so alter 0, which matches a natural in the
            // piece.
            r.alter = std::atoi(inner(n, "alter").c_str());
            r.octave = std::atoi(inner(n, "octave").c_str());
        }
        r.duration = std::atoi(inner(n, "duration").c_str());
        r.tie_start = n.find("<tie type=\"start\"/>") != std::string::npos;
        r.tie_stop = n.find("<tie type=\"stop\"/>") != std::string::npos;
        out.push_back(r);
    }
    return out;
}

// What the file should hold for a piece: the staves in order within each bar.
std::vector<ReadNote> expected_notes(const Piece& p) {
    std::vector<ReadNote> out;
    std::vector<int> hands;
    if (p.has_staff(Staff::treble)) hands.push_back(0);
    if (p.has_staff(Staff::bass)) hands.push_back(1);
    for (std::size_t b = 0; b < p.bars.size(); ++b)
        for (std::size_t k = 0; k < hands.size(); ++k) {
            const auto& ev = p.bars[b].hands[std::size_t(hands[k])];
            for (std::size_t i = 0; i < ev.size(); ++i) {
                const Event& e = ev[i];
                // The event before this one in the same hand. At the start of a bar it reaches
                // back to the last event of the previous bar, so a tie across a bar line still
                // ends with a stop.
                const Event* before = i > 0 ? &ev[i - 1] : b > 0 && !p.bars[b - 1].hands[std::size_t(hands[k])].empty()
                                                                ? &p.bars[b - 1].hands[std::size_t(hands[k])].back()
                                                                : nullptr;
                if (e.rest()) {
                    // A rest is written as one note element with no pitch, so its step stays -1.
                    out.push_back({int(b + 1), int(k + 1), false, true, -1, 0, 0, e.duration, false, false});
                    continue;
                }
                for (std::size_t h = 0; h < e.notes.size(); ++h) {
                    const Note& n = e.notes[h];
                    bool stop = false;
                    // A note stops a tie when the event before held a tied note of the same pitch.
                    if (before)
                        for (const Note& m : before->notes) stop = stop || (m.tie && m.pitch == n.pitch);
                    // Every note of an event after its first carries <chord/>, and all of them
                    // take the event's duration.
                    out.push_back({int(b + 1), int(k + 1), h > 0, false, n.pitch.step, n.pitch.alter, n.pitch.octave,
                                   e.duration, n.tie, stop});
                }
            }
        }
    return out;
}

// Each level is tried with 100 seeds, and the seed cycles through the four piece_lengths.
TEST(PieceMusicXml, ReadsBackAsTheGeneratedNotes) {
    for (int level = lowest_level; level <= highest_level; ++level) {
        for (std::uint32_t seed = 0; seed < 100; ++seed) {
            const Piece p = piece_of(level, seed, piece_lengths[seed % 4]);
            const std::string x = piece_musicxml(p, "Level " + std::to_string(level));
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            ASSERT_TRUE(well_formed(x));
            const std::vector<ReadNote> got = read_notes(x), want = expected_notes(p);
            // Sizes are checked first so the element loop never reads past either list.
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << describe(got[i]) << " / " << describe(want[i]);
            // The heading: key, time, one or two staves with their clefs.
            EXPECT_EQ(inner(x, "fifths"), std::to_string(p.key.fifths));
            EXPECT_EQ(inner(x, "mode"), p.key.minor ? "minor" : "major");
            EXPECT_EQ(inner(x, "beats"), std::to_string(p.time.beats));
            EXPECT_EQ(inner(x, "beat-type"), std::to_string(p.time.beat_type));
            // Two staves are declared exactly when the piece uses both hands.
            EXPECT_EQ(x.find("<staves>2</staves>") != std::string::npos, p.hands == Hands::both);
            // Every measure's staves add up to the bar.
            int ticks = 0;
            // Chord notes share the time of the note before them, so only non-chord notes on staff
            // 1 are added. Across all bars they must fill bars × bar_ticks.
            for (const ReadNote& n : got)
                if (!n.chord && n.staff == 1) ticks += n.duration;
            EXPECT_EQ(ticks, int(p.bars.size()) * p.time.bar_ticks());
        }
    }
}

TEST(PieceMusicXml, WritesMarksAndATitleAsPlainText) {
    // Level 8 pieces carry triplets, sixteenths, slurs, dynamics and chords somewhere,
    // level 3 pieces whole-bar rests.
    std::string all;
    // Forty seeds of each level at sixteen bars are joined, so every mark only needs to appear
    // somewhere in the whole text.
    for (std::uint32_t seed = 0; seed < 40; ++seed)
        all += piece_musicxml(piece_of(8, seed, 16), "x") + piece_musicxml(piece_of(3, seed, 16), "x");
    for (const char* mark : {"<beam number=\"1\">begin</beam>", "<beam number=\"2\">begin</beam>", "<tied type=\"start\"/>",
                             "<slur type=\"start\" number=\"1\"/>", "<dynamics><", "<actual-notes>3</actual-notes>",
                             "<tuplet type=\"start\"", "<chord/>", "<accidental>", "<rest measure=\"yes\"/>"})
        EXPECT_NE(all.find(mark), std::string::npos) << mark;
    // A title holding every XML special character and a control byte.
    const std::string x = piece_musicxml(piece_of(1, 1), "Scales & <b>\"arpeggios\"</b>\x01");
    EXPECT_TRUE(well_formed(x));
    // &, <, > and the quotes come back as entities, and the control byte is not written at all.
    EXPECT_EQ(inner(x, "work-title"), "Scales &amp; &lt;b&gt;&quot;arpeggios&quot;&lt;/b&gt;");
}

// ---- MIDI --------------------------------------------------------------------------

struct Struck {
    double beat;  // quarter notes from the start
    int key;
    int channel;
    // Orders by time, then channel, then key, so both lists sort alike and compare element by
    // element.
    friend bool operator<(const Struck& a, const Struck& b) {
        return std::tie(a.beat, a.channel, a.key) < std::tie(b.beat, b.channel, b.key);
    }
};

// Lists the notes a listener hears struck, with hand h on channel h. tied holds the pitches tied
// over from the previous event in the same hand, across bar lines too. A note of one of those
// pitches continues the tie and is not a new strike.
std::vector<Struck> struck_in(const Piece& p) {
    std::vector<Struck> out;
    for (int h = 0; h < 2; ++h) {
        std::vector<Pitch> tied;
        for (std::size_t b = 0; b < p.bars.size(); ++b)
            for (const Event& e : p.bars[b].hands[std::size_t(h)]) {
                std::vector<Pitch> next;
                for (const Note& n : e.notes) {
                    if (std::find(tied.begin(), tied.end(), n.pitch) == tied.end())
                        out.push_back({double(int(b) * p.time.bar_ticks() + e.start) / ticks_per_quarter, n.pitch.midi(), h});
                    if (n.tie) next.push_back(n.pitch);
                }
                // Only the ties of the immediately preceding event count.
                tied = next;
            }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Note-ons with a velocity above zero are strikes, since a zero-velocity note-on acts as a release
// in MIDI. The channel is the status byte's low nibble, and the beat is seconds divided by
// seconds_per_beat.
std::vector<Struck> struck_in(const MidiSequence& s, double seconds_per_beat) {
    std::vector<Struck> out;
    for (const MidiEvent& e : s.events)
        if ((e.status & 0xF0) == 0x90 && e.data2 > 0)
            out.push_back({e.seconds / seconds_per_beat, e.data1, e.status & 0x0F});
    std::sort(out.begin(), out.end());
    return out;
}

// Every level is tried with 20 seeds.
TEST(PieceMidi, PlaysEveryStruckNoteOnceAtItsTime) {
    for (int level = lowest_level; level <= highest_level; ++level)
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            const Piece p = piece_of(level, seed, piece_lengths[seed % 4]);
            MidiSequence s;
            std::string error;
            // The file is written at 120 beats a minute, so a beat lasts 0.5 seconds in the parsed
            // sequence.
            ASSERT_TRUE(parse_midi_file(piece_midi_file(p, 120), s, &error)) << error;
            EXPECT_FALSE(s.damaged);
            EXPECT_EQ(s.format, 1);
            EXPECT_EQ(s.division, piece_midi_ticks_per_quarter);
            const std::vector<Struck> want = struck_in(p), got = struck_in(s, 0.5);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].key, want[i].key);
                EXPECT_EQ(got[i].channel, want[i].channel);
                EXPECT_NEAR(got[i].beat, want[i].beat, 1e-6);
            }
            // Every note is released, the last at the end of the last bar.
            int on = 0, off = 0;
            for (const MidiEvent& e : s.events) {
                if ((e.status & 0xF0) == 0x90 && e.data2 > 0) ++on;
                // Releases are counted only as 0x80 events. So on == off expects every note to end
                // with an explicit note-off rather than a zero-velocity note-on.
                if ((e.status & 0xF0) == 0x80) ++off;
            }
            EXPECT_EQ(on, off);
            // The total length is the piece's beats at 0.5 s each, because the last release falls
            // at the final bar line.
            EXPECT_NEAR(s.length_seconds, double(p.bars.size()) * p.time.bar_ticks() / ticks_per_quarter * 0.5, 1e-6);
        }
}

// Tempos outside the range are clamped: zero and negatives go to 30 beats a minute and 1000 goes
// to 240, while 80 stays. A piece of 16 beats played at 30 would last 32 seconds.
TEST(PieceMidi, TempoIsBroughtIntoRange) {
    const Piece p = piece_of(3, 11, 4);
    const double beats = double(p.bars.size()) * p.time.bar_ticks() / ticks_per_quarter;
    for (auto [asked, used] : {std::pair{0, 30}, {-7, 30}, {80, 80}, {1000, 240}}) {
        MidiSequence s;
        ASSERT_TRUE(parse_midi_file(piece_midi_file(p, asked), s));
        EXPECT_NEAR(s.length_seconds, beats * 60.0 / used, 1e-3) << asked;
    }
}

// ---- LilyPond reads our MusicXML ------------------------------------------------------

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads a whole file as bytes. A file that cannot be opened reads as empty.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PieceMusicXml, LilyPondEngravesItAndPlaysOurNotes) {
    // The test needs both LilyPond tools on the PATH and is skipped otherwise.
    if (run("command -v musicxml2ly >/dev/null 2>&1 && command -v lilypond >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LilyPond (musicxml2ly and lilypond) is not installed";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("clavenote-lilypond-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<Piece> pieces;
    std::string files;
    for (int level = lowest_level; level <= highest_level; ++level) {
        // One eight-bar piece per level, seeded by level × 31, is kept to compare with LilyPond's
        // MIDI later.
        pieces.push_back(piece_of(level, std::uint32_t(level * 31), 8));
        const std::string name = "level" + std::to_string(level);
        std::ofstream(dir / (name + ".xml")) << piece_musicxml(pieces.back(), "Level " + std::to_string(level));
        // musicxml2ly's stderr goes to a .convert file, which is shown when the conversion fails.
        ASSERT_EQ(run("cd '" + dir.string() + "' && musicxml2ly --midi -o " + name + ".ly " + name + ".xml 2>" + name +
                      ".convert"),
                  0)
            << slurp(dir / (name + ".convert"));
        files += " " + name + ".ly";
    }
    // One run of LilyPond for all of them (it takes a second or two to start).
    ASSERT_EQ(run("cd '" + dir.string() + "' && timeout 300 lilypond -s -dno-point-and-click" + files + " 2>lilypond.log"), 0)
        << slurp(dir / "lilypond.log");
    const std::string log = slurp(dir / "lilypond.log");
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    for (int level = lowest_level; level <= highest_level; ++level) {
        SCOPED_TRACE(level);
        const std::string name = "level" + std::to_string(level);
        EXPECT_TRUE(std::filesystem::exists(dir / (name + ".pdf")));
        MidiSequence s;
        ASSERT_TRUE(parse_midi_file(slurp(dir / (name + ".midi")), s));
        // LilyPond plays at its own tempo and on its own channels: the keys struck, in
        // order, and their times in proportion.
        std::vector<Struck> got = struck_in(s, 1.0), want = struck_in(pieces[std::size_t(level - 1)]);
        ASSERT_EQ(got.size(), want.size());
        // Times are compared as proportions: the ratio of the last strikes scales LilyPond's
        // seconds back to the piece's beats.
        const double scale = got.back().beat / want.back().beat;
        auto by_time = [](const Struck& a, const Struck& b) { return std::tie(a.beat, a.key) < std::tie(b.beat, b.key); };
        // Rounding to 1/48 of a beat absorbs the quantisation of LilyPond's MIDI ticks. Channels
        // are cleared because LilyPond assigns its own.
        for (Struck& g : got) g.beat = std::round(g.beat / scale * 48) / 48, g.channel = 0;  // to 1/48 of a beat
        for (Struck& w : want) w.channel = 0;
        // With channels cleared, both lists are re-sorted by time and key alone so that
        // simultaneous notes line up.
        std::sort(got.begin(), got.end(), by_time);
        std::sort(want.begin(), want.end(), by_time);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, want[i].key) << i;
            EXPECT_NEAR(got[i].beat, want[i].beat, 1e-6) << i;
        }
    }
    // Reached only when no ASSERT above returned early.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cn::music
