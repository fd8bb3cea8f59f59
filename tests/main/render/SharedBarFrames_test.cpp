// The book of bar frames in flight: views whose frames have the same inputs show one picture,
// whether they come while it is drawn or just after it was shown; a view never joins its own
// frame, and a picture no view shows any longer is not handed out.
#include <gtest/gtest.h>

#include <vector>

#include "main/render/SharedBarFrames.h"
#include "platform/gfx/Image.h"

namespace tessaline::testing {
namespace {

// Stand-ins for two bar views and the pictures they were shown.
struct SharedFramesViewer {
    std::vector<gfx::ImageRef> shown;
    SharedBarFrames::Show show() {
        return [this](const gfx::ImageRef& image) { shown.push_back(image); };
    }
};

SharedBarFrames::Key sharedFramesKey(float time, int width) {
    SharedBarFrames::Key key;
    return key.add(time).add(width);
}

gfx::ImageRef sharedFramesPicture() {
    return gfx::Image::make(2, 1, std::vector<std::uint8_t>(8, 0x7f), 8);
}

TEST(SharedBarFrames, ViewsOfTheSameInputsShowTheOnePictureDrawn) {
    SharedBarFrames frames;
    SharedFramesViewer a, b, other;
    auto frame = frames.open(sharedFramesKey(1.5f, 200), &a, a.show());
    EXPECT_TRUE(frames.join(sharedFramesKey(1.5f, 200), &b, b.show()));
    EXPECT_FALSE(frames.join(sharedFramesKey(1.5f, 220), &other, other.show()))
        << "another size is another picture";
    EXPECT_FALSE(frames.join(sharedFramesKey(1.6f, 200), &other, other.show()))
        << "another moment is another picture";
    EXPECT_FALSE(frames.join(sharedFramesKey(1.5f, 200), &a, a.show()))
        << "a view drawing the same frame again draws it again, as it would alone";
    EXPECT_TRUE(a.shown.empty());
    const gfx::ImageRef picture = sharedFramesPicture();
    frames.deliver(frame, picture);
    ASSERT_EQ(a.shown.size(), 1u);
    ASSERT_EQ(b.shown.size(), 1u);
    EXPECT_EQ(a.shown[0], picture);
    EXPECT_EQ(b.shown[0], picture);
    EXPECT_EQ(frames.drawn(), 1u);
    EXPECT_EQ(frames.joined(), 1u);
    EXPECT_EQ(frames.pending(), 0u);
}

TEST(SharedBarFrames, AViewComingJustAfterThePictureWasShownShowsItWhileItIsShown) {
    SharedBarFrames frames;
    SharedFramesViewer a, b, c;
    gfx::ImageRef picture = sharedFramesPicture();
    frames.deliver(frames.open(sharedFramesKey(2, 200), &a, a.show()), picture);
    EXPECT_FALSE(frames.join(sharedFramesKey(2, 200), &a, a.show())) << "its own picture";
    EXPECT_TRUE(frames.join(sharedFramesKey(2, 200), &b, b.show()));
    ASSERT_EQ(b.shown.size(), 1u) << "shown at once";
    EXPECT_EQ(b.shown[0], picture);
    EXPECT_FALSE(frames.join(sharedFramesKey(2, 200), &b, b.show())) << "once per view";
    picture.reset();
    a.shown.clear();
    b.shown.clear();
    EXPECT_FALSE(frames.join(sharedFramesKey(2, 200), &c, c.show()))
        << "no view shows the picture any longer: it is gone";
    EXPECT_TRUE(c.shown.empty());
}

TEST(SharedBarFrames, AFrameThatCouldNotBeDrawnShowsNothingAndIsNotHandedOut) {
    SharedBarFrames frames;
    SharedFramesViewer a, b, c;
    auto frame = frames.open(sharedFramesKey(3, 200), &a, a.show());
    EXPECT_TRUE(frames.join(sharedFramesKey(3, 200), &b, b.show()));
    frames.deliver(frame, nullptr);
    ASSERT_EQ(b.shown.size(), 1u);
    EXPECT_EQ(b.shown[0], nullptr);
    EXPECT_FALSE(frames.join(sharedFramesKey(3, 200), &c, c.show()));
}

// Clocks of one look: a view finds another running one, never itself nor one that stopped.
TEST(SharedBarFrames, AResumingViewFindsTheClockOfAnotherRunningOne) {
    SharedBarFrames frames;
    int a = 0, b = 0;
    const SharedBarFrames::Key look = sharedFramesKey(0, 200);
    frames.notePhase(look, {&a, 4.0, 10.0});
    EXPECT_FALSE(frames.runningPhase(look, &a, 10.0, 0.1)) << "its own clock";
    const auto found = frames.runningPhase(look, &b, 10.05, 0.1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->animTime, 4.0);
    EXPECT_EQ(found->lastTick, 10.0);
    EXPECT_FALSE(frames.runningPhase(look, &b, 10.5, 0.1)) << "a view that stopped a while ago";
    EXPECT_FALSE(frames.runningPhase(sharedFramesKey(0, 220), &b, 10.05, 0.1)) << "another look";
}

}  // namespace
}  // namespace tessaline::testing
