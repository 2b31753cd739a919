// SPDX-License-Identifier: GPL-3.0-or-later
// Text inside the program is UTF-8; the settings and session files are
// single-byte Windows-1252 text, so "Ré" takes one byte on disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cn {

// Characters that Windows-1252 cannot hold become '?'. Malformed UTF-8 bytes do too.
std::string utf8_to_cp1252(std::string_view utf8);
std::string cp1252_to_utf8(std::string_view bytes);
// Number of characters (code points) in a UTF-8 text.
std::size_t utf8_length(std::string_view utf8);
// The first n characters of a UTF-8 text.
std::string utf8_left(std::string_view utf8, std::size_t n);

}  // namespace cn
