// How the pet's log lines and developer state write numbers: whole points (toward zero, "?"
// for a number that is not finite) and fixed decimals ("0.40"). Plain functions.
#pragma once

#include <string>

namespace tessaline {

std::string petWhole(double value);
std::string petFixed(double value, int decimals);

}  // namespace tessaline
