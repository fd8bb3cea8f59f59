// The welcome's look stills: nothing is asked of an engine that cannot draw, one render per look
// however often the rows ask, a still that arrives is kept and told, a refused request is let go
// 0.6 s later and asked anew, and a render without a picture leaves nothing behind. The scene of
// each look, and what a look row shows before and without its still.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/model/Presets.h"
#include "main/model/TimeOfDay.h"
#include "main/settings/WelcomeFlow.h"
#include "main/settings/WideThumbs.h"
#include "platform/base/Observation.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/BitmapContext.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

// An engine that records what it is asked and answers as the test says.
struct FakeStills {
    bool canRender = true;
    bool accepts = true;
    std::vector<UI2StillJob> jobs;
    std::vector<std::function<void(gfx::ImageRef)>> answers;

    UI2Stills stills() {
        return {.canRender = [this] { return canRender; },
                .render =
                    [this](const UI2StillJob& job, std::function<void(gfx::ImageRef)> done) {
                        jobs.push_back(job);
                        if (accepts) answers.push_back(std::move(done));
                        return accepts;
                    }};
    }
};

gfx::ImageRef picture() {
    auto ctx = gfx::BitmapContext::makePixels(280, 64, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                              gfx::Origin::TopLeft);
    ctx->paint(gfx::Color::rgba(0.2, 0.6, 0.9, 1));
    return ctx->makeImage();
}

class WideThumbsTest : public testing_support::ManualTimeTest {
  protected:
    // Whether a reader of the cache, as a row that asked for a still, has been told of a
    // change since `watch` (a reader hears once, then asks again).
    int told() const { return told_; }
    void watch(WideThumbs& thumbs) {
        token_ = base::withObservationTracking([&thumbs] { (void)thumbs.version(); },
                                               [this] { ++told_; });
    }
    void drain() { base::RunLoop::main().drain(); }

    FakeStills engine;
    base::TrackingToken token_;
    int told_ = 0;
};

TEST_F(WideThumbsTest, WithoutAnEngineNothingIsAskedAndNothingIsMarked) {
    engine.canRender = false;
    WideThumbs thumbs(engine.stills());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(thumbs.image("aiglow", WelcomeFlow::spec("aiglow")), nullptr);
    EXPECT_TRUE(engine.jobs.empty());
    EXPECT_FALSE(thumbs.isPending("aiglow"));
}

TEST_F(WideThumbsTest, OneRenderPerLookHoweverOftenTheRowsAsk) {
    WideThumbs thumbs(engine.stills());
    watch(thumbs);
    EXPECT_EQ(thumbs.image("aiglow", WelcomeFlow::spec("aiglow")), nullptr);
    EXPECT_EQ(thumbs.image("aiglow", WelcomeFlow::spec("aiglow")), nullptr);
    EXPECT_EQ(thumbs.image("pxcity", WelcomeFlow::spec("pxcity")), nullptr);
    ASSERT_EQ(engine.jobs.size(), 2u);
    // 140 × 32 pt at scale 2, 7 s into the scene, the hero in the middle, no text treatment.
    const UI2StillJob& job = engine.jobs[0];
    EXPECT_EQ(job.size.width, 140);
    EXPECT_EQ(job.size.height, 32);
    EXPECT_EQ(job.scale, 2);
    EXPECT_EQ(job.time, 7);
    EXPECT_EQ(job.heroX, 70);
    EXPECT_EQ(job.textMode, 0);
    EXPECT_TRUE(thumbs.isPending("aiglow"));

    const gfx::ImageRef still = picture();
    engine.answers[0](still);
    EXPECT_EQ(thumbs.image("aiglow", WelcomeFlow::spec("aiglow")), nullptr) << "handled in a turn of its own";
    drain();
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(thumbs.image("aiglow", WelcomeFlow::spec("aiglow")), still);
    EXPECT_FALSE(thumbs.isPending("aiglow"));
    EXPECT_EQ(engine.jobs.size(), 2u) << "kept: never rendered again";
}

TEST_F(WideThumbsTest, ARefusedRequestIsLetGoAfterSixTenthsOfASecondAndAskedAnew) {
    engine.accepts = false;
    WideThumbs thumbs(engine.stills());
    watch(thumbs);
    EXPECT_EQ(thumbs.image("eqclassic", WelcomeFlow::spec("eqclassic")), nullptr);
    EXPECT_EQ(thumbs.image("eqclassic", WelcomeFlow::spec("eqclassic")), nullptr);
    EXPECT_EQ(engine.jobs.size(), 1u);
    advance(0.5);
    EXPECT_TRUE(thumbs.isPending("eqclassic"));
    EXPECT_EQ(told(), 0);
    advance(0.15);
    EXPECT_FALSE(thumbs.isPending("eqclassic"));
    EXPECT_EQ(told(), 1) << "the readers ask again";
    engine.accepts = true;
    EXPECT_EQ(thumbs.image("eqclassic", WelcomeFlow::spec("eqclassic")), nullptr);
    EXPECT_EQ(engine.jobs.size(), 2u);
}

TEST_F(WideThumbsTest, ARenderWithoutAPictureLeavesNothingAndTheNextAskRendersAgain) {
    WideThumbs thumbs(engine.stills());
    watch(thumbs);
    (void)thumbs.image("valley", WelcomeFlow::spec("valley"));
    engine.answers[0](nullptr);
    drain();
    EXPECT_FALSE(thumbs.isPending("valley"));
    EXPECT_EQ(thumbs.count(), 0u);
    EXPECT_EQ(told(), 0) << "nobody is told";
    (void)thumbs.image("valley", WelcomeFlow::spec("valley"));
    EXPECT_EQ(engine.jobs.size(), 2u);
}

TEST_F(WideThumbsTest, AnAnswerAfterTheCacheIsGoneIsIgnored) {
    auto thumbs = std::make_unique<WideThumbs>(engine.stills());
    (void)thumbs->image("aiglow", WelcomeFlow::spec("aiglow"));
    thumbs.reset();
    engine.answers[0](picture());
    drain();  // nothing to crash on
    SUCCEED();
}

struct SceneCase {
    const char* sentence;
    std::string id;
    std::string theme;  // whose colours, style and speed the scene takes
};

TEST(WelcomeLookScenes, ThemesTakeTheirColoursStyleAndSpeedWithoutEffects) {
    for (const SceneCase& c : {SceneCase{"a theme of the catalog", "pxcity", "pxcity"},
                               SceneCase{"the music theme", "eqclassic", "eqclassic"},
                               SceneCase{"an unknown id takes the default theme", "nothing",
                                         std::string(Presets::defaultID)}}) {
        const Preset theme = Presets::byID(c.theme);
        const SceneSpec scene = WelcomeFlow::spec(c.id, 1'750'000'000);
        EXPECT_EQ(scene.palette, theme.colors) << c.sentence;
        EXPECT_EQ(scene.style, theme.style) << c.sentence;
        EXPECT_EQ(scene.speed, theme.speed) << c.sentence;
        EXPECT_TRUE(scene.effects.empty()) << c.sentence;
    }
}

TEST(WelcomeLookScenes, TheValleyIsTheSkyOfTheMomentWithAPaleFourthColour) {
    for (const double now : {1'750'000'000.0, 1'750'030'000.0}) {
        const std::vector<RGB> sky = TimeOfDay::palette(now);
        const SceneSpec scene = WelcomeFlow::spec("valley", now);
        ASSERT_EQ(scene.palette.size(), 4u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.palette[i], sky[i]);
        EXPECT_EQ(scene.palette[3], sky[2].mix(RGB::white, 0.35));
        EXPECT_EQ(scene.style, TodVariant(TodVariant::valley).style());
        EXPECT_EQ(scene.speed, 1);
    }
    EXPECT_NE(WelcomeFlow::spec("valley", 1'750'000'000).palette,
              WelcomeFlow::spec("valley", 1'750'030'000).palette)
        << "the sky follows the clock";
}

}  // namespace
}  // namespace tessaline::testing
