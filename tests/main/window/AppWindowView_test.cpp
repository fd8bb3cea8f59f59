// The window's root view: the sidebar marks the page shown (the edit page marks the looks
// row), a click or a request changes the page, the theme editor takes the right column at the
// panel's width under a 30-point inset and any navigation closes it; and the developer
// snapshot, written only inside the developer directory.
#include <gtest/gtest.h>

#include <memory>

#include "main/infra/Log.h"
#include "main/kit/CC.h"
#include "main/model/BarModel.h"
#include "main/settings/UsageStatistics.h"
#include "main/window/AppWindow.h"
#include "main/window/AppWindowGo.h"
#include "main/window/AppWindowView.h"
#include "platform/base/Bundle.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// The edit page has no row of its own, so rowOf must send it to looks. Any other page in
// kAllAppPages is expected to map to itself, which means a new page added there without its own
// row fails here.
TEST(AppSidebarTest, TheEditPageMarksOnlyTheLooksRowEveryOtherPageItsOwn) {
    for (AppPage page : kAllAppPages) {
        const AppPage expected = page == AppPage::edit ? AppPage::looks : page;
        EXPECT_EQ(AppSidebar::rowOf(page), expected) << rawValue(page);
    }
}

// The switch of that label in an accessibility tree, depth first; null when there is none.
const views::AxElement* windowSwitchLabelled(const views::AxElement& e, const std::string& label) {
    // Role and label must both match, so a plain text with the same words as the switch is passed
    // over. The pointer returned points into the tree passed in, so the caller has to keep that
    // tree in a variable while using it.
    if (e.role == views::AxRole::Switch && e.label == label) return &e;
    for (const views::AxElement& child : e.children)
        if (const auto* found = windowSwitchLabelled(child, label)) return found;
    return nullptr;
}

TEST(AppColumnPageTest, OnlyTheModuleStopsAt640AndBothSit30In) {
    // The two widths fall on either side of the cap. At 1000 the space between the insets is 1000
    // - 60 = 940, so the module stops at 640; at 500 it is 440, so the module fills it.
    for (const double width : {1000.0, 500.0}) {
        views::Host host(appColumnPage("Настройки", "То, что меняют редко.",
                                       views::Fill(gfx::Color::white()).frame(std::nullopt, 50)
                                           .id("module")));
        host.setSize({width, 600});
        host.update();
        const auto module = host.frameOf("module");
        ASSERT_TRUE(module.has_value());
        EXPECT_EQ(module->minX(), 30) << width;
        EXPECT_EQ(module->size.width, std::min(640.0, width - 60)) << width;
    }
}

class AppWindowViewTest : public KitSoundTest {
  protected:
    // The host goes first because its view was built on *model_; the model must outlast it. The
    // fixture's own clean-up runs last.
    void TearDown() override {
        host_.reset();
        model_.reset();
        Usage::setShared(nullptr);  // the looks page's usage notice line reads this test's defaults
        KitSoundTest::TearDown();
    }
    // Call this once per test: it replaces model_ before host_, so a second call would destroy the
    // old model while the old host still stands on it. The size is the window's content size,
    // which the geometry tests count on.
    views::Host& open(AppPage start, AppEditTab tab = AppEditTab::bar) {
        model_ = std::make_unique<BarModel>();
        host_ = std::make_unique<views::Host>(makeAppWindowView(*model_, start, tab));
        host_->setSize({1120, 760});
        host_->setVisible(true);
        host_->update();
        return *host_;
    }
    void click(const std::string& id) {
        const auto frame = host_->frameOf(id);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later expectations still run.
        ASSERT_TRUE(frame.has_value()) << id;
        const views::Point p{frame->midX(), frame->midY()};
        host_->mouseDown(p);
        host_->mouseUp(p);
        // The page change is animated. Half a second passes before the update so that the old page
        // has left and shows() finds only the new one.
        advance(0.5);
        host_->update();
    }
    bool shows(const std::string& id) const { return host_->frameOf(id).has_value(); }
    // Clicks the element with that accessibility label.
    void clickLabelled(const std::string& label) {
        // The tree is kept in a local because find returns a pointer into it, and the element's
        // frame is read for both the press and the release.
        const views::AxElement tree = host_->accessibility();
        const views::AxElement* e = tree.find(label);
        ASSERT_NE(e, nullptr) << label << " in\n" << tree.dump();
        host_->mouseDown(e->frame.center());
        host_->mouseUp(e->frame.center());
        advance(0.5);
        host_->update();
    }

    std::unique_ptr<BarModel> model_;
    std::unique_ptr<views::Host> host_;
};

TEST_F(AppWindowViewTest, SidebarClicksAndRequestsChangeThePage) {
    open(AppPage::settings);
    EXPECT_TRUE(shows("settings.card.command"));
    click("music");
    EXPECT_TRUE(shows("barTab.music"));
    EXPECT_FALSE(shows("settings.card.command"));
    // Checked before the request is posted, so the single sound belongs to the sidebar click.
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_select"});
    postAppWindowGo(AppPage::logo, std::nullopt);
    advance(0.5);
    host_->update();
    EXPECT_TRUE(shows("logoPage"));
}

// The editor takes the place of the edit page in the right column, so the ids "themeEditor" and
// "editPage" are never expected together. Its centre is 241 + 879 / 2 = 680.5, with half a point
// allowed for rounding.
TEST_F(AppWindowViewTest, TheThemeEditorIsPanelWideUnderAnInsetAndAnyNavigationClosesIt) {
    open(AppPage::edit);
    clickLabelled("Своя тема");
    const auto editor = host_->frameOf("themeEditor");
    ASSERT_TRUE(editor.has_value());
    EXPECT_EQ(editor->size.width, CC::panelWidth);
    EXPECT_EQ(editor->minY(), 30);
    // Centred in the column right of the 240-point sidebar and its hairline.
    EXPECT_NEAR(editor->midX(), 241 + (1120 - 241) / 2.0, 0.5);
    EXPECT_FALSE(shows("editPage"));
    // The page stays the same, so a change of page cannot be what closes the editor. The request
    // itself has to do it.
    postAppWindowGo(AppPage::edit, std::nullopt);  // the page already shown
    advance(0.5);
    host_->update();
    EXPECT_FALSE(shows("themeEditor"));
    EXPECT_TRUE(shows("editPage"));
}

// The view opens on the default bar tab with the editor over it, so the decor tab can only come
// from the request, which must close the editor as well.
TEST_F(AppWindowViewTest, AStartTabAndAnEditRequestComeUpOnTheEditPage) {
    open(AppPage::edit);
    clickLabelled("Своя тема");
    postAppWindowGo(AppPage::edit, AppEditTab::decor);
    advance(0.5);
    host_->update();
    EXPECT_FALSE(shows("themeEditor"));
    EXPECT_TRUE(shows("editPage"));
    EXPECT_TRUE(shows("editPage.tab.decor"));
}

// No request is posted here: the tab reaches the page only through the argument that open hands to
// makeAppWindowView.
TEST_F(AppWindowViewTest, AViewMadeAtTheEditPageAndATabShowsThatTab) {
    open(AppPage::edit, AppEditTab::pet);
    EXPECT_TRUE(shows("editPage.tab.pet"));
}

TEST_F(AppWindowViewTest, BelowMacOS27TheIconsPageIsOneSwitchOfTheSeparator) {
    open(AppPage::icons);
    ASSERT_TRUE(shows("iconsCard"));
    EXPECT_FALSE(shows("standIn.icons"));
    EXPECT_FALSE(model_->hideIcons());
    const views::AxElement tree = host_->accessibility();
    // The switch is looked up by role and label, since the page may carry the same words as a
    // heading. The tree stays in a local so that the pointer holds through the click.
    const views::AxElement* toggle = windowSwitchLabelled(tree, "Спрятать значки");
    ASSERT_NE(toggle, nullptr) << tree.dump();
    const views::Point p{toggle->frame.midX(), toggle->frame.midY()};
    host_->mouseDown(p);
    host_->mouseUp(p);
    host_->update();
    // The model is expected to change within the click, so no time is advanced. The tree printed
    // on failure was taken before the click.
    EXPECT_TRUE(model_->hideIcons()) << tree.dump();
}

TEST_F(AppWindowViewTest, TheSidebarShowsTheModelsSwitchesAsTheyChange) {
    open(AppPage::looks);
    struct State {
        bool enabled, festive;
        const char* line;
        const char* badge;
    };
    // The two switches are set opposite to each other in both states, so a line or badge that
    // followed the wrong one would be caught. No expected text is contained in another, "ВКЛ" not
    // even in "ВЫКЛ", so a plain search cannot mistake off for on.
    for (const State& st : {State{false, true, "Выключен", "ВКЛ"},
                            State{true, false, "Включён", "ВЫКЛ"}}) {
        model_->setEnabled(st.enabled);
        model_->setFestive(st.festive);
        host_->update();
        const std::string shown = host_->accessibility().dump();
        EXPECT_NE(shown.find(st.line), std::string::npos) << shown;
        EXPECT_NE(shown.find(st.badge), std::string::npos) << shown;
    }
}

class AppWindowShotTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        // The directory sits one level below home(), so a name that climbs out with ".." would
        // land in a folder the test can check.
        devDir_ = home() / "dev";
        std::filesystem::create_directories(devDir_);
        base::Bundle::main().info.set("QVDebugLogDir", devDir_.string());
        Log::reloadForTesting();
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        model_.reset();
        // The key is erased before the reload; in the other order the log would pick up this
        // test's directory again and carry it into the next test.
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        Usage::setShared(nullptr);  // the looks page's usage notice line reads this test's defaults
        KitSoundTest::TearDown();
    }
    std::vector<std::string> logged() const {
        // Log::url() is dereferenced, so call this only while the developer directory is set. The
        // test that erases the key does not use it.
        return testing_support::logMessages(*Log::url());
    }
    std::filesystem::path devDir_;
    std::unique_ptr<BarModel> model_;
};

TEST_F(AppWindowShotTest, WritesTheFileInsideTheDeveloperDirectoryAndLogsIt) {
    AppWindow::snapshot(*model_, AppPage::settings, AppEditTab::bar, "shots/a.png", 600);
    // The plain flag goes up during the call and comes down once the shot is done. SetUp makes
    // only "dev", so the "shots" folder has to be made by the snapshot.
    EXPECT_TRUE(CC::snapshotPlain);
    advance(1.7);
    EXPECT_FALSE(CC::snapshotPlain);
    EXPECT_TRUE(std::filesystem::exists(devDir_ / "shots" / "a.png"));
    const auto lines = logged();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "app window shot -> shots/a.png"), 1);
}

TEST_F(AppWindowShotTest, RefusesANameThatClimbsOutAndSaysWhy) {
    AppWindow::snapshot(*model_, AppPage::settings, AppEditTab::bar, "../a.png");
    advance(1.7);
    EXPECT_FALSE(std::filesystem::exists(devDir_.parent_path() / "a.png"));
    const auto lines = logged();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "app window shot failed: ../a.png: climbs out of the developer directory"),
              1);
    EXPECT_FALSE(CC::snapshotPlain);
}

TEST_F(AppWindowShotTest, AFailedWriteLogsWhyAndNoShotLine) {
    // The name itself is acceptable, so the request gets past the name check and fails only when
    // the file is written.
    std::filesystem::create_directories(devDir_ / "shots" / "c.png");  // a folder in the way
    AppWindow::snapshot(*model_, AppPage::looks, AppEditTab::bar, "shots/c.png", 400);
    advance(1.7);
    const auto lines = logged();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "app window shot -> shots/c.png"), 0);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                // Only the start of the line is compared, because the reason after
                                // it comes from the failed write and its wording is not fixed
                                // here.
                                return l.rfind("app window shot failed: shots/c.png: ", 0) == 0;
                            }),
              1);
    // The flag has to come down after a failed write too, or whatever is drawn next would still be
    // drawn plain.
    EXPECT_FALSE(CC::snapshotPlain);
}

TEST_F(AppWindowShotTest, WithoutADeveloperDirectoryNothingIsWritten) {
    base::Bundle::main().info.erase("QVDebugLogDir");
    Log::reloadForTesting();
    AppWindow::snapshot(*model_, AppPage::settings, AppEditTab::bar, "b.png");
    // Looked at straight after the call: an accepted snapshot has the flag up at this point, so
    // finding it down shows that the request was turned away at once.
    EXPECT_FALSE(CC::snapshotPlain);
    advance(1.7);
    EXPECT_FALSE(std::filesystem::exists(devDir_ / "b.png"));
}

}  // namespace
