// The application's tests seen through the X11 presenter (run under xvfb-run): a connection to
// the X server, skipped without a display, the presenter the test opens, a wait for what was
// sent to its window to arrive, and what the server shows in it. A mixin over the test's own
// fixture. Include it after every other header: it brings Xlib, whose macros (None, Bool,
// Status ...) would break them.
#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/base/Clock.h"
#include "platform/desktop/Presenter.h"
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

    // Runs the application's timers and frames for `seconds` of media time (for fixtures with
    // a manual clock and a main queue to drain).
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            this->drain();
            this->advance(0.05);
        }
        this->drain();
    }

    // A click sent to the presenter's window at a global point of the desktop.
    void clickAt(desk::Point global) {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        ASSERT_TRUE(xevents::sendClick(display_, xwindow(), x, y));
    }

    // The presenter shows the desktop as it is now; then what the server shows in its window.
    gfx::ImageRef shown() {
        presenter_->present(base::mediaTime());
        return xevents::grabWindow(display_, xwindow());
    }

    Display* display_ = nullptr;
    std::unique_ptr<desktop::Presenter> presenter_;
};

}  // namespace tessaline::testing
