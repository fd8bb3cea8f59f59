// A sheet of the panel's preview stills drawn by the bar engine on the GPU: twelve theme
// thumbnails in their plain and day looks, and four equaliser loops, each as a resting preview,
// a playing preview and three of its stills. Written to shots/panel/thumbs.png to look at. The
// probes check that each thumbnail on the sheet is the engine's own still of that look, that the
// resting preview shows its loop's second still and the playing one a still of its loop, and
// that the equalisers move from still to still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ColourGap.h"
#include "main/kit/UI2Live.h"
#include "main/model/Presets.h"
#include "main/panel/EQDemoCache.h"
#include "main/panel/EQStylePreview.h"
#include "main/panel/ThumbCache.h"
#include "main/render/BarEngine.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gpu/Device.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using namespace views;

// Renders theme thumbnails and equaliser loops through one bar engine, lays them out as a single
// picture and compares pixels of that picture with the stills it was made from. The stills come
// first: each loop is rendered and copied out, then the thumbnails are awaited, and only then is
// the sheet mounted, settled and drawn at scale 2. These sizes are in points and serve both the
// layout and the probe positions, so a change in the layout must be carried into the probes'
// arithmetic.
constexpr double kPad = 10;
constexpr double kCellW = 176;  // one theme: its name over its two looks
// A name of 16 and a look of 28 take 44 of this, which leaves 10 points free below each cell.
constexpr double kCellH = 54;
constexpr double kLookGap = 6;
// Rows are 8 higher than the previews; centring puts 4 points above and below, which the probes
// add back.
constexpr double kEqRow = 52;
constexpr double kEqName = 90;
// Also part of the loop's key and the size it is rendered at. At scale 2 a still is 240 by 88
// pixels.
constexpr gfx::Size kEq{120, 44};
// Indices into a loop, so they must stay below its length, which the test expects to be 20.
constexpr int kShownStills[] = {0, 7, 14};

// The themes with a day name of their own, then themes of other styles, twelve in all.
std::vector<Preset> sheetThemes() {
    std::vector<Preset> out;
    std::set<int> styles;
    // These themes are all taken, even when two share a style; their styles are recorded so that
    // the second loop skips them.
    for (const auto& [id, dayName] : Presets::dayNames()) {
        out.push_back(Presets::byID(id));
        styles.insert(out.back().style.index());
    }
    for (const Preset& p : Presets::all()) {
        if (out.size() == 12) break;
        // The insertion doubles as the test for a style already shown. Music themes are turned
        // away before it, so they do not use up a style.
        if (p.category == ThemeCategory::music || !styles.insert(p.style.index()).second) continue;
        out.push_back(p);
    }
    return out;
}

class PanelThumbsSheetTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        UI2Live::resetForTesting();
        auto device = gpu::Device::systemDefault();
        // A skip here leaves every pointer empty. The test body does not run but TearDown does,
        // and resetting empty pointers does nothing.
        if (!device) GTEST_SKIP() << "no GPU device on this machine";
        BarEngine::Setup setup;
        setup.device = device;
        setup.sourceURL = testing_support::sourceDir() / "Resources" / "Quorvel.glsl";
        engine_ = std::make_unique<BarEngine>(setup);
        // The library is not ready as soon as the engine is made. Waiting for failure as well ends
        // the wait early when the build fails, and the check below then tells the two outcomes
        // apart.
        settleUntil([&] { return engine_->hasLibrary() || engine_->failed(); });
        ASSERT_TRUE(engine_->hasLibrary());
        thumbs_ = std::make_unique<ThumbCache>(UI2Stills::of(*engine_));
        loops_ = std::make_unique<EQDemoCache>(UI2Stills::of(*engine_));
    }
    // Users go before what they use: the mounted previews point at the loop cache, and both caches
    // draw through the engine.
    void TearDown() override {
        host_.reset();
        loops_.reset();
        thumbs_.reset();
        engine_.reset();
        UI2Live::resetForTesting();
        ManualTimeTest::TearDown();
    }
    // Moves manual time by 0.1 s a step and drains the main loop so that work posted there can
    // run. The default limit is 90 s of manual time. Running out is not reported, so callers check
    // the condition themselves afterwards.
    void settleUntil(const std::function<bool()>& done, int steps = 900) {
        for (int i = 0; i < steps && !done(); ++i) {
            advance(0.1);
            base::RunLoop::main().drain();
        }
    }
    static View label(const std::string& text, double w, double h) {
        return Text(text)
            .font(FontSpec::system(11))
            .foregroundStyle(gfx::Color::white())
            .frame(w, h, Alignment::topLeading());
    }
    View themeCell(const Preset& p) {
        View looks = HStack({Image(thumbs_->image(p), true).frame(76, 28),
                             Image(thumbs_->image(p, true), true).frame(76, 28)},
                            VAlign::Center, kLookGap);
        // Without a day name of its own a theme has the same title for both looks, and it is
        // written once.
        const std::string plain = Presets::title(p, false), day = Presets::title(p, true);
        return VStack({label(day == plain ? plain : plain + " · " + day, kCellW, 16),
                       looks.frame(kCellW, 28, Alignment::leading())},
                      HAlign::Leading, 0)
            .frame(kCellW, kCellH, Alignment::topLeading());
    }
    // The two previews fetch their pictures from the live cache, while the three stills come from
    // the list copied earlier. That list stays usable after the cache has dropped the loop.
    View eqRow(const Preset& p, const std::vector<gfx::ImageRef>& stills) {
        std::vector<View> row{label(Presets::title(p, false), kEqName, kEq.height)};
        for (bool animate : {false, true})
            row.push_back(
                View(EQStylePreview{.preset = p, .animate = animate, .cache = loops_.get()})
                    .frame(kEq.width, kEq.height));
        for (int i : kShownStills)
            row.push_back(
                Image(stills.at(static_cast<std::size_t>(i)), true).frame(kEq.width, kEq.height));
        return HStack(std::move(row), VAlign::Center, kLookGap)
            .frame(std::nullopt, kEqRow, Alignment::leading());
    }

    // Members are destroyed in reverse order, so the engine, declared first, outlives the caches
    // and the host even without TearDown.
    std::unique_ptr<BarEngine> engine_;
    std::unique_ptr<ThumbCache> thumbs_;
    std::unique_ptr<EQDemoCache> loops_;
    std::unique_ptr<Host> host_;
};

TEST_F(PanelThumbsSheetTest, TwelveThemesInBothLooksAndFourEqualiserLoops) {
    const std::vector<Preset> themes = sheetThemes();
    // The grid below indexes three rows of four without checking, so exactly twelve are required
    // before going on.
    ASSERT_EQ(themes.size(), 12u);
    const std::vector<Preset> eqs{Presets::byID("eqclassic"), Presets::byID("eqmirror"),
                                  Presets::byID("eqled"), Presets::byID("eqpeaks")};
    auto allThumbs = [&] {
        // Stops at the first missing picture, so a look is not asked for until those before it are
        // stored. Once this is true every cell can be built with real images.
        for (const Preset& p : themes)
            if (!thumbs_->image(p) || !thumbs_->image(p, true)) return false;
        return true;
    };
    // The size and scale must match what the sheet's previews use, 120 by 44 at display scale 2,
    // for the waits below to concern the same loops.
    auto loopKey = [&](const Preset& p) { return EQDemoCache::key(p, kEq, 2); };
    // Two loops are kept: each is rendered, then copied out before the next.
    std::vector<std::vector<gfx::ImageRef>> loops;
    for (const Preset& p : eqs) {
        loops_->request(p, loopKey(p), kEq, 2);
        settleUntil([&] { return loops_->frames(loopKey(p)).has_value(); });
        ASSERT_TRUE(loops_->frames(loopKey(p))) << p.id;
        loops.push_back(*loops_->frames(loopKey(p)));
    }
    settleUntil(allThumbs);
    ASSERT_TRUE(allThumbs());
    EXPECT_EQ(thumbs_->version(), 24) << "one stored still per look";

    std::vector<View> rows;
    for (int r = 0; r < 3; ++r) {
        std::vector<View> cells;
        for (int c = 0; c < 4; ++c)
            cells.push_back(themeCell(themes[static_cast<std::size_t>(r * 4 + c)]));
        rows.push_back(HStack(std::move(cells), VAlign::Top, 0));
    }
    rows.push_back(Fill(gfx::Color::clear()).frame(1, 8));
    for (std::size_t r = 0; r < eqs.size(); ++r) rows.push_back(eqRow(eqs[r], loops[r]));
    // Comes to 746 by 398 points: 20 + 90 + 5 × 126 + 6 across, and 20 + 162 + 8 + 208 down. The 8
    // is the spacer between themes and equalisers.
    const gfx::Size size{2 * kPad + kEqName + 5 * (kEq.width + kLookGap) + kLookGap,
                         2 * kPad + 3 * kCellH + 8 + 4 * kEqRow};
    host_ = std::make_unique<Host>(
        VStack(std::move(rows), HAlign::Leading, 0)
            .padding(kPad)
            .frame(size.width, size.height, Alignment::topLeading())
            .background(Fill(gfx::Color::rgba(0.1, 0.1, 0.13))),
        HostOptions{.environment = Environment{}
                                       .with(env::colorScheme, ColorScheme::Dark)
                                       .with(env::displayScale, 2.0)});
    // The previews of the two evicted loops ask for them again; every preview shows its loop
    // once it is announced (or at once, when it is stored).
    kit_testing::HeardPosts announced{EQDemoCache::ready};
    // The first update mounts the previews and makes them ask for their loops, so the listener
    // above has to exist before it.
    host_->setSize(size);
    host_->update();
    // An idle cache alone would not show that the previews were told, so two announcements are
    // required as well, one for each loop that had been dropped.
    settleUntil([&] {
        for (const Preset& p : eqs)
            if (loops_->isRendering(loopKey(p)) || loops_->isWaiting(loopKey(p))) return false;
        return announced.objects.size() >= 2;
    });
    advance(0.55);  // the playing previews a few stills into their loops
    // Brings the playing previews up to the new time before the picture is taken.
    host_->update();
    auto sheet = host_->render(2);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(gfx::writePNG(*sheet, testing_support::shotsDir("panel") / "thumbs.png").ok());

    std::set<std::uint32_t> distinct;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        SCOPED_TRACE(themes[i].id);
        // Points become pixels by doubling, and the 16 skips the name. Theme 5 sits in column 1 of
        // row 1, so its plain look starts at x = 2 × (10 + 176) = 372 and y = 2 × (10 + 54 + 16) =
        // 160.
        const int x = static_cast<int>(2 * (kPad + (i % 4) * kCellW));
        const int y = static_cast<int>(2 * (kPad + (i / 4) * kCellH + 16));
        for (bool day : {false, true}) {
            const gfx::ImageRef still = thumbs_->image(themes[i], day);
            ASSERT_EQ(still->width(), 152);
            ASSERT_EQ(still->height(), 56);
            // The day look starts one look and one gap further right, 2 × 82 = 164 pixels.
            const int left = x + (day ? static_cast<int>(2 * (76 + kLookGap)) : 0);
            for (const auto& [dx, dy] : {std::pair{40, 14}, std::pair{110, 40}})
                EXPECT_LT(testing_support::colourGap(sheet->color(left + dx, y + dy), still->color(dx, dy)), 0.05)
                    << "the sheet shows the engine's still of the look";
        }
        // The centre pixel of the plain look, packed into one number so the set can count
        // different colours. At least 10 of 12 must differ, which leaves room for a few that
        // happen to match.
        const auto px = sheet->pixel(x + 76, y + 28);
        distinct.insert((px.r << 16) | (px.g << 8) | px.b);
    }
    EXPECT_GE(distinct.size(), 10u) << "the themes look different";

    for (std::size_t r = 0; r < eqs.size(); ++r) {
        SCOPED_TRACE(eqs[r].id);
        const std::vector<gfx::ImageRef>& loop = loops[r];
        ASSERT_EQ(loop.size(), 20u);
        // For the first row this is 2 × (10 + 162 + 8 + 4) = 368; each further row adds 104.
        const int y =
            static_cast<int>(2 * (kPad + 3 * kCellH + 8 + r * kEqRow + (kEqRow - kEq.height) / 2));
        // The resting preview starts at pixel 212 and the playing one 252 further on, at 464. Each
        // is probed at its centre, 120 across and 44 down.
        const int rest = static_cast<int>(2 * (kPad + kEqName + kLookGap));
        const int playing = rest + static_cast<int>(2 * (kEq.width + kLookGap));
        EXPECT_LT(testing_support::colourGap(sheet->color(rest + 120, y + 44), loop[1]->color(120, 44)), 0.05)
            << "the resting preview shows the second still";
        // Which still is showing depends on the time passed, so any of the loop will do. Both
        // points must match the same still, which makes a chance match less likely than with one.
        bool ofTheLoop = false;
        for (const gfx::ImageRef& f : loop)
            ofTheLoop |= testing_support::colourGap(sheet->color(playing + 120, y + 44), f->color(120, 44)) < 0.05 &&
                         testing_support::colourGap(sheet->color(playing + 60, y + 60), f->color(60, 60)) < 0.05;
        EXPECT_TRUE(ofTheLoop) << "the playing preview shows a still of its loop";
        // Compares two stills half a loop apart on a grid of 58 by 10 points. More than 20 of
        // these 580 must differ.
        int moved = 0;
        for (int sx = 4; sx < 236; sx += 4)
            for (int sy = 4; sy < 84; sy += 8)
                moved += loop[0]->pixel(sx, sy) != loop[10]->pixel(sx, sy);
        EXPECT_GT(moved, 20) << "the equaliser moves within its loop";
    }
}

}  // namespace
