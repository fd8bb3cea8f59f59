// The animated bar over the simulated menu bar, on both screen kinds (with and without a notch),
// drawn by the GPU engine and by the fallback bar: the strip under the menu titles changes from
// the desktop's own menu bar to the bar, and the titles stay on top. The sheet
// shots/app/bar-over-menu-bar.png shows, per screen and path, the menu bar before the
// launch above the same strip after it.
#include <algorithm>
#include <cmath>

#include "main/model/BarModel.h"
#include "main/render/MetalBarView.h"
#include "main/themes/ThemeLink.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gpu/Device.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

struct Strip {
    std::string label;
    gfx::ImageRef before;
    gfx::ImageRef after;
};

class AppShotsTest : public AppTest {
  protected:
    // The top `height` points of screen `index`, at scale 1.
    gfx::ImageRef strip(std::size_t index, double height) {
        desktop::Compositor compositor(*desktop_);
        auto screen = compositor.renderScreen(index, base::mediaTime(), 1);
        EXPECT_NE(screen, nullptr);
        return gfx::crop(*screen, {0, 0, screen->width(), static_cast<int>(height)});
    }
    // The share of pixels of two equal-sized strips that differ by more than 0.1 on a channel.
    static double changed(const gfx::Image& a, const gfx::Image& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const gfx::Color p = a.color(x, y);
                const gfx::Color q = b.color(x, y);
                if (std::fabs(p.r - q.r) > 0.1 || std::fabs(p.g - q.g) > 0.1 ||
                    std::fabs(p.b - q.b) > 0.1)
                    ++n;
            }
        }
        return static_cast<double>(n) / (a.width() * a.height());
    }
    // The sheet shots/app/<name>: a strip before above the same strip after.
    static base::Status writeBeforeAfter(const gfx::Image& before, const gfx::Image& after,
                                         const std::string& name) {
        auto sheet = gfx::BitmapContext::makePixels(before.width(), before.height() * 2 + 8, 1,
                                                    gfx::PixelFormat::RGBA8Premultiplied,
                                                    gfx::Origin::TopLeft);
        if (!sheet) return base::fail("no sheet for " + name);
        sheet->paint(gfx::Color::grey(0.5));
        const double w = before.width();
        const double h = before.height();
        sheet->drawImage(before, {0, 0, w, h});
        sheet->drawImage(after, {0, h + 8, w, h});
        return gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("app") / name);
    }
    void shoot(const std::string& scenario, bool gpu, std::vector<Strip>& strips) {
        load(scenario);
        std::vector<gfx::ImageRef> before;
        for (std::size_t i = 0; i < desktop_->screenSpecs().size(); ++i)
            before.push_back(strip(i, desktop_->screenSpecs()[i].menuBarHeight));
        if (gpu) useEngine();
        AppDelegate& app = makeDelegate();
        finishLaunching();
        for (int i = 0; i < 8; ++i) {
            drain();
            advance(0.05);
        }
        for (std::size_t i = 0; i < before.size(); ++i) {
            const auto& spec = desktop_->screenSpecs()[i];
            SCOPED_TRACE(scenario + " screen " + std::to_string(i + 1) + (gpu ? " gpu" : " fallback"));
            EXPECT_EQ(app.overlays().at(i)->metal() != nullptr, gpu);
            auto after = strip(i, spec.menuBarHeight);
            // The bar covers most of the strip; the notch and the titles keep their pixels.
            EXPECT_GT(changed(*before[i], *after), 0.5);
            strips.push_back({spec.name + (gpu ? " — GPU" : " — fallback"), before[i], after});
        }
        desk::Application::shared().resetForTesting();
        delegate_.reset();
        engine_.reset();
    }
};

TEST_F(AppShotsTest, TheBarLiesOverTheMenuBarOnBothScreenKindsOnBothPaths) {
    std::vector<Strip> strips;
    const bool gpu = gpu::Device::systemDefault() != nullptr;
    for (bool path : {false, true}) {
        if (path && !gpu) continue;
        shoot("two-screens.json", path, strips);
    }
    // The sheet: before above after, one pair per screen and path.
    int width = 0;
    double height = 0;
    for (const Strip& s : strips) {
        width = std::max(width, s.after->width());
        height += s.before->height() + s.after->height() + 8;
    }
    auto sheet = gfx::BitmapContext::makePixels(width, static_cast<int>(height), 1,
                                                gfx::PixelFormat::RGBA8Premultiplied,
                                                gfx::Origin::TopLeft);
    ASSERT_NE(sheet, nullptr);
    sheet->paint(gfx::Color::grey(0.5));
    double y = 0;
    for (const Strip& s : strips) {
        for (const auto& image : {s.before, s.after}) {
            sheet->drawImage(*image, {0, y, static_cast<double>(image->width()),
                                      static_cast<double>(image->height())});
            y += image->height();
        }
        y += 8;
    }
    const auto dir = testing_support::shotsDir("app");
    std::filesystem::create_directories(dir);
    auto written = gfx::writePNG(*sheet->makeImage(), dir / "bar-over-menu-bar.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

// A theme link handed to the running application is imported, selected and drawn: the strip
// under the menu titles turns from the launch theme to the linked one. The sheet
// shots/app/theme-link-before-after.png shows the strip before above the strip after.
TEST_F(AppShotsTest, AThemeLinkOpenedWithTheRunningApplicationIsImportedAndDrawn) {
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    finishLaunching();
    for (int i = 0; i < 4; ++i) {
        drain();
        advance(0.05);
    }
    const double barHeight = desktop_->screenSpecs()[0].menuBarHeight;
    const auto before = strip(0, barHeight);
    const Preset ember = {.id = "custom-ember",
                          .name = "Ember",
                          .colors = {RGB::fromHex(0xFF3B00), RGB::fromHex(0xFFD60A)},
                          .style = RenderStyle::aurora,
                          .speed = 1,
                          .effects = {},
                          .custom = true,
                          .category = ThemeCategory::custom};
    desktop_->openWithApplication({ThemeStore::link(ember)});
    for (int i = 0; i < 4; ++i) {
        drain();
        advance(0.05);
    }
    EXPECT_EQ(countLogged("theme imported from link: Ember"), 1);
    ASSERT_EQ(app.model()->customThemes().size(), 1u);
    EXPECT_EQ(app.model()->presetID(), app.model()->customThemes()[0].id);
    const auto after = strip(0, barHeight);
    EXPECT_GT(changed(*before, *after), 0.3) << "the bar now draws the linked theme";

    const auto written = writeBeforeAfter(*before, *after, "theme-link-before-after.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

// The menu titles stay readable over the bar when the main screen's picture turns light: the
// desktop draws the titles dark and restyles our item's button with them, the menu-text
// decision follows, and the veil behind the titles turns light. The sheet
// shots/app/menu-text-follows-picture.png shows the strip before above the strip after.
TEST_F(AppShotsTest, TheTitlesStayReadableWhenTheMainScreensPictureTurnsLight) {
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    finishLaunching();
    for (int i = 0; i < 40; ++i) {  // past the launch hold of the menu-text answer
        drain();
        advance(0.05);
    }
    const double barHeight = desktop_->screenSpecs()[0].menuBarHeight;
    const desktop::MenuTitle title = desktop_->menuBarLayout(0).menus.at(1);
    // How far the titles' ink stands from the median brightness around them.
    auto contrast = [&](const gfx::Image& strip, bool lightInk) {
        std::vector<double> lumas;
        const desk::Rect f = title.frame;
        for (int y = 2; y < static_cast<int>(barHeight) - 2; ++y) {
            for (int x = static_cast<int>(f.minX()); x < static_cast<int>(f.maxX()); ++x) {
                const gfx::Color c = strip.color(x, y);
                lumas.push_back(0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b);
            }
        }
        std::nth_element(lumas.begin(), lumas.begin() + lumas.size() / 2, lumas.end());
        return std::fabs(lumas[lumas.size() / 2] - (lightInk ? 1.0 : 0.05));
    };
    ASSERT_TRUE(desktop_->menuBarTextLight(0));
    ASSERT_TRUE(app.model()->lightText());
    const auto before = strip(0, barHeight);
    EXPECT_GT(contrast(*before, true), 0.5) << "light titles over the dark veil";

    desktop_->setWallpaper(0, {.name = "Snow", .style = "gradient",
                               .top = desk::Color::hex(0xf2f4f8),
                               .bottom = desk::Color::hex(0xc8d0dc)});
    for (int i = 0; i < 8; ++i) {
        drain();
        advance(0.05);
    }
    ASSERT_FALSE(desktop_->menuBarTextLight(0));
    EXPECT_FALSE(app.model()->lightText()) << "the decision follows the restyled button";
    const auto after = strip(0, barHeight);
    EXPECT_GT(contrast(*after, false), 0.5) << "dark titles over the light veil";

    const auto written = writeBeforeAfter(*before, *after, "menu-text-follows-picture.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
