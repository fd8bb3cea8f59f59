// The icons page where the system hides the icons: which state it shows (the simulation ready
// anywhere, the folder asked before the mechanism on macOS 27), the access card and its two
// wordings, the spinner while the scan runs and the line of an empty list after it, the rows
// with a divider before every one but the first, inset to the names, and the page that refreshes
// and watches access when it appears, so that granting access brings the list by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "main/infra/Log.h"
#include "main/menubar/MB27Bridge.h"
#include "main/menubar/MenuBar27.h"
#include "main/model/BarModel.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/MenuBarZones.h"
#include "main/window/Icons27Page.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

using IconsMode = Icons27Page::Mode;

// One row is one call of Icons27Page::mode, with the four flags passed in the order they are
// declared here. The rows fill the struct by position, so reordering the bools would quietly
// change what each row means.
struct IconsModeCase {
    const char* sentence;
    bool macOS27, simulation, inApplications, bridge;
    IconsMode expected;
};

TEST(Icons27PageModeTest, TheSimulationIsReadyAnywhereAndMacOS27AsksTheFolderFirst) {
    // Rows two and five differ only in inApplications, so the folder alone decides between outside
    // and ready. Row three has the simulation on and still expects outside, which keeps the macOS
    // 27 rule ahead of the simulation.
    const IconsModeCase cases[] = {
        {"the simulation on an older system is ready outside Applications, without the mechanism",
         false, true, false, false, IconsMode::ready},
        {"macOS 27 outside Applications warns even though the mechanism is there", true, false,
         false, true, IconsMode::outside},
        {"on macOS 27 itself the simulation changes nothing", true, true, false, true,
         IconsMode::outside},
        {"macOS 27 in Applications without the mechanism explains", true, false, true, false,
         IconsMode::unavailable},
        {"macOS 27 in Applications with the mechanism is ready", true, false, true, true,
         IconsMode::ready},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Icons27Page::mode(c.macOS27, c.simulation, c.inApplications, c.bridge), c.expected)
            << c.sentence;
}

class Icons27PageTest : public KitSoundTest {
  protected:
    // The log folder goes into the bundle's info before the log reloads. TearDown keeps the same
    // order, erasing the key and then reloading.
    void SetUp() override {
        KitSoundTest::SetUp();
        devDir_ = home() / "dev";
        std::filesystem::create_directories(devDir_);
        base::Bundle::main().info.set("QVDebugLogDir", devDir_.string());
        Log::reloadForTesting();
        MB27Bridge::resetForTesting();
    }
    // The host goes first because its page holds raw pointers to the service and the model. The
    // shared state is reset after them, including the simulation switch that a test may have left
    // on.
    void TearDown() override {
        host_.reset();
        mb_.reset();
        model_.reset();
        DevSim::resetForTesting();
        MB27Bridge::resetForTesting();
        MenuBarZones::resetForTesting();
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        KitSoundTest::TearDown();
    }
    // The crowded menu bar on macOS `major`, changed by `prepare`; then the page over a fresh
    // icon service, appeared.
    void mount(int major, const std::function<void(desktop::Scenario&)>& prepare = {}) {
        auto scenario = desktop::loadScenario(testing_support::sourceDir() / "desktops" / "many-icons.json");
        ASSERT_TRUE(scenario.ok()) << scenario.error();
        desktop::Scenario s = scenario.valueOr({});
        s.os = {major, 0, 0};
        // Runs after the version is set, so a case can change any part of the scenario, and before
        // install receives the result. An empty function is skipped, since calling one throws.
        if (prepare) prepare(s);
        desktop_ = &install(s);
        MenuBarZones::resetForTesting();  // the macOS 27 answer is this desktop's
        MB27Bridge::resetForTesting();
        // Assigning here destroys the model of an earlier mount, to which an old page would still
        // point. A test that mounts twice therefore resets host_ first.
        model_ = std::make_unique<BarModel>();
        mb_ = std::make_unique<MenuBar27>();
        host_ = std::make_unique<views::Host>(views::View(Icons27Page{.model = model_.get(), .mb = mb_.get()}));
        host_->setSize({640, 900});
        host_->setVisible(true);
        // The empty list test relies on this update: it expects a scan to be under way as soon as
        // mount returns.
        host_->update();
    }
    bool shows(const std::string& id) {
        // Updating first brings in whatever changed since the last call, so a test can ask right
        // after an action.
        host_->update();
        return host_->frameOf(id).has_value();
    }
    bool says(const std::string& text) {
        host_->update();
        // Looks in the accessibility tree, not in the drawn pixels, so it proves that the text is
        // exposed there.
        return host_->accessibility().find(text) != nullptr;
    }
    // The scan's reads answer and the page follows.
    void settle(double seconds = 1.5) {
        advance(seconds);
        // Needed by tests that read frames from the host directly, without the update inside shows
        // and says.
        host_->update();
    }

    std::filesystem::path devDir_;
    // The order of these three matters: members are destroyed in reverse, so the host goes before
    // the service and the model its page points to.
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<MenuBar27> mb_;
    std::unique_ptr<views::Host> host_;
};

// This text and the next are also keys of iconspage.json, listed in the localization test, so a
// new wording has to change in all these places together.
const char* const kAskAccess =
    "Чтобы увидеть список значков, разрешите Tessaline доступ: нажмите «Дать доступ» и включите "
    "Tessaline в Системных настройках.";
const char* const kLostAccess =
    "Доступ к значкам пропал (так бывает после обновления). Уберите Tessaline из списка в "
    "Системных настройках кнопкой «−» и добавьте снова кнопкой «+».";

TEST_F(Icons27PageTest, EachSituationShowsItsCardAndTheSettingsButtonLast) {
    struct Situation {
        const char* sentence;
        int major;
        std::function<void(desktop::Scenario&)> prepare;
        bool simulation;
        const char* card;
    };
    const Situation situations[] = {
        {"macOS 27 from Downloads warns about the folder", 27,
         [](desktop::Scenario& s) { s.appPath = "/Users/me/Downloads/Tessaline.app"; }, false,
         "icons27.outside"},
        {"macOS 27 without the framework explains the system's own chevron", 27,
         [](desktop::Scenario& s) { s.menuBarService.framework = false; }, false,
         "icons27.unavailable"},
        {"macOS 14 with the simulation is ready from Downloads", 14,
         [](desktop::Scenario& s) { s.appPath = "/Users/me/Downloads/Tessaline.app"; }, true,
         "icons27.master"},
        {"macOS 27 in Applications is ready", 27, {}, false, "icons27.master"},
    };
    for (const auto& s : situations) {
        SCOPED_TRACE(s.sentence);
        // Set in every round, false included, so that the simulation of the third situation does
        // not carry over into the fourth.
        DevSim::setIcons27(s.simulation);
        mount(s.major, s.prepare);
        EXPECT_TRUE(shows(s.card));
        EXPECT_TRUE(shows("icons27.settings"));
        // The expected card also tells whether the page is ready: false for the first two
        // situations, true for the last two. The clock notice and the switch must agree with it.
        const bool ready = std::string(s.card) == "icons27.master";
        EXPECT_EQ(shows("icons27.clock"), ready) << "the clock notice belongs to the ready page";
        EXPECT_EQ(says("Спрятать значки"), ready) << "no switch is offered outside the ready page";
        host_.reset();
    }
}

TEST_F(Icons27PageTest, WithoutAccessTheCardAsksAndAfterLosingItSaysHowToAddItAgain) {
    mount(27, [](desktop::Scenario& s) { s.accessibilityTrusted = false; });
    EXPECT_TRUE(shows("icons27.access"));
    EXPECT_TRUE(says(kAskAccess));
    EXPECT_FALSE(says(kLostAccess));
    EXPECT_FALSE(shows("icons27.list"));
    EXPECT_TRUE(says("Спрятать значки")) << "the master switch still works";
    // Granted once, lost since: the other wording.
    host_.reset();
    // Access is missing in both mounts, so this stored flag is what separates the two wordings. It
    // is set before mount builds the new service.
    base::UserDefaults::standard().set("mb27AccessWasGranted", base::Value(true));
    mount(27, [](desktop::Scenario& s) { s.accessibilityTrusted = false; });
    EXPECT_TRUE(says(kLostAccess));
    EXPECT_FALSE(says(kAskAccess));
}

TEST_F(Icons27PageTest, OnAppearingItRefreshesAndWatchesSoGrantingAccessBringsTheList) {
    mount(27, [](desktop::Scenario& s) { s.accessibilityTrusted = false; });
    ASSERT_TRUE(shows("icons27.access"));
    // The change is made on the desktop alone. The test calls neither the service nor the page, so
    // the list can only come through the page's own watch.
    desktop_->setAccessibilityTrusted(true);
    settle(1.2);  // the watch notices the grant and rescans
    settle(1.0);
    EXPECT_FALSE(shows("icons27.access"));
    EXPECT_TRUE(shows("icons27.list"));
    // The row shows that the list was really filled, not just that its container appeared.
    EXPECT_TRUE(shows("icons27.row.com.getdropbox.dropbox")) << host_->accessibility().dump();
}

TEST_F(Icons27PageTest, TheEmptyListSpinsWhileScanningThenSaysThereAreNoOtherIcons) {
    mount(27, [](desktop::Scenario& s) {
        // Drops every application that owns a status item, leaving the scan nothing to list.
        std::erase_if(s.applications, [](const desktop::AppSpec& a) { return !a.statusItems.empty(); });
    });
    // Checked before any time passes, while the scan is still open. After settle the same three
    // checks must all come out the other way round.
    EXPECT_TRUE(mb_->scanning()) << "appearing started a scan";
    EXPECT_TRUE(shows("icons27.scanning"));
    EXPECT_FALSE(says("Других значков в строке меню нет."));
    settle();
    EXPECT_FALSE(mb_->scanning());
    EXPECT_FALSE(shows("icons27.scanning"));
    EXPECT_TRUE(says("Других значков в строке меню нет."));
}

TEST_F(Icons27PageTest, RowsFollowTheListWithADividerBeforeAllButTheFirstInsetToTheNames) {
    mount(27);
    settle();
    const auto& apps = mb_->apps();
    // Fatal, because the checks below index into the list. The count comes from the applications
    // in many-icons.json.
    ASSERT_EQ(apps.size(), 4u);
    for (std::size_t i = 0; i < apps.size(); ++i) {
        SCOPED_TRACE(apps[i].id);
        const auto row = host_->frameOf("icons27.row." + apps[i].id);
        ASSERT_TRUE(row);
        const auto divider = host_->frameOf("icons27.divider." + apps[i].id);
        // A divider carries the id of the row below it, so with four rows the first has none and
        // the other three have one each.
        EXPECT_EQ(divider.has_value(), i > 0);
        if (divider) {
            // Measured from the row's own left edge, so the page's margin does not matter: a row
            // at 20 needs its divider at 72.
            EXPECT_DOUBLE_EQ(divider->minX() - row->minX(), 52);
        }
        // The index is unsigned, so without this guard i - 1 would wrap round on the first row.
        if (i > 0) {
            EXPECT_GT(row->minY(), host_->frameOf("icons27.row." + apps[i - 1].id)->minY())
                << "in the order of the list";
        }
    }
    EXPECT_TRUE(says(apps[0].name)) << "names verbatim";
}

TEST_F(Icons27PageTest, ARowsSwitchFlipsThatApplicationsStoredChoiceAlone) {
    mount(27);
    settle();
    const std::string dropbox = "com.getdropbox.dropbox";
    // The click flips the choice, so the check after it means something only if the application
    // starts hidden.
    ASSERT_TRUE(mb_->isHidden(dropbox)) << "hidden by default";
    const auto frame = host_->frameOf("icons27.hide." + dropbox);
    ASSERT_TRUE(frame);
    const views::Point at{frame->maxX() - 12, frame->midY()};  // on the switch itself
    host_->mouseDown(at);
    host_->mouseUp(at);
    host_->update();
    EXPECT_FALSE(mb_->isHidden(dropbox));
    // These two start on opposite sides: a click that showed every application would fail here,
    // and one that flipped them all would fail on both lines.
    EXPECT_TRUE(mb_->isHidden("com.agilebits.onepassword")) << "the other rows keep theirs";
    EXPECT_FALSE(mb_->isHidden("com.apple.TextInputMenuAgent")) << "kept by default";
}

}  // namespace
