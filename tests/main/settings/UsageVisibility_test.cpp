// Whether the bar can be seen, as the simulated desktop tells it, and the install date read
// from the run-log folder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "main/settings/UsageStatistics.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Scenario.h"
#include "tests/main/settings/UsageFixture.h"

namespace tessaline {
namespace {

// Checks the bar's visibility and the install date on a simulated desktop described in JSON. Tests
// that need screens call install, which builds the desktop, makes it current and keeps it in
// desktop_, so a test can lock the session or put a display to sleep afterwards. Tests of the
// statistics object first adjust its environment or the stored defaults and only then call make.
// TearDown undoes the desktop before the base fixture's own teardown.
class UsageVisibility : public testing::UsageTest {
  protected:
    void TearDown() override {
        desk::installBackend(nullptr);
        desktop_.reset();
        desk::Application::shared().resetForTesting();
        UsageTest::TearDown();
    }
    desktop::Desktop& install(const char* json) {
        auto scenario = desktop::parseScenario(json);
        // A fatal assertion cannot be used in a function that returns a value, so a bad scenario
        // is reported here and the test goes on with a default one.
        EXPECT_TRUE(scenario.ok()) << scenario.error();
        desktop_ = desktop::Desktop::fromScenario(scenario.valueOr({}), {});
        desktop::Desktop::install(desktop_);
        return *desktop_;
    }
    std::shared_ptr<desktop::Desktop> desktop_;
};

constexpr const char* kTwoScreens = R"({
    "screens": [{"size": [1512, 982], "menuBar": 37}, {"size": [1920, 1080], "menuBar": 24}]})";

TEST_F(UsageVisibility, TheBarIsHiddenByASleepingMainDisplayALockedSessionOrAHidingMenuBar) {
    struct Case {
        const char* what;
        std::function<void(desktop::Desktop&)> change;
        bool visible;
    } cases[] = {
        {"an awake, unlocked desktop", [](desktop::Desktop&) {}, true},
        {"the main display asleep",
         [](desktop::Desktop& d) { d.setDisplayAsleep(desk::mainScreen()->number, true); }, false},
        {"only the second display asleep",
         [](desktop::Desktop& d) { d.setDisplayAsleep(desk::screens().at(1).number, true); }, true},
        {"the session locked", [](desktop::Desktop& d) { d.setSessionLocked(true); }, false},
    };
    for (const Case& c : cases) {
        // Each case gets a newly installed desktop, so a sleeping display or a locked session does
        // not carry over to the next.
        c.change(install(kTwoScreens));
        EXPECT_EQ(Usage::systemBarVisible(), c.visible) << c.what;
    }
    install(R"({"screens": [{"size": [1440, 900], "menuBar": 24}],
                "globalDefaults": {"_HIHideMenuBar": true}})");
    EXPECT_FALSE(Usage::systemBarVisible()) << "a menu bar that hides itself";
}

TEST_F(UsageVisibility, StatisticsWithoutAnAnswerOfTheirOwnAskTheSystem) {
    auto& d = install(kTwoScreens);
    auto env = environment();
    env.barVisible = nullptr;
    make(env);
    EXPECT_TRUE(stats->barVisible());
    // The second answer must differ from the first, which shows that barVisible asks again and
    // does not keep its earlier result.
    d.setSessionLocked(true);
    EXPECT_FALSE(stats->barVisible());
}

TEST_F(UsageVisibility, WithoutAGivenDateTheRunLogFoldersCreationIsRead) {
    const auto folder = base::libraryDirectory() / "Logs" / "Tessaline";
    ASSERT_TRUE(base::files::makeDirectories(folder));
    const auto created = base::files::creationDate(folder);
    if (!created) GTEST_SKIP() << "this file system keeps no creation time";
    // Five days (432,000 s) past the creation time, so a date taken from the clock could not pass
    // for the folder's.
    clock().setWallTime(*created + 5 * 86400.0);
    defaults().remove(Usage::installedKey);
    make();
    EXPECT_DOUBLE_EQ(stats->installedAt(), *created);
}

}  // namespace
}  // namespace tessaline
