// The application seen through the X11 presenter (run under xvfb-run; skipped without an X
// display): a click sent to the presenter's window on our status item opens the control
// panel's popover under it, and Control-Option-Command-B typed into the window switches the bar
// off, leaving the desktop's own menu bar. What the X server shows is read back and probed;
// the sheets shots/app/presenter-panel-open.png (our item with the open popover under it) and
// shots/app/presenter-bar-hidden.png (the menu bar before the launch, with the bar, and after
// the hot key) are made from those pictures.
#include <cmath>
#include <functional>

#include <cstdio>
#include <sstream>

#include "main/app/TessalineIcon.h"
#include "main/model/BarModel.h"
#include "platform/base/Bundle.h"
#include "platform/base/Process.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Presenter.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "tests/main/app/AppFixture.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class AppPresenterTest : public PresenterTest<AppTest> {
  protected:
    // Runs the application's timers and frames for `seconds` of media time.
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            drain();
            advance(0.05);
        }
        drain();
    }

    // The notched MacBook shown in the presenter, past the welcome flow, our item at a place the
    // user gave it (left of the other icons, where the menu bar is empty before the launch);
    // then the application launched. The picture before the launch; none when the presenter
    // could not open.
    gfx::ImageRef presentAndLaunch() {
        load("macbook-notch.json");
        base::UserDefaults::standard().set("welcomeDone", base::Value(true));
        base::UserDefaults::standard().set("NSStatusItem Preferred Position tessaline.main",
                                           base::Value(1000.0));
        presenter_ = desktop::Presenter::open(*desktop_, 1600);
        if (!presenter_) return nullptr;
        gfx::ImageRef before = shown();
        makeDelegate();
        finishLaunching();
        run(0.4);
        return before;
    }

    void clickAt(desk::Point global) {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        ASSERT_TRUE(xevents::sendClick(display_, xwindow(), x, y));
    }

    // A rectangle of global points as window pixels (rows from the top).
    gfx::PixelRect pixels(const desk::Rect& r) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        presenter_->toWindow(0, {r.minX(), r.maxY()}, x0, y0);
        presenter_->toWindow(0, {r.maxX(), r.minY()}, x1, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    gfx::Color at(const gfx::Image& image, desk::Point global) const {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        return image.color(x, y);
    }

    // The share of pixels inside `area` within 0.15 of the menu bar's ink (white or near black).
    static double inkShare(const gfx::Image& image, const gfx::PixelRect& area, bool light) {
        const double ink = light ? 1 : 0.05;
        int n = 0;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                const gfx::Color p = image.color(x, y);
                if (std::fabs(p.r - ink) < 0.15 && std::fabs(p.g - ink) < 0.15 &&
                    std::fabs(p.b - ink) < 0.15)
                    ++n;
            }
        }
        return static_cast<double>(n) / (area.width * area.height);
    }

    // Pictures one above the other, 8 px of grey between them; the error text, empty when
    // written (Xlib's own macro takes the name Status).
    static std::string writeSheet(const std::vector<gfx::ImageRef>& parts,
                                   const std::string& name) {
        int width = 0, height = 0;
        for (const auto& p : parts) {
            width = std::max(width, p->width());
            height += p->height() + 8;
        }
        auto sheet = gfx::BitmapContext::makePixels(width, height, 1,
                                                    gfx::PixelFormat::RGBA8Premultiplied,
                                                    gfx::Origin::TopLeft);
        if (!sheet) return "no sheet of " + std::to_string(width) + " px";
        sheet->paint(gfx::Color::grey(0.5));
        double y = 0;
        for (const auto& p : parts) {
            sheet->drawImage(*p, {0, y, static_cast<double>(p->width()),
                                  static_cast<double>(p->height())});
            y += p->height() + 8;
        }
        return gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("app") / name).error();
    }

};

TEST_F(AppPresenterTest, AClickOnOurItemOpensThePanelAndTheHotKeyHidesTheBar) {
    const auto beforeLaunch = presentAndLaunch();
    ASSERT_NE(beforeLaunch, nullptr);
    AppDelegate& app = *delegate_;
    BarModel& model = *app.model();
    ASSERT_TRUE(model.enabled());
    const desk::Rect item = app.statusItem()->button()->window()->frame();
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;

    // A click on our item, sent to the presenter's window, opens the panel.
    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return app.popoverShown(); })) << "no popover after the click";
    EXPECT_TRUE(model.panelOpen());
    run(0.7);
    const auto open = shown();
    ASSERT_NE(open, nullptr);

    // It hangs under our item, below the menu bar, in the panel look's dark backdrop.
    const desk::Rect panel = app.popover()->contentWindow()->frame();
    EXPECT_LT(panel.maxY(), bar.minY());
    EXPECT_GT(item.midX(), panel.minX());
    EXPECT_LT(item.midX(), panel.maxX());
    EXPECT_TRUE(app.popover()->drawsDark());
    const gfx::Color backdrop = at(*open, {panel.minX() + 3, panel.minY() + 3});
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 0.75) << "the popover's backdrop is dark";
    EXPECT_GT(changed(*beforeLaunch, *open, pixels(panel)), 0.9) << "the panel shows";
    // Our mark stands in the menu bar where the item is, in the menu titles' ink, where the
    // desktop showed no ink before the launch.
    const bool lightInk = desktop_->menuBarTextLight(0);
    EXPECT_LT(inkShare(*beforeLaunch, pixels(item), lightInk), 0.002);
    EXPECT_GT(inkShare(*open, pixels(item), lightInk), 0.02) << "our item is drawn";
    // The bar lies over the menu bar.
    EXPECT_GT(changed(*beforeLaunch, *open, pixels(bar)), 0.5) << "the bar is drawn";

    // Control-Option-Command-B typed into the window switches the bar off.
    ASSERT_TRUE(xevents::sendKey(display_, xwindow(), "b", ControlMask | Mod1Mask | Mod4Mask));
    ASSERT_TRUE(waitFor([&] { return !model.enabled(); })) << "the hot key did not arrive";
    run(0.7);
    const auto hidden = shown();
    ASSERT_NE(hidden, nullptr);
    // The desktop's own menu bar again, with our item in it (the item's pixels aside).
    const gfx::PixelRect strip = pixels(bar);
    const gfx::PixelRect mark = pixels(item);
    const double itemShare =
        static_cast<double>(mark.width * mark.height) / (strip.width * strip.height);
    EXPECT_LT(changed(*beforeLaunch, *hidden, strip), itemShare + 0.01) << "the bar is hidden";
    EXPECT_GT(changed(*open, *hidden, strip), 0.5);

    // The sheets: the right part of the window with our item and the panel; the menu bar before
    // the launch, with the bar and after the hot key.
    int left = 0, top = 0, right = 0, bottom = 0;
    presenter_->toWindow(0, {panel.minX() - 120, bar.maxY()}, left, top);
    presenter_->toWindow(0, {bar.maxX(), panel.minY() - 20}, right, bottom);
    left = std::max(0, left);
    const gfx::PixelRect corner{left, 0, right - left, bottom};
    EXPECT_EQ(writeSheet({gfx::crop(*open, corner)}, "presenter-panel-open.png"), "");
    EXPECT_EQ(writeSheet({gfx::crop(*beforeLaunch, strip), gfx::crop(*open, strip),
                          gfx::crop(*hidden, strip)},
                         "presenter-bar-hidden.png"),
              "");
}

// The control panel through the presenter: a click on our item opens it (pictured in the dark
// and the light look), a click on its master switch turns the bar off and another on again, and
// a click outside the panel closes it. Sheet: shots/app/presenter-panel-switch.png.
TEST_F(AppPresenterTest, ThePanelsMasterSwitchTurnsTheBarOffAndOnAndAClickOutsideClosesIt) {
    const auto beforeLaunch = presentAndLaunch();
    ASSERT_NE(beforeLaunch, nullptr);
    AppDelegate& app = *delegate_;
    BarModel& model = *app.model();
    const desk::Rect item = app.statusItem()->button()->window()->frame();
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;
    const gfx::PixelRect strip = pixels(bar);

    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return app.popoverShown(); })) << "no popover after the click";
    run(0.7);
    const auto dark = shown();
    ASSERT_NE(dark, nullptr);
    const desk::Rect panel = app.popover()->contentWindow()->frame();
    EXPECT_TRUE(app.popover()->drawsDark());

    // The switch, found by its accessibility frame in the panel (points from the top left).
    views::Host& host = app.panelHosting()->host();
    host.update();
    const views::AxElement tree = host.accessibility();
    const views::AxElement* toggle = nullptr;
    std::function<void(const views::AxElement&)> look = [&](const views::AxElement& e) {
        if (e.role == views::AxRole::Switch && e.label == "Tessaline") toggle = &e;
        for (const auto& child : e.children) look(child);
    };
    look(tree);
    ASSERT_NE(toggle, nullptr) << tree.dump();
    const desk::Point switchAt{panel.minX() + toggle->frame.center().x,
                               panel.maxY() - toggle->frame.center().y};

    clickAt(switchAt);
    ASSERT_TRUE(waitFor([&] { return !model.enabled(); })) << "the switch did not turn the bar off";
    run(0.7);
    const auto off = shown();
    ASSERT_NE(off, nullptr);
    EXPECT_GT(changed(*dark, *off, strip), 0.5) << "the bar left the menu bar";
    EXPECT_LT(changed(*beforeLaunch, *off, pixels({bar.minX(), bar.minY(), 600, bar.height()})),
              0.01)
        << "the desktop's own menu bar again on the left";

    clickAt(switchAt);
    ASSERT_TRUE(waitFor([&] { return model.enabled(); })) << "the switch did not turn it on";
    run(0.7);
    const auto on = shown();
    ASSERT_NE(on, nullptr);
    EXPECT_GT(changed(*off, *on, strip), 0.5) << "the bar is back";

    // The light look: stored, then the panel opened again.
    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return !app.popoverShown(); }));
    base::UserDefaults::standard().set("panelLook", base::Value("light"));
    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return app.popoverShown(); }));
    run(0.7);
    const auto light = shown();
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(app.popover()->drawsDark());
    const gfx::Color backdrop = at(*light, {panel.minX() + 3, panel.minY() + 3});
    EXPECT_GT(backdrop.r + backdrop.g + backdrop.b, 2.0) << "the light look's backdrop";

    // A click outside, on the desktop below the menu bar far from the panel, closes it.
    clickAt({bar.minX() + 200, bar.minY() - 300});
    ASSERT_TRUE(waitFor([&] { return !app.popoverShown(); })) << "the panel stayed open";
    EXPECT_TRUE(model.enabled());

    int left = 0, top = 0, right = 0, bottom = 0;
    presenter_->toWindow(0, {panel.minX() - 120, bar.maxY()}, left, top);
    presenter_->toWindow(0, {bar.maxX(), panel.minY() - 20}, right, bottom);
    left = std::max(0, left);
    const gfx::PixelRect corner{left, 0, right - left, bottom};
    EXPECT_EQ(writeSheet({gfx::crop(*dark, corner), gfx::crop(*off, corner), gfx::crop(*light, corner)},
                         "presenter-panel-switch.png"),
              "");
}

// The numbers xprop prints for a window's _NET_WM_ICON, read as plain format-32 items.
std::vector<unsigned long> xpropIcon(unsigned long window, std::string& printed) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    auto output = base::runAndCapture(
        {.executable = "xprop",
         .arguments = {"-id", id, "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON"}});
    printed = output.ok() ? *output : output.error();
    std::vector<unsigned long> items;
    const auto equals = printed.find('=');
    if (!output.ok() || equals == std::string::npos) return items;
    std::stringstream numbers(printed.substr(equals + 1));
    std::string item;
    while (std::getline(numbers, item, ',')) items.push_back(std::stoul(item));
    return items;
}

TEST_F(AppPresenterTest, ThePresenterWindowsShowTheApplicationIconAsXpropReadsIt) {
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";  // drawn icons
    load("two-screens.json");
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    const auto icon = TessalineIcon::application();
    ASSERT_EQ(icon.size(), TessalineIcon::kWindowIconSizes.size()) << "the build drew the icons";
    presenter_->setIcon(icon);
    XSync(display_, False);
    for (std::size_t window = 0; window < presenter_->windowCount(); ++window) {
        std::string printed;
        const auto items = xpropIcon(presenter_->windowId(window), printed);
        // 16 × 16, 32 × 32, 64 × 64 and 128 × 128, one after the other.
        std::size_t at = 0;
        for (const int size : TessalineIcon::kWindowIconSizes) {
            ASSERT_LT(at + 1, items.size()) << printed.substr(0, 200);
            EXPECT_EQ(items[at], static_cast<unsigned long>(size)) << "window " << window;
            EXPECT_EQ(items[at + 1], static_cast<unsigned long>(size)) << "window " << window;
            at += 2 + static_cast<std::size_t>(size * size);
        }
        EXPECT_EQ(at, items.size());
        // The tile is opaque in its middle and clear in its corner.
        const std::size_t middle = 2 + 8 * 16 + 8;
        EXPECT_EQ(items[middle] >> 24, 0xFFu);
        EXPECT_LT(items[2] >> 24, 0x40u);
    }
}

}  // namespace
}  // namespace tessaline::testing
