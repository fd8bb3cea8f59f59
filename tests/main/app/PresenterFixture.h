// The application's tests seen through the X11 presenter (run under xvfb-run): a connection to
// the X server, skipped without a display, the presenter the test opens, a wait for what was
// sent to its window to arrive, and what the server shows in it. A mixin over the test's own
// fixture. Include it after every other header: it brings Xlib, whose macros (None, Bool,
// Status ...) would break them.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/desktop/Presenter.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/support/TestSupport.h"
#include "tests/platform/desktop/XEvents.h"

namespace tessaline::testing {

template <class Base>
class PresenterTest : public Base {
  protected:
    // However loaded the machine, the server and the presenter answer well within this.
    static constexpr std::chrono::seconds kPatience{20};

    void SetUp() override {
        Base::SetUp();
        display_ = XOpenDisplay(nullptr);
        if (!display_) GTEST_SKIP() << "no X display can be opened (run under xvfb-run)";
    }
    void TearDown() override {
        presenter_.reset();
        if (display_) XCloseDisplay(display_);
        Base::TearDown();
    }

    ::Window xwindow() const { return static_cast<::Window>(presenter_->windowId(0)); }

    // Lets the server deliver what was sent and the presenter and the main queue handle it,
    // until `done` holds; false when it still does not after kPatience.
    bool waitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (true) {
            XSync(display_, False);
            presenter_->pump();
            this->drain();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            usleep(2000);  // a poll interval, not a wait for anything in particular
        }
    }

    // The presenter shows the desktop as it is now; then what the server shows in its window.
    gfx::ImageRef shown() {
        presenter_->present(base::mediaTime());
        return xevents::grabWindow(display_, xwindow());
    }

    // The share of pixels inside `area` that differ by more than 0.1 on a channel.
    static double changed(const gfx::Image& a, const gfx::Image& b, const gfx::PixelRect& area) {
        int n = 0;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                const gfx::Color p = a.color(x, y);
                const gfx::Color q = b.color(x, y);
                if (std::fabs(p.r - q.r) > 0.1 || std::fabs(p.g - q.g) > 0.1 ||
                    std::fabs(p.b - q.b) > 0.1)
                    ++n;
            }
        }
        return static_cast<double>(n) / (area.width * area.height);
    }

    // Pictures in a grid of `columns`, row by row in cells of the largest picture's size, 8 px
    // of grey between them, written to shots/<folder>/<name>; the error text, empty when written
    // (Xlib's own macro takes the name Status).
    static std::string writeGrid(const std::vector<gfx::ImageRef>& parts, int columns,
                                 const std::string& folder, const std::string& name) {
        int w = 0, h = 0;
        for (const auto& p : parts) {
            w = std::max(w, p->width());
            h = std::max(h, p->height());
        }
        const int rows = (static_cast<int>(parts.size()) + columns - 1) / columns;
        auto sheet = gfx::BitmapContext::makePixels(columns * (w + 8), rows * (h + 8), 1,
                                                    gfx::PixelFormat::RGBA8Premultiplied,
                                                    gfx::Origin::TopLeft);
        if (!sheet) return "no sheet";
        sheet->paint(gfx::Color::grey(0.5));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& p = parts[i];
            sheet->drawImage(*p, {static_cast<double>((i % columns) * (w + 8)),
                                  static_cast<double>((i / columns) * (h + 8)),
                                  static_cast<double>(p->width()), static_cast<double>(p->height())});
        }
        return gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir(folder) / name).error();
    }

    Display* display_ = nullptr;
    std::unique_ptr<desktop::Presenter> presenter_;
};

}  // namespace tessaline::testing
