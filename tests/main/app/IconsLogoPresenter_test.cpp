// The logo page and the icons page end to end, seen through the X11 presenter (run under
// xvfb-run; skipped without an X display). On the logo page a click claims a logo and a second
// click chooses it: the emblem then covers the system's mark at the left end of the simulated
// menu bar. On macOS 27 the icons page lists the owners of the menu bar's icons, and its master
// switch hides the foreign status items behind the system's chevron. Every click goes to the
// presenter's window. Sheets: shots/app/presenter-logo.png (the left end of the menu bar before
// and after choosing, then the logo page) and shots/app/presenter-icons.png (the right part of
// the menu bar before and after hiding, then the icons page).
#include <algorithm>
#include <string>
#include <vector>

#include "main/menubar/MB27Bridge.h"
#include "main/menubar/MenuBar27.h"
#include "main/model/BarModel.h"
#include "main/sensing/MenuBarZones.h"
#include "main/window/AppWindow.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Presenter.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/views/Host.h"
#include "tests/main/app/AppFixture.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class IconsLogoPresenterTest : public PresenterTest<AppTest> {
  protected:
    void SetUp() override {
        PresenterTest<AppTest>::SetUp();
        MB27Bridge::resetForTesting();
    }
    void TearDown() override {
        PresenterTest<AppTest>::TearDown();
        MB27Bridge::resetForTesting();
    }
    // The application launched on `desktopFile` at macOS `major`, shown by a presenter.
    BarModel& start(const std::string& desktopFile, int major) {
        auto scenario = desktop::loadScenario(testing_support::sourceDir() / "desktops" / desktopFile);
        EXPECT_TRUE(scenario.ok()) << scenario.error();
        scenario_ = scenario.valueOr({});
        scenario_.os = {major, 0, 0};
        install(scenario_);
        MenuBarZones::resetForTesting();  // the macOS 27 answer is this desktop's
        MB27Bridge::resetForTesting();
        base::UserDefaults::standard().set("welcomeDone", base::Value(true));
        presenter_ = desktop::Presenter::open(*desktop_, 1600);
        EXPECT_NE(presenter_, nullptr);
        makeDelegate();
        finishLaunching();
        run(0.4);
        return *delegate_->model();
    }
    // A view of the application window in global points (views count y down from the top).
    static desk::Rect globalFrame(const std::string& id) {
        const desk::Rect w = AppWindow::window()->frame();
        AppWindow::host()->update();
        const auto f = AppWindow::host()->frameOf(id);
        if (!f) return {};
        return {w.minX() + f->minX(), w.maxY() - f->maxY(), f->size.width, f->size.height};
    }
    // Clicks the view at a fraction of its width, then lets the window show the change.
    bool press(const std::string& id, double atX = 0.5) {
        const desk::Rect f = globalFrame(id);
        if (f.height() <= 0) return false;
        clickAt({f.minX() + f.width() * atX, f.midY()});
        waitFor([] { return true; });  // the server has passed the click on and it was handled
        run(0.3);
        return true;
    }
    bool open(BarModel& model, AppPage page, const std::string& id) {
        AppWindow::show(model, page);
        if (!waitFor([] { return AppWindow::window() && AppWindow::window()->isVisible(); })) return false;
        run(0.3);
        return waitFor([&] { return globalFrame(id).height() > 0; });
    }
    gfx::PixelRect pixels(const desk::Rect& r) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        presenter_->toWindow(0, {r.minX(), r.maxY()}, x0, y0);
        presenter_->toWindow(0, {r.maxX(), r.minY()}, x1, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    gfx::ImageRef windowShown(const gfx::ImageRef& all) const {
        const desk::Rect w = AppWindow::window()->frame();
        return gfx::crop(*all, pixels(w));
    }
    std::vector<std::string> shownItems() const {
        std::vector<std::string> names;
        for (const auto& slot : desktop_->menuBarLayout(0).statusItems) names.push_back(slot.name);
        return names;
    }
    static bool has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST_F(IconsLogoPresenterTest, ALogoClaimedThenChosenOnThePageCoversTheMarkOnTheMenuBar) {
    BarModel& model = start("macbook-notch.json", 14);
    const desk::Rect apple = desktop_->menuBarLayout(0).appleItem;
    const desk::Rect left{apple.minX() - 8, apple.minY(), 260, apple.height()};
    ASSERT_TRUE(open(model, AppPage::logo, "logoPage.line.neon"));
    const auto before = shown();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(press("logoPage.line.neon"));
    EXPECT_EQ(model.claimedLogos(), std::vector<std::string>{"neon"});
    EXPECT_EQ(model.menuLogoShown(), std::nullopt) << "claimed, not yet chosen";
    ASSERT_TRUE(press("logoPage.line.neon"));
    ASSERT_TRUE(waitFor([&] { return model.menuLogoShown() == "neon"; }));
    run(0.6);
    const auto after = shown();
    ASSERT_NE(after, nullptr);
    const gfx::PixelRect mark = pixels(apple);
    EXPECT_GT(changed(*before, *after, mark), 0.1) << "the emblem lies over the system's mark";
    EXPECT_EQ(logged("menu logo: chosen "), std::vector<std::string>{"menu logo: chosen neon"});
    EXPECT_EQ(writeGrid({gfx::crop(*before, pixels(left)), gfx::crop(*after, pixels(left)),
                         windowShown(after)},
                        1, "app", "presenter-logo.png"),
              "");
}

TEST_F(IconsLogoPresenterTest, OnMacOS27TheIconsPagesMasterSwitchHidesTheForeignIcons) {
    BarModel& model = start("many-icons.json", 27);
    ASSERT_TRUE(open(model, AppPage::icons, "icons27.master"));
    ASSERT_TRUE(waitFor([&] {
        run(0.2);
        return globalFrame("icons27.row.com.getdropbox.dropbox").height() > 0;
    })) << AppWindow::host()->accessibility().dump();
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;
    const desk::Rect right{bar.maxX() - 640, bar.minY(), 640, bar.height()};
    const auto before = shown();
    ASSERT_NE(before, nullptr);
    const auto shownBefore = shownItems();
    ASSERT_TRUE(has(shownBefore, "Dropbox"));
    ASSERT_TRUE(has(shownBefore, "1Password"));
    desk::Rect dropbox;
    for (const auto& slot : desktop_->menuBarLayout(0).statusItems)
        if (slot.name == "Dropbox") dropbox = slot.frame;

    ASSERT_TRUE(press("icons27.master", 0.96));  // the switch at the row's right end
    EXPECT_TRUE(model.hideIcons());
    ASSERT_TRUE(waitFor([&] {
        run(0.1);
        return !has(shownItems(), "Dropbox");
    })) << "the foreign icons did not go";
    run(0.5);
    const auto hidden = shownItems();
    for (const char* gone : {"Dropbox", "1Password", "Slow Clock"}) EXPECT_FALSE(has(hidden, gone)) << gone;
    for (const char* kept : {"Input", "tessaline.main", "Overflow"}) EXPECT_TRUE(has(hidden, kept)) << kept;
    const auto after = shown();
    ASSERT_NE(after, nullptr);
    EXPECT_GT(changed(*before, *after, pixels(dropbox)), 0.05) << "Dropbox's glyph is gone from its place";
    const std::vector<gfx::ImageRef> sheet{gfx::crop(*before, pixels(right)),
                                           gfx::crop(*after, pixels(right)), windowShown(after)};

    // Switched off again: the icons come back (and the shared service holds nothing).
    ASSERT_TRUE(press("icons27.master", 0.96));
    EXPECT_FALSE(model.hideIcons());
    EXPECT_TRUE(waitFor([&] {
        run(0.1);
        return has(shownItems(), "Dropbox");
    }));
    EXPECT_EQ(writeGrid(sheet, 1, "app", "presenter-icons.png"), "");
}

}  // namespace
}  // namespace tessaline::testing
