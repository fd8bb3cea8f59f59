// Still pictures: palette colours reach the picture, sizes that cannot be drawn give nothing,
// asynchronous stills always answer once they are accepted, and the still's block with and
// without the developer overrides. (Every style at preview size is drawn by BarStyles_test,
// which compiles every style once for all its checks.)
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "main/model/DayHues.h"
#include "main/model/RenderStyle.h"
#include "main/render/BarEngine.h"
#include "platform/gpu/Device.h"
#include "tests/main/render/EngineFixture.h"

namespace tessaline::testing {
namespace {

// Draws stills through the engine and builds their uniform block, checking each against fixed
// values. The fixture compiles the shader library before a test starts; a style's pipeline is
// compiled when first asked for, so a request made before settle() is refused and one made after
// it can draw. Picture tests go through renderStill or renderStillAsync, while block tests call
// stillUniforms directly and read the lanes without drawing. The developer overrides are state
// shared through BarEngine::debug(), so the tests that set them must put them back.
SceneSpec stillSpecFor(RenderStyle style,
                       std::vector<RGB> palette = {RGB::fromHex(0x3a7bd5), RGB::fromHex(0xf4a261),
                                                   RGB::fromHex(0x2a9d8f)}) {
    return SceneSpec{.palette = std::move(palette), .style = style};
}

// The order in SetUp matters: the source is written before the engine is made, and the library is
// expected once settle() has returned. The assertion stops a test there, so a broken shader is not
// mistaken for a failed still.
class BarStillTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        writeSource(shaderSource());
        makeEngine();
        settle();
        ASSERT_TRUE(engine->hasLibrary());
    }
    // Compiles the style, then draws it.
    gfx::ImageRef still(const SceneSpec& spec, gfx::Size size, double scale = 2, double t = 4) {
        // Asking for a missing pipeline is also what starts its compilation, so the lookup has to
        // come before settle().
        if (!engine->pipeline(spec.style.index())) settle();
        return engine->renderStill(spec, size, scale, t, 0.55 * size.width);
    }
};

TEST_F(BarStillTest, PaletteColoursReachThePicture) {
    // One red colour: every opaque pixel is red.
    auto img = still(stillSpecFor(RenderStyle::liquid, {RGB{1, 0, 0}}), {60, 20});
    ASSERT_TRUE(img);
    // 60 × 20 pt at scale 2 is 120 × 40 px, so this pixel is a quarter of the way along the middle
    // row. The channel limits leave room for the style's own shading of the red.
    const auto p = img->pixel(30, 20);
    EXPECT_EQ(p.a, 255);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 30);
    EXPECT_LT(p.b, 30);
}

TEST_F(BarStillTest, SizesThatCannotBeDrawnGiveNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ten more than the device's limit; the loop draws at scale 1, so the width in pixels is over
    // the limit too.
    const double huge = engine->device()->maxTextureSize() + 10.0;
    const gfx::Size sizes[] = {{0, 24},    {120, 0},  {-5, 24},   {120, -1},     {nan, 24},
                               {120, nan}, {inf, 24}, {huge, 24}, {1e300, 1e300}};
    const SceneSpec spec = stillSpecFor(RenderStyle::liquid);
    // Compiles the style and proves it can draw. Without this, a missing pipeline would give
    // nullptr for every size below and the test would pass for the wrong reason.
    ASSERT_TRUE(still(spec, {10, 10}));
    for (const gfx::Size& s : sizes)
        EXPECT_EQ(engine->renderStill(spec, s, 1, 0, 0), nullptr) << s.width << "x" << s.height;
    // The size is a good one here, so the scale alone is at fault: 1e6, for example, asks for 120
    // million pixels across.
    for (double scale : {0.0, -2.0, nan, inf, 1e6})
        EXPECT_EQ(engine->renderStill(spec, {120, 24}, scale, 0, 0), nullptr) << scale;
}

// A smooth style, and a pixel style whose still needs its art pass built as well.
TEST_F(BarStillTest, AnAcceptedAsyncStillAlwaysAnswers) {
    for (RenderStyle style : {RenderStyle::aurora, RenderStyle::pxCity}) {
        const SceneSpec spec = stillSpecFor(style);
        int calls = 0;
        gfx::ImageRef got;
        // Holds references to this round's locals, so each accepted still must be settled before
        // the round ends.
        auto done = [&](gfx::ImageRef img) {
            ++calls;
            got = std::move(img);
        };
        // Not compiled yet: refused, compilation started, no answer owed.
        EXPECT_FALSE(engine->renderStillAsync(spec, {100, 24}, 2, 1, 50, 0, done))
            << style.rawValue();
        settle();
        // A refused request drops its callback; finishing the compilation does not revive it.
        EXPECT_EQ(calls, 0) << style.rawValue();
        EXPECT_TRUE(engine->renderStillAsync(spec, {100, 24}, 2, 1, 50, 0, done))
            << style.rawValue();
        // Acceptance returns before the answer is delivered, so a caller may finish its own
        // bookkeeping first.
        EXPECT_EQ(calls, 0) << style.rawValue() << ": answered on the main queue";
        settle();
        ASSERT_EQ(calls, 1) << style.rawValue();
        ASSERT_TRUE(got) << style.rawValue();
        EXPECT_EQ(got->width(), 200) << style.rawValue();
        // Without a callback the still is drawn and discarded.
        EXPECT_EQ(engine->renderStill(spec, {50, 20}, 2, 1, 0, 0, 0, std::nullopt, false),
                  nullptr);
        settle();
    }
}

// A mend: an accepted still whose drawing then fails answers with nothing, where the caller
// would otherwise wait for an answer that never comes (and never ask again).
TEST_F(BarStillTest, MendAnAcceptedStillThatFailsAnswersWithNothing) {
    const SceneSpec spec = stillSpecFor(RenderStyle::aurora);
    // The pipeline has to exist, or the request below would be refused instead of accepted and
    // then failing on its width of -1.
    ASSERT_TRUE(still(spec, {10, 10}));
    int calls = 0;
    // Starts as a real picture, so a null at the end can only have come from the callback.
    gfx::ImageRef got = gfx::Image::filled(1, 1, gfx::Color::black());
    EXPECT_TRUE(engine->renderStillAsync(spec, {-1, 24}, 2, 1, 50, 0, [&](gfx::ImageRef img) {
        ++calls;
        got = std::move(img);
    }));
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
}

// The developer overrides of the still block, one per case, against the block without them.
struct OverrideCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::function<void(BarEngine::DebugOverrides&)> set;
    std::function<void(const BarUniforms&)> check;
};

class StillOverrides : public BarStillTest, public ::testing::WithParamInterface<OverrideCase> {
  protected:
    // Runs after a failed check as well, so one case's override cannot leak into the next test's
    // pictures.
    void TearDown() override {
        BarEngine::debug() = {};
        BarStillTest::TearDown();
    }
};

TEST_P(StillOverrides, ChangeOnlyTheirLanes) {
    SceneSpec spec = stillSpecFor(RenderStyle::liquid);
    spec.effects = {Effect::sparkles};
    spec.dayHue = DayHue{302, 0.07};
    // A still 100 pt wide at time 3, its hero at x = 40.
    const auto block = [&] {
        return engine->stillUniforms(spec, 100, 200, 48, 2, 3, 40, 0, 2, 0.25);
    };
    // Taken before the override is set, since both blocks read the same shared overrides.
    const BarUniforms plain = block();
    GetParam().set(BarEngine::debug());
    const BarUniforms u = block();
    GetParam().check(u);
    EXPECT_EQ(u.c0, plain.c0);
    EXPECT_EQ(u.time, plain.time);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StillOverrides,
    ::testing::Values(
        OverrideCase{"OpacityReplacesTheFullOne", [](auto& d) { d.opacity = 0.4f; },
                     [](const BarUniforms& u) {
                         EXPECT_EQ(u.res, (Float4{200, 48, 2, 0.4f}));
                     }},
        OverrideCase{"ANotchOverTheHeroShiftsItPastTheNotch",
                     [](auto& d) {
                         d.notch = std::pair{20.0, 50.0};
                     },
                     [](const BarUniforms& u) {
                         // The hero at 40 lies between the edges 20 and 50, so it moves to 110,
                         // which is 60 past the right edge and beyond the 100 pt bar.
                         EXPECT_EQ(u.notch, (Float4{20, 50, 1, 110}));
                     }},
        OverrideCase{"ANotchAwayFromTheHeroLeavesIt",
                     [](auto& d) {
                         d.notch = std::pair{75.0, 90.0};
                     },
                     [](const BarUniforms& u) {
                         // The reach begins 30 before the left edge, at 45, and the hero at 40 is
                         // short of it.
                         EXPECT_EQ(u.notch, (Float4{75, 90, 1, 40}));
                     }},
        OverrideCase{"ANotchJustOutOfReachLeavesTheHero",
                     [](auto& d) {
                         // The limit itself counts as out of reach, so this case pins a strict
                         // comparison.
                         d.notch = std::pair{70.0, 90.0};
                     },  // lo - 30 = hero
                     [](const BarUniforms& u) {
                         EXPECT_EQ(u.notch, (Float4{70, 90, 1, 40}));
                     }},
        OverrideCase{"FourIslandEdgesMoveTheIslandsAndTheTextZones",
                     [](auto& d) {
                         d.islands = std::vector<double>{4, 25, 80, 96};
                     },
                     [](const BarUniforms& u) {
                         EXPECT_EQ(u.islands, (Float4{4, 25, 80, 96}));
                         EXPECT_EQ(u.zones, (Float4{19, 82, 0.8f, 0}));
                     }},
        OverrideCase{"IslandsNeedExactlyFourEdges",
                     [](auto& d) {
                         d.islands = std::vector<double>{4, 25, 80};
                     },
                     [](const BarUniforms& u) {
                         // A list of three is ignored whole, leaving the default islands: 6 pt
                         // from either end, with inner edges at 0.3 and 0.7 of the 100 pt width.
                         EXPECT_EQ(u.islands, (Float4{6, 30, 70, 94}));
                         EXPECT_EQ(u.zones, (Float4{30, 70, 0.8f, 0}));
                     }},
        OverrideCase{"AWaveSetsTheReactBitAndItsAge", [](auto& d) { d.waveStart = 1.0; },
                     [](const BarUniforms& u) {
                         // The spec asks for sparkles alone; the wave adds react to the bits. Its
                         // age in the first lane of ev is 3 - 1 = 2.
                         EXPECT_EQ(u.style.y, static_cast<float>(Effect(Effect::sparkles).bit() |
                                                                 Effect(Effect::react).bit()));
                         EXPECT_EQ(u.ev, (Float4{2, 96, 1, 0}));
                     }},
        OverrideCase{
            "ASeasonStartedBeforeTheStillHasAnAge",
            [](auto& d) {
                d.fest = std::array<float, 3>{1, 0.5f, 7};
            },
            [](const BarUniforms& u) {
                // The second lane is the still's time less the start, 3 - 0.5 = 2.5. The last lane
                // carries the spec's day hue, which the override does not supply.
                EXPECT_EQ(u.fest, (Float4{1, 2.5f, 7, DayHues::packed(DayHue{302, 0.07})}));
            }},
        OverrideCase{"ASeasonStartingAfterTheStillHasNone",
                     [](auto& d) {
                         d.fest = std::array<float, 3>{1, 4, 7};
                     },
                     [](const BarUniforms& u) {
                         // A start at 4 is later than the still's time of 3, so the age is the
                         // marker -1 and not a difference, which would also be -1 here.
                         EXPECT_EQ(u.fest, (Float4{1, -1, 7, DayHues::packed(DayHue{302, 0.07})}));
                     }},
        OverrideCase{"ABeatReplacesTheIdleTrack",
                     [](auto& d) {
                         d.beat = std::array<float, 4>{0.5f, 1, 120, 9};
                     },
                     [](const BarUniforms& u) {
                         EXPECT_EQ(u.tr, (Float4{0.5f, 1, 120, 9}));
                     }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BarStillTest, GpuTimeNeedsFramesBeyondTheWarmUp) {
    const SceneSpec spec = stillSpecFor(RenderStyle::city);
    EXPECT_FALSE(engine->gpuMilliseconds(spec, {200, 24}, 2, 8)) << "not compiled yet";
    settle();
    // Four frames give no measurement even with the pipeline ready, while eight do, so callers
    // must handle an empty result after compilation too.
    EXPECT_FALSE(engine->gpuMilliseconds(spec, {200, 24}, 2, 4));
    auto ms = engine->gpuMilliseconds(spec, {200, 24}, 2, 8);
    ASSERT_TRUE(ms);
    EXPECT_GT(*ms, 0);
}

struct TextModeCase {
    int mode;
    // Expected lanes: strength is zones.z, dark is zones.w and leftLight is ev.w. Modes 1 and 2
    // share the strength 0.8 and differ in the other two.
    float strength, dark, leftLight;
};

TEST_F(BarStillTest, StillBlockFollowsTheTextModeAndIgnoresLiveOverlays) {
    SceneSpec spec = stillSpecFor(RenderStyle::liquid, {});
    // Progress, shimmer, flash and react are set on purpose: the checks below expect the block to
    // carry none of them, for example -1 in prog.x instead of 0.4.
    spec.progress = 0.4;
    spec.shimmer = true;
    spec.flash = 0.7;
    spec.effects = {Effect::sparkles, Effect::react};
    const TextModeCase cases[] = {{0, 0, 0, 0}, {1, 0.8f, 1, 1}, {2, 0.8f, 0, 0}};
    for (const auto& c : cases) {
        const BarUniforms u = engine->stillUniforms(spec, 100, 200, 48, 2, 3, 40, 1, c.mode, 0.25);
        EXPECT_FLOAT_EQ(u.zones.z, c.strength) << c.mode;
        EXPECT_FLOAT_EQ(u.zones.w, c.dark) << c.mode;
        EXPECT_FLOAT_EQ(u.ev.w, c.leftLight) << c.mode;
        EXPECT_EQ(u.prog, (Float4{-1, 0, 0, 0}));
        EXPECT_EQ(u.misc.x, 1) << "an empty palette is one black colour";
        // The 2 is the sparkles bit left alone once react is removed.
        EXPECT_EQ(u.style, (Float4{0, 2, 1, 1})) << "react cleared without a developer wave";
        EXPECT_EQ(u.res, (Float4{200, 48, 2, 1}));
        // With no notch both edges are -1 and the flag is 0, and the hero keeps the 40 it was
        // given.
        EXPECT_EQ(u.notch, (Float4{-1, -1, 0, 40}));
        EXPECT_EQ(u.islands, (Float4{6, 30, 70, 94}));
        // The idle track, which stands in while no beat override is set.
        EXPECT_EQ(u.tr, (Float4{-1, 0.8f, 112, 7}));
        EXPECT_FLOAT_EQ(u.day.x, 0.25f);
    }
}

}  // namespace
}  // namespace tessaline::testing
