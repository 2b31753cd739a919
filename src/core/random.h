// SPDX-License-Identifier: GPL-3.0-or-later
// The program's random source. Seeded from the clock at start-up; tests seed it
// with a fixed number so the odds of a choice can be checked.
#pragma once

#include <cstdint>
#include <random>

namespace cn {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
    void seed(std::uint32_t s) { engine_.seed(s); }
    // A whole number from lo to hi, both included, each equally likely.
    int between(int lo, int hi) {
        if (hi <= lo) return lo;
        std::uniform_int_distribution<int> d(lo, hi);
        return d(engine_);
    }
    // A number in [0, 1).
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937 engine_;
};

}  // namespace cn
