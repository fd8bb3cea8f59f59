// The extra characters' shared helpers: a clip with its fallback, the action at a clip's strike
// frame and how far forward a clip strikes.
#include <gtest/gtest.h>

#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

class PetExtraFrameTest : public BrainTest {
  protected:
    // A fox of body scale 1 (tk ≈ 2.05) whose atlas (anchor x 50) adds `extra` clips.
    std::unique_ptr<PetBrain> fox(const std::string& extra) {
        return make(PetKind::fox, atlas(catClips() + extra), bar({{0, 600}}), 1.0);
    }
};

TEST_F(PetExtraFrameTest, PickGivesTheClipOnlyWhenTheAtlasHasIt) {
    auto brain = fox(R"(, "sniff": {"n": 4, "fps": 8, "loop": false})");
    EXPECT_EQ(brain->pick("sniff", "idle"), "sniff");
    EXPECT_EQ(brain->pick("preen", "idle"), "idle");
    // The fallback itself is not looked up.
    EXPECT_EQ(brain->pick("preen", "nowhere"), "nowhere");
}

TEST_F(PetExtraFrameTest, ReachMeasuresTheStrikeAheadOfTheAnchorElseFallsBack) {
    struct Case {
        const char* why;
        const char* hit;  // the clip's "hit" member, or "" for none
        double expected;  // in points at body scale 1; negative: fallback 30 × tk
    };
    const Case cases[] = {
        {"a strike 30 px ahead of the anchor", R"(, "hit": [3, 80, 40])", 30},
        {"a strike behind the anchor", R"(, "hit": [3, 20, 40])", -1},
        {"a strike on the anchor", R"(, "hit": [3, 50, 40])", -1},
        {"a hit list too short", R"(, "hit": [3, 80])", -1},
        {"no hit list", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto brain = fox(std::string(R"(, "pounce": {"n": 6, "fps": 10, "loop": false)") + c.hit +
                         "}");
        const double expected = c.expected < 0 ? 30 * brain->tk() : c.expected;
        EXPECT_DOUBLE_EQ(brain->reach("pounce", 30), expected);
    }
    EXPECT_DOUBLE_EQ(fox("")->reach("pounce", 12), 12 * fox("")->tk());
}

TEST_F(PetExtraFrameTest, OnHitRunsAtTheStrikeFrameAndNeverForAMissingClip) {
    auto brain = fox(R"(, "sneeze": {"n": 8, "fps": 10, "loop": false, "hit": [5, 70, 30]})");
    int puffs = 0;
    int frameAtPuff = -1;
    brain->onHit("sneeze", [&] {
        ++puffs;
        frameAtPuff = brain->body->frame();
    });
    brain->onHit("roar", [&] { puffs += 100; });
    ASSERT_EQ(brain->cues.size(), 1U);
    EXPECT_EQ(brain->cues[0].frame, 5);
    brain->add(PetStep::play("sneeze"));
    frames(*brain, 30);
    EXPECT_EQ(puffs, 1);
    EXPECT_EQ(frameAtPuff, 5);
}

TEST_F(PetExtraFrameTest, OnHitWithoutAHitListCuesTheMiddleFrame) {
    auto brain = fox(R"(, "fire_puff": {"n": 9, "fps": 10, "loop": false})");
    brain->onHit("fire_puff", [] {});
    ASSERT_EQ(brain->cues.size(), 1U);
    EXPECT_EQ(brain->cues[0].clip, "fire_puff");
    EXPECT_EQ(brain->cues[0].frame, 4);
}

}  // namespace
}  // namespace tessaline::testing
