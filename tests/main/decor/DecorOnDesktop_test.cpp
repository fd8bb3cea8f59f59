// A decoration on the simulated desktop, hosted the way the stage window will host it: a
// click-through panel under the menu bar of a screen with a camera notch, its layer tree drawn
// by a damage renderer on a display link. The decoration hangs under the bar and bends round
// the notch, draws no frame while it is paused, and flashes round the notch on a notification.
// Sheet: build/<preset>/shots/decor/on-desktop.png, strips from the top: running, 0.5 s later,
// paused, 1 s later still paused, the flash at its peak, the flash over.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/sensing/DevSim.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/DamageRenderer.h"
#include "platform/layers/DisplayLink.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kBarH = 37;
constexpr double kHang = 40;
constexpr double kStageLevel = 26;

class DecorOnDesktopTest : public DecorTest {
  protected:
    void SetUp() override {
        DecorTest::SetUp();
        desktop_ = std::make_shared<desktop::Desktop>();
        desktop::ScreenSpec screen;
        screen.frame = {0, 0, 900, 300};  // small enough to composite quickly
        screen.notchWidth = 200;
        screen.menuBarHeight = kBarH;
        desktop_->setScreens({screen});
        desktop::Desktop::install(desktop_);
        registerPackBuilder("garland", testGarland);
        writePack("garland", kGarlandManifest, garlandSprites());
        makeStage();
    }
    void TearDown() override {
        link_.reset();
        panel_.reset();
        desk::installBackend(nullptr);
        desktop_.reset();
        desk::Application::shared().resetForTesting();
        DecorTest::TearDown();
    }

    // The stage stand-in: a panel as tall as the bar and the hang, over the menu bar.
    void makeStage() {
        screen_ = desk::screens().front();
        const double width = screen_.frame.width();
        const double height = kBarH + kHang;
        root_ = std::make_shared<layers::Layer>();
        root_->setFrame({0, 0, width, height});
        host_ = std::make_shared<layers::Layer>();
        host_->setFrame({0, 0, width, height});
        root_->addSublayer(host_);
        panel_ = std::make_unique<desk::Panel>(
            desk::Rect{0, screen_.frame.maxY() - height, width, height},
            desk::kStyleNonactivatingPanel);
        panel_->setLevel(static_cast<int>(kStageLevel));
        panel_->setOpaque(false);
        panel_->setBackgroundColor(desk::Color::clear());
        panel_->setIgnoresMouseEvents(true);
        panel_->setRootLayer(root_);
        panel_->orderFrontRegardless();
        damage_ = std::make_unique<layers::DamageRenderer>(gfx::Size{width, height}, 1);
        link_ = std::make_unique<layers::DisplayLink>([this](layers::DisplayLink&, double) {
            if (!damage_->update(*root_, {.mediaTime = base::mediaTime()}).empty()) ++drawn_;
        });
        link_->setPreferredFrameRateRange({.minimum = 15, .maximum = 30, .preferred = 24});
    }

    gfx::ImageRef shot() const {
        desktop::Compositor compositor(*desktop_);
        return compositor.renderScreen(0, base::mediaTime(), 1);
    }

    // The notch and its neighbourhood at the screen's backing scale, now.
    gfx::ImageRef notchCrop() const {
        desktop::Compositor compositor(*desktop_);
        const gfx::ImageRef screen = compositor.renderScreen(0, base::mediaTime(), 2);
        return gfx::crop(*screen, {2 * 254, 0, 2 * 392, 2 * 90});
    }

    // The top strip of the screen: the menu bar, the hang and a little wallpaper.
    static gfx::ImageRef topStrip(const gfx::Image& screen) {
        return gfx::crop(screen, {0, 0, screen.width(), 100});
    }

    // Pixels of a row band that differ clearly between two pictures, outside the columns
    // from `skipFrom` to `skipTo`.
    static int changed(const gfx::Image& a, const gfx::Image& b, int rowFrom, int rowTo,
                       int skipFrom = 0, int skipTo = -1) {
        int count = 0;
        for (int y = rowFrom; y < rowTo; ++y)
            for (int x = 0; x < a.width(); ++x) {
                if (x >= skipFrom && x <= skipTo) continue;
                const gfx::Color p = a.color(x, y);
                const gfx::Color q = b.color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.3)
                    ++count;
            }
        return count;
    }

    static double brightness(const gfx::Image& image, int x, int y) {
        const gfx::Color c = image.color(x, y);
        return (c.r + c.g + c.b) / 3;
    }

    std::shared_ptr<desktop::Desktop> desktop_;
    desk::Screen screen_;
    layers::LayerRef root_;
    layers::LayerRef host_;
    std::unique_ptr<desk::Panel> panel_;
    std::unique_ptr<layers::DamageRenderer> damage_;
    std::unique_ptr<layers::DisplayLink> link_;
    int drawn_ = 0;
};

TEST_F(DecorOnDesktopTest, HangsUnderTheBarPausesWithItAndFlashesRoundTheNotch) {
    const gfx::ImageRef bare = shot();
    ASSERT_TRUE(bare);
    const double notchX0 = screen_.auxiliaryTopLeftArea->maxX();
    const double notchX1 = screen_.auxiliaryTopRightArea->minX();
    const auto hug = Decor::hugSpec(BarGeometry::Range{notchX0, notchX1}, true, kBarH, kHang, screen_);
    ASSERT_TRUE(hug);
    DecorPack::live = "garland";
    ASSERT_TRUE(Decor::build(BarDecor::garland, host_, screen_.frame.width(), kHang + 0.5, kHang,
                             screen_.backingScaleFactor, hug, std::nullopt));

    // Running: the bulbs hang in the 40 points under the 37-point bar; over the bar only the
    // wire that rings the notch shows.
    advance(1);
    const gfx::ImageRef running = shot();
    EXPECT_GT(changed(*bare, *running, 38, 77), 1000);
    const int ringFrom = static_cast<int>(notchX0) - 8;
    const int ringTo = static_cast<int>(notchX1) + 8;
    EXPECT_EQ(changed(*bare, *running, 0, 30, ringFrom, ringTo), 0);
    EXPECT_GT(changed(*bare, *running, 0, 30), 2 * 25);  // down both sides of the notch
    EXPECT_EQ(changed(*bare, *running, 80, 200), 0);
    const int runningFrames = drawn_;
    EXPECT_GE(runningFrames, 20);  // about 24 a second
    advance(0.5);
    const gfx::ImageRef later = shot();
    EXPECT_GT(changed(*running, *later, 38, 77), 0);  // the bulbs blink

    // Paused with the bar: nothing moves and no frame is drawn.
    Decor::setPaused(host_, true);
    advance(0.1);
    const int pausedAt = drawn_;
    const gfx::ImageRef paused = shot();
    EXPECT_EQ(layers::Renderer::nextFrame(*root_, base::mediaTime()).time, layers::kForever);
    advance(1);
    EXPECT_EQ(drawn_, pausedAt);
    const gfx::ImageRef stillPaused = shot();
    EXPECT_EQ(changed(*paused, *stillPaused, 0, 200), 0);

    // Resumed: from the paused picture on, frames flow again.
    Decor::setPaused(host_, false);
    EXPECT_EQ(changed(*paused, *shot(), 0, 200), 0);
    advance(0.5);
    EXPECT_GE(drawn_ - pausedAt, 10);

    // A notification: the glow flares round the notch, down its sides and under it.
    const int side = static_cast<int>(std::lround(notchX0 - 2.6));
    const int under = static_cast<int>(std::lround(kBarH + 2.6));
    const int middle = static_cast<int>(std::lround((notchX0 + notchX1) / 2));
    const gfx::ImageRef before = shot();
    Decor::notchFlash(host_);
    advance(0.1);
    const gfx::ImageRef peak = shot();
    const gfx::ImageRef peakCrop = notchCrop();
    EXPECT_GT(brightness(*peak, side, 15), brightness(*before, side, 15) + 0.3);
    EXPECT_GT(brightness(*peak, middle - 50, under), 0.8);
    EXPECT_LT(brightness(*peak, side - 30, 15), brightness(*before, side - 30, 15) + 0.05);
    advance(1.5);
    const gfx::ImageRef after = shot();
    EXPECT_NEAR(brightness(*after, side, 15), brightness(*before, side, 15), 0.05);

    const std::vector<gfx::ImageRef> strips{topStrip(*running), topStrip(*later),     topStrip(*paused),
                                            topStrip(*stillPaused), topStrip(*peak), topStrip(*after)};
    auto sheet = gfx::BitmapContext::makePixels(strips[0]->width(), 100 * 6 + 5 * 4);
    sheet->setFillColor(gfx::Color::hex(0xff00ff));
    sheet->fillRect(sheet->bounds());
    for (std::size_t i = 0; i < strips.size(); ++i)
        sheet->drawImage(*strips[i], {0, sheet->size().height - 104.0 * static_cast<double>(i) - 100,
                                      static_cast<double>(strips[i]->width()), 100});
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(),
                              testing_support::shotsDir("decor") / "on-desktop.png"));
    ASSERT_TRUE(gfx::writePNG(*running, testing_support::shotsDir("decor") / "on-desktop-screen.png"));
    // The notch at the backing scale, the glow at its peak.
    ASSERT_TRUE(gfx::writePNG(*peakCrop, testing_support::shotsDir("decor") / "on-desktop-notch.png"));
}

TEST_F(DecorOnDesktopTest, NotchHuggingIsOfferedWhereAScreenHasANotchOrOneIsSimulated) {
    EXPECT_TRUE(Decor::hasNotch());
    desktop::ScreenSpec plain;
    plain.frame = {0, 0, 900, 300};
    desktop_->setScreens({plain});
    EXPECT_FALSE(Decor::hasNotch());
    DevSim::setNotchWidth(180);
    EXPECT_TRUE(Decor::hasNotch());
}

}  // namespace
}  // namespace tessaline::testing
