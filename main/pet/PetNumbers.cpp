/*
 * Both functions catch infinity and NaN before formatting; petWhole() drops the fraction, so 2.9
 * gives 2 and -2.9 gives -2.
 */
#include "main/pet/PetNumbers.h"

#include <cmath>
#include <cstdio>

namespace tessaline {

std::string petWhole(double value) {
    if (!std::isfinite(value)) return "?";
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

std::string petFixed(double value, int decimals) {
    if (!std::isfinite(value)) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace tessaline
