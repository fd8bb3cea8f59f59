// The baubles, the stars and the icicles from the packs the build draws, hung under the menu bar of a
// simulated screen the way the stage window hosts a decoration, and one turning ornament filmed
// with its swing stopped.
// Sheets: build/<preset>/shots/decor/baubles-screen.png, stars-screen.png and icicles-screen.png, the whole screen
// 2 s after the build; baubles-turn-film.png, a turning ornament drawn at 3 times the scale at 8 moments
// a quarter of a second apart, left to right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kPendantsBarH = 24;
constexpr double kPendantsHang = 40;

class PendantsOnDesktopTest : public DecorTest {
  protected:
    void SetUp() override {
        DecorTest::SetUp();
        desktop_ = std::make_shared<desktop::Desktop>();
        desktop::ScreenSpec screen;
        screen.frame = {0, 0, 720, 84};
        screen.menuBarHeight = kPendantsBarH;
        desktop_->setScreens({screen});
        desktop::Desktop::install(desktop_);
        const auto shipped = testing_support::buildDir() / "Resources" / "Decor";
        for (const char* id : {"baubles", "stars", "icicles"})
            std::filesystem::create_directory_symlink(shipped / id, resources / "Decor" / id);
        width_ = desk::screens().front().frame.width();
        const double height = kPendantsBarH + kPendantsHang;
        host_ = std::make_shared<layers::Layer>();
        host_->setFrame({0, 0, width_, height});
        panel_ = std::make_unique<desk::Panel>(desk::Rect{0, 84 - height, width_, height},
                                               desk::kStyleNonactivatingPanel);
        panel_->setLevel(26);
        panel_->setOpaque(false);
        panel_->setBackgroundColor(desk::Color::clear());
        panel_->setIgnoresMouseEvents(true);
        panel_->setRootLayer(host_);
        panel_->orderFrontRegardless();
    }
    void TearDown() override {
        panel_.reset();
        desk::installBackend(nullptr);
        desktop_.reset();
        desk::Application::shared().resetForTesting();
        DecorTest::TearDown();
    }

    gfx::ImageRef shot(double scale = 1) const {
        desktop::Compositor compositor(*desktop_);
        return compositor.renderScreen(0, base::mediaTime(), scale);
    }

    void hang(BarDecor kind, double scale = 1) {
        DecorPack::live = std::string(kind.rawValue());
        ASSERT_TRUE(Decor::build(kind, host_, width_, kPendantsHang + 0.5, kPendantsHang, scale,
                                 std::nullopt, std::nullopt));
    }

    // Columns of each 180-pixel stretch of the screen under the bar that differ from `before`.
    static std::vector<int> coverage(const gfx::Image& now, const gfx::Image& before) {
        std::vector<int> out(static_cast<std::size_t>(now.width() / 180), 0);
        for (int x = 0; x < now.width(); ++x) {
            bool changed = false;
            for (int y = static_cast<int>(kPendantsBarH); y < 80 && !changed; ++y) {
                const gfx::Color p = now.color(x, y);
                const gfx::Color q = before.color(x, y);
                changed = std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.25;
            }
            if (changed && x / 180 < static_cast<int>(out.size())) ++out[static_cast<std::size_t>(x / 180)];
        }
        return out;
    }

    std::shared_ptr<desktop::Desktop> desktop_;
    std::unique_ptr<desk::Panel> panel_;
    layers::LayerRef host_;
    double width_ = 0;
};

// Ornaments and icicles hang along the whole width, under the bar, in every stretch of it.
TEST_F(PendantsOnDesktopTest, BaublesStarsAndIciclesHangAlongTheWholeBar) {
    for (const BarDecor kind : {BarDecor::baubles, BarDecor::stars, BarDecor::icicles}) {
        host_->removeAllSublayers();
        const gfx::ImageRef before = shot();
        hang(kind);
        advance(2);
        const gfx::ImageRef screen = shot();
        const std::string name(kind.rawValue());
        EXPECT_TRUE(gfx::writePNG(*screen, testing_support::shotsDir("decor") / (name + "-screen.png")));
        for (const int columns : coverage(*screen, *before)) EXPECT_GT(columns, 6) << name;
        // Nothing is drawn over the bar itself.
        EXPECT_EQ(screen->color(360, 4), before->color(360, 4)) << name;
    }
}

// With its swing stopped, a turning bauble still changes from moment to moment.
TEST_F(PendantsOnDesktopTest, ATurningBaubleStepsThroughItsStrip) {
    hang(BarDecor::baubles, 3);
    layers::LayerRef turning;
    std::function<void(const layers::LayerRef&)> find = [&](const layers::LayerRef& l) {
        for (const auto& sub : l->sublayers()) {
            if (!turning && sub->animation("spin")) turning = sub;
            find(sub);
        }
    };
    find(host_);
    ASSERT_NE(turning, nullptr);
    const layers::LayerRef holder = turning->superlayer();
    holder->removeAllAnimations();
    const gfx::Point at = holder->convertPoint({0, 0}, nullptr);
    const int left = std::clamp(static_cast<int>(at.x) - 16, 0, static_cast<int>(width_) - 32);
    const gfx::PixelRect box{3 * left, 3 * static_cast<int>(kPendantsBarH), 96, 120};
    constexpr int kFrames = 8;
    auto sheet = gfx::BitmapContext::makePixels(kFrames * 96, 120);
    sheet->setFillColor(gfx::Color::hex(0x2a2f3a));
    sheet->fillRect(sheet->bounds());
    std::set<std::vector<std::uint8_t>> distinct;
    for (int i = 0; i < kFrames; ++i) {
        const gfx::ImageRef part = gfx::crop(*shot(3), box);
        sheet->drawImage(*part, {i * 96.0, 0, 96, 120});
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < part->height(); ++y)
            for (int x = 0; x < part->width(); ++x) bytes.push_back(static_cast<std::uint8_t>(part->color(x, y).r * 255));
        distinct.insert(bytes);
        advance(0.25);
    }
    EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("decor") / "baubles-turn-film.png"));
    EXPECT_GE(distinct.size(), 3u);
}

}  // namespace
}  // namespace tessaline::testing
