/*
 * Steps a 64-bit xorshift state and turns its remainder into a fraction.
 */
#include "main/decor/SeededRandom.h"

namespace tessaline {

double SeededRandom::nextUnit() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<double>(s % 1'000'000) / 1'000'000.0;
}

}  // namespace tessaline
