// The sakura branch and the autumn leaves from the packs the build draws, hung under the menu
// bar of a simulated screen the way the stage window hosts a decoration, and filmed while the
// first breeze (sakura) and the first gust (leaves) of their cycles shake things loose.
// Sheets: build/<preset>/shots/decor/sakura-film.png and leaves-film.png, the top 80 pixels of
// the screen at 0, 3.5, 4.5, 5.0, 5.5, 6.0, 6.5 and 7.5 s after the build, from the top; and
// sakura-screen.png and leaves-screen.png, the whole screen in the middle of the fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/decor/HangingDecor.h"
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

constexpr double kHangingBarH = 24;
constexpr double kHangingDepth = 40;
const double kFilm[] = {0, 3.5, 4.5, 5.0, 5.5, 6.0, 6.5, 7.5};

class HangingOnDesktopTest : public DecorTest {
  protected:
    void SetUp() override {
        DecorTest::SetUp();
        desktop_ = std::make_shared<desktop::Desktop>();
        desktop::ScreenSpec screen;
        screen.frame = {0, 0, 720, 84};  // the bar, the hang and a little wallpaper
        screen.menuBarHeight = kHangingBarH;
        desktop_->setScreens({screen});
        desktop::Desktop::install(desktop_);
        registerPackBuilder("sakura", DecorBuild::sakura);
        registerPackBuilder("leaves", DecorBuild::leaves);
        const auto shipped = testing_support::buildDir() / "Resources" / "Decor";
        for (const char* id : {"sakura", "leaves"})
            std::filesystem::create_directory_symlink(shipped / id, resources / "Decor" / id);
        const desk::Screen s = desk::screens().front();
        width_ = s.frame.width();
        const double height = kHangingBarH + kHangingDepth;
        host_ = std::make_shared<layers::Layer>();
        host_->setFrame({0, 0, width_, height});
        panel_ = std::make_unique<desk::Panel>(desk::Rect{0, s.frame.maxY() - height, width_, height},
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

    gfx::ImageRef shot() const {
        desktop::Compositor compositor(*desktop_);
        return compositor.renderScreen(0, base::mediaTime(), 1);
    }

    // Pixels of the screen's top that the host's sublayer `only`, drawn alone, changes.
    int covered(std::size_t only) const {
        const auto& groups = host_->sublayers();
        for (std::size_t i = 0; i < groups.size(); ++i) groups[i]->setHidden(i != only);
        const gfx::ImageRef alone = shot();
        for (const auto& g : groups) g->setHidden(false);
        int count = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < alone->width(); ++x) {
                const gfx::Color p = alone->color(x, y);
                const gfx::Color q = background_->color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.25) ++count;
            }
        return count;
    }

    struct Film {
        std::vector<gfx::ImageRef> frames;
        std::vector<int> loose;  // pixels covered by what falls, frame by frame
    };

    // Builds the decoration, films it and writes the sheets.
    Film film(BarDecor kind, const std::string& name, std::size_t fallingGroup) {
        background_ = shot();
        DecorPack::live = std::string(kind.rawValue());
        EXPECT_TRUE(Decor::build(kind, host_, width_, kHangingDepth + 0.5, kHangingDepth, 1,
                                 std::nullopt, std::nullopt));
        Film out;
        double at = 0;
        for (const double t : kFilm) {
            advance(t - at);
            at = t;
            out.frames.push_back(shot());
            out.loose.push_back(covered(fallingGroup));
        }
        const auto& frames = out.frames;
        auto sheet = gfx::BitmapContext::makePixels(frames[0]->width(), 84 * static_cast<int>(frames.size()));
        sheet->setFillColor(gfx::Color::hex(0xff00ff));
        sheet->fillRect(sheet->bounds());
        for (std::size_t i = 0; i < frames.size(); ++i)
            sheet->drawImage(*gfx::crop(*frames[i], {0, 0, frames[i]->width(), 80}),
                             {0, sheet->size().height - 84.0 * static_cast<double>(i) - 80,
                              static_cast<double>(frames[i]->width()), 80});
        EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("decor") / (name + "-film.png")));
        EXPECT_TRUE(gfx::writePNG(*frames[4], testing_support::shotsDir("decor") / (name + "-screen.png")));
        return out;
    }

    std::shared_ptr<desktop::Desktop> desktop_;
    std::unique_ptr<desk::Panel> panel_;
    layers::LayerRef host_;
    gfx::ImageRef background_;
    double width_ = 0;
};

// Before the breeze at most a few ambient petals fall; in it, petals by the dozen, below the bar.
// The petals are random, so the breeze is judged against the calm rather than a fixed count.
TEST_F(HangingOnDesktopTest, SakuraPetalsShakeLooseInTheFirstBreezeAndFallUnderTheBar) {
    const Film f = film(BarDecor::sakura, "sakura", 2);
    ASSERT_EQ(host_->sublayers().size(), 3u);
    const int calm = std::max(f.loose[0], f.loose[1]);
    const int breeze = *std::max_element(f.loose.begin() + 2, f.loose.end() - 1);
    EXPECT_GT(breeze, 2 * calm + 150) << calm;
}

// The first gust sends a front of leaves across the bar and a leaf hopping along the twine.
TEST_F(HangingOnDesktopTest, LeavesSweepAcrossTheBarInTheFirstGust) {
    const Film f = film(BarDecor::leaves, "leaves", 5);
    ASSERT_EQ(host_->sublayers().size(), 6u);
    const int calm = f.loose[0];
    const int gust = *std::max_element(f.loose.begin() + 2, f.loose.end() - 1);
    EXPECT_GT(gust, calm + 300) << calm;
}

}  // namespace
}  // namespace tessaline::testing
