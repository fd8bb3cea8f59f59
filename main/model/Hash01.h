// hash01: a deterministic value in [0, 1) from three integers, so that procedural scenes give
// each star, flake or window the same random value on every frame.
#pragma once

#include <cstdint>

namespace tessaline {

// A value in 0 ... 0.99999 in steps of 0.00001.
double hash01(std::int64_t x, std::int64_t y, std::int64_t z);

}  // namespace tessaline
