// The control panel's screens: which one shows for the stored "welcomeDone" and the forced
// inputs, the welcome flow ending on the main page with "panelTab" set to the bar's tab, the
// chips' routing to the editor tabs (the card's chips opening the window's edit page there),
// and the footer's hide-icons pill and its sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarModel.h"
#include "main/popover/ControlPanel.h"
#include "main/settings/UsageStatistics.h"
#include "main/window/AppWindowGo.h"
#include "main/themes/Welcome.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Popover.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;
using Screen = ControlPanel::Screen;

// Two groups of tests share this file. The first calls the panel's static choices directly, with a
// table row giving the inputs and the choice they must lead to, so no view is built. The second
// mounts a real panel in a host over its own model and the standard defaults, finds controls by
// their accessibility labels, clicks them, and reads the outcome from the tree, the model, the
// defaults, the sounds or the posted notifications. Anything the first pass must already see, such
// as the welcome flag, the pet or the enabled state, is set before mounting.
struct ScreenCase {
    const char* sentence;
    std::optional<PanelTab> forcedTab;
    std::optional<int> forcedWelcome;
    bool welcomeDone;
    ControlPanel::Choice choice;
};

TEST(ControlPanelScreens, TheForcedInputsComeFirstThenTheStoredWelcome) {
    // Forced steps count from 1 and chosen steps from 0, and the result is held between 0 and this
    // last index: 2 gives 1, 0 gives 0 rather than -1, and 99 gives the last.
    const int last = Welcome::stepCount - 1;
    const std::vector<ScreenCase> cases{
        {"a finished welcome shows the main page", {}, {}, true, {Screen::main, {}}},
        {"a pending welcome shows the flow at its own step", {}, {}, false, {Screen::welcome, {}}},
        {"a forced tab shows the main page while the welcome is due", PanelTab::bar, {}, false,
         {Screen::main, {}}},
        {"a forced step 0 shows the first step", {}, 0, true, {Screen::welcome, 0}},
        {"a forced step 2 shows the second", {}, 2, true, {Screen::welcome, 1}},
        {"a forced step 99 shows the last step", {}, 99, true, {Screen::welcome, last}},
        {"a forced step wins over a forced tab", PanelTab::pet, 1, true, {Screen::welcome, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlPanel::choose(c.forcedTab, c.forcedWelcome, c.welcomeDone), c.choice)
            << c.sentence;
    }
}

TEST(ControlPanelScreens, AForcedEditorWinsOverEveryOtherInput) {
    // The fourth argument forces the editor. Here it meets a forced tab, a forced step and a
    // pending welcome at once, and the choice carries no step although one was forced.
    EXPECT_EQ(ControlPanel::choose(PanelTab::pet, 2, false, true), (ControlPanel::Choice{Screen::editor, {}}));
    EXPECT_EQ(ControlPanel::choose({}, {}, true, true), (ControlPanel::Choice{Screen::editor, {}}));
}

TEST(ControlPanelScreens, TheCardsChipsOpenTheEditorAtTheirTab) {
    EXPECT_EQ(ControlPanel::editTabFor(PanelTab::pet), AppEditTab::pet);
    EXPECT_EQ(ControlPanel::editTabFor(PanelTab::extras), AppEditTab::decor);
    EXPECT_EQ(ControlPanel::editTabFor(PanelTab::bar), AppEditTab::bar);
    // Looks has no edit tab of its own here and shares the bar's.
    EXPECT_EQ(ControlPanel::editTabFor(PanelTab::looks), AppEditTab::bar);
}

class ControlPanelTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        // The model comes before the flag: built afterwards, it could mark the installation as not
        // done again, and the tests would open on the welcome flow.
        owned_ = std::make_unique<BarModel>();
        // A user past the welcome flow (the model marks a new installation as not done).
        defaults().set(Welcome::doneKey, base::Value(true));
    }
    // The order matters: the mounted panel holds a plain pointer to the model, so the host goes
    // first and the model only after everything else that reads it.
    void TearDown() override {
        host_.reset();
        AppWindow::resetForTesting();  // the window the panel's button opened reads the model
        Usage::setShared(nullptr);     // the notice line's statistics read this test's defaults
        owned_.reset();
        KitSoundTest::TearDown();
    }
    // Replaces any earlier host. The one update lays the panel out, so that labels can be looked
    // up right away.
    views::Host& mountPanel(bool forcedEditor = false) {
        host_ = std::make_unique<views::Host>(
            views::View(ControlPanel{.model = owned_.get(), .forcedEditor = forcedEditor}),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize({364, 420});
        host_->update();
        return *host_;
    }
    // Takes a fresh tree on each call and returns a pointer into it, so a result is valid only
    // until the next lookup or click.
    const views::AxElement* find(const std::string& label) {
        tree_ = host_->accessibility();
        return tree_.find(label);
    }
    // Presses and releases at the middle of the labelled element. The first update applies the
    // click, the drain runs what it queued on the main loop, and the second update shows the
    // result of that. A missing label ends only this helper; the calling test goes on.
    void click(const std::string& label) {
        const views::AxElement* e = find(label);
        ASSERT_NE(e, nullptr) << tree_.dump();
        host_->mouseDown(e->frame.center());
        host_->mouseUp(e->frame.center());
        host_->update();
        base::RunLoop::main().drain();
        host_->update();
        advance(0.05);
    }
    base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
    std::unique_ptr<BarModel> owned_;
    std::unique_ptr<views::Host> host_;
    views::AxElement tree_;
};

TEST_F(ControlPanelTest, WithoutAStoredWelcomeThePanelOpensOnTheMainPage) {
    defaults().remove(Welcome::doneKey);
    // An absent key counts as done; only a stored false brings up the flow.
    EXPECT_TRUE(ControlPanel::welcomeDone());
    mountPanel();
    EXPECT_NE(find("Tessaline"), nullptr) << tree_.dump();
    EXPECT_EQ(find("Дальше"), nullptr);
}

TEST_F(ControlPanelTest, FinishingTheWelcomeShowsTheMainPageAndStoresTheBarTab) {
    defaults().set(Welcome::doneKey, base::Value(false));
    mountPanel();
    // With three steps this clicks twice, and the last step has a differently named button.
    for (int step = 1; step < Welcome::stepCount; ++step) click("Дальше");
    click("Начать");
    EXPECT_EQ(defaults().boolValue(Welcome::doneKey), true);
    EXPECT_EQ(defaults().stringValue("panelTab"), "bar");
    EXPECT_NE(find("Завершить Tessaline"), nullptr) << "the main page, without reopening\n"
                                                     << tree_.dump();
    // The same host stays mounted, so this checks that the panel follows the stored key and that
    // the flow starts over instead of resuming at its last step.
    defaults().set(Welcome::doneKey, base::Value(false));
    host_->update();
    base::RunLoop::main().drain();
    host_->update();
    EXPECT_NE(find("Шаг 1 из 3"), nullptr) << "back at the first step\n" << tree_.dump();
}

TEST_F(ControlPanelTest, TheHideIconsPillPlaysTheNewStateAndFlipsTheModel) {
    mountPanel();
    ASSERT_FALSE(owned_->hideIcons());
    ASSERT_NE(find("Спрятать значки"), nullptr) << tree_.dump();
    EXPECT_EQ(find("Спрятать значки")->value, "выключено");
    click("Спрятать значки");
    EXPECT_TRUE(owned_->hideIcons());
    EXPECT_EQ(find("Спрятать значки")->value, "включено");
    click("Спрятать значки");
    EXPECT_FALSE(owned_->hideIcons());
    // The sound names the state switched to, not the one left.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_on", "ui_off"}));
}

TEST_F(ControlPanelTest, TheAutoHideNoticeFollowsTheSettingEachTimeAPopoverShows) {
    mountPanel();
    EXPECT_EQ(find("Как оставить её на месте →"), nullptr);
    defaults().setGlobalDomain(base::Dict{{"_HIHideMenuBar", base::Value(true)}});
    // A pass alone must not pick up the changed setting; the notification below is what makes the
    // panel read it.
    host_->update();
    EXPECT_EQ(find("Как оставить её на месте →"), nullptr) << "read again only when shown";
    base::NotificationCenter::shared().post(desk::kPopoverWillShow);
    base::RunLoop::main().drain();
    host_->update();
    EXPECT_NE(find("Как оставить её на месте →"), nullptr) << tree_.dump();
    defaults().setGlobalDomain(base::Dict{});
}

TEST_F(ControlPanelTest, TheOpenAppButtonAndTheSettingsPillOpenTheirPages) {
    mountPanel();
    // Cleared so that a page left from earlier can't satisfy the check.
    AppWindow::lastPage().reset();
    click("Открыть Tessaline, ⌘,");
    EXPECT_EQ(AppWindow::lastPage(), AppPage::looks);
    click("Настройки");
    EXPECT_EQ(AppWindow::lastPage(), AppPage::settings);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_tap", "ui_tap"}));
}

TEST_F(ControlPanelTest, TheCardsChipsOpenTheWindowsEditPageAtTheirTab) {
    owned_->setPet(PetKind::cat);
    mountPanel();
    // Declared before the observer that captures it by reference, so it outlives that observer.
    std::vector<AppWindowRequest> asked;
    const base::ObserverToken listening = base::NotificationCenter::shared().addObserver(
        kAppWindowGo, [&](const base::Notification& note) { asked.push_back(readAppWindowGo(note)); });
    click("Кот");
    click("Без украшения");
    click("Свечение ИИ");
    // Fatal, because the loop below indexes three tabs by the number of requests.
    ASSERT_EQ(asked.size(), 3u);
    const std::vector<AppEditTab> tabs{AppEditTab::pet, AppEditTab::decor, AppEditTab::bar};
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].page, AppPage::edit) << i;
        EXPECT_EQ(asked[i].tab, tabs[i]) << i;
    }
}

TEST_F(ControlPanelTest, TheMainPageRunsFromTheHeaderThroughTheCardAndTheNoticesToTheFooter) {
    // Set before mounting, since the card's label and the button to switch on, both looked up
    // below, depend on it.
    owned_->setEnabled(false);  // the switched-off notice shows
    mountPanel();
    tree_ = host_->accessibility();
    std::vector<double> tops;
    for (const char* label : {"Tessaline", "Свечение ИИ, Выключено", "OK", "Включить",
                              "Открыть Tessaline, ⌘,", "Настройки"}) {
        const views::AxElement* e = tree_.find(label);
        ASSERT_NE(e, nullptr) << label << "\n" << tree_.dump();
        tops.push_back(e->frame.origin.y);
    }
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()))
        << "header, card, usage notice, notices, open button, footer";
    // Sorting alone lets equal tops pass: 10, 20, 20 is sorted, but two parts would share a row.
    // Both checks together demand strictly growing tops.
    EXPECT_EQ(std::adjacent_find(tops.begin(), tops.end()), tops.end());
}

TEST_F(ControlPanelTest, AForcedEditorShowsTheEditorOnACopyOfTheCurrentThemeAndStays) {
    mountPanel(true);
    EXPECT_NE(find("Новая тема"), nullptr) << tree_.dump();
    EXPECT_EQ(find("Открыть Tessaline, ⌘,"), nullptr) << "not the main page";
    ASSERT_TRUE(host_->frameOf("themeEditor.name").has_value());
    // The name field fills the panel less 14 and 12 on either side: 364 - 28 - 24 = 312.
    EXPECT_EQ(host_->frameOf("themeEditor.name")->size.width, 364 - 2 * 14 - 2 * 12);
    click("Назад");
    EXPECT_NE(find("Новая тема"), nullptr) << "closing a forced editor does nothing";
    // Opening the editor on a copy and pressing back must not store a theme.
    EXPECT_TRUE(owned_->customThemes().empty());
}

}  // namespace
