// SPDX-License-Identifier: GPL-3.0-or-later
// The generated MIDI files byte for byte, their timing as a reader sees it, the
// writers into a folder and the in-place patches of the two templates.
#include <gtest/gtest.h>

#include "hex_bytes.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/midi_sequence.h"
#include "core/midi_writer.h"

namespace cn {
namespace {

namespace fs = std::filesystem;

using test::hex;

// Returns the byte as 0 to 255, because a plain char above 0x7F could compare as negative; at()
// throws on an offset past the end, which fails the test instead of reading stray memory.
unsigned byte_at(const std::string& bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes.at(offset));
}

// Reads the whole file as raw bytes, without newline translation, so files can be compared byte
// for byte with the generators' strings.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates before writing, so the new bytes replace the old file completely instead of being laid
// over its start; the tests use this to spoil files on purpose.
void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A sounding note as a reader hears it: key, start and length in seconds.
struct Sounding {
    // The key is the raw MIDI note number from the event, not the writer's key index, which is 21
    // lower.
    int note;
    double start, length;
};

// Pairs every velocity-127 Note On with the next velocity-0 Note On of its key.
// Fails the test on any other kind of event.
std::vector<Sounding> sounding_notes(const std::string& file) {
    // A parse failure is reported but does not stop the helper, so the caller still receives
    // whatever notes the sequence holds.
    MidiSequence seq;
    std::string error;
    EXPECT_TRUE(parse_midi_file(file, seq, &error)) << error;
    std::vector<Sounding> notes;
    for (std::size_t i = 0; i < seq.events.size(); ++i) {
        const MidiEvent& e = seq.events[i];
        // 0x90 is Note On on channel 1; any other status, even a Note Off, fails the test.
        EXPECT_EQ(e.status, 0x90);
        EXPECT_TRUE(e.data2 == 0 || e.data2 == 127) << int(e.data2);
        if (e.data2 == 0) continue;
        // Looks forward for the first velocity-0 event with the same key; velocity-0 events with
        // no note to close, such as the silent tails, are skipped by the continue above.
        std::size_t j = i + 1;
        while (j < seq.events.size() && !(seq.events[j].data1 == e.data1 && seq.events[j].data2 == 0)) ++j;
        EXPECT_LT(j, seq.events.size()) << "note " << int(e.data1) << " is never released";
        // A note that is never released gets length zero, so the remaining notes can still be
        // checked after the failure is recorded.
        const double end = j < seq.events.size() ? seq.events[j].seconds : e.seconds;
        notes.push_back({e.data1, e.seconds, end - e.seconds});
    }
    return notes;
}

// Every generated file divides a quarter into 240 ticks; for example, 118 ticks at 600000 us give
// 118 * 600000 / 240 / 1e6 = 0.295 s.
double ticks_at(double ticks, double microseconds_per_quarter) {
    return ticks * microseconds_per_quarter / 240.0 / 1e6;
}

// The key lists of C major from middle C, and of A melodic minor, whose
// descending list is not the ascending one reversed.
const std::array<int, 15> c_major_up = {39, 41, 43, 44, 46, 48, 50, 51, 53, 55, 56, 58, 60, 62, 63};
// Key indices are MIDI notes minus 21, so 39 is note 60; each descending list leaves out the top
// key, which the ascending list already plays.
const std::array<int, 14> c_major_down = {62, 60, 58, 56, 55, 53, 51, 50, 48, 46, 44, 43, 41, 39};
// With base 21 this run starts on note 57; the tests pass base 9, which moves it down an octave to
// 45.
const std::array<int, 15> a_melodic_up = {36, 38, 39, 41, 43, 45, 47, 48, 50, 51, 53, 55, 57, 59, 60};
const std::array<int, 14> a_melodic_down = {58, 56, 55, 53, 51, 50, 48, 46, 44, 43, 41, 39, 38, 36};

// Seven bits go in each byte and the high bit is set on every byte but the last; for example, 200
// = 1 * 128 + 72 gives 81 48, and 1000 = 7 * 128 + 104 gives 87 68.
TEST(MidiWriterEncoding, VariableLengthQuantities) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "00"},          {118, "76"},         {127, "7F"},          {128, "81 00"},
        {200, "81 48"},     {227, "81 63"},      {236, "81 6C"},       {1000, "87 68"},
        {0x3FFF, "FF 7F"},  {0x4000, "81 80 00"}, {0x0FFFFFFF, "FF FF FF 7F"},
    };
    // 0x0FFFFFFF is the largest value that fits in four bytes.
    for (const auto& [ticks, bytes] : cases) EXPECT_EQ(midi_variable_length(ticks), hex(bytes)) << ticks;
}

TEST(MidiWriterBytes, SingleNoteIntervalAndChordFilesInFull) {
    // Header: format 1, two tracks, division 0x00F0 = 240; track 1 holds a time signature and then
    // a tempo of 0x0927C0 = 600000 us a quarter.
    const std::string head_600000_k0 =
        "4D 54 68 64 00 00 00 06 00 01 00 02 00 F0"
        "4D 54 72 6B 00 00 00 13 00 FF 58 04 04 02 00 08 00 FF 51 03 09 27 C0 00 FF 2F 00";
    // Key 39 gives note 0x3C, held 0x76 = 118 ticks, then key 0x15 silenced twice with 0x19 = 25
    // ticks between, so the file lasts 143 ticks.
    EXPECT_EQ(single_note_file(39), hex(head_600000_k0 +
                                        "4D 54 72 6B 00 00 00 1D"
                                        "00 FF 03 08 54 72 61 63 6B 20 31 20 00 90"
                                        "3C 7F 76 3C 00 00 15 00 19 15 00 00 FF 2F 00"));
    // Two notes of 118 ticks each are followed by a 100-tick silent tail at 1500000 us a quarter;
    // the note bytes sit at offsets 63, 66, 69 and 72.
    EXPECT_EQ(interval_file(), hex("4D 54 68 64 00 00 00 06 00 01 00 02 00 F0"
                                   "4D 54 72 6B 00 00 00 13 00 FF 58 04 04 02 00 08"
                                   "00 FF 51 03 16 E3 60 00 FF 2F 00"
                                   "4D 54 72 6B 00 00 00 23"
                                   "00 FF 03 08 54 72 61 63 6B 20 31 20 00 90"
                                   "4F 7F 76 4F 00 00 44 7F 76 44 00 00 1F 00 64 1F 00 00 FF 2F 00"));
    // Three notes sound together for 1000 ticks (87 68) and then 200 silent ticks follow; the
    // fourth slot, key 0x15 with velocity 0 at offset 65, stays silent until a patch raises it.
    const std::string chord = hex(
        "4D 54 68 64 00 00 00 06 00 01 00 02 00 F0"
        "4D 54 72 6B 00 00 00 13 00 FF 58 04 04 02 C4 08 00 FF 51 03 04 93 E0 00 FF 2F 00"
        "4D 54 72 6B 00 00 00 29"
        "00 FF 03 00 00 90"
        "30 7F 00 34 7F 00 37 7F 00 15 00 87 68"
        "30 00 00 34 00 00 37 00 00 15 00 00"
        "15 00 81 48 15 00 00 FF 2F 00");
    EXPECT_EQ(chord_template_file(), chord);
    // For the chord template the head and the whole file are the same bytes.
    EXPECT_EQ(build_midi_head(MidiFileKind::ChordTemplate), chord);
    // A value outside the known kinds yields an empty head rather than a partial one.
    EXPECT_EQ(build_midi_head(static_cast<MidiFileKind>(7)), "");
}

TEST(MidiWriterBytes, SingleNoteFilesCarryTheirKeyAndASilentTail) {
    // Keys 0 and 67 are the two ends of the range the start files cover.
    for (int key : {0, 39, 67}) {
        SCOPED_TRACE(key);
        const std::string file = single_note_file(key);
        // The single-note file has a fixed size, so the key byte at 63 and the byte at 66 are its
        // only changes.
        ASSERT_EQ(file.size(), 78u);
        EXPECT_EQ(byte_at(file, 48), 0x1Du);
        // The byte at 48 is the low byte of track 2's length; 78 - 49 = 29 = 0x1D.
        const char k = char(key + 21);
        EXPECT_EQ(file.substr(63, 6), std::string({k, '\x7F', '\x76', k, '\0', '\0'}));
        // The silent tail does not change with the key.
        EXPECT_EQ(file.substr(69), hex("15 00 19 15 00 00 FF 2F 00"));

        const auto notes = sounding_notes(file);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].note, key + 21);
        EXPECT_DOUBLE_EQ(notes[0].length, 0.295);  // 118 ticks at 600000 us a quarter
    }
    MidiSequence seq;
    ASSERT_TRUE(parse_midi_file(single_note_file(39), seq));
    // The sequence length runs to the end-of-track event, 118 + 25 = 143 ticks, or 0.3575 s, while
    // the note itself ends at 0.295 s.
    EXPECT_DOUBLE_EQ(seq.length_seconds, 0.3575);  // the 25 silent ticks count
}

// Every kind: the head of its kind, track 2's stated length equal to the bytes
// from offset 49 to the end, two tracks that a reader finds to end exactly at
// the end of the file, and the whole file's length in time.
TEST(MidiWriterBytes, EveryKindIsATwoTrackFileWhoseLengthsAddUp) {
    // Each case pairs one generator with its expected size, track-1 fields and length in ticks;
    // the run cases pass base 21, so their ranges start at middle C.
    struct Case {
        const char* name;
        MidiFileKind kind;
        std::string file;
        std::size_t size;
        const char* clocks_and_tempo;  // offset 28 and offsets 34..36
        double microseconds_per_quarter;
        double ticks;                  // to the end-of-track event of track 2
    };
    const Case cases[] = {
        {"interval", MidiFileKind::IntervalPair, interval_file(), 84, "00 16 E3 60", 1500000, 336},
        {"note tune", MidiFileKind::NoteTunes, note_tune_file(39), 111, "FF 04 29 57", 272727, 1180},
        {"scale run", MidiFileKind::ScaleRun, scale_run_file(c_major_up, c_major_down, 21), 248, "FF 09 27 C0",
         600000, 28 * 118 + 227 + 227},
        {"chord", MidiFileKind::ChordTemplate, chord_template_file(), 90, "C4 04 93 E0", 300000, 1200},
        {"arpeggio run", MidiFileKind::ArpeggioRun, arpeggio_run_file(c_major_up, c_major_down, 21), 217,
         "C4 09 27 C0", 600000, 24 * 118 + 227},
        {"single note", MidiFileKind::SingleNotes, single_note_file(39), 78, "00 09 27 C0", 600000, 143},
        {"arpeggio step", MidiFileKind::ArpeggioStep, arpeggio_step_file(c_major_up, c_major_down, 21, 5), 91,
         "C4 09 27 C0", 600000, 3 * 118 + 227},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& file = c.file;
        ASSERT_EQ(file.size(), c.size);
        // Track 2 starts its data at 49, after 14 header bytes, 8 track-1 chunk bytes, 19 track-1
        // bytes and 8 track-2 chunk bytes; only the low byte is compared, and every size here is
        // under 256 + 49.
        EXPECT_EQ(byte_at(file, 48), file.size() - 49);
        const std::string head = build_midi_head(c.kind);
        // The chord template's head already is the whole file, so no separate 63-byte prefix
        // exists to compare.
        if (c.kind == MidiFileKind::ChordTemplate) {
            EXPECT_EQ(head, file);
        } else {
            // The 63 bytes end with the Note On status at 62; the bytes from 63 on depend on the
            // notes.
            ASSERT_EQ(head.size(), 63u);
            EXPECT_EQ(file.substr(0, 63), head);
            EXPECT_EQ(file.substr(49, 14), hex("00 FF 03 08 54 72 61 63 6B 20 31 20 00 90"));
        }
        const std::string fields = hex(c.clocks_and_tempo);
        EXPECT_EQ(file[28], fields[0]);
        EXPECT_EQ(file.substr(34, 3), fields.substr(1));
        EXPECT_EQ(file.substr(file.size() - 3), hex("FF 2F 00"));

        MidiSequence seq;
        std::string error;
        ASSERT_TRUE(parse_midi_file(file, seq, &error)) << error;
        EXPECT_EQ(seq.format, 1);
        EXPECT_EQ(seq.division, 240);
        // Track 1 is always 19 bytes here; track 2 takes the rest of the file after its 8-byte
        // chunk head.
        EXPECT_EQ(seq.track_sizes, (std::vector<std::uint32_t>{19, std::uint32_t(file.size() - 49)}));
        EXPECT_FALSE(seq.damaged);
        EXPECT_NEAR(seq.length_seconds, ticks_at(c.ticks, c.microseconds_per_quarter), 1e-9);
        sounding_notes(file);  // only Note On 127 / 0 pairs on channel 1
    }
}

// Six notes all on key 39, with doubled notes at the fourth and sixth places; the last note ends
// at 944 ticks and a 236-tick silent tail (81 6C) brings the file to 1180.
TEST(MidiWriterBytes, NoteTuneRhythm) {
    const std::string file = note_tune_file(39);
    const auto notes = sounding_notes(file);
    // Onsets in ticks: each one is the previous onset plus the previous note's length.
    const double onsets[] = {0, 118, 236, 354, 590, 708};
    const double lengths[] = {118, 118, 118, 236, 118, 236};
    ASSERT_EQ(notes.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].note, 60);
        EXPECT_NEAR(notes[i].start, ticks_at(onsets[i], 272727), 1e-9);
        EXPECT_NEAR(notes[i].length, ticks_at(lengths[i], 272727), 1e-9);
    }
    // The tail silences key 0x15 twice, 236 ticks apart.
    EXPECT_EQ(file.substr(file.size() - 10), hex("15 00 81 6C 15 00 00 FF 2F 00"));
}

// Twenty-nine notes of 118 ticks each, with the last one held 227 ticks and followed by 227 silent
// ticks on the same key: 28 * 118 + 227 + 227.
TEST(MidiWriterBytes, ScaleRunPlaysUpThenDownAndHoldsTheLastNote) {
    struct Case {
        const char* name;
        std::array<int, 15> up;
        std::array<int, 14> down;
        int base;
        std::vector<int> notes;
        const char* tail;
    };
    const Case cases[] = {
        {"C major", c_major_up, c_major_down, 21,
         {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84,
          83, 81, 79, 77, 76, 74, 72, 71, 69, 67, 65, 64, 62, 60},
         "3C 7F 81 63 3C 00 00 3C 00 81 63 3C 00 00 FF 2F 00"},
        {"A melodic minor, left hand an octave down", a_melodic_up, a_melodic_down, 9,
         {45, 47, 48, 50, 52, 54, 56, 57, 59, 60, 62, 64, 66, 68, 69,
          67, 65, 64, 62, 60, 59, 57, 55, 53, 52, 50, 48, 47, 45},
         "2D 7F 81 63 2D 00 00 2D 00 81 63 2D 00 00 FF 2F 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = scale_run_file(c.up, c.down, c.base);
        // Last note on, 227 ticks later off, then two velocity-0 events on the same key 227 ticks
        // apart, which only lengthen the file.
        EXPECT_EQ(file.substr(file.size() - 17), hex(c.tail));
        const auto notes = sounding_notes(file);
        ASSERT_EQ(notes.size(), c.notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(notes[i].note, c.notes[i]);
            EXPECT_NEAR(notes[i].start, ticks_at(118.0 * i, 600000), 1e-9);
            // Only the last note is held longer: 227 ticks at 600000 us is 0.5675 s against 0.295
            // s for the others.
            EXPECT_NEAR(notes[i].length, ticks_at(i + 1 == notes.size() ? 227 : 118, 600000), 1e-9);
        }
    }
}

// Eight triads of three notes each, each note 118 ticks: up through the inversions to the top,
// then back down.
TEST(MidiWriterBytes, BrokenTriadsThroughTheInversionsAndBack) {
    const std::vector<std::vector<int>> triads = {
        {60, 64, 67}, {64, 67, 72}, {67, 72, 76}, {72, 76, 79},
        {79, 76, 72}, {76, 72, 67}, {72, 67, 64}, {67, 64, 60},
    };
    for (int base : {21, 9}) {
        SCOPED_TRACE(base);
        // A base of 9 moves every note 12 lower than base 21 does.
        const int shift = base - 21;
        std::vector<int> expected;
        for (const auto& t : triads)
            for (int n : t) expected.push_back(n + shift);
        std::vector<int> heard;
        for (const auto& n : sounding_notes(arpeggio_run_file(c_major_up, c_major_down, base))) {
            heard.push_back(n.note);
            EXPECT_NEAR(n.length, 0.295, 1e-9);
        }
        EXPECT_EQ(heard, expected);

        // Step i plays only triad i - 1 of the run, followed by a 227-tick silent tail.
        for (int i = 1; i <= 8; ++i) {
            SCOPED_TRACE(i);
            const std::string step = arpeggio_step_file(c_major_up, c_major_down, base, i);
            heard.clear();
            for (const auto& n : sounding_notes(step)) heard.push_back(n.note);
            std::vector<int> triad = triads[i - 1];
            for (int& n : triad) n += shift;
            EXPECT_EQ(heard, triad);
            // 39 is the last entry of c_major_down, and 39 + base gives 60 + shift.
            const char f = char(60 + shift);  // the last key of the descending list
            EXPECT_EQ(step.substr(81), std::string{f} + hex("00 81 63") + f + hex("00 00 FF 2F 00"));
        }
    }
}

TEST(MidiWriterBytes, FileNames) {
    EXPECT_EQ(single_note_file_name(0), "nottmp0.mid");
    EXPECT_EQ(single_note_file_name(39), "nottmp39.mid");
    EXPECT_EQ(note_tune_file_name(67), "midtmp67.mid");
    EXPECT_EQ(arpeggio_step_file_name(8), "b_chrd8.mid");
}

// Each test gets its own temporary folder, named after the process id and the test, so parallel
// runs do not share files; it is emptied before the test and removed after it.
class MidiWriterFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("clavenote_midi_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears anything a crashed earlier run with the same id left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The writers take a folder string ending in a separator.
        folder_ = dir_.string() + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string folder_;
};

// The start set is 68 single-note files and 68 note tunes for keys 0 to 67 plus the chord
// template, 137 in all; the interval file is not part of it.
TEST_F(MidiWriterFolder, StartFilesAreTheNoteTunesSingleNotesAndChordTemplate) {
    ASSERT_TRUE(generate_start_files(folder_));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    std::set<std::string> expected = {"crd_tmpl.mid"};
    for (int n = 0; n <= 67; ++n) {
        expected.insert("nottmp" + std::to_string(n) + ".mid");
        expected.insert("midtmp" + std::to_string(n) + ".mid");
    }
    // The count is checked separately from the set so that a failure shows the size directly.
    EXPECT_EQ(names.size(), 137u);
    EXPECT_EQ(names, expected);
    for (int n : {0, 39, 67}) {
        EXPECT_EQ(read_file(dir_ / single_note_file_name(n)), single_note_file(n));
        EXPECT_EQ(read_file(dir_ / note_tune_file_name(n)), note_tune_file(n));
    }
    EXPECT_EQ(read_file(dir_ / "crd_tmpl.mid"), chord_template_file());

    // A rewrite replaces a file, it does not add to it.
    write_bytes(dir_ / "nottmp5.mid", std::string(500, 'x'));
    ASSERT_TRUE(write_single_note_files(folder_));
    EXPECT_EQ(read_file(dir_ / "nottmp5.mid"), single_note_file(5));

    // A folder that does not exist makes the writers fail; the test expects false there.
    EXPECT_FALSE(generate_start_files(folder_ + "missing/"));
    EXPECT_FALSE(write_interval_file(folder_ + "missing/"));
}

// A second start finds the start files as they should be and writes none of them;
// a file that differs (changed, cut short, grown, patched) is made again, and a
// link put in a file's place is still refused, not followed.
TEST_F(MidiWriterFolder, StartFilesAreRewrittenOnlyWhereTheyDiffer) {
    // A rewrite in place changes the modification time and a replacement changes the inode, so
    // comparing both catches either kind of write.
    struct Identity {
        ino_t inode;
        timespec modified;
    };
    // lstat reports on a link itself, not its target, so a link stays the same entry across the
    // check.
    const auto identity = [](const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
        return Identity{st.st_ino, st.st_mtim};
    };
    // The times are compared to the nanosecond, so a write in the same second still shows.
    const auto same = [](const Identity& a, const Identity& b) {
        return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
               a.modified.tv_nsec == b.modified.tv_nsec;
    };
    struct Case {
        const char* what;
        const char* name;
        void (*spoil)(const fs::path& file, const fs::path& outside);
        bool written;       // the start succeeds and the file holds its bytes again
    };
    const Case cases[] = {
        {"nothing changed", "midtmp39.mid", [](const fs::path&, const fs::path&) {}, false},
        {"one byte changed", "nottmp12.mid",
         [](const fs::path& f, const fs::path&) {
             std::string b = read_file(f);
             b[60] = char(b[60] ^ 1);
             write_bytes(f, b);
         }, true},
        {"cut short", "midtmp0.mid",
         [](const fs::path& f, const fs::path&) { write_bytes(f, read_file(f).substr(0, 20)); }, true},
        {"grown", "nottmp67.mid",
         [](const fs::path& f, const fs::path&) { write_bytes(f, read_file(f) + "xx"); }, true},
        {"emptied", "crd_tmpl.mid", [](const fs::path& f, const fs::path&) { write_bytes(f, ""); }, true},
        {"patched chord template", "crd_tmpl.mid",
         [](const fs::path& f, const fs::path&) { ASSERT_TRUE(patch_chord_notes(f.string(), 39, 43, 46, 49, 3)); },
         true},
        {"link to a file with the same bytes", "nottmp5.mid",
         [](const fs::path& f, const fs::path& outside) {
             write_bytes(outside, read_file(f));
             fs::remove(f);
             fs::create_symlink(outside, f);
         }, false},
    };
    // Creates the full set once; each case then runs a second start on files that already match.
    ASSERT_TRUE(generate_start_files(folder_));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the set before the next spoil, since a rewrite fixes a spoiled file and the
        // link case removes its own link at the end.
        ASSERT_TRUE(generate_start_files(folder_));
        const fs::path outside = dir_ / "outside.txt";
        const fs::path spoiled = dir_ / c.name;
        c.spoil(spoiled, outside);
        // Every file's age is set back, so a write of any of them shows.
        std::map<std::string, Identity> before;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // Sets both access and modification time to the same fixed past instant;
            // AT_SYMLINK_NOFOLLOW changes a link's own times rather than its target's.
            const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
            before[entry.path().filename().string()] = identity(entry.path());
        }
        const std::string outside_bytes = fs::exists(outside) ? read_file(outside) : "";
        const bool is_link = fs::is_symlink(spoiled);

        std::string error;
        EXPECT_EQ(generate_start_files(folder_, &error), !is_link) << error;
        for (const auto& [name, was] : before) {
            SCOPED_TRACE(name);
            // Only the spoiled file may change when written is true; every other entry must keep
            // its identity, including outside.txt in the link case.
            EXPECT_EQ(same(identity(dir_ / name), was), !(c.written && name == c.name));
        }
        if (c.written) {
            std::string expected = chord_template_file();
            // c.name + 6 skips the six-letter prefix, and stoi stops at the dot, so "nottmp12.mid"
            // gives 12.
            if (std::string(c.name).rfind("nottmp", 0) == 0) expected = single_note_file(std::stoi(c.name + 6));
            if (std::string(c.name).rfind("midtmp", 0) == 0) expected = note_tune_file(std::stoi(c.name + 6));
            EXPECT_EQ(read_file(spoiled), expected);
        }
        if (is_link) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(read_file(outside), outside_bytes);
            fs::remove(spoiled);
        }
        fs::remove(outside);
    }
}

// The patch writes the given note numbers directly at the interval file's four note bytes (63, 66,
// 69, 72) and leaves the other 80 bytes unchanged.
TEST_F(MidiWriterFolder, IntervalPatchChangesOnlyItsFourBytes) {
    ASSERT_TRUE(write_interval_file(folder_));
    const fs::path path = dir_ / "interval.mid";
    const std::string before = read_file(path);
    ASSERT_EQ(before, interval_file());
    ASSERT_TRUE(patch_interval_notes(path.string(), 60, 67));
    const std::string after = read_file(path);
    ASSERT_EQ(after.size(), 84u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        switch (i) {
            // The patch writes the values as given, with no offset of 21 added.
            case 63: case 66: EXPECT_EQ(byte_at(after, i), 60u); break;
            case 69: case 72: EXPECT_EQ(byte_at(after, i), 67u); break;
            default: EXPECT_EQ(after[i], before[i]);
        }
    }
    const auto notes = sounding_notes(after);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].note, 60);
    EXPECT_EQ(notes[1].note, 67);
    EXPECT_GT(notes[1].start, notes[0].start);  // one after the other
}

// The patch writes key + 21 at each note's on and off bytes and sets the fourth note's velocity at
// 65; the cases run in order on one file, so each case starts from the previous result.
TEST_F(MidiWriterFolder, ChordPatchWritesKeysAndTheFourthVelocity) {
    struct Case {
        int keys[4];
        int top;
        unsigned fourth_velocity;
        std::vector<int> heard;
    };
    // With top 2 the fourth key is still written but its velocity is 0, so sounding_notes skips
    // it.
    const Case cases[] = {
        {{39, 43, 46, 0}, 2, 0x00, {60, 64, 67}},
        {{39, 43, 46, 49}, 3, 0x7F, {60, 64, 67, 70}},
        {{27, 31, 34, 37}, 2, 0x00, {48, 52, 55}},  // a triad after a four-note chord
    };
    ASSERT_TRUE(write_chord_template(folder_));
    const fs::path path = dir_ / "crd_tmpl.mid";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        const std::string before = read_file(path);
        ASSERT_TRUE(patch_chord_notes(path.string(), c.keys[0], c.keys[1], c.keys[2], c.keys[3], c.top));
        const std::string after = read_file(path);
        ASSERT_EQ(after.size(), 90u);
        const std::pair<std::size_t, unsigned> changed[] = {
            {55, c.keys[0] + 21u}, {68, c.keys[0] + 21u}, {58, c.keys[1] + 21u}, {71, c.keys[1] + 21u},
            {61, c.keys[2] + 21u}, {74, c.keys[2] + 21u}, {64, c.keys[3] + 21u}, {77, c.keys[3] + 21u},
            {65, c.fourth_velocity},
        };
        std::string expected = before;
        for (const auto& [offset, value] : changed) expected[offset] = char(value);
        EXPECT_EQ(after, expected);

        std::vector<int> heard;
        for (const auto& n : sounding_notes(after)) {
            heard.push_back(n.note);
            // All notes start together and last 1000 ticks at 300000 us a quarter: 1000 * 1250 /
            // 1e6 = 1.25 s.
            EXPECT_DOUBLE_EQ(n.start, 0.0);
            EXPECT_DOUBLE_EQ(n.length, 1.25);
        }
        EXPECT_EQ(heard, c.heard);
    }
}

// With a symbolic link or a hard link in place of a name the program writes, the start files, the
// interval writer and both patches must fail and leave the outside file unchanged.
TEST_F(MidiWriterFolder, LinksPlantedInTheFolderAreNeverWrittenThrough) {
    // A file outside the working folder, and a link to it under a name the program writes.
    struct Case {
        const char* name;
        void (*plant)(const fs::path& target, const fs::path& link);
    };
    const Case cases[] = {
        {"symbolic link", [](const fs::path& t, const fs::path& l) { fs::create_symlink(t, l); }},
        {"hard link", [](const fs::path& t, const fs::path& l) { fs::create_hard_link(t, l); }},
    };
    const std::string outside = "the user's own file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir_ / "outside.txt";
        write_bytes(target, outside);
        // The names are removed first, because creating a link fails on a name that already
        // exists.
        for (const char* name : {"midtmp39.mid", "interval.mid", "crd_tmpl.mid"}) fs::remove(dir_ / name);
        c.plant(target, dir_ / "midtmp39.mid");
        c.plant(target, dir_ / "interval.mid");
        c.plant(target, dir_ / "crd_tmpl.mid");

        std::string error;
        EXPECT_FALSE(generate_start_files(folder_, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(write_interval_file(folder_));
        EXPECT_FALSE(patch_interval_notes((dir_ / "interval.mid").string(), 60, 64));
        EXPECT_FALSE(patch_chord_notes((dir_ / "crd_tmpl.mid").string(), 39, 43, 46, 0, 2));
        EXPECT_EQ(read_file(target), outside);
        fs::remove(target);
    }
}

// The patches do not create missing files, and they reject files too short to hold their last
// offset without writing any bytes.
TEST_F(MidiWriterFolder, PatchesRefuseMissingAndShortFiles) {
    EXPECT_FALSE(patch_interval_notes((dir_ / "interval.mid").string(), 60, 64));
    EXPECT_FALSE(patch_chord_notes((dir_ / "crd_tmpl.mid").string(), 39, 43, 46, 0, 2));
    EXPECT_FALSE(fs::exists(dir_ / "interval.mid"));
    EXPECT_FALSE(fs::exists(dir_ / "crd_tmpl.mid"));

    // One byte short of the last offset each patch writes.
    const std::string interval = interval_file().substr(0, 72);
    const std::string chord = chord_template_file().substr(0, 77);
    write_bytes(dir_ / "interval.mid", interval);
    write_bytes(dir_ / "crd_tmpl.mid", chord);
    EXPECT_FALSE(patch_interval_notes((dir_ / "interval.mid").string(), 60, 64));
    EXPECT_FALSE(patch_chord_notes((dir_ / "crd_tmpl.mid").string(), 39, 43, 46, 0, 2));
    EXPECT_EQ(read_file(dir_ / "interval.mid"), interval);
    EXPECT_EQ(read_file(dir_ / "crd_tmpl.mid"), chord);
}

}  // namespace
}  // namespace cn
