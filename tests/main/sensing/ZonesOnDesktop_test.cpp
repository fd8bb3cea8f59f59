// End to end on the simulated desktop: each screen's zones, measured as the application does
// (snapshot on the main thread, geometry on the zones queue, result back on the main queue),
// match where the compositor draws the end of the front application's menus and the first
// status item, and follow the scenario when its timeline brings another application forward.
// A sheet shows every measured bar with its free zone tinted green.
#include <gtest/gtest.h>

#include <cmath>

#include "main/sensing/AXMenus.h"
#include "main/sensing/MenuBarZones.h"
#include "main/sensing/MenuWatch.h"
#include "platform/base/RunLoop.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

class ZonesOnDesktopTest : public SensingTest {
  protected:
    void TearDown() override {
        watch.reset();
        SensingTest::TearDown();
    }

    // Measures every screen the way the overlays do and waits for the results.
    void measure() {
        const auto all = desk::screens();
        measured.assign(all.size(), std::nullopt);
        for (std::size_t i = 0; i < all.size(); ++i) {
            auto snapshot = MenuBarZones::snapshot(all[i], all[i].menuBarHeight());
            MenuBarZones::queue().async([this, i, snapshot] {
                BarGeometry g = MenuBarZones::geometry(snapshot);
                base::onMain([this, i, g] { measured[i] = g; });
            });
        }
        base::RunLoop::main().drain();
    }

    // The measured zones against the menu bar the compositor draws for screen i.
    void expectMatchesDrawnBar(std::size_t i) {
        ASSERT_LT(i, measured.size());
        ASSERT_TRUE(measured[i]);
        const BarGeometry& g = *measured[i];
        const auto layout = desktop_->menuBarLayout(i);
        const double left = layout.bar.minX();
        ASSERT_FALSE(layout.menus.empty());
        ASSERT_FALSE(layout.statusItems.empty());
        const double menusEnd = layout.menus.back().frame.maxX() - left;
        const double firstIcon = layout.statusItems.back().frame.minX() - left;  // right to left
        EXPECT_NEAR(g.leftEnd - 6, menusEnd, 1) << layout.menus.back().title;
        EXPECT_NEAR(g.rightStart + 8, firstIcon, 1) << layout.statusItems.back().name;
        EXPECT_DOUBLE_EQ(g.width, layout.bar.width());
        EXPECT_DOUBLE_EQ(g.height, layout.bar.height());
        if (layout.notch) {
            ASSERT_TRUE(g.notch);
            EXPECT_NEAR(g.notch->lower, layout.notch->minX() - left, 1e-9);
            EXPECT_NEAR(g.notch->upper, layout.notch->maxX() - left, 1e-9);
        }
        expectInkEndsAtTheMeasuredEnd(i, g);
    }

    // In the drawn picture the last title's letters stop within the title's 11 pt padding
    // before the measured end, and nothing is drawn between them and it.
    void expectInkEndsAtTheMeasuredEnd(std::size_t i, const BarGeometry& g) {
        desktop::Compositor compositor(*desktop_);
        auto image = compositor.renderScreen(i, base::mediaTime(), 1);
        ASSERT_TRUE(image);
        const auto layout = desktop_->menuBarLayout(i);
        const double barTop = layout.bar.height();
        auto inkInColumn = [&](int x) {
            const gfx::Color strip = image->color(x, 1);
            for (int y = 3; y < static_cast<int>(barTop) - 3; ++y) {
                const gfx::Color c = image->color(x, y);
                if (std::fabs(c.r - strip.r) + std::fabs(c.g - strip.g) + std::fabs(c.b - strip.b) >
                    0.5)
                    return true;
            }
            return false;
        };
        const int end = static_cast<int>(std::lround(g.leftEnd - 6));
        int lastInk = -1;
        for (int x = end - 40; x < static_cast<int>(g.leftEnd); ++x) {
            if (inkInColumn(x)) lastInk = x;
        }
        EXPECT_GE(lastInk, end - 11 - 4) << "the title's letters end near the measured end";
        EXPECT_LE(lastInk, end - 11 + 2) << "nothing drawn after the title";
    }

    // Adds the first screen's menu bar with its free zone tinted to the sheet.
    void addToSheet(const std::string& label) {
        desktop::Compositor compositor(*desktop_);
        for (std::size_t i = 0; i < measured.size(); ++i) {
            auto image = compositor.renderScreen(i, base::mediaTime(), 1);
            const auto layout = desktop_->menuBarLayout(i);
            rows.push_back({label + " screen " + std::to_string(i + 1), image, *measured[i],
                            layout.bar.height()});
        }
    }

    void writeSheet(const std::string& name) {
        double width = 0, height = 0;
        for (const auto& r : rows) {
            width = std::max(width, r.geometry.width);
            height += r.barHeight + 6;
        }
        auto sheet = gfx::BitmapContext::make({width, height}, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                              gfx::Origin::TopLeft);
        ASSERT_TRUE(sheet);
        sheet->setFillColor(gfx::Color::grey(0.5));
        sheet->fillRect(sheet->bounds());
        double y = 0;
        for (const auto& r : rows) {
            const int barPixels = static_cast<int>(r.barHeight);
            sheet->drawImage(*r.image, {0, y, r.geometry.width, r.barHeight},
                             {0, 0, r.image->width(), barPixels});
            // Free zone: green; the margins the zones keep: the menus' end and the first icon.
            sheet->setFillColor(gfx::Color::rgba(0.1, 0.8, 0.2, 0.3));
            sheet->fillRect({r.geometry.leftEnd, y, r.geometry.rightStart - r.geometry.leftEnd,
                             r.barHeight});
            sheet->setFillColor(gfx::Color::rgba(0.1, 0.6, 0.1, 1));
            sheet->fillRect({r.geometry.leftEnd - 6, y, 1, r.barHeight});
            sheet->fillRect({r.geometry.rightStart + 8, y, 1, r.barHeight});
            y += r.barHeight + 6;
        }
        auto dir = testing_support::shotsDir("sensing");
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(), dir / (name + ".png")).ok());
    }

    struct Row {
        std::string label;
        gfx::ImageRef image;
        BarGeometry geometry;
        double barHeight;
    };
    std::vector<std::optional<BarGeometry>> measured;
    std::vector<Row> rows;
    std::unique_ptr<MenuWatch> watch;
};

struct ScenarioCase {
    const char* file;
    const char* frontAfter;  // the application the timeline brings forward
    double switchAt;
};

TEST_F(ZonesOnDesktopTest, MeasuredZonesMatchTheDrawnMenuBarAndFollowTheFrontApplication) {
    const std::vector<ScenarioCase> cases = {
        {"macbook-notch.json", "Music", 12},
        {"external-24.json", "Mail", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        watch.reset();
        rows.clear();
        AXMenus::resetForTesting();
        MenuBarZones::resetForTesting();
        load(c.file);
        AXMenus::noteScreens();
        measure();
        for (std::size_t i = 0; i < measured.size(); ++i) expectMatchesDrawnBar(i);
        addToSheet("before");
        const BarGeometry before = *measured[0];

        // The application's own wiring: every reason measures again.
        int remeasured = 0;
        watch = std::make_unique<MenuWatch>();
        watch->onChange = [&](const std::string&) {
            ++remeasured;
            measure();
        };
        watch->start();
        startTimeline();
        advance(c.switchAt + 0.5);
        EXPECT_GE(remeasured, 2);  // the first owner, then the switch
        EXPECT_EQ(MenuBarZones::lastHow(), std::string(c.frontAfter) + ", exact");
        EXPECT_NE(*measured[0], before);
        for (std::size_t i = 0; i < measured.size(); ++i) expectMatchesDrawnBar(i);
        addToSheet("after");
        writeSheet(std::string("zones-") + std::filesystem::path(c.file).stem().string());
    }
}

TEST_F(ZonesOnDesktopTest, WithoutAccessibilityTheEstimateStandsInNearTheDrawnEnd) {
    auto& d = load("external-24.json");
    d.setAccessibilityTrusted(false);
    AXMenus::noteScreens();
    measure();
    EXPECT_EQ(MenuBarZones::lastHow(), "Terminal, estimate");
    const auto layout = desktop_->menuBarLayout(0);
    // Terminal is known; the estimate's margins are the Mac's, close to but not exactly the
    // simulated bar's padding.
    EXPECT_NEAR(measured[0]->leftEnd - 6, layout.menus.back().frame.maxX(), 40);
}

}  // namespace
}  // namespace tessaline::testing
