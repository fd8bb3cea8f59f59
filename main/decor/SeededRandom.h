// SeededRandom: the xorshift generator every decoration takes its layout choices from. Seeded
// by the decoration's identifier, it lays a kind out the same way on every build, relaunch and
// screen. A plain value: a build passes one by reference through all its draws. Main thread
// (decoration builds), though nothing here is tied to a thread.
#pragma once

#include <cstdint>

namespace tessaline {

struct SeededRandom {
    std::uint64_t s = 0x12345678;

    // A seed of 0 would stay 0 for ever: it becomes 0x12345678.
    explicit SeededRandom(std::uint64_t seed) : s(seed == 0 ? 0x12345678 : seed) {}

    // Advances the state; a value in [0, 0.999999] in steps of 0.000001.
    double nextUnit();
    // lo + nextUnit() × (hi − lo), one draw each; `next` is the same for the drawing code.
    double d(double lo, double hi) { return lo + nextUnit() * (hi - lo); }
    double next(double lo, double hi) { return d(lo, hi); }
    // True when p is above the next unit (one draw): chance(0) never, chance(1) always.
    bool chance(double p) { return p > nextUnit(); }
};

}  // namespace tessaline
