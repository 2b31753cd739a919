// SPDX-License-Identifier: GPL-3.0-or-later
// Test data written as hexadecimal bytes: "4D 54 68 64" gives those four bytes;
// blanks and line ends are ignored.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace cn::test {

inline std::string hex(const std::string& text) {
    std::string out;
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == '\n') continue;
        digits.push_back(c);
        if (digits.size() == 2) {
            out.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    EXPECT_TRUE(digits.empty()) << text;
    return out;
}

}  // namespace cn::test
