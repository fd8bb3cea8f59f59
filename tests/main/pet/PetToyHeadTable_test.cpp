// The yuzu's place on the capybara's head as its manifest gives it: one centre per frame of a
// clip and one tilt per centre, the tilts level when the manifest has none that can be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/pet/PetToyManifest.h"

namespace tessaline::testing {
namespace {

TEST(ToyHeadTable, ClipsWithoutUsableTiltsSitLevel) {
    struct Case {
        std::string what;
        std::string tilt;
        std::vector<double> expected;
    };
    const std::vector<Case> cases{
        {"tilts for every centre", R"(, "tilt_deg": [4, -6])", {4, -6}},
        {"no tilt list", "", {0, 0}},
        {"an empty tilt list", R"(, "tilt_deg": [])", {0, 0}},
        {"tilts that are not numbers", R"(, "tilt_deg": ["up", "down"])", {0, 0}},
    };
    for (const Case& c : cases) {
        const auto manifest = PetToyManifest::decode(
            R"({"sprites": {"roll": {"file": "r.png"}}, "on_head": {"clips": {"idle":
                {"yuzu_center": [[40, 20], [41, 21]])" +
            c.tilt + "}}}}");
        ASSERT_TRUE(manifest.ok()) << c.what << ": " << manifest.error();
        ASSERT_TRUE(manifest->onHead.contains("idle")) << c.what;
        const PetToyHeadTrack& track = manifest->onHead.at("idle");
        EXPECT_EQ(track.centers.size(), 2u) << c.what;
        EXPECT_EQ(track.tiltDeg, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessaline::testing
