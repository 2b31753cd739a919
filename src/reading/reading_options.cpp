// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/reading_options.h"

#include <algorithm>
#include <set>

#include "platform/progress_store.h"
#include "platform/user_options.h"

namespace cn::reading {

namespace {

// The whole number stored at key, or nothing when it is missing or not a number.
std::optional<long long> stored_number(const QString& key) {
    bool ok = false;
    // Surrounding spaces are trimmed, so " 42 " reads as 42, while "4.5" or an empty value fails
    // the parse and gives nothing.
    const long long v = platform::user_option(key).toString().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// A missing, unparsable or out-of-range value gives the fallback; for example, bars stored as 20
// with the range 1 to 16 gives the default.
int number_in(const QString& key, int low, int high, int fallback) {
    const std::optional<long long> v = stored_number(key);
    return v && *v >= low && *v <= high ? int(*v) : fallback;
}

// How many of the weakest notes are favoured.
constexpr int weak_note_count = 8;

}  // namespace

std::optional<music::Key> level_key(int level, const std::string& name) {
    for (const music::Key& k : music::level_rules(level).keys)
        if (k.name() == name) return k;
    return std::nullopt;
}

// Each field starts from a default-constructed ReadingOptions, so any bad value falls back field
// by field. The level is read before the key, because the key is checked against that level.
ReadingOptions load_reading_options() {
    const ReadingOptions d;
    ReadingOptions o;
    o.level = number_in(QStringLiteral("reading/level"), music::lowest_level, music::highest_level, d.level);
    o.bars = number_in(QStringLiteral("reading/bars"), 1, 16, d.bars);
    // A bar count inside 1 to 16 must also be one of music::piece_lengths, or the default is used.
    if (std::find(music::piece_lengths.begin(), music::piece_lengths.end(), o.bars) == music::piece_lengths.end())
        o.bars = d.bars;
    o.hands = HandsChoice(number_in(QStringLiteral("reading/hands"), 0, 3, int(d.hands)));
    o.key = platform::user_option(QStringLiteral("reading/key")).toString().toStdString();
    if (!o.key.empty() && !level_key(o.level, o.key)) o.key.clear();
    // A stored seed of 1234567 becomes 234567, and -5 becomes 999995, since C++ % keeps the sign.
    // A missing seed leaves the default of 1.
    if (const std::optional<long long> seed = stored_number(QStringLiteral("reading/seed"))) {
        const long long m = *seed % seed_range;
        o.seed = std::uint32_t(m < 0 ? m + seed_range : m);
    }
    o.tempo = number_in(QStringLiteral("reading/tempo"), music::slowest_piece_tempo, music::fastest_piece_tempo,
                        d.tempo);
    o.sheet_pieces = number_in(QStringLiteral("reading/sheet_pieces"), fewest_sheet_pieces, most_sheet_pieces,
                               d.sheet_pieces);
    return o;
}

bool save_reading_options(const ReadingOptions& o, QString* error) {
    const std::pair<const char*, QVariant> values[] = {
        {"reading/level", o.level},
        {"reading/bars", o.bars},
        {"reading/hands", int(o.hands)},
        {"reading/key", QString::fromStdString(o.key)},
        {"reading/seed", qulonglong(o.seed)},
        {"reading/tempo", o.tempo},
        {"reading/sheet_pieces", o.sheet_pieces},
    };
    // The loop stops at the first failed write, so earlier values stay saved while later ones keep
    // their old values.
    for (const auto& [key, value] : values)
        if (!platform::set_user_option(QString::fromLatin1(key), value, error)) return false;
    return true;
}

music::PieceRequest piece_request(const ReadingOptions& o, std::uint32_t seed, const std::vector<int>& weak_keys) {
    music::PieceRequest q;
    q.level = o.level;
    q.bars = o.bars;
    switch (o.hands) {
    // For the level's own hands, q.hands keeps the value PieceRequest starts with.
    case HandsChoice::level: break;
    case HandsChoice::right: q.hands = music::Hands::right; break;
    case HandsChoice::left: q.hands = music::Hands::left; break;
    case HandsChoice::both: q.hands = music::Hands::both; break;
    }
    // This gives no key when o.key is empty or names none of the level's keys.
    q.key = level_key(o.level, o.key);
    q.seed = seed;
    q.weak_keys = weak_keys;
    return q;
}

std::vector<int> weak_keys_for_reading() {
    if (!platform::practise_weak_notes()) return {};
    // A set drops duplicate keys and returns them in ascending order. Notes with no accuracy, or
    // with perfect accuracy, are skipped.
    std::set<int> keys;
    for (const WeakNote& n : weakest_notes(platform::progress_store().notes(), weak_note_count))
        if (n.stats.accuracy() && *n.stats.accuracy() < 1.0) keys.insert(n.key);
    return {keys.begin(), keys.end()};
}

}  // namespace cn::reading
