// Screenshots of the simulated screens: the wallpaper, the menu bar with its texts, status
// items and notch, windows by level and banners, probed at the pixels that matter. The PNGs
// are left under the build tree's shots folder to look at.
#include <cmath>

#include "platform/base/Bundle.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Layer.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using desk::Rect;

// Reads pixels of one rendered screen by global point.
class Shot {
  public:
    Shot(gfx::ImageRef image, Rect frame, double scale)
        : image_(std::move(image)), frame_(frame), scale_(scale) {}
    gfx::Color at(double x, double y) const {
        return image_->color(static_cast<int>((x - frame_.minX()) * scale_),
                             static_cast<int>((frame_.maxY() - y) * scale_));
    }
    // Pixels in `r` whose colour is within `tolerance` of `ink` on every channel.
    int count(const Rect& r, const gfx::Color& ink, double tolerance = 0.2) const {
        int n = 0;
        for (double y = r.minY() + 0.5; y < r.maxY(); y += 1 / scale_) {
            for (double x = r.minX() + 0.5; x < r.maxX(); x += 1 / scale_) {
                gfx::Color c = at(x, y);
                if (std::fabs(c.r - ink.r) < tolerance && std::fabs(c.g - ink.g) < tolerance &&
                    std::fabs(c.b - ink.b) < tolerance) {
                    ++n;
                }
            }
        }
        return n;
    }
    const gfx::ImageRef& image() const { return image_; }

  private:
    gfx::ImageRef image_;
    Rect frame_;
    double scale_;
};

double distance(const gfx::Color& a, const gfx::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

class CompositorTest : public DesktopTest {
  protected:
    Shot shoot(std::size_t index, const std::string& name, double scale = 1) {
        desktop::Compositor compositor(*desktop_);
        auto image = compositor.renderScreen(index, base::mediaTime(), scale);
        EXPECT_NE(image, nullptr);
        auto dir = testing_support::shotsDir("desktop");
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(gfx::writePNG(*image, dir / (name + ".png")));
        return Shot(image, desktop_->screenSpecs().at(index).frame, scale);
    }
    gfx::Color ink(std::size_t index) {
        return desktop_->menuBarTextLight(index) ? gfx::Color::white() : gfx::Color::grey(0.05);
    }
};

TEST_F(CompositorTest, EveryScenarioShowsWallpaperMenuBarAndTexts) {
    for (const char* name : {"macbook-notch", "external-24", "two-screens"}) {
        SCOPED_TRACE(name);
        load(std::string(name) + ".json");
        for (std::size_t i = 0; i < desktop_->screenSpecs().size(); ++i) {
            const auto& spec = desktop_->screenSpecs()[i];
            Shot shot = shoot(i, std::string(name) + "-screen-" + std::to_string(i + 1));
            auto layout = desktop_->menuBarLayout(i);
            // Wallpaper: opaque, and near its sky colour just below the menu bar.
            double below = layout.bar.minY() - 20;
            gfx::Color sky = shot.at(spec.frame.minX() + 300, below);
            EXPECT_DOUBLE_EQ(sky.a, 1);
            EXPECT_LT(distance(sky, spec.wallpaper.top), 0.35);
            // The strip tints the wallpaper where nothing is drawn on it.
            double gapX = layout.menus.back().frame.maxX() + 15;
            EXPECT_GT(distance(shot.at(gapX, layout.bar.midY()), shot.at(gapX, below + 15)), 0.02);
            // Texts: the application's name, its last menu and the clock have ink.
            EXPECT_GT(shot.count(layout.menus.front().frame, ink(i)), 20);
            EXPECT_GT(shot.count(layout.menus.back().frame, ink(i)), 10);
            EXPECT_GT(shot.count(layout.clock, ink(i)), 20);
            EXPECT_GT(shot.count(layout.appleItem, ink(i)), 20) << "the system logo";
            if (layout.notch) {
                EXPECT_EQ(shot.at(layout.notch->midX(), layout.notch->midY()), gfx::Color::black());
            }
        }
    }
}

TEST_F(CompositorTest, MenusEndWhereAccessibilitySaysAndStatusIconsFillTheirSlots) {
    load("macbook-notch.json");
    Shot shot = shoot(0, "macbook-notch-menus", 2);
    auto dir = testing_support::shotsDir("desktop");
    // Close-ups of the two ends of the bar, to look at the logo and the icons.
    EXPECT_TRUE(gfx::writePNG(*gfx::crop(*shot.image(), {0, 0, 520, 74}),
                              dir / "macbook-notch-bar-left.png"));
    EXPECT_TRUE(gfx::writePNG(*gfx::crop(*shot.image(), {3024 - 520, 0, 520, 74}),
                              dir / "macbook-notch-bar-right.png"));
    auto layout = desktop_->menuBarLayout(0);
    const Rect last = layout.menus.back().frame;
    EXPECT_GT(shot.count(last, ink(0)), 20);
    // Between the end of the menus and the notch nothing is drawn.
    Rect after{last.maxX(), last.minY(), layout.notch->minX() - last.maxX() - 1, last.height()};
    EXPECT_EQ(shot.count(after, ink(0), 0.3), 0);
    // The ink of each title stays inside its item.
    for (const auto& m : layout.menus) {
        Rect margin{m.frame.minX(), m.frame.minY(), 2, m.frame.height()};
        EXPECT_EQ(shot.count(margin, ink(0), 0.3), 0) << m.title;
    }
    for (const auto& slot : layout.statusItems) {
        EXPECT_GT(shot.count(slot.frame, ink(0), 0.3), 8) << slot.name;
    }
}

TEST_F(CompositorTest, WindowsStackByLevelAroundTheMenuBarAndBannersComeOnTop) {
    load("macbook-notch.json");
    startTimeline();
    // A red bar under the menu text (level 23) and a green box above everything (level 26).
    desk::Panel bar({0, 982 - 37, 1512, 37}, desk::kStyleNonactivatingPanel);
    bar.setLevel(23);
    bar.setOpaque(false);
    bar.setBackgroundColor(gfx::Color::clear());
    auto red = std::make_shared<layers::Layer>();
    red->setFrame({0, 0, 1512, 37});
    red->setBackgroundColor(gfx::Color::rgba(0.9, 0.1, 0.1));
    bar.setRootLayer(red);
    bar.orderFrontRegardless();
    desk::Panel box({300, 800, 100, 100}, desk::kStyleNonactivatingPanel);
    box.setLevel(26);
    box.setOpaque(false);
    box.setBackgroundColor(gfx::Color::clear());
    auto green = std::make_shared<layers::Layer>();
    green->setFrame({0, 0, 100, 100});
    green->setBackgroundColor(gfx::Color::rgba(0.1, 0.8, 0.2));
    box.setRootLayer(green);
    box.orderFrontRegardless();
    auto item = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
    item->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::black()), {18, 18}, true);
    advance(5.5);  // the scripted banner is up
    Shot shot = shoot(0, "macbook-notch-windows");
    auto layout = desktop_->menuBarLayout(0);
    double gapX = layout.menus.back().frame.maxX() + 15;
    EXPECT_LT(distance(shot.at(gapX, 960), gfx::Color::rgba(0.9, 0.1, 0.1)), 0.1);
    // The menu text stays readable on top of the red bar.
    EXPECT_GT(shot.count(layout.menus.front().frame, ink(0)), 20);
    EXPECT_LT(distance(shot.at(350, 850), gfx::Color::rgba(0.1, 0.8, 0.2)), 0.1);
    // Our template icon is tinted like the menu text.
    Rect ours = item->button()->window()->frame();
    EXPECT_GT(shot.count(ours, ink(0)), 100);
    ASSERT_EQ(desktop_->banners().size(), 1u);
    Rect banner = desktop_->bannerFrame(desktop_->banners()[0]);
    EXPECT_LT(distance(shot.at(banner.maxX() - 20, banner.midY()), gfx::Color::grey(0.96)), 0.1);
    item.reset();
}

// The menu bar's texts and icons are drawn once and then composited: the kept picture lands on
// the context's own pixels at a scale that puts the bar between pixel rows, and looks as the
// items drawn directly do (a context moved by one pixel draws them directly), and a new look
// (another front application, the clock's next minute) is drawn anew.
TEST_F(CompositorTest, KeptMenuBarItemsMatchTheItemsDrawnDirectly) {
    auto& d = load("macbook-notch.json");
    desktop::Compositor compositor(d);
    const double scale = 1000.0 / 1512;  // the bar's lower edge falls inside a pixel row
    for (const char* front : {"com.apple.Safari", "com.apple.dt.Xcode"}) {
        SCOPED_TRACE(front);
        d.setFrontApplication(front);
        auto kept = gfx::BitmapContext::make({1512, 982}, scale);
        auto direct = gfx::BitmapContext::make({1512, 982}, scale);
        ASSERT_TRUE(kept && direct);
        compositor.drawScreen(*kept, 0, base::mediaTime());
        direct->translate(1 / scale, 0);
        compositor.drawScreen(*direct, 0, base::mediaTime());
        const int barRows = static_cast<int>(std::ceil(d.menuBarLayout(0).bar.height() * scale)) + 1;
        int worst = 0;
        int ink = 0;
        for (int y = 0; y < barRows; ++y) {
            for (int x = 0; x + 1 < kept->pixelWidth(); ++x) {
                gfx::PixelRGBA8 a = kept->pixel(x, y), b = direct->pixel(x + 1, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g),
                                  std::abs(a.b - b.b)});
                if (a.r > 230 && a.g > 230 && a.b > 230) ++ink;  // white text on the dark bar
            }
        }
        EXPECT_LE(worst, 2);
        EXPECT_GT(ink, 40) << "the texts are there";
    }
}

TEST_F(CompositorTest, WritesOneScreenshotPerScreen) {
    load("two-screens.json");
    auto dir = home() / "shots";
    desktop::Compositor compositor(*desktop_);
    auto written = compositor.writeScreenshots(dir, base::mediaTime(), 1);
    ASSERT_TRUE(written.ok()) << written.error();
    ASSERT_EQ(written->size(), 2u);
    auto second = gfx::readPNG(dir / "screen-2.png");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ((*second)->width(), 1920);
    EXPECT_EQ((*second)->height(), 1080);
}

}  // namespace

namespace {

// The menu bar's system logo is a ring around a dot, whether it comes from the bundle's symbol
// artwork or, without the bundle, from the compositor's own paths.
TEST(SystemLogoTest, RingAroundADotWithAndWithoutTheBundle) {
    auto saved = base::Bundle::main().resourcePath;
    for (bool bundled : {true, false}) {
        base::Bundle::main().resourcePath =
            bundled ? testing_support::sourceDir() / "Resources" : std::filesystem::path("/none");
        auto context = gfx::BitmapContext::make({48, 48}, 1);
        ASSERT_TRUE(context);
        desktop::Compositor::drawSystemLogo(*context, {0, 0, 48, 48}, 48, gfx::Color::black());
        // 48 pt tall: two points per artwork unit; ring radius 16.6, dot radius 6.6.
        EXPECT_GT(context->pixel(24, 24).a, 240) << "the dot, bundled " << bundled;
        EXPECT_LT(context->pixel(24 + 11, 24).a, 20) << "the gap, bundled " << bundled;
        EXPECT_GT(context->pixel(24 + 17, 24).a, 200) << "the ring, bundled " << bundled;
        EXPECT_LT(context->pixel(3, 3).a, 10) << "the corner, bundled " << bundled;
    }
    base::Bundle::main().resourcePath = saved;
}

}  // namespace
