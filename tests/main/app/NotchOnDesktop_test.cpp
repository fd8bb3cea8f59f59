// The notch card of the running application with the cat on the simulated MacBook's bar: the
// card's pet row is the live cat's, its mood from what the cat does now and its portrait the
// frame the stage shows, not the still the card falls back on without a pet on a stage.
#include <algorithm>

#include "main/infra/Localization.h"
#include "main/notch/NotchPeek.h"
#include "main/notch/PeekText.h"
#include "tests/main/app/PetShots.h"

namespace tessaline::testing {
namespace {

using NotchOnDesktopTest = PetShotsTest;

bool samePicture(const gfx::Image& a, const gfx::Image& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + a.byteCount(), b.data(), b.data() + b.byteCount());
}

TEST_F(NotchOnDesktopTest, TheCardsPetRowIsTheLiveCatsMoodAndTheFrameTheStageShows) {
    launch(5);
    PetBrain& brain = settled(PetKind::cat);
    NotchPeek& peek = NotchPeek::shared();
    ASSERT_TRUE(peek.started());
    const gfx::ImageRef still = PeekPet::still(PetKind::cat, "idle");
    ASSERT_NE(still, nullptr);
    bool movedOn = false;  // a moment whose frame is not the still
    for (int moment = 0; moment < 40 && !movedOn; ++moment) {
        run(0.25);
        const PeekContent content = peek.makeContent();
        ASSERT_TRUE(content.pet);
        EXPECT_EQ(content.pet->mood, tr(PeekMood::key(PeekMood::of(brain), PetKind::cat)))
            << brain.debugState();
        const gfx::ImageRef frame = PeekPet::live(*brain.body->layer);
        if (!frame) continue;  // between frames, or out of sight
        ASSERT_NE(content.pet->portrait, nullptr);
        EXPECT_TRUE(samePicture(*content.pet->portrait, *frame)) << "the frame shown now";
        movedOn = !samePicture(*frame, *still);
    }
    EXPECT_TRUE(movedOn) << "in ten seconds the cat showed a frame other than the still";
}

}  // namespace
}  // namespace tessaline::testing
