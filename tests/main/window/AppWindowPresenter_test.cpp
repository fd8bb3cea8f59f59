// The application window seen through the X11 presenter (run under xvfb-run; skipped without
// an X display): show opens the window on the desktop that the presenter's window shows, and a
// click sent to the presenter on each sidebar row brings that row's page. What the server
// shows of the window after each click goes to shots/window/presenter-pages.png.
#include <string>
#include <vector>

#include "main/model/BarModel.h"
#include "main/settings/UsageStatistics.h"
#include "main/window/AppWindow.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Presenter.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"
#include "tests/main/window/AppPageMarks.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class WindowOnDesktopTest : public KitSoundTest {
  protected:
    void drain() { base::RunLoop::main().drain(); }
};

class AppWindowPresenterTest : public PresenterTest<WindowOnDesktopTest> {
  protected:
    void TearDown() override {
        AppWindow::resetForTesting();
        Usage::setShared(nullptr);  // the looks page's usage notice line reads this test's defaults
        PresenterTest<WindowOnDesktopTest>::TearDown();
    }
    // The global point of a view's centre inside the window (views count y down).
    static desk::Point centreOf(const std::string& id) {
        const desk::Rect window = AppWindow::window()->frame();
        const auto frame = AppWindow::host()->frameOf(id);
        if (!frame) return {-1, -1};
        return {window.minX() + frame->midX(), window.maxY() - frame->midY()};
    }
    gfx::ImageRef windowShown() {
        const desk::Rect w = AppWindow::window()->frame();
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        presenter_->toWindow(0, {w.minX(), w.maxY()}, x0, y0);
        presenter_->toWindow(0, {w.maxX(), w.minY()}, x1, y1);
        const auto all = shown();
        return all ? gfx::crop(*all, {x0, y0, x1 - x0, y1 - y0}) : nullptr;
    }
};

TEST_F(AppWindowPresenterTest, ShowOpensTheWindowAndEverySidebarRowBringsItsPage) {
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    BarModel model;
    AppWindow::show(model, AppPage::settings);
    ASSERT_NE(AppWindow::window(), nullptr);
    ASSERT_TRUE(waitFor([] { return AppWindow::window()->isVisible(); }));

    std::vector<gfx::ImageRef> pages;
    for (AppPage page : kAllAppPages) {
        if (page == AppPage::edit) continue;  // no row of its own
        const std::string row(rawValue(page));
        const desk::Point at = centreOf(row);
        int x = 0, y = 0;
        presenter_->toWindow(0, at, x, y);
        ASSERT_TRUE(xevents::sendClick(display_, xwindow(), x, y)) << row;
        const std::string standIn = appPageMark(page);
        EXPECT_TRUE(waitFor([&] {
            AppWindow::host()->update();
            return AppWindow::host()->frameOf(standIn).has_value();
        })) << "the " << row << " row did not bring its page";
        base::RunLoop::main().advance(0.3);  // the page change's animation ends
        AppWindow::host()->update();
        const auto picture = windowShown();
        ASSERT_NE(picture, nullptr) << row;
        pages.push_back(picture);
    }
    EXPECT_EQ(writeGrid(pages, 3, "window", "presenter-pages.png"), "");
}

}  // namespace
}  // namespace tessaline::testing
