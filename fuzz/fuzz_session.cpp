// SPDX-License-Identifier: GPL-3.0-or-later
// The session history "cnwin.ss" on any bytes: at most sixteen records come
// back, and the file written from them reads back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/session_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto records = cn::parse_session_file(bytes);
    if (records.size() > static_cast<std::size_t>(cn::session_records_kept)) std::abort();
    const cn::SessionRecord newest = records.empty() ? cn::SessionRecord{} : records.front();
    const std::string written = cn::format_session_file(newest, records);
    const auto reread = cn::parse_session_file(written);
    if (reread.size() != static_cast<std::size_t>(cn::session_records_kept)) std::abort();
    const std::string rewritten = cn::format_session_file(reread.front(), {reread.begin() + 1, reread.end()});
    if (rewritten != written) std::abort();
    return 0;
}
