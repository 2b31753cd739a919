// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace cn {
namespace {

// What sets the kinds apart in the head: the time signature's clocks per click,
// the tempo and the stated length of track 2.
struct KindHead {
    unsigned char clocks;
    // Split big-endian into the three data bytes of the tempo event, so it must stay below 2^24;
    // 600000 gives 09 27 C0.
    std::uint32_t microseconds_per_quarter;
    // Only the low byte of track 2's chunk length is written, so it must stay under 256 and count
    // every byte from offset 49 on; IntervalPair's 35 is 84 - 49.
    unsigned char track2_length;
};

// Fills head for the kind and returns true; a value outside the seven named kinds reaches the
// final return false, which build_midi_head turns into an empty string.
bool head_of(MidiFileKind kind, KindHead& head) {
    switch (kind) {
        case MidiFileKind::IntervalPair: head = {0x00, 1500000, 35}; return true;
        case MidiFileKind::NoteTunes: head = {0xFF, 272727, 62}; return true;
        case MidiFileKind::ScaleRun: head = {0xFF, 600000, 199}; return true;
        case MidiFileKind::ChordTemplate: head = {0xC4, 300000, 41}; return true;
        case MidiFileKind::ArpeggioRun: head = {0xC4, 600000, 168}; return true;
        case MidiFileKind::SingleNotes: head = {0x00, 600000, 29}; return true;
        case MidiFileKind::ArpeggioStep: head = {0xC4, 600000, 42}; return true;
    }
    return false;
}

// Each value keeps only its low 8 bits, so callers can pass shifted or int values straight in:
// 600000 shifted by 16, 8 and 0 becomes 09 27 C0.
void put(std::string& out, std::initializer_list<unsigned> bytes) {
    for (unsigned b : bytes) out.push_back(static_cast<char>(b & 0xFF));
}

// The header chunk, track 1 and the track 2 chunk header (offsets 0 to 48).
std::string chunks_up_to_track2(const KindHead& head) {
    std::string out;
    // 'MThd', length 6, format 1, two tracks, division 0x00F0, which is 240 ticks per quarter.
    put(out, {0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0xF0});
    // The length 0x13 is 19 bytes: the 8-byte time signature, the 7-byte tempo and the 4-byte end
    // of track below.
    put(out, {0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x13});
    put(out, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, head.clocks, 0x08});
    const std::uint32_t t = head.microseconds_per_quarter;
    put(out, {0x00, 0xFF, 0x51, 0x03, t >> 16, t >> 8, t});
    put(out, {0x00, 0xFF, 0x2F, 0x00});
    // This chunk header ends at offset 48, so track 2's events begin at offset 49.
    put(out, {0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, head.track2_length});
    return out;
}

// A note sounding for `ticks` and its release, with delta 0 to the next event.
void note_group(std::string& out, int midi_note, std::uint32_t ticks) {
    // No status byte is written, because every note relies on the 0x90 running status from
    // build_midi_head. With 118 ticks the group is 6 bytes; with 236 it is 7, since that length
    // takes two bytes.
    put(out, {unsigned(midi_note), 0x7F});
    out += midi_variable_length(ticks);
    put(out, {unsigned(midi_note), 0x00, 0x00});
}

void end_of_track(std::string& out) { put(out, {0xFF, 0x2F, 0x00}); }

// The keys of the broken triads, as 0-based positions in the ascending list.
constexpr int triad_positions[8][3] = {
    {0, 2, 4}, {2, 4, 7}, {4, 7, 9}, {7, 9, 11}, {11, 9, 7}, {9, 7, 4}, {7, 4, 2}, {4, 2, 0},
};

// index picks a row of triad_positions, 0..7, where rows 0 to 3 climb and 4 to 7 descend; each
// triad adds three 6-byte groups, 18 bytes.
void triad(std::string& out, const std::array<int, 15>& ascending, int base, int index) {
    for (int position : triad_positions[index]) note_group(out, base + ascending[position], 118);
}

// The 227 silent ticks that end the scale and broken-chord files.
void silent_scale_tail(std::string& out, int final_note) {
    // The already released note gets two more velocity-0 events 227 ticks apart, keeping playback
    // silent that long; with 227 taking two bytes (81 63), the tail and end of track make 10
    // bytes.
    put(out, {unsigned(final_note), 0x00});
    out += midi_variable_length(227);
    put(out, {unsigned(final_note), 0x00, 0x00});
    end_of_track(out);
}

std::string join(const std::string& folder, const std::string& name) {
    // An empty folder gives the bare name, and a folder already ending in either separator gets no
    // second one: "work/" and "work" both give "work/a.mid".
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + '/' + name;
}

// Stores the reason only when error is non-null and always returns false, so callers can return
// its result directly.
bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Must be called right after the failing call, before anything else can change errno.
bool fail_with_errno(std::string* error) { return fail(error, std::strerror(errno)); }

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    // -1 means nothing to close; write_file and patch_file set it to -1 before closing by hand, so
    // the descriptor is never closed twice.
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a file of the working folder for writing without following a link planted
// at its name, and refuses a file that has other names (a hard link) too, so a
// write can only ever change the working folder's own file.
bool open_own_file(const std::string& path, int flags, Descriptor& out, std::string* error) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; O_NONBLOCK
    // keeps a FIFO from blocking the open, and S_ISREG then rejects it. On each failure after the
    // open, out still owns the descriptor and closes it.
    out.fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (out.fd < 0) return fail_with_errno(error);
    struct stat st {};
    if (::fstat(out.fd, &st) != 0) return fail_with_errno(error);
    if (!S_ISREG(st.st_mode)) return fail(error, path + " is not a regular file");
    if (st.st_nlink > 1) return fail(error, path + " has other names (a hard link)");
    return true;
}

bool write_all(int fd, const char* data, std::size_t size, std::string* error) {
    // write may take less than asked, so it loops; an interrupted call is retried, and a call that
    // writes nothing is reported as a full disk instead of looping forever.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail_with_errno(error);
        }
        if (n == 0) return fail(error, std::strerror(ENOSPC));
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool write_file(const std::string& path, const std::string& bytes, std::string* error) {
    Descriptor file{-1};
    if (!open_own_file(path, O_WRONLY | O_CREAT, file, error)) return false;
    // Truncating only after open_own_file's checks leaves a rejected file untouched, which O_TRUNC
    // at open would not. A write failing midway leaves the file truncated and partly written.
    if (::ftruncate(file.fd, 0) != 0) return fail_with_errno(error);
    if (!write_all(file.fd, bytes.data(), bytes.size(), error)) return false;
    // The descriptor is taken out of file before closing so a close error is reported and the
    // destructor does not close it again.
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) return fail_with_errno(error);
    return true;
}

// True when the working folder's own file at `path` (a regular file with no other
// name, not a link) already holds exactly `bytes`; a file that cannot be read so, or
// differs, is written again.
bool holds_already(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A missing file, a link or an unreadable file all count as different, so the caller writes
    // it.
    if (fd < 0) return false;
    Descriptor file{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        st.st_size != static_cast<off_t>(bytes.size()))
        return false;
    // One byte more than expected is asked for, to notice a file that grew meanwhile.
    std::string on_disk(bytes.size() + 1, '\0');
    std::size_t got = 0;
    while (got < on_disk.size()) {
        const ssize_t n = ::read(fd, on_disk.data() + got, on_disk.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // Stops at end of file or on an error other than EINTR; either way got tells how much
        // arrived.
        if (n <= 0) break;
        got += std::size_t(n);
    }
    // For 78 expected bytes, a file grown to 79 after fstat gives got 79 and fails; an empty bytes
    // string matches an empty file.
    return got == bytes.size() && on_disk.compare(0, got, bytes) == 0;
}

// The start files are remade at every start; most starts find them as they should
// be, and writing only those that differ spares the disk 137 file writes.
bool write_file_if_changed(const std::string& path, const std::string& bytes, std::string* error) {
    // write_file runs only when the comparison fails, and its reason is the one reported.
    return holds_already(path, bytes) || write_file(path, bytes, error);
}

// Opens an existing file for update and writes single bytes at their offsets;
// false when the file is missing or does not reach the last offset.
struct BytePatch {
    off_t offset;
    unsigned char value;
};

bool patch_file(const std::string& path, std::initializer_list<BytePatch> patches, std::string* error) {
    Descriptor file{-1};
    // Opened without O_CREAT, so a missing file fails with the open's errno.
    if (!open_own_file(path, O_RDWR, file, error)) return false;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return fail_with_errno(error);
    // Every offset is checked against the size before any byte is written, so a short file is left
    // unchanged.
    for (const auto& p : patches)
        if (p.offset >= st.st_size) return fail(error, path + " is shorter than it should be");
    for (const auto& p : patches) {
        // pwrite writes at the given offset without moving the file position, so the order of the
        // patches does not matter.
        if (::pwrite(file.fd, &p.value, 1, p.offset) != 1) return fail_with_errno(error);
    }
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) return fail_with_errno(error);
    return true;
}

}  // namespace

std::string midi_variable_length(std::uint32_t ticks) {
    // Starts from the lowest seven bits and inserts each higher group in front with the
    // continuation bit; 0 gives the single byte 00, 227 gives 81 63.
    std::string out(1, static_cast<char>(ticks & 0x7F));
    while ((ticks >>= 7) != 0) out.insert(out.begin(), static_cast<char>(0x80 | (ticks & 0x7F)));
    return out;
}

std::string build_midi_head(MidiFileKind kind) {
    KindHead head{};
    if (!head_of(kind, head)) return {};
    std::string out = chunks_up_to_track2(head);
    // The chord template is already the whole file: four notes start together at offset 55, are
    // released after 1000 ticks (87 68), and a 200-tick (81 48) silent tail follows.
    if (kind == MidiFileKind::ChordTemplate) {
        put(out, {0x00, 0xFF, 0x03, 0x00, 0x00, 0x90});
        put(out, {0x30, 0x7F, 0x00, 0x34, 0x7F, 0x00, 0x37, 0x7F, 0x00, 0x15, 0x00, 0x87, 0x68});
        put(out, {0x30, 0x00, 0x00, 0x34, 0x00, 0x00, 0x37, 0x00, 0x00, 0x15, 0x00, 0x00});
        put(out, {0x15, 0x00, 0x81, 0x48, 0x15, 0x00, 0x00});
        end_of_track(out);
        return out;
    }
    // An 8-byte track name, then delta 0 and the 0x90 status at offset 62, so in every kind but
    // the chord template the first note number sits at offset 63.
    put(out, {0x00, 0xFF, 0x03, 0x08, 'T', 'r', 'a', 'c', 'k', ' ', '1', ' ', 0x00, 0x90});
    return out;
}

std::string single_note_file(int key) {
    std::string out = build_midi_head(MidiFileKind::SingleNotes);
    // Key numbers map to MIDI notes by adding 21, so key 67 becomes note 88.
    note_group(out, key + 21, 118);
    // After the release, 25 silent ticks (0x19) of velocity-0 events.
    put(out, {0x15, 0x00, 0x19, 0x15, 0x00, 0x00});
    end_of_track(out);
    return out;
}

std::string note_tune_file(int key) {
    std::string out = build_midi_head(MidiFileKind::NoteTunes);
    // Four 118-tick and two 236-tick notes on one key; the 236 lengths take two bytes each, giving
    // 111 bytes in all.
    for (std::uint32_t ticks : {118, 118, 118, 236, 118, 236}) note_group(out, key + 21, ticks);
    put(out, {0x15, 0x00, 0x81, 0x6C, 0x15, 0x00, 0x00});
    end_of_track(out);
    return out;
}

std::string interval_file() {
    std::string out = build_midi_head(MidiFileKind::IntervalPair);
    // patch_interval_notes overwrites these note numbers at offsets 63 and 66 for the first and 69
    // and 72 for the second.
    note_group(out, 0x4F, 118);
    note_group(out, 0x44, 118);
    put(out, {0x1F, 0x00, 0x64, 0x1F, 0x00, 0x00});
    end_of_track(out);
    return out;
}

std::string chord_template_file() { return build_midi_head(MidiFileKind::ChordTemplate); }

std::string scale_run_file(const std::array<int, 15>& ascending, const std::array<int, 14>& descending,
                           int base) {
    std::string out = build_midi_head(MidiFileKind::ScaleRun);
    for (int key : ascending) note_group(out, base + key, 118);
    // Only the first 13 descending keys take 118 ticks; the 14th is held 227 ticks below and then
    // gets the silent tail, 248 bytes in all.
    for (int i = 0; i < 13; ++i) note_group(out, base + descending[i], 118);
    const int final_note = base + descending[13];
    put(out, {unsigned(final_note), 0x7F});
    out += midi_variable_length(227);
    put(out, {unsigned(final_note), 0x00, 0x00});
    silent_scale_tail(out, final_note);
    return out;
}

std::string arpeggio_run_file(const std::array<int, 15>& ascending,
                              const std::array<int, 14>& descending, int base) {
    std::string out = build_midi_head(MidiFileKind::ArpeggioRun);
    // All eight triads, 144 bytes of notes, then the silent tail on the last descending key.
    for (int i = 0; i < 8; ++i) triad(out, ascending, base, i);
    silent_scale_tail(out, base + descending[13]);
    return out;
}

std::string arpeggio_step_file(const std::array<int, 15>& ascending,
                               const std::array<int, 14>& descending, int base, int triad_number) {
    // Only 1..8 select a row; any other number gives an empty string. The number is 1-based while
    // triad takes the 0-based row.
    if (triad_number < 1 || triad_number > 8) return {};
    std::string out = build_midi_head(MidiFileKind::ArpeggioStep);
    triad(out, ascending, base, triad_number - 1);
    silent_scale_tail(out, base + descending[13]);
    return out;
}

std::string single_note_file_name(int key) { return "nottmp" + std::to_string(key) + ".mid"; }
std::string note_tune_file_name(int key) { return "midtmp" + std::to_string(key) + ".mid"; }
std::string arpeggio_step_file_name(int triad_number) {
    return "b_chrd" + std::to_string(triad_number) + ".mid";
}

bool write_single_note_files(const std::string& folder, std::string* error) {
    // Keys 0 to 67, 68 files; the first failure stops the loop and leaves later keys as they were.
    for (int key = 0; key <= 67; ++key)
        if (!write_file_if_changed(join(folder, single_note_file_name(key)), single_note_file(key), error))
            return false;
    return true;
}

bool write_note_tune_files(const std::string& folder, std::string* error) {
    for (int key = 0; key <= 67; ++key)
        if (!write_file_if_changed(join(folder, note_tune_file_name(key)), note_tune_file(key), error))
            return false;
    return true;
}

bool write_interval_file(const std::string& folder, std::string* error) {
    // Unlike the start files, the interval file is rewritten every time, even when unchanged.
    return write_file(join(folder, interval_file_name), interval_file(), error);
}

bool write_chord_template(const std::string& folder, std::string* error) {
    return write_file_if_changed(join(folder, chord_template_file_name), chord_template_file(), error);
}

bool generate_start_files(const std::string& folder, std::string* error) {
    // 68 note tunes, 68 single notes and the chord template, in that order; && stops at the first
    // failure.
    return write_note_tune_files(folder, error) && write_single_note_files(folder, error) &&
           write_chord_template(folder, error);
}

bool write_midi_file(const std::string& path, const std::string& bytes, std::string* error) {
    return write_file(path, bytes, error);
}

bool patch_interval_notes(const std::string& path, int first_note, int second_note, std::string* error) {
    const auto first = static_cast<unsigned char>(first_note);
    const auto second = static_cast<unsigned char>(second_note);
    // 63 and 66 are the first note's on and off events, 69 and 72 the second's, as interval_file
    // lays them out.
    return patch_file(path, {{63, first}, {66, first}, {69, second}, {72, second}}, error);
}

bool patch_chord_notes(const std::string& path, int key1, int key2, int key3, int key4, int top,
                       std::string* error) {
    // Adds 21 as single_note_file does, then keeps the low 8 bits; key 39 gives 60.
    const auto note = [](int key) { return static_cast<unsigned char>(key + 21); };
    // The fourth note's Note On velocity sits at offset 65; with top 2 it stays 0, so that note is
    // present but silent.
    const unsigned char fourth_velocity = top == 3 ? 0x7F : 0x00;
    // Each key's on event is 13 bytes before its off event, following the 55..67 and 68..79 runs
    // of the chord template.
    return patch_file(path, {{55, note(key1)},
                             {68, note(key1)},
                             {58, note(key2)},
                             {71, note(key2)},
                             {61, note(key3)},
                             {74, note(key3)},
                             {64, note(key4)},
                             {77, note(key4)},
                             {65, fourth_velocity}},
                      error);
}

}  // namespace cn
