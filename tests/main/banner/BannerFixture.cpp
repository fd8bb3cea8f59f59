/*
 * Points the bundle at the build's resources before the first test runs, and gives the banner
 * tests a known font and pixel counts, so that they can judge a rendered image by numbers.
 */
#include "tests/main/banner/BannerFixture.h"

#include <gtest/gtest.h>

#include "platform/base/Bundle.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

namespace {

// Before any test: the bundle's resources are the build's, where the shipped fonts are made.
class BuildResources : public ::testing::Environment {
  public:
    void SetUp() override {
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    }
};

// The initialiser runs while the program loads, ahead of RUN_ALL_TESTS, which is when an
// environment has to be registered. The framework owns and deletes the object; the pointer exists
// just to make the call happen.
[[maybe_unused]] const auto* const kResources =
    ::testing::AddGlobalTestEnvironment(new BuildResources);

}  // namespace

text::Font dejaVu(double size, bool bold) {
    auto font = text::Font::named(bold ? "DejaVuSans-Bold" : "DejaVuSans", size);
    EXPECT_TRUE(font.has_value()) << "DejaVu Sans is the test font (fonts-dejavu-core)";
    // The failed expectation does not leave the function, so a system font stands in and the
    // caller still gets a usable value.
    return font ? *font : text::Font::system(size);
}

std::uint8_t alphaAt(const gfx::Image& image, int x, int y) { return image.pixel(x, y).a; }

int inkedPixels(const gfx::Image& image, std::uint8_t floor) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y).a > floor) ++count;
    return count;
}

int differingPixels(const gfx::Image& a, const gfx::Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) ++n;
    return n;
}

}  // namespace tessaline::testing
