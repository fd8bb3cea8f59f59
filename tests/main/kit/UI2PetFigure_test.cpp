// The pet figures: the manifest fields they read (a bad "frame" marks the atlas missing for the
// rest of the process, clips are read leniently), the clip they pick, and the sprite view: the
// still frame clamped into the strip, playing, the walk strip while hovered with one hop per
// arrival (none with reduce motion), and a one-frame strip that never animates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/kit/UI2Live.h"
#include "main/kit/UI2PetAtlas.h"
#include "main/kit/UI2PetFigure.h"
#include "main/kit/UI2SpriteView.h"
#include "main/stage/PetHooks.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/desk/Backend.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitHostedSpy.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// The x and width of a frame come from divisions such as (2 + 0.12) / 4, so they are compared with
// a tolerance, while y and height are the plain 0 and 1 of a one-row strip and must match exactly.
bool sameFrameRect(const gfx::Rect& a, const gfx::Rect& b) {
    return std::abs(a.origin.x - b.origin.x) < 1e-9 &&
           std::abs(a.size.width - b.size.width) < 1e-9 && a.origin.y == b.origin.y &&
           a.size.height == b.size.height;
}

TEST(UI2PetAtlasTest, ReadsTheFrameAndTheClipsLeniently) {
    const auto info = UI2PetAtlas::parse(R"({"frame": [134, 120], "anchor": [67, 110],
        "clips": {"walk": {"n": 8, "fps": 12.5}, "idle": {"n": "six", "fps": "fast"},
                  "sit": 5, "sleep": {}}})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frame, (gfx::Size{134, 120}));
    // Four clips go in and three come out: "sit" is the number 5 and is dropped, while "sleep" is
    // an empty object and so stays, with both defaults.
    EXPECT_EQ(info->clips.size(), 3u) << "a clip that is not an object is skipped";
    EXPECT_EQ(info->clips.at("walk"), (UI2PetAtlas::Clip{8, 12.5}));
    EXPECT_EQ(info->clips.at("idle"), (UI2PetAtlas::Clip{1, 10})) << "bad values keep 1 and 10";
    EXPECT_EQ(info->clips.at("sleep"), (UI2PetAtlas::Clip{1, 10}));
    // "clips" may be left out altogether: the atlas is still valid as long as its frame is, it
    // just has no clips.
    EXPECT_TRUE(UI2PetAtlas::parse(R"({"frame": [10, 10]})")->clips.empty());
}

TEST(UI2PetAtlasTest, AFrameOfOtherThanTwoNumbersIsAMissingAtlas) {
    // In turn: one number too many, one too few, a number given as a string, no frame at all, a
    // top level that is an array, and JSON that breaks off before its closing brace.
    const char* bad[] = {R"({"frame": [134, 120, 3], "clips": {}})",
                         R"({"frame": [134]})",
                         R"({"frame": ["134", 120]})",
                         R"({"clips": {}})",
                         R"([134, 120])",
                         R"({"frame": [134, 120)"};
    for (const char* text : bad) EXPECT_FALSE(UI2PetAtlas::parse(text)) << text;
}

// Points the main bundle at an empty temporary directory, so that a test decides which manifests
// exist. The bundle path and the atlas memory are both shared by the whole process, hence the
// save, reset and restore around each test.
class UI2PetAtlasFileTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = bundle_.path();
        // The tests expect exact read counts, so what earlier tests looked up has to be forgotten
        // first.
        UI2PetAtlas::resetForTesting();
    }
    void TearDown() override {
        UI2PetAtlas::resetForTesting();
        base::Bundle::main().resourcePath = saved_;
        ManualTimeTest::TearDown();
    }
    // Writes or replaces the manifest of one atlas. The directory comes first because the file is
    // written into it. A failed ASSERT here leaves only this helper, not the test that called it.
    void writeManifest(const std::string& atlas, const std::string& text) {
        ASSERT_TRUE(base::files::makeDirectories(bundle_.path() / "Pets" / atlas).ok());
        ASSERT_TRUE(
            base::files::writeAtomically(bundle_.path() / "Pets" / atlas / "manifest.json", text)
                .ok());
    }
    testing_support::TempDir bundle_;
    std::filesystem::path saved_;
};

TEST_F(UI2PetAtlasFileTest, AThreeNumberFrameIsMissingAndNotReadAgainOnceRepaired) {
    writeManifest("cat", R"({"frame": [134, 120, 1], "clips": {"walk": {"n": 8}}})");
    EXPECT_FALSE(UI2PetAtlas::info("cat"));
    EXPECT_EQ(UI2PetAtlas::readsForTesting(), 1);
    // The repaired manifest would parse, so only the remembered failure can explain a second
    // refusal.
    writeManifest("cat", R"({"frame": [134, 120], "clips": {"walk": {"n": 8}}})");
    EXPECT_FALSE(UI2PetAtlas::info("cat")) << "a missing atlas stays missing";
    EXPECT_EQ(UI2PetAtlas::readsForTesting(), 1) << "and its file is not read again";
}

TEST_F(UI2PetAtlasFileTest, AGoodManifestIsReadOnceAndLendsItsFrameWidthToTheStage) {
    writeManifest("fox", R"({"frame": [96, 80], "clips": {"walk": {"n": 6, "fps": 9}}})");
    // The hook has to be in place before manifestFrameWidth is called below, as that call goes
    // through the shared PetHooks object.
    UI2PetAtlas::installHook();
    ASSERT_TRUE(UI2PetAtlas::info("fox"));
    EXPECT_EQ(UI2PetAtlas::info("fox")->clips.at("walk"), (UI2PetAtlas::Clip{6, 9}));
    EXPECT_EQ(PetHooks::shared().manifestFrameWidth("fox"), 96);
    EXPECT_EQ(PetHooks::shared().manifestFrameWidth("nobody"), std::nullopt);
    // Two info calls and one hook call for "fox" cost a single read, so the hook shares the memory
    // that info fills. The failed lookup of "nobody" counts as a read too.
    EXPECT_EQ(UI2PetAtlas::readsForTesting(), 2) << "fox once, the unknown atlas once";
    // The shared hooks outlive this test and the fixture does not restore them, so the function is
    // removed here.
    PetHooks::shared().manifestFrameWidth = nullptr;
}

TEST_F(UI2PetAtlasFileTest, WithoutAnAtlasAFigureIsAPawAndOffIsNothing) {
    // The fixture's bundle starts empty. Linking in only the symbols gives the paw something to be
    // drawn from while "Pets" stays absent.
    std::filesystem::create_directory_symlink(
        testing_support::sourceDir() / "Resources" / "Symbols", bundle_.path() / "Symbols");
    // Renders one figure at 40 by 40 points and counts the pixels that are more than half opaque,
    // so faint edge pixels do not add to the result.
    auto inkOf = [](PetKind kind) {
        views::Host host(views::View(UI2PetFigure{.kind = kind}).frame(40, 40),
                         views::HostOptions{.services = views::deskServices()});
        host.setSize({40, 40});
        host.update();
        const gfx::ImageRef picture = host.render(2);
        int ink = 0;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x) ink += picture->pixel(x, y).a > 128;
        return ink;
    };
    // At scale 2 the picture has 80 × 80 = 6400 pixels, so 150 asks only that something solid was
    // drawn, not for an exact shape.
    EXPECT_GT(inkOf(PetKind::cat), 150) << "the paw symbol";
    EXPECT_EQ(inkOf(PetKind::off), 0);
}

TEST(UI2PetFigurePlanTest, AClipTheAtlasLacksFallsBackToIdleThenToOneFrame) {
    const UI2PetAtlas::Info full{.frame = {60, 60},
                                 .clips = {{"walk", {8, 12}}, {"idle", {4, 6}}, {"sit", {2, 3}}}};
    // Lacks both "idle" and "walk", which makes it the input for the last fallback and for a plan
    // without a walk.
    const UI2PetAtlas::Info bare{.frame = {60, 60}, .clips = {{"sit", {2, 3}}}};
    struct Case {
        const char* what;
        // A reference, so the atlas infos must outlive the table; both are locals declared before
        // it.
        const UI2PetAtlas::Info& info;
        std::string clip;
        std::string shown;
        UI2PetAtlas::Clip timing;
        bool walks;
    };
    // The last case still reports the name "idle" although the atlas has no such clip, with the
    // same 1 frame at 10 a second that the parser uses for bad values.
    const Case cases[] = {
        {"a clip the atlas has plays as it is", full, "sit", "sit", {2, 3}, true},
        {"a missing clip plays idle", full, "dance", "idle", {4, 6}, true},
        {"without idle either, one frame at 10 a second", bare, "dance", "idle", {1, 10}, false},
    };
    for (const Case& c : cases) {
        const UI2PetFigure::Plan p = UI2PetFigure::plan(c.info, c.clip);
        EXPECT_EQ(p.clip, c.shown) << c.what;
        EXPECT_EQ(p.shown, c.timing) << c.what;
        // The walk depends on the atlas alone, not on the clip asked for: "sit" from the full
        // atlas still brings one along.
        EXPECT_EQ(p.walk.has_value(), c.walks) << c.what;
    }
}

class UI2SpriteViewTest : public kit_testing::MotionTest {
  protected:
    // The host goes before the base fixture is torn down, so no view is left alive while the
    // motion set-up is taken away.
    void TearDown() override {
        host_.reset();
        MotionTest::TearDown();
    }
    // Mounts the sprite in a new 60 point host and returns the live view, which the spy has stored
    // in view_ by the time update returns. The new host replaces the previous one, so do not use a
    // reference from an earlier call afterwards.
    UI2SpriteView::V& show(UI2SpriteView s) {
        host_ = std::make_unique<views::Host>(
            views::View(kit_testing::Spied<UI2SpriteView>{std::move(s), &view_}).frame(60, 60));
        host_->setSize({60, 60});
        host_->update();
        return *view_;
    }
    // Builds a red strip of 40 pixel square frames that shares its hover key with the calls to
    // UI2Live::hover below. A trim of 0.12 comes off both sides of a frame, leaving 0.76 of its
    // width visible.
    UI2SpriteView sprite(int frames, bool animate, int still = 0) {
        return UI2SpriteView{
            .strip = gfx::Image::filled(40 * frames, 40, gfx::Color::rgba(1, 0, 0)),
            .frames = frames,
            .fps = 8,
            .trim = 0.12,
            .animate = animate,
            .still = still,
            .hoverKey = "pet:cat",
            .hoverLoad =
                [this] {
                    // The loader captures the fixture, so the count shows when the view asks for
                    // the walk strip.
                    ++walkLoads;
                    return walk;
                },
            .hoverFrames = 6,
            .hoverFps = 12};
    }
    // The running strip animation, or null when there is none or it is not a keyframe animation.
    // Comparing two results tells whether the same animation object is still in place.
    static std::shared_ptr<const layers::KeyframeAnimation> frames(const UI2SpriteView::V& v) {
        return std::dynamic_pointer_cast<const layers::KeyframeAnimation>(
            v.sprite->animation("frames"));
    }

    // Six frames of 40 pixels, matching hoverFrames. The tests recognise this strip by comparing
    // the layer's contents with this image.
    gfx::ImageRef walk = gfx::Image::filled(240, 40, gfx::Color::rgba(0, 0, 1));
    int walkLoads = 0;
    std::unique_ptr<views::Host> host_;

  private:
    UI2SpriteView::V* view_ = nullptr;
};

TEST_F(UI2SpriteViewTest, TheStillFrameIsClampedIntoTheStrip) {
    struct Case {
        int still;
        int shown;
    };
    // One index past the end, one before the start and one inside. For 99 the last frame is 3, so
    // the visible part starts at 3.12 / 4 = 0.78 and is 0.19 wide.
    for (const Case c : {Case{99, 3}, Case{-1, 0}, Case{2, 2}}) {
        UI2SpriteView::V& v = show(sprite(4, false, c.still));
        EXPECT_TRUE(sameFrameRect(v.sprite->contentsRect(), {(c.shown + 0.12) / 4, 0, 0.76 / 4, 1}))
            << "still " << c.still << " shows frame " << c.shown;
        EXPECT_FALSE(v.sprite->animation("frames")) << "a resting sprite does not play";
    }
}

TEST_F(UI2SpriteViewTest, APlayingStripStepsThroughEveryFrameAndAOneFrameStripNeverAnimates) {
    UI2SpriteView::V& v = show(sprite(4, true));
    const auto a = frames(v);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->values.size(), 4u);
    // Discrete timing needs one more key time than there are values: each value holds until the
    // next time, and the closing 1 ends the last frame.
    EXPECT_EQ(a->keyTimes, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(a->calculationMode, layers::CalculationMode::Discrete);
    EXPECT_DOUBLE_EQ(a->duration, 0.5) << "4 frames at 8 a second";
    EXPECT_TRUE(sameFrameRect(std::get<gfx::Rect>(a->values[3]), {3.12 / 4, 0, 0.76 / 4, 1}));
    host_->update();
    EXPECT_EQ(frames(v), a) << "an update does not restart the running strip";

    // Asks for animation just as before, so the frame count alone keeps this strip still.
    UI2SpriteView::V& one = show(sprite(1, true));
    EXPECT_FALSE(one.sprite->animation("frames"));
}

TEST_F(UI2SpriteViewTest, AHoveredRestingSpriteWalksAndHopsThenReturnsToItsStill) {
    UI2SpriteView::V& v = show(sprite(4, false, 2));
    EXPECT_EQ(walkLoads, 0) << "the walk strip is fetched only while hovered";
    // The hover reaches the view directly: the checks below run without a host update in between.
    UI2Live::hover("pet:cat", true);
    EXPECT_EQ(v.sprite->contents(), walk);
    ASSERT_TRUE(frames(v));
    // The count comes from hoverFrames, not from the 4 frames of the resting strip.
    EXPECT_EQ(frames(v)->values.size(), 6u);
    EXPECT_DOUBLE_EQ(frames(v)->duration, 0.5) << "6 frames at 12 a second";
    EXPECT_TRUE(v.sprite->animation("hop"));
    UI2Live::hover("pet:cat", false);
    EXPECT_NE(v.sprite->contents(), walk);
    EXPECT_FALSE(frames(v));
    // Back on still frame 2, whose visible part starts at 2.12 / 4 = 0.53, rather than on the
    // first frame.
    EXPECT_TRUE(sameFrameRect(v.sprite->contentsRect(), {2.12 / 4, 0, 0.76 / 4, 1}));
}

TEST_F(UI2SpriteViewTest, APlayingSpriteOnlyHopsAndReduceMotionOnlySwitchesStrips) {
    UI2SpriteView::V& playing = show(sprite(4, true));
    UI2Live::hover("pet:cat", true);
    EXPECT_NE(playing.sprite->contents(), walk) << "a playing sprite keeps its strip";
    EXPECT_TRUE(playing.sprite->animation("hop"));
    // Ends the hover on "pet:cat" before the next sprite is shown under the same key, so that its
    // hover counts as a new arrival.
    UI2Live::clear();

    // Set before the sprite is mounted, so the view has reduce motion from its first update on.
    backend_->reduce = true;
    UI2SpriteView::V& resting = show(sprite(4, false));
    UI2Live::hover("pet:cat", true);
    EXPECT_EQ(resting.sprite->contents(), walk);
    EXPECT_FALSE(resting.sprite->animation("hop"));
}

TEST_F(UI2SpriteViewTest, ADelayedHopBeginsLaterAndHoldsItsFirstPoseMeanwhile) {
    UI2SpriteView s = sprite(4, true);
    s.hopDelay = 0.09;
    UI2SpriteView::V& v = show(s);
    UI2Live::hover("pet:cat", true);
    const auto hop = v.sprite->animation("hop");
    ASSERT_TRUE(hop);
    // The begin time is measured on the sprite layer's own clock, which is why the delay is added
    // to its current time.
    EXPECT_NEAR(hop->beginTime, v.sprite->currentTime() + 0.09, 1e-9);
    // Backwards fill applies the first keyframe during the delay; without it the layer would show
    // its unanimated state until the hop begins.
    EXPECT_EQ(hop->fillMode, layers::FillMode::Backwards);
    // The delay is not part of the duration: this hop ends 0.09 + 0.52 = 0.61 seconds after the
    // pointer arrives.
    EXPECT_DOUBLE_EQ(hop->duration, 0.52);
}

}  // namespace
