// Sizes, counts and seconds from the control file: what a command takes and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/dev/DevSizes.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

using DevSizesTest = DevTest;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SideCase {
    const char* sentence;
    double points;
    double scale;
    int pixels;  // 0: refused
};

// A plain TEST needs a suite name other than DevSizesTest, since GoogleTest does not let TEST and
// TEST_F share one.
TEST(DevSizes, APixelSideIsTheWholePartUpTo16384) {
    // The side is points times scale, cut to a whole number: 100.7 * 1.5 = 151.05 gives 151,
    // 8192.5 * 2 = 16385 is one too many, and 0.4 * 2 = 0.8 would leave 0. The huge and non-finite
    // rows have to be refused before any conversion, because turning such a double into an int is
    // undefined.
    const SideCase cases[] = {
        {"the decoration sheet's default width at scale 2", 520, 2, 1040},
        {"a fraction of a pixel is dropped", 100.7, 1.5, 151},
        {"exactly the largest side", 8192, 2, 16384},
        {"one pixel over the largest side", 8192.5, 2, 0},
        {"an astronomically large width", 1e300, 2, 0},
        {"an infinite width", kInf, 2, 0},
        {"a width that is not a number", kNaN, 2, 0},
        {"an infinite scale", 10, kInf, 0},
        {"a negative width", -5, 2, 0},
        {"a width under one pixel", 0.4, 2, 0},
    };
    for (const auto& c : cases) {
        const auto got = DevSizes::side(c.points, c.scale);
        EXPECT_EQ(got.ok(), c.pixels > 0) << c.sentence << ": " << got.error();
        if (got) {
            EXPECT_EQ(got.value(), c.pixels) << c.sentence;
        }
    }
}

// Height is count times row plus the optional extra: 3 * 104 + 20 = 332. With rows of 138, 118
// still fit (16284) and 119 do not. The extra alone makes an empty sheet valid, while 0 rows
// without it come to 0 and are refused.
TEST(DevSizes, StackedRowsStayWithinTheLargestSide) {
    EXPECT_EQ(DevSizes::stacked(8, 138).valueOr(0), 1104) << "the film of eight frames";
    EXPECT_EQ(DevSizes::stacked(3, 104, 20).valueOr(0), 332) << "the sheet of three scenes";
    EXPECT_EQ(DevSizes::stacked(0, 60, 20).valueOr(0), 20) << "an empty sheet";
    EXPECT_FALSE(DevSizes::stacked(119, 138).ok()) << "16422 pixels high";
    // The product is about 6.6e13, far beyond a 32-bit int; wrapped, it could pass for a small
    // height.
    EXPECT_FALSE(DevSizes::stacked(4'000'000'000LL, 16384).ok()) << "a count that overflows";
    EXPECT_FALSE(DevSizes::stacked(0, 138).ok()) << "no frame is no picture";
}

// A count loses its fraction, but seconds keep theirs: 8.7 becomes 8 as a count and stays 8.7 as a
// time. The -1 stands for a refusal, as no accepted value is negative.
TEST(DevSizes, CountsAndSecondsAreFiniteAndWithinTheirLimits) {
    EXPECT_EQ(DevSizes::count(8, 1000).valueOr(-1), 8);
    EXPECT_EQ(DevSizes::count(8.7, 1000).valueOr(-1), 8) << "the whole part";
    EXPECT_FALSE(DevSizes::count(kInf, 1000).ok());
    EXPECT_FALSE(DevSizes::count(kNaN, 1000).ok());
    EXPECT_FALSE(DevSizes::count(-1, 1000).ok());
    EXPECT_FALSE(DevSizes::count(1001, 1000).ok());
    EXPECT_EQ(DevSizes::seconds(8.7, 3600).valueOr(-1), 8.7);
    EXPECT_FALSE(DevSizes::seconds(kInf, 3600).ok());
    EXPECT_FALSE(DevSizes::seconds(-0.5, 3600).ok());
    EXPECT_FALSE(DevSizes::seconds(1e20, 3600).ok());
}

// Two calls, one line: taken() logs a refusal and returns nothing, while an accepted side comes
// back as its value, 70 * 2 = 140, without a word in the log.
TEST_F(DevSizesTest, ARefusalIsOneLogLineNamingTheKey) {
    const auto before = logLines().size();
    EXPECT_FALSE(DevSizes::taken("decorSheetW", DevSizes::side(1e9, 2)).has_value());
    EXPECT_EQ(DevSizes::taken("decorSheetH", DevSizes::side(70, 2)), 140);
    const auto lines = linesSince(before);
    ASSERT_EQ(lines.size(), 1u);
    // The message shows the two inputs, not their product.
    EXPECT_EQ(lines[0], "control: decorSheetW refused: 1e+09 x 2 is over 16384 pixels");
}

}  // namespace
}  // namespace tessaline::testing
