#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "main/model/BarModel.h"
#include "main/render/FallbackBar.h"
#include "platform/gfx/ImageIO.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

class BarRootViewTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        model = std::make_unique<BarModel>();
    }
    void TearDown() override {
        model.reset();
        ManualTimeTest::TearDown();
    }

    std::unique_ptr<BarModel> model;
    BarPanelState panel;
};

TEST_F(BarRootViewTest, TimelineStopsWhileHiddenOrPausedAndFollowsTheFrameRate) {
    BarRootView root(*model, [this] { return panel; });
    EXPECT_TRUE(root.isRunning());
    EXPECT_DOUBLE_EQ(root.interval(), BarRootView::minimumInterval(model->frameRate()));

    panel.visible = false;
    root.update();
    EXPECT_FALSE(root.isRunning());
    panel.visible = true;
    root.update();
    EXPECT_TRUE(root.isRunning());

    model->setPanelOpen(true);  // an open panel holds the bar at 12 frames a second at most
    root.update();
    EXPECT_GE(root.interval(), 1.0 / 12 - 1e-12);
    model->setEnabled(false);
    root.update();
    EXPECT_FALSE(root.isRunning());
}

TEST_F(BarRootViewTest, EachTickRedrawsTheLayerWithTheModelsScene) {
    panel.screenFrame = gfx::Rect{0, 1000, 300, 24};
    BarRootView root(*model, [this] { return panel; });
    const double now = base::wallTime();
    const BarContent content = root.content(now);
    EXPECT_EQ(content.spec, model->scene());
    EXPECT_DOUBLE_EQ(content.t, BarRootView::sceneTime(now, model->scene().speed));
    EXPECT_EQ(content.screenFrame, panel.screenFrame);

    root.layer()->setBounds({0, 0, 300, 24});
    root.tick(now);
    EXPECT_TRUE(root.layer()->needsDisplay());
    const gfx::ImageRef picture = root.layer()->displayedContents(2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 600);
    // Something of the scene reached the middle of the bar.
    EXPECT_GT(picture->pixel(300, 24).a, 0);
}

// The root watches the model itself: pausing, resuming and a new frame rate reach the timeline
// on the next turn of the main queue, with no host calling update().
TEST_F(BarRootViewTest, TheTimelineFollowsTheModelWithoutAnUpdateCall) {
    BarRootView root(*model, [this] { return panel; });
    ASSERT_FALSE(root.link().isPaused());
    const double fullRate = root.link().preferredFrameRateRange().preferred;

    model->setEnabled(false);
    advance(0);
    EXPECT_TRUE(root.link().isPaused()) << "a disabled bar stops its timeline";
    model->setEnabled(true);
    advance(0);
    EXPECT_FALSE(root.link().isPaused());

    model->setPanelOpen(true);  // an open panel holds the bar at 12 frames a second at most
    advance(0);
    EXPECT_LE(root.link().preferredFrameRateRange().preferred, 12);
    EXPECT_LT(root.link().preferredFrameRateRange().preferred, fullRate);
    model->setPanelOpen(false);
    advance(0);
    EXPECT_DOUBLE_EQ(root.link().preferredFrameRateRange().preferred, fullRate);
}

TEST_F(BarRootViewTest, AChangedSettingRedrawsAPausedBar) {
    BarRootView root(*model, [this] { return panel; });
    model->setManualPause(true);
    advance(0);
    ASSERT_TRUE(root.link().isPaused());
    root.layer()->setBounds({0, 0, 200, 24});
    ASSERT_TRUE(root.layer()->displayedContents(1));
    EXPECT_FALSE(root.layer()->needsDisplay());
    model->setShape(BarShape::line);
    advance(0);
    EXPECT_TRUE(root.layer()->needsDisplay());
}

// Without gpuComposite the bar is drawn straight into the layer; with it, through one offscreen
// composite. Both give the same picture, upright (the city's skyline and the line shape's
// blurred glow are bitmaps, which a flipped context would turn upside down).
TEST_F(BarRootViewTest, DrawsStraightIntoTheLayerUnlessCompositeIsOn) {
    BarRootView root(*model, [this] { return panel; });
    root.layer()->setBounds({0, 0, 400, 24});
    struct Case {
        const char* name;
        const char* theme;
        BarShape shape;
    };
    const Case cases[] = {{"city, full", "nightcity", BarShape::full},
                          {"city, pill", "nightcity", BarShape::pill},
                          {"glow, line", "aiglow", BarShape::line}};
    // Each case twice, straight then composited, one under another, to look at.
    auto sheet = gfx::BitmapContext::make({400, 6 * 30}, 2, gfx::PixelFormat::RGBA8Premultiplied,
                                          gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::grey(0.5));
    double row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->setPresetID(c.theme);
        model->setShape(c.shape);
        model->setGpuComposite(false);
        advance(0);
        root.tick(base::wallTime());
        const gfx::ImageRef straight = root.layer()->displayedContents(2);
        ASSERT_TRUE(straight);
        EXPECT_EQ(root.lastDrawComposited(), false);

        model->setGpuComposite(true);
        advance(0);
        EXPECT_TRUE(root.layer()->needsDisplay()) << "the switch alone redraws the bar";
        const gfx::ImageRef composited = root.layer()->displayedContents(2);
        ASSERT_TRUE(composited);
        EXPECT_EQ(root.lastDrawComposited(), true);

        const gfx::ImageRef reference = root.content(base::wallTime()).render({400, 24}, 2);
        ASSERT_TRUE(reference);
        int worst = 0;
        for (int y = 0; y < 48; y += 3) {
            for (int x = 0; x < 800; x += 7) {
                const auto a = straight->pixel(x, y);
                const auto b = composited->pixel(x, y);
                const auto r = reference->pixel(x, y);
                worst =
                    std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                              std::abs(a.a - b.a), std::abs(a.a - r.a), std::abs(a.r - r.r)});
            }
        }
        EXPECT_LE(worst, 3);
        for (const gfx::ImageRef& picture : {straight, composited}) {
            sheet->drawImage(*picture, {0, row, 400, 24});
            row += 30;
        }
    }
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(),
                              testing_support::shotsDir("render") / "fallback-root-straight.png")
                    .ok());
}

}  // namespace
}  // namespace tessaline
