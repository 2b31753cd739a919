// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader and writer on any bytes: reading never fails or crashes,
// and what was read survives a save and a second reading unchanged (the scores
// above all).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    cn::SettingsReadReport report;
    const cn::AppSettings first = cn::parse_settings(bytes, report);
    const std::string saved = cn::format_settings(first);
    cn::SettingsReadReport again;
    const cn::AppSettings second = cn::parse_settings(saved, again);
    if (!again.complete) std::abort();
    for (std::size_t table = 0; table < first.hall_of_fame.size(); ++table)
        for (std::size_t i = 0; i < first.hall_of_fame[table].size(); ++i)
            if (first.hall_of_fame[table][i].score != second.hall_of_fame[table][i].score) std::abort();
    if (first.drill_best_treble != second.drill_best_treble || first.drill_best_bass != second.drill_best_bass)
        std::abort();
    // A saved file reads back as itself.
    if (cn::format_settings(second) != saved) std::abort();
    return 0;
}
