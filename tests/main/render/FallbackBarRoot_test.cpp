#include <gtest/gtest.h>

#include "main/model/BarModel.h"
#include "main/render/FallbackBar.h"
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

}  // namespace
}  // namespace tessaline
