// The bar's overlay window: which screens show a menu bar, where the window goes, at which
// level it sits, and the glass backdrop the fallback path puts behind a glass bar.
#include "main/app/OverlayController.h"
#include "main/model/BarModel.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

// The menu bar's height is never stated directly: it is the gap between the top of the frame and
// the top of the visible frame, so 1080 and 1056 mean a bar of 24.
desk::Screen screenWithBar(double top, double visibleTop) {
    return {.number = 1,
            .name = "Test",
            .frame = {0, 0, 1512, top},
            .visibleFrame = {0, 0, 1512, visibleTop}};
}

// Both limits are excluded: 0.5 and 80 give no bar, while 79.5 does. The heights are whole or half
// numbers, so the subtraction is exact and the results can be compared without a tolerance.
TEST(MenuBarGeometry, OnlyAHeightStrictlyBetweenHalfAPointAnd80PointsIsAMenuBar) {
    struct Case {
        double height;
        std::optional<double> expected;
    };
    for (const Case& c : {Case{24, 24.0}, Case{0.5, std::nullopt}, Case{80, std::nullopt},
                          Case{0, std::nullopt}, Case{37, 37.0}, Case{79.5, 79.5}}) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(MenuBarGeometry::height(screenWithBar(1080, 1080 - c.height)), c.expected);
    }
}

// An offset of 2 gives 26, so the base is 24 and the default of -1 gives 23. All values go under
// the same key, so the text and the fraction also show that a wrong type falls back to -1 instead
// of being parsed, rounded or leaving the earlier 2 in force. The temporary file keeps the user's
// own settings out.
TEST(OverlayLevel, TheOffsetIsAnIntegerUnderLevelOffsetElseMinusOne) {
    testing_support::TempDir dir;
    base::UserDefaults defaults(dir / "defaults.plist");
    EXPECT_EQ(overlayLevel(defaults), 23) << "absent";
    defaults.set("levelOffset", base::Value(std::int64_t{2}));
    EXPECT_EQ(overlayLevel(defaults), 26) << "the integer 2";
    defaults.set("levelOffset", base::Value(std::string("2")));
    EXPECT_EQ(overlayLevel(defaults), 23) << "the text \"2\"";
    defaults.set("levelOffset", base::Value(2.5));
    EXPECT_EQ(overlayLevel(defaults), 23) << "a fraction";
}

// The factory makes a view even for the mode off, with the same look as frosted. Leaving out the
// backdrop when glass is off is the controller's decision, not the factory's.
TEST(GlassFactory, ClearIsAnUnderWindowFrostAtAlpha07AndEveryOtherModeAHud) {
    EXPECT_FALSE(GlassFactory::hasLiquidGlass());
    auto clear = GlassFactory::make(GlassMode::clear, 11);
    EXPECT_EQ(clear->material(), desk::VisualEffectMaterial::UnderWindowBackground);
    EXPECT_DOUBLE_EQ(clear->alphaValue(), 0.7);
    EXPECT_DOUBLE_EQ(clear->cornerRadius(), 11);
    EXPECT_TRUE(clear->masksToBounds());
    EXPECT_EQ(clear->state(), desk::VisualEffectState::Active);
    EXPECT_EQ(clear->blendingMode(), desk::VisualEffectBlending::BehindWindow);
    for (GlassMode mode : {GlassMode::frosted, GlassMode::off}) {
        auto hud = GlassFactory::make(mode, 4);
        EXPECT_EQ(hud->material(), desk::VisualEffectMaterial::HUDWindow);
        EXPECT_DOUBLE_EQ(hud->alphaValue(), 1);
    }
}

class OverlayWindowTest : public AppTest {
  protected:
    // One 1512 × 982 screen with a 24 pt menu bar and no notch.
    void SetUp() override {
        AppTest::SetUp();
        desktop::Scenario scenario;
        scenario.screens.push_back({.number = 1, .name = "Plain", .menuBarHeight = 24});
        install(scenario);
        model_ = std::make_unique<BarModel>();
    }
    // The overlay goes before the model it was made with, and both go before the desktop is taken
    // down.
    void TearDown() override {
        overlay_.reset();
        model_.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<OverlayController> overlay_;
};

TEST_F(OverlayWindowTest, TheBarWindowCoversTheMenuBarStripAtLevel23AndIgnoresTheMouse) {
    overlay_ = OverlayController::make(desk::screens().at(0), *model_, nullptr);
    ASSERT_NE(overlay_, nullptr);
    OverlayPanel& panel = overlay_->panel();
    // The strip lies at the top of a 982 point screen: 982 - 24 = 958.
    EXPECT_EQ(panel.frame(), (desk::Rect{0, 958, 1512, 24}));
    EXPECT_EQ(panel.level(), 23);
    EXPECT_TRUE(panel.ignoresMouseEvents());
    EXPECT_FALSE(panel.isOpaque());
    EXPECT_FALSE(panel.hasShadow());
    EXPECT_FALSE(panel.canBecomeKeyWindow());
    EXPECT_FALSE(panel.canBecomeMainWindow());
    EXPECT_EQ(panel.collectionBehavior(), 593u);
    EXPECT_EQ(panel.title(), "Quorvel Overlay");
    EXPECT_TRUE(panel.isVisible());
    // AppKit may push a window's frame down clear of the menu bar; the panel has to return the
    // rectangle unchanged to stay over the bar.
    EXPECT_EQ(panel.constrainFrameRect({0, 958, 1512, 24}), (desk::Rect{0, 958, 1512, 24}));
    // Despite its name, this holds the bar's strip, not the whole screen's frame.
    EXPECT_EQ(overlay_->state().screenFrame, (desk::Rect{0, 958, 1512, 24}));
    EXPECT_NE(overlay_->host(), nullptr) << "no engine: the fallback bar";
}

// make returns null for such a screen, so a caller has to check the result before using it.
TEST_F(OverlayWindowTest, AScreenWithoutAMenuBarGetsNoOverlayAndALogLine) {
    desktop_->setScreens({{.number = 1, .name = "Hidden", .menuBarHidden = true}});
    EXPECT_EQ(OverlayController::make(desk::screens().at(0), *model_, nullptr), nullptr);
    EXPECT_EQ(countLogged("screen Hidden: no visible menu bar, skipping"), 1);
}

TEST_F(OverlayWindowTest, AGlassBarGetsABackdropBehindTheFallbackBarInsetForThePill) {
    overlay_ = OverlayController::make(desk::screens().at(0), *model_, nullptr);
    EXPECT_EQ(overlay_->backdrop(), nullptr) << "glass starts off";
    model_->setGlass(GlassMode::clear);
    model_->setShape(BarShape::pill);
    drain();
    ASSERT_NE(overlay_->backdrop(), nullptr);
    // The pill is inset by 5 points at each end and 2.5 above and below: 1512 - 10 = 1502 and 24 -
    // 5 = 19. The radius is half that height, 9.5, which makes the ends round. The frame is
    // relative to the window, so it does not start at 958.
    EXPECT_EQ(overlay_->backdrop()->frame(), (gfx::Rect{5, 2.5, 1502, 19}));
    EXPECT_DOUBLE_EQ(overlay_->backdrop()->cornerRadius(), 9.5);
    EXPECT_EQ(overlay_->backdrop()->material(), desk::VisualEffectMaterial::UnderWindowBackground);
    // Glass is still clear here, so the shape alone removes the backdrop.
    model_->setShape(BarShape::line);
    drain();
    EXPECT_EQ(overlay_->backdrop(), nullptr) << "the line shape has no backdrop";
    // Going back to a shape with a backdrop must build one again, now without inset or rounding.
    model_->setShape(BarShape::full);
    model_->setGlass(GlassMode::frosted);
    drain();
    ASSERT_NE(overlay_->backdrop(), nullptr);
    EXPECT_EQ(overlay_->backdrop()->frame(), (gfx::Rect{0, 0, 1512, 24}));
    EXPECT_DOUBLE_EQ(overlay_->backdrop()->cornerRadius(), 0);
}

}  // namespace
}  // namespace tessaline::testing
