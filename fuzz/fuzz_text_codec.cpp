// SPDX-License-Identifier: GPL-3.0-or-later
// The single-byte text codec of the settings and session files: every byte
// string reads into valid UTF-8 that writes back to the same bytes, and any
// UTF-8 (valid or not) writes one byte per character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = cn::cp1252_to_utf8(bytes);
    if (cn::utf8_to_cp1252(utf8) != bytes) std::abort();
    if (cn::utf8_length(utf8) != size) std::abort();

    const std::string single = cn::utf8_to_cp1252(bytes);
    if (single.size() != cn::utf8_length(bytes)) std::abort();
    for (std::size_t n : {std::size_t(0), std::size_t(1), size / 2, size}) {
        const std::string left = cn::utf8_left(bytes, n);
        if (!bytes.starts_with(left) || cn::utf8_length(left) != std::min(n, cn::utf8_length(bytes))) std::abort();
    }
    return 0;
}
