/*
 * Turns numbers from the control file into sizes, counts and seconds that can be used without
 * further checks, or into an error text that says why not. Each check tests the range while the
 * value is still a double and converts to an integer last, because converting a double that does
 * not fit is undefined in C++. The functions hold no state, and only refuse() has an effect, a log
 * line.
 */
#include "main/dev/DevSizes.h"

#include <cmath>
#include <string>

#include "main/infra/Log.h"

namespace tessaline::DevSizes {

namespace {

// Used for the refusal texts. "%g" keeps even extreme values short, so 1e300 prints as "1e+300"
// and not as some 300 digits.
std::string number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

base::Result<int> side(double points, double scale) {
    if (!std::isfinite(points) || !std::isfinite(scale))
        return base::fail("a size that is not a finite number");
    // Two finite factors can still overflow to infinity, hence the second finite check. Rounding
    // down comes before the limits: 100.5 x 2 gives 201, and 0.5 x 1 gives 0, which is refused as
    // no pixel.
    const double pixels = std::floor(points * scale);
    if (!std::isfinite(pixels) || pixels > kMaxSide)
        return base::fail(number(points) + " x " + number(scale) + " is over " +
                          std::to_string(kMaxSide) + " pixels");
    if (pixels < 1) return base::fail(number(points) + " x " + number(scale) + " is no pixel");
    return static_cast<int>(pixels);
}

base::Result<int> stacked(std::int64_t rows, int row, int extra) {
    if (rows < 0 || row < 0 || extra < 0) return base::fail("a negative size");
    // Computed in double, where a huge row count cannot overflow as integers would. 40 rows of 400
    // plus 20 make 16020 and pass; 41 rows make 16420 and are refused.
    const auto whole = static_cast<double>(rows) * row + extra;
    if (whole > kMaxSide)
        return base::fail(std::to_string(rows) + " rows of " + std::to_string(row) +
                          " pixels are over " + std::to_string(kMaxSide) + " pixels");
    if (whole < 1) return base::fail("no pixel");
    return static_cast<int>(whole);
}

base::Result<std::int64_t> count(double value, std::int64_t most) {
    if (!std::isfinite(value)) return base::fail("a count that is not a finite number");
    // The fraction is cut toward zero before the limits are tested, so 10.7 passes a limit of 10,
    // and -0.5 counts as 0.
    const double whole = std::trunc(value);
    if (whole < 0) return base::fail("a negative count");
    if (whole > static_cast<double>(most))
        return base::fail(number(value) + " is over " + std::to_string(most));
    return static_cast<std::int64_t>(whole);
}

// Seconds keep their fraction, and both 0 and `most` itself are accepted.
base::Result<double> seconds(double value, double most) {
    if (!std::isfinite(value)) return base::fail("seconds that are not a finite number");
    if (value < 0) return base::fail("negative seconds");
    if (value > most) return base::fail(number(value) + " s is over " + number(most) + " s");
    return value;
}

void refuse(std::string_view key, std::string_view why) {
    Log::write("control: " + std::string(key) + " refused: " + std::string(why));
}

}  // namespace tessaline::DevSizes
