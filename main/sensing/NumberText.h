// How sensing's log lines write numbers: a double in the platform's default decimal form (the
// shortest text that reads back as the same value, with ".0" on whole numbers: 13 -> "13.0",
// 0.25 -> "0.25"), whole points rounded toward zero, and media time with three decimals.
#pragma once

#include <string>

namespace tessaline {

std::string decimalText(double value);
std::string wholePoints(double value);
std::string threeDecimals(double value);

}  // namespace tessaline
