// The theme strip on screen: the gradient until the still comes, the still's slow pan (and none
// when the still already fits), the hover look (ring, zoom, sweep, a 7 s pan, the glide back),
// reduce motion leaving only the ring, the flip-book asked for after the dwell and played frame
// by frame, and a strip leaving its window while hovered. Also the shine band.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/kit/UI2FlipCache.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2Shine.h"
#include "main/kit/UI2StripView.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Backend.h"
#include "platform/desk/NullBackend.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitHostedSpy.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using kit_testing::RecordedStills;
using kit_testing::Spied;

// A still six times as wide as tall: a 100 × 50 pt strip shows a third of it.
const UI2StripRequest kWideStill{.key = "aurora|#FF0000|300x50",
                                 .spec = {.palette = {RGB{1, 0, 0}}, .style = RenderStyle::aurora},
                                 .size = {300, 50}};

// Member order matters here: the recorder is built before the two caches that take their source
// from it, and the host comes after both because the strip in it holds raw pointers to them.
class UI2StripViewTest : public kit_testing::MotionTest {
  protected:
    // The host and the strip in it go before the base class undoes its own set-up.
    void TearDown() override {
        host_.reset();
        MotionTest::TearDown();
    }
    // The default hover key is the one the tests pass to UI2Live::hover, so a change here has to
    // be made there as well, or the hover no longer reaches the strip. Green and blue are unlike
    // the red still, which keeps gradient and picture apart.
    UI2StripView strip(std::optional<UI2StripRequest> request, bool animate,
                       std::optional<std::string> hoverKey = "tile:a") {
        return UI2StripView{.request = std::move(request),
                            .colors = {RGB{0, 1, 0}, RGB{0, 0, 1}},
                            .animate = animate,
                            .hoverKey = std::move(hoverKey),
                            .cache = &cache,
                            .flips = &flips};
    }
    // Shows `s` at 100 × 50 pt and hands back its hosted view.
    UI2StripView::V& show(UI2StripView s) {
        // Assigning a new host destroys the one before it, so a reference returned by an earlier
        // call must not be used after a second show().
        host_ = std::make_unique<views::Host>(
            views::View(Spied<UI2StripView>{std::move(s), &view_}).frame(100, 50));
        host_->setSize({100, 50});
        // view_ starts as null and is filled through the spy, so it is dereferenced after this
        // update and not before.
        host_->update();
        return *view_;
    }
    // Answers every still asked so far with a red picture of its size.
    void deliverStills() {
        // Work still queued may ask for stills, so the queue is emptied before the requests are
        // counted. The loop reads the size again on each pass, so a request made while another is
        // being answered is answered too, and answered_ keeps a later call from answering the same
        // one twice. The second drain lets the results reach the view.
        base::RunLoop::main().drain();
        for (std::size_t i = answered_; i < stills.calls.size(); ++i)
            stills.answer(i,
                          RecordedStills::picture(stills.calls[i].job, gfx::Color::rgba(1, 0, 0)));
        answered_ = stills.calls.size();
        base::RunLoop::main().drain();
    }
    // Gives null both when nothing runs under the key and when the animation there is of another
    // kind, so one ASSERT_TRUE covers the two cases.
    static std::shared_ptr<const layers::BasicAnimation> basic(const layers::LayerRef& l,
                                                               const std::string& key) {
        return std::dynamic_pointer_cast<const layers::BasicAnimation>(l->animation(key));
    }
    // Reads the layer's own value and not the presentation, so the target scale is there as soon
    // as a hover starts, before the zoom has had time to run. The value must exist, since the
    // result is dereferenced unchecked.
    static double scaleOf(const layers::LayerRef& l) {
        return layers::asNumber(*l->value("transform.scale"));
    }

    RecordedStills stills;
    UI2StripCache cache{stills.source()};
    UI2FlipCache flips{stills.source()};
    std::unique_ptr<views::Host> host_;

  private:
    UI2StripView::V* view_ = nullptr;
    std::size_t answered_ = 0;
};

TEST_F(UI2StripViewTest, TheGradientShowsUntilTheStillComesThenTheStillPans) {
    UI2StripView::V& v = show(strip(kWideStill, true));
    EXPECT_FALSE(v.fallback->isHidden());
    EXPECT_EQ(v.fallback->colors(),
              (std::vector<gfx::Color>{RGB{0, 1, 0}.color(), RGB{0, 0, 1}.color()}));
    EXPECT_EQ(v.img->contents(), nullptr);
    deliverStills();
    ASSERT_TRUE(v.image);
    EXPECT_TRUE(v.fallback->isHidden());
    EXPECT_EQ(v.img->contents(), v.image);
    // The still is 6 : 1 and the strip 2 : 1: a third of it shows, centred.
    const gfx::Rect centred = v.img->contentsRect();
    // With a third of the width showing, the centred origin is (1 - 1/3) / 2 = 1/3, which is why
    // origin and width have the same expected number.
    EXPECT_NEAR(centred.origin.x, 1.0 / 3, 1e-9);
    EXPECT_NEAR(centred.size.width, 1.0 / 3, 1e-9);
    auto pan = basic(v.img, "pan");
    ASSERT_TRUE(pan);
    // The duration covers one leg. The window's origin can run from 0 to 1 - 1/3 = 2/3, so from
    // the centre 30 s are left to the right end, and the reversed leg then needs the full 60 s to
    // reach 0.
    EXPECT_EQ(pan->duration, 60);
    EXPECT_TRUE(pan->autoreverses);
    EXPECT_EQ(pan->preferredFrameRateRange, (layers::FrameRateRange{8, 15, 15}));
    EXPECT_NEAR(v.img->presentation()->contentsRect().origin.x, 1.0 / 3, 1e-6)
        << "the sweep starts from the centred window";
    advance(30);
    EXPECT_NEAR(v.img->presentation()->contentsRect().origin.x, 2.0 / 3, 1e-6)
        << "half a period later it reaches the right end";
    advance(60);
    EXPECT_NEAR(v.img->presentation()->contentsRect().origin.x, 0, 1e-6)
        << "and a period later the left one";
    host_->update();
    // This compares pointers, not contents: an equal pan added anew would fail, because replacing
    // the animation would restart the motion.
    EXPECT_EQ(basic(v.img, "pan"), pan) << "an update that changes nothing keeps the running pan";
}

// A single colour is dropped rather than paired with another: neither expected colour is the
// yellow that was passed in. Without a request no still can arrive, so the gradient is all the
// strip has to show.
TEST_F(UI2StripViewTest, GradientColoursFallBackToTheKitsPairBelowTwo) {
    UI2StripView s = strip(std::nullopt, true);
    s.colors = {RGB{1, 1, 0}};
    UI2StripView::V& v = show(s);
    EXPECT_EQ(v.fallback->colors(), (std::vector<gfx::Color>{gfx::Color::rgba(0.25, 0.22, 0.4),
                                                             gfx::Color::rgba(0.45, 0.3, 0.55)}));
    EXPECT_TRUE(stills.calls.empty()) << "nothing to render without a request";
}

TEST_F(UI2StripViewTest, AStillThatAlreadyFitsDoesNotPan) {
    UI2StripRequest fitting = kWideStill;
    fitting.key = "fits";
    fitting.size = {100, 51};  // 1.96 : 1 against the strip's 2 : 1
    UI2StripView::V& v = show(strip(fitting, true));
    deliverStills();
    EXPECT_EQ(v.img->animation("pan"), nullptr);
    // The full width is already in view, so the window has no room to slide sideways.
    EXPECT_NEAR(v.img->contentsRect().size.width, 1, 1e-9);
}

TEST_F(UI2StripViewTest, HoveringARestingStripPansItAndLeavingGlidesItBack) {
    UI2StripView::V& v = show(strip(kWideStill, false));
    deliverStills();
    EXPECT_EQ(v.img->animation("pan"), nullptr) << "a resting strip asks for no frames";
    // The registry finds the strip by its key and changes it within this call; the checks that
    // follow neither drain the loop nor advance time.
    UI2Live::hover("tile:a", true);
    EXPECT_TRUE(v.hovered);
    EXPECT_EQ(v.ring->opacity(), 1);
    EXPECT_NEAR(scaleOf(v.stage), 1.07, 1e-9);
    EXPECT_TRUE(v.sheen->animation("sweep"));
    auto pan = basic(v.img, "pan");
    ASSERT_TRUE(pan);
    EXPECT_EQ(pan->duration, 7);
    EXPECT_EQ(pan->preferredFrameRateRange, (layers::FrameRateRange{8, 24, 24}));
    // Time has to pass so that the pan leaves the centre. At an even pace one second of a 7 s leg
    // moves the origin by (2/3) / 7, to about 0.43, well past the 0.01 margin asked for below.
    advance(1);
    UI2Live::hover("tile:a", false);
    EXPECT_FALSE(v.hovered);
    // The glide back is a separate animation under its own key, so the pan must be gone or both
    // would drive the same rectangle.
    EXPECT_EQ(v.img->animation("pan"), nullptr);
    auto back = basic(v.img, "back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->duration, 0.35);
    EXPECT_NEAR(std::get<gfx::Rect>(*back->toValue).origin.x, 1.0 / 3, 1e-9) << "to the centre";
    EXPECT_GT(std::get<gfx::Rect>(*back->fromValue).origin.x, 1.0 / 3 + 0.01)
        << "from where the pan had got to";
    EXPECT_EQ(v.ring->opacity(), 0);
    EXPECT_NEAR(scaleOf(v.stage), 1.0, 1e-9);
}

TEST_F(UI2StripViewTest, ARestingStripAsksForNoFrameAndAHoverRedrawsIt) {
    show(strip(kWideStill, false));
    deliverStills();
    advance(1);
    // An infinite deadline means that the run loop has no timer waiting, which is a stronger check
    // than the absence of a pan.
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), views::kInfinity)
        << "nothing moves, nothing is due";
    // The count is taken after the strip has settled, so the passes of the first layout and of the
    // still's arrival are left out of the differences below.
    const int passes = host_->passCount();
    UI2Live::hover("tile:a", true);
    base::RunLoop::main().drain();
    EXPECT_EQ(host_->passCount(), passes + 1) << "the hover look is drawn at once";
    advance(1);
    // The hover pan prefers 24 frames a second, so asking for 20 passes leaves some room for frame
    // timing.
    EXPECT_GE(host_->passCount(), passes + 20) << "and the hovered strip keeps moving";
    UI2Live::hover("tile:a", false);
    // One second outlasts the 0.35 s glide back, so the deadline is read when the leaving
    // animations are over.
    advance(1);
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), views::kInfinity) << "at rest again";
}

TEST_F(UI2StripViewTest, WithReduceMotionOnlyTheRingShows) {
    // Set before the strip is shown, so the view never runs with motion allowed.
    backend_->reduce = true;
    UI2StripView::V& v = show(strip(kWideStill, false));
    deliverStills();
    UI2Live::hover("tile:a", true);
    EXPECT_EQ(v.ring->opacity(), 1);
    EXPECT_TRUE(v.ring->animation("fade"));
    EXPECT_NEAR(scaleOf(v.stage), 1.0, 1e-9);
    EXPECT_EQ(v.stage->animation("zoom"), nullptr);
    EXPECT_EQ(v.sheen->animation("sweep"), nullptr);
    // This is well past the dwell, so the missing flip-book is due to reduce motion and not to a
    // short hover.
    advance(1);
    EXPECT_EQ(flips.rendering(), std::nullopt) << "no flip-book";
}

TEST_F(UI2StripViewTest, AHoverShorterThanTheDwellAsksForNoFlipBook) {
    show(strip(kWideStill, false));
    deliverStills();
    // Counted after the strip's own still has been delivered, so any increase could only come from
    // the flip-book.
    const std::size_t before = stills.calls.size();
    UI2Live::hover("tile:a", true);
    // The dwell lies between this 0.1 s and the 0.12 s of the next test; a change to it has to
    // keep both on their own side.
    advance(0.1);
    UI2Live::hover("tile:a", false);
    // A dwell timer left running after the hover ended would fire within this second and be caught
    // by the checks below.
    advance(1);
    EXPECT_EQ(stills.calls.size(), before);
    EXPECT_EQ(flips.rendering(), std::nullopt);
}

TEST_F(UI2StripViewTest, AfterTheDwellTheFlipBookPlaysFrameByFrame) {
    UI2StripView::V& v = show(strip(kWideStill, false));
    deliverStills();
    UI2Live::hover("tile:a", true);
    advance(0.12);
    // The flip-book's key is the still's key with a prefix and the strip's shown size added, so
    // the same theme shown at another size gets a key of its own.
    EXPECT_EQ(flips.rendering(), "flip|aurora|#FF0000|300x50|100x50");
    deliverStills();  // the flip-book's frames, then the atlas is stored and announced
    ASSERT_TRUE(v.flip);
    auto play =
        std::dynamic_pointer_cast<const layers::KeyframeAnimation>(v.flip->animation("flip"));
    ASSERT_TRUE(play);
    EXPECT_EQ(play->values.size(), 30u) << "200 px wide: 30 frames";
    // Discrete playback needs one more time than it has values, because each value holds from its
    // own time to the next and the last time closes the cycle. Thirty frames in 3 s make 0.1 s a
    // frame, in step with the preferred 10 frames a second.
    EXPECT_EQ(play->keyTimes.size(), 31u);
    EXPECT_EQ(play->calculationMode, layers::CalculationMode::Discrete);
    EXPECT_DOUBLE_EQ(play->duration, 3);
    EXPECT_EQ(play->preferredFrameRateRange, (layers::FrameRateRange{8, 10, 10}));
    EXPECT_EQ(v.flip->opacity(), 1);
    const double start = v.flip->presentation()->contentsRect().origin.x;
    // The odd 0.05 s puts the reading in the middle of a frame instead of on a boundary, where
    // rounding could give four or five steps. Each step moves the window by 1/30 of the atlas.
    advance(0.55);
    EXPECT_NEAR(v.flip->presentation()->contentsRect().origin.x - start, 5.0 / 30, 1e-9)
        << "five frames on after half a second";
    UI2Live::hover("tile:a", false);
    // The layer's own opacity drops at once while the fade is still to be seen, so the contents
    // have to stay until it ends.
    EXPECT_EQ(v.flip->opacity(), 0);
    advance(0.3);
    EXPECT_EQ(v.flip->contents(), nullptr) << "cleared once faded";
    EXPECT_EQ(v.flip->animation("flip"), nullptr);
    // A second hover plays the stored atlas at once.
    UI2Live::hover("tile:a", true);
    // Neither time nor an answered still comes between the hover and this check, so the dwell and
    // the rendering are both skipped.
    EXPECT_TRUE(v.flip->animation("flip"));
}

TEST_F(UI2StripViewTest, LeavingTheWindowWhileHoveredUnregistersAndRests) {
    UI2StripView::V& v = show(strip(kWideStill, false));
    deliverStills();
    UI2Live::hover("tile:a", true);
    ASSERT_TRUE(v.hovered);
    EXPECT_NE(UI2Live::probe("tile:a"), "нет вида");
    // Replacing the root takes the strip out of its window. From here on the test asks the
    // registry and leaves v alone, since the view may no longer exist.
    host_->setRoot(views::Spacer());
    host_->update();
    EXPECT_EQ(UI2Live::probe("tile:a"), "нет вида");
    EXPECT_EQ(UI2Live::current(), "tile:a") << "the registry's hover outlives the view";
}

TEST_F(UI2StripViewTest, AStripShownForTheHoveredKeyShowsItselfHovered) {
    // The hover is registered before any strip exists, so the view has to look up the current key
    // when it appears instead of waiting for a change.
    UI2Live::hover("tile:a", true);
    UI2StripView::V& v = show(strip(kWideStill, false));
    EXPECT_TRUE(v.hovered);
    EXPECT_EQ(v.stage->animation("zoom"), nullptr) << "not animated";
    EXPECT_NEAR(scaleOf(v.stage), 1.07, 1e-9);
}

class UI2ShineTest : public testing_support::ManualTimeTest {
  protected:
    void TearDown() override {
        host_.reset();
        ManualTimeTest::TearDown();
    }
    UI2Shine::V& show(bool animate, gfx::Size size) {
        host_ = std::make_unique<views::Host>(
            views::View(Spied<UI2Shine>{{animate}, &view_}).frame(size.width, size.height));
        host_->setSize(size);
        host_->update();
        return *view_;
    }
    std::unique_ptr<views::Host> host_;
    UI2Shine::V* view_ = nullptr;
};

// The path reaches 140 pt beyond each side: -140 on the left and 200 + 140 = 340 on the right. The
// repeated 340 makes the pause: movement fills 0.6 of the 4 s, which is 2.4 s, and the band then
// stays put for 1.6 s.
TEST_F(UI2ShineTest, ABandOverTwoHundredByFortyTravelsFromMinus140To340) {
    UI2Shine::V& v = show(true, {200, 40});
    EXPECT_EQ(v.layer()->cornerRadius(), 20);
    EXPECT_EQ(v.band->position().x, -140);
    auto sweep =
        std::dynamic_pointer_cast<const layers::KeyframeAnimation>(v.band->animation("shine"));
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->values, (std::vector<layers::AnimatedValue>{-140.0, 340.0, 340.0}));
    EXPECT_EQ(sweep->keyTimes, (std::vector<double>{0, 0.6, 1}));
    EXPECT_EQ(sweep->duration, 4);
    EXPECT_EQ(sweep->preferredFrameRateRange, (layers::FrameRateRange{8, 30, 30}));
    advance(2.4);
    EXPECT_NEAR(v.band->presentation()->position().x, 340, 1e-6) << "across in 2.4 s";
    // This brings the clock to 3.9 s, just short of the 4 s at which the cycle ends.
    advance(1.5);
    EXPECT_NEAR(v.band->presentation()->position().x, 340, 1e-6) << "resting out of sight";
    // The new root has the same shape as the old one, and the test goes on reading v, so it relies
    // on the host updating the existing view and not building another.
    host_->setRoot(views::View(Spied<UI2Shine>{{false}, &view_}).frame(200, 40));
    host_->update();
    EXPECT_EQ(v.band->animation("shine"), nullptr) << "switched off at the next update";
}

TEST_F(UI2ShineTest, ANarrowShineOrOneOutsideAWindowShowsNoBand) {
    UI2Shine::V& narrow = show(true, {1, 40});
    EXPECT_EQ(narrow.band->animation("shine"), nullptr);
    UI2Shine loose{true};
    auto outside = loose.make();
    // Applied by hand with no host around it, so the view has no window; the animate flag alone
    // must not start the band.
    outside->apply();
    EXPECT_EQ(outside->band->animation("shine"), nullptr);
}

}  // namespace
