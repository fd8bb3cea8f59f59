// The menu-logo window: where it lies over the system logo for any screen and bar, how it is
// dressed, when it rebuilds its artwork (and says so in the log) and when it only moves or
// switches its pose, and how it closes.
#include <gtest/gtest.h>

#include "main/menubar/MenuLogoWindow.h"
#include "tests/main/menubar/MenubarFixture.h"

namespace tessaline::testing {
namespace {

// The visible frame equals the full frame, so nothing here tells how high the bar is; the tests
// pass that height separately. The name matters too, since it appears in the log line.
desk::Screen screen(desk::Rect frame, double scale = 2, std::string name = "Studio Display") {
    desk::Screen s;
    s.name = std::move(name);
    s.frame = frame;
    s.visibleFrame = frame;
    s.backingScaleFactor = scale;
    return s;
}

class MenuLogoWindowTest : public MenubarTest {
  protected:
    // Both values are static and the first test overwrites them. Without this, later tests in the
    // same process would compute other frames than the ones they expect.
    void TearDown() override {
        MenuLogoPlace::appleX = 27.1;
        MenuLogoPlace::dyAboveMiddle = 0.6;
        MenubarTest::TearDown();
    }
};

TEST_F(MenuLogoWindowTest, TheFrameCoversTheSystemLogoOnAnyScreenAndBar) {
    // The y axis points up and the square is 22 wide, so its origin lies 11 left of and 11 below
    // the logo's centre. For the first case x is 27.1 - 11 = 16.1, and y is 900 - 12 + 0.6 - 11 =
    // 877.6, where 12 is half the bar. The left screen gives -1920 + 16.1 = -1903.9, which rounds
    // to -1904.
    const struct {
        const char* what;
        desk::Rect frame;
        double bar;
        desk::Rect expected;
    } cases[] = {
        {"a 24 pt bar, maxY 900: 16.1 and 877.6 round to 16 and 878", {0, 0, 1440, 900}, 24,
         {16, 878, 22, 22}},
        {"a notched 37 pt bar", {0, 0, 1512, 982}, 37, {16, 953, 22, 22}},
        {"a screen to the right", {1512, 100, 1920, 1080}, 24, {1528, 1158, 22, 22}},
        {"a screen to the left: halves away from zero", {-1920, 0, 1920, 1080}, 24,
         {-1904, 1058, 22, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MenuLogoPlace::frame(screen(c.frame), c.bar), c.expected);
    }
    // With these values x is 40 - 11 = 29 and y is 900 - 12 - 11 = 877, with nothing left to
    // round.
    MenuLogoPlace::appleX = 40;
    MenuLogoPlace::dyAboveMiddle = 0;
    EXPECT_EQ(MenuLogoPlace::frame(screen({0, 0, 1440, 900}), 24), (desk::Rect{29, 877, 22, 22}))
        << "the developer's values are read at every computation";
}

TEST_F(MenuLogoWindowTest, APanelThatNeverTakesClicksOrFocusAboveTheMenuBar) {
    loadAt(15);
    MenuLogoWindow window;
    const desk::Panel& panel = window.panel();
    EXPECT_FALSE(panel.isVisible()) << "nothing shown before the first update";
    EXPECT_TRUE(panel.ignoresMouseEvents());
    EXPECT_FALSE(panel.canBecomeKeyWindow());
    EXPECT_FALSE(panel.canBecomeMainWindow());
    EXPECT_FALSE(panel.isOpaque());
    EXPECT_FALSE(panel.hasShadow());
    EXPECT_FALSE(panel.canHide());
    EXPECT_FALSE(panel.hidesOnDeactivate());
    // The exact level is pinned here, and the next check states the relation that matters: the
    // panel lies above the status level.
    EXPECT_EQ(panel.level(), 26);
    EXPECT_GT(panel.level(), desk::level::kStatus);
    EXPECT_EQ(panel.title(), "Tessaline Menu Logo");
    EXPECT_EQ(panel.styleMask(), desk::kStyleNonactivatingPanel);
    // Building the window creates no artwork; a scale of 0 goes with that state until the first
    // update.
    EXPECT_EQ(window.art(), nullptr);
    EXPECT_EQ(window.scale(), 0);
}

TEST_F(MenuLogoWindowTest, TheArtworkIsBuiltOncePerLogoAndScaleWithOneLogLine) {
    loadAt(15);
    MenuLogoWindow window;
    const desk::Screen display = screen({0, 0, 1440, 900});
    window.update("neon", display, 24, true);
    EXPECT_TRUE(window.panel().isVisible());
    EXPECT_EQ(window.panel().frame(), (desk::Rect{16, 878, 22, 22}));
    ASSERT_NE(window.art(), nullptr);
    EXPECT_EQ(window.art()->id(), "neon");
    EXPECT_TRUE(window.art()->animating());
    EXPECT_EQ(window.art()->root()->superlayer(), window.host());
    // The log line carries the rounded origin of the window, but the unrounded horizontal value it
    // was computed from.
    EXPECT_EQ(logged("menu logo: "),
              (std::vector<std::string>{"menu logo: neon on Studio Display at 16,878 (apple x 27.1)"}));

    // Comparing this pointer after each update shows whether the artwork was kept, since two
    // artworks for the same logo would have equal identifiers.
    const MenuLogoArtwork* first = window.art();
    window.update("neon", display, 24, true);
    EXPECT_EQ(window.art(), first) << "the same logo and scale: no rebuild";
    EXPECT_EQ(logged("menu logo: ").size(), 1u) << "and no log line";

    // Screen height and bar change while logo and scale stay the same. The new y is 1000 - 18.5 +
    // 0.6 - 11 = 971.1, rounded to 971.
    window.update("neon", screen({0, 0, 1440, 1000}), 37, true);
    EXPECT_EQ(window.art(), first) << "a new place only moves the window";
    EXPECT_EQ(window.panel().frame(), (desk::Rect{16, 971, 22, 22}));
    EXPECT_EQ(logged("menu logo: ").size(), 1u);

    window.update("disco", display, 24, true);
    ASSERT_NE(window.art(), nullptr);
    EXPECT_EQ(window.art()->id(), "disco");
    // The host keeps a single sublayer, so a replaced artwork must leave the layer tree or two
    // logos would be drawn over each other.
    EXPECT_EQ(window.host()->sublayers().size(), 1u) << "the old artwork taken out";
    EXPECT_EQ(logged("menu logo: ").back(),
              "menu logo: disco on Studio Display at 16,878 (apple x 27.1)");
    EXPECT_EQ(logged("menu logo: ").size(), 2u);

    // Logo and frame are unchanged and only the scale factor goes from 2 to 1, so the third log
    // line can come from nothing else. The bitmap is then 22 points times 1, which is 22 pixels
    // wide.
    window.update("disco", screen({0, 0, 1440, 900}, 1), 24, true);
    EXPECT_EQ(window.scale(), 1) << "another scale factor rebuilds";
    EXPECT_EQ(logged("menu logo: ").size(), 3u);
    const auto* contents = window.art()->anims().front().layer->contents().get();
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->width(), 22);
}

TEST_F(MenuLogoWindowTest, ThePoseFollowsTheRequestWithoutRebuilding) {
    loadAt(15);
    MenuLogoWindow window;
    const desk::Screen display = screen({0, 0, 1440, 900});
    // Starting with the still pose lets the test cover both directions, still to moving and back,
    // on one artwork. The single log line at the end confirms that neither switch built a new one.
    window.update("glitter", display, 24, false);
    const MenuLogoArtwork* art = window.art();
    ASSERT_NE(art, nullptr);
    EXPECT_FALSE(art->animating()) << "reduce motion or a pause: the still pose";
    window.update("glitter", display, 24, true);
    EXPECT_EQ(window.art(), art);
    EXPECT_TRUE(art->animating());
    window.update("glitter", display, 24, false);
    EXPECT_FALSE(art->animating());
    EXPECT_EQ(logged("menu logo: ").size(), 1u);
}

TEST_F(MenuLogoWindowTest, ClosingStopsTheArtworkAndTakesTheWindowOff) {
    loadAt(15);
    MenuLogoWindow window;
    // The artwork has to be moving before the close, or the checks below would pass without
    // anything having been stopped.
    window.update("early", screen({0, 0, 1440, 900}), 24, true);
    ASSERT_TRUE(window.panel().isVisible());
    window.close();
    EXPECT_FALSE(window.panel().isVisible());
    // Closing stops the artwork but keeps it, so its state can still be read here.
    ASSERT_NE(window.art(), nullptr);
    EXPECT_FALSE(window.art()->animating());
    // The flag alone would not prove the stop: the animation stored on each layer under its key
    // has to be gone as well.
    for (const auto& a : window.art()->anims()) EXPECT_EQ(a.layer->animation(a.key), nullptr);
}

}  // namespace
}  // namespace tessaline::testing
