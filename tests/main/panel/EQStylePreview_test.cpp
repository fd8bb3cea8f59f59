// The equaliser preview on screen: nothing asked below 8 pt, the key made of the rounded size
// and the window's density, the second still shown without an animation and the loop added
// over it when animating, a fade only when the theme changes, a resize of the same theme asked
// for only once it settles, and an evicted loop asked for again while the old picture stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/panel/EQDemoCache.h"
#include "main/panel/EQStylePreview.h"
#include "platform/base/RunLoop.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using kit_testing::RecordedStills;

// The preview, handing its hosted view to the test when it is made.
struct PreviewSpy {
    using HostedView = EQStylePreview::V;
    EQStylePreview preview;
    // Points at the test's own pointer, which has to outlive the spy because make() writes through
    // it.
    HostedView** made;
    std::shared_ptr<HostedView> make() const {
        // The test gets a plain pointer and no ownership: it is good as long as the host keeps the
        // view.
        auto v = preview.make();
        *made = v.get();
        return v;
    }
    void update(HostedView& v) const { preview.update(v); }
    // Passed on so that the view is taken down just as it would be without the spy.
    static void dismantle(HostedView& v) { EQStylePreview::dismantle(v); }
};

// The id and the red level both end up in the cache key, so themes that differ in either get loops
// of their own.
Preset previewTheme(std::string id, double red) {
    return Preset{.id = std::move(id),
                  .name = "Эквалайзер",
                  .colors = {RGB{red, 0, 0}, RGB{0, 0, 1}},
                  .style = RenderStyle::eqMirror,
                  .speed = 1,
                  .effects = {},
                  .custom = false,
                  .category = ThemeCategory::allCases().front()};
}

// Joins a real loop cache to recorded stills, so a test decides when a preview's pictures arrive.
class EQStylePreviewTest : public testing_support::ManualTimeTest {
  protected:
    void TearDown() override {
        // The view goes while the cache it points to still exists, and before the shared live
        // state is reset.
        host_.reset();
        UI2Live::resetForTesting();
        ManualTimeTest::TearDown();
    }
    // Shows the preview filling a host of `size` points at density `scale`.
    EQStylePreview::V& show(const Preset& p, bool animate, gfx::Size size, double scale = 2) {
        // The density reaches the view through the environment, and from there the last part of
        // its key.
        host_ = std::make_unique<views::Host>(
            views::View(PreviewSpy{{.preset = p, .animate = animate, .cache = &cache}, &view_}),
            views::HostOptions{.environment =
                                   views::Environment{}.with(views::env::displayScale, scale)});
        host_->setSize(size);
        host_->update();
        return *view_;
    }
    void reshow(const Preset& p, bool animate) {
        // Gives the same host a new root, which updates the existing view and does not make
        // another, so references taken from show() stay valid.
        host_->setRoot(
            views::View(PreviewSpy{{.preset = p, .animate = animate, .cache = &cache}, &view_}));
        host_->update();
    }
    // Answers every still asked so far, loop by loop, each loop in a colour of its own.
    void deliverLoops() {
        // Runs waiting main loop work first, so that requests it issues are answered in this call
        // as well.
        base::RunLoop::main().drain();
        // The blue level follows a still's place in its loop: still 1 gets 0.05 and still 19 gets
        // 0.95.
        for (std::size_t i = answered_; i < stills.calls.size(); ++i)
            stills.answer(i, RecordedStills::picture(stills.calls[i].job,
                                                     gfx::Color::rgba(0, 0, (i % 20) / 20.0)));
        // Remembers how far the answers went, so a later call does not answer a job twice.
        answered_ = stills.calls.size();
        base::RunLoop::main().drain();
    }
    std::vector<gfx::ImageRef> loopOf(const std::string& key) {
        // A key that is not stored gives an empty list, which a size check can report without
        // touching a missing value.
        return cache.frames(key).value_or(std::vector<gfx::ImageRef>{});
    }

    RecordedStills stills;
    // Built from stills, so it must be declared after it; host_ follows because its view points at
    // the cache.
    EQDemoCache cache{stills.source()};
    std::unique_ptr<views::Host> host_;
    EQStylePreview::V* view_ = nullptr;

  private:
    std::size_t answered_ = 0;
};

TEST_F(EQStylePreviewTest, APreviewSevenPointsHighAsksForNothing) {
    EQStylePreview::V& v = show(previewTheme("a", 1), true, {120, 7});
    EXPECT_EQ(v.wantedKey(), std::nullopt);
    // Also rules out a request put off to a later turn of the main loop.
    base::RunLoop::main().drain();
    EXPECT_TRUE(stills.calls.empty());
    EXPECT_EQ(v.img->contents(), nullptr);
}

TEST_F(EQStylePreviewTest, TheKeyRoundsTheSizeAndTakesTheWindowsDensity) {
    EQStylePreview::V& v = show(previewTheme("eqclassic", 1), true, {120.6, 44}, 1);
    // The preview rounds 120.6 to 121 before it builds the key; the cache's own key function would
    // have cut it to 120.
    EXPECT_EQ(v.wantedKey(), "eq|eqclassic|eqMirror|#FF0000,#0000FF|121x44@10");
    ASSERT_EQ(stills.calls.size(), 20u) << "asked at once";
    EXPECT_EQ(stills.calls[0].job.size, (gfx::Size{121, 44}));
    EXPECT_EQ(stills.calls[0].job.scale, 1);
    // The key stays pending until its loop is announced.
    EXPECT_EQ(v.pendingKey, v.wantedKey());
}

TEST_F(EQStylePreviewTest, ARestingPreviewShowsTheSecondStillAndAnimatingAddsTheLoopOverIt) {
    const Preset p = previewTheme("a", 1);
    EQStylePreview::V& v = show(p, false, {120, 44});
    deliverLoops();
    const std::vector<gfx::ImageRef> loop = loopOf(*v.wantedKey());
    ASSERT_EQ(loop.size(), 20u);
    // Index 1, the second of the twenty, serves as the resting picture.
    EXPECT_EQ(v.img->contents(), loop[1]) << "shown when the loop is announced";
    EXPECT_EQ(v.img->animation("eq"), nullptr);
    EXPECT_EQ(v.pendingKey, std::nullopt);
    reshow(p, true);
    EXPECT_EQ(v.img->contents(), loop[1]) << "the still stays";
    auto eq = std::dynamic_pointer_cast<const layers::KeyframeAnimation>(v.img->animation("eq"));
    ASSERT_TRUE(eq);
    EXPECT_EQ(eq->values.size(), 20u);
    // Discrete playback needs one more time than it has values: still i shows from i/20 to (i +
    // 1)/20 of the duration.
    EXPECT_EQ(eq->keyTimes.size(), 21u);
    EXPECT_EQ(eq->keyTimes[1], 1.0 / 20);
    EXPECT_EQ(eq->calculationMode, layers::CalculationMode::Discrete);
    // The same length as EQDemoCache::loop, so each still stays for 0.107 s, the distance between
    // the scene times at speed 1.
    EXPECT_DOUBLE_EQ(eq->duration, 2.142857142857143);
    EXPECT_FALSE(eq->removedOnCompletion);
    EXPECT_EQ(v.img->animation("swap"), nullptr) << "the same theme does not fade";
    v.layout();
    // The same animation object must still be there; a new one would start the loop again from its
    // first still.
    EXPECT_EQ(v.img->animation("eq"), eq) << "a layout pass leaves the running loop alone";
}

TEST_F(EQStylePreviewTest, SwitchingToAnotherStoredThemeFadesAndTheFirstShowDoesNot) {
    const Preset a = previewTheme("a", 1), b = previewTheme("b", 0.5);
    EQStylePreview::V& v = show(a, true, {120, 44});
    // Asked for directly, with the size and scale the preview will use, so the second theme's loop
    // is stored before the switch.
    cache.request(b, EQDemoCache::key(b, {120, 44}, 2), {120, 44}, 2);
    deliverLoops();
    ASSERT_TRUE(v.img->contents());
    EXPECT_EQ(v.img->animation("swap"), nullptr) << "the first theme shown does not fade";
    const std::vector<gfx::ImageRef> before = loopOf(*v.wantedKey());
    reshow(b, true);
    auto swap = std::dynamic_pointer_cast<const layers::BasicAnimation>(v.img->animation("swap"));
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->duration, 0.25);
    // The running loop may be at any of its twenty stills when the switch comes, so the test
    // accepts whichever one was showing.
    EXPECT_NE(std::find(before.begin(), before.end(), v.prior->contents()), before.end())
        << "the picture on screen lies under the new one";
    EXPECT_EQ(v.img->contents(), loopOf(*v.wantedKey())[1]);
    // 0.3 s goes past the 0.25 s fade.
    advance(0.3);
    EXPECT_EQ(v.prior->contents(), nullptr) << "dropped once the fade is over";
}

TEST_F(EQStylePreviewTest, AResizedPreviewOfTheSameThemeAsksOnlyOnceTheSizeSettles) {
    const Preset p = previewTheme("a", 1);
    EQStylePreview::V& v = show(p, true, {120, 44});
    deliverLoops();
    const gfx::ImageRef shown = v.img->contents();
    ASSERT_TRUE(shown);
    // The steps are 0.1 s apart, too close together for a size to count as settled.
    for (double w : {125.0, 130.0, 140.0}) {
        host_->setSize({w, 44});
        host_->update();
        advance(0.1);
    }
    EXPECT_EQ(stills.calls.size(), 20u) << "no render while the size moves";
    EXPECT_EQ(v.img->contents(), shown) << "the old picture stays meanwhile";
    // 0.4 s after the last change the preview asks once, and the widths 125 and 130 are never
    // rendered.
    advance(0.3);
    ASSERT_EQ(stills.calls.size(), 40u) << "one render, for the last size";
    EXPECT_EQ(stills.calls[20].job.size, (gfx::Size{140, 44}));
}

TEST_F(EQStylePreviewTest, AnEvictedLoopIsAskedForAgainWhileTheOldPictureStays) {
    const Preset a = previewTheme("a", 1);
    EQStylePreview::V& v = show(a, true, {120, 44});
    deliverLoops();
    const gfx::ImageRef shown = v.img->contents();
    const std::string key = *v.wantedKey();
    // The cache keeps two loops, so two other themes are enough to push this one out; their
    // smaller size does not matter.
    for (const Preset& other : {previewTheme("b", 0.2), previewTheme("c", 0.4)})
        cache.request(other, EQDemoCache::key(other, {60, 20}, 2), {60, 20}, 2);
    deliverLoops();
    ASSERT_FALSE(cache.frames(key)) << "two newer loops evicted it";
    // The test has the view look at the cache again, because an eviction by itself has not made it
    // ask.
    v.apply();
    advance(0.3);  // the theme it shows is the one it wants: asked after the settling wait
    // Three loops were asked for before, 60 jobs, and the repeat brings them to 80.
    EXPECT_EQ(stills.calls.size(), 80u) << "asked for again";
    EXPECT_EQ(v.img->contents(), shown);
    deliverLoops();
    EXPECT_TRUE(cache.frames(key)) << "stored again";
    EXPECT_TRUE(v.img->animation("eq")) << "the preview plays on";
}

}  // namespace
