// What the tests of the letter motions share: a banner built on the manual clock (its
// ignition off, so the letters are at rest), random draws that a test fixes, and readings of a
// letter's layers.
#pragma once

#include <memory>
#include <string>

#include "main/banner/BannerLayer.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

class BannerLetterTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // `text` in `style` over the zone 0 … 300 of a bar 24 points high at scale 2; every random
    // draw gives `draw` of its range (0: the lower end, 1: the upper).
    std::shared_ptr<BannerLayer> banner(const std::string& text,
                                        BannerStyle style = BannerStyle::retro, double draw = 0,
                                        BannerLayer::Range zone = {0, 300});
    // The "letters:" lines of the run log.
    std::vector<std::string> letterLines() const;
};

// The letter's inner turn about z (radians), from its model transform.
double angleOf(const BannerArt::GlyphActor& actor);
// The letter's ink as it lies now in letter space (its model position and turn).
gfx::Rect inkNow(const BannerArt::GlyphActor& actor);

}  // namespace tessaline::testing
