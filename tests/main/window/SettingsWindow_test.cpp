// The settings entry point: opening the settings brings up the one application window at its
// settings page and counts every opening; the developer capture of the settings page writes
// its PNG into the developer directory and logs its line only after the write worked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/kit/CC.h"
#include "main/model/BarModel.h"
#include "main/settings/UsageStatistics.h"
#include "main/window/AppWindow.h"
#include "main/window/SettingsWindow.h"
#include "platform/base/Bundle.h"
#include "platform/desk/Window.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// Matching is exact and case-sensitive: "General" and the empty string give nullopt rather than
// falling back to a default tab.
TEST(SettingsTabTest, OnlyTheFourExactRawValuesNameATab) {
    EXPECT_EQ(settingsTabFromRaw("general"), SettingsTab::general);
    EXPECT_EQ(settingsTabFromRaw("pet"), SettingsTab::pet);
    EXPECT_EQ(settingsTabFromRaw("banner"), SettingsTab::banner);
    EXPECT_EQ(settingsTabFromRaw("feedback"), SettingsTab::feedback);
    EXPECT_EQ(settingsTabFromRaw("General"), std::nullopt);
    EXPECT_EQ(settingsTabFromRaw(""), std::nullopt);
}

// Records the name of each counted usage event in counted_, so a test can tell how often an action
// was counted.
class SettingsWindowTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        AppWindow::resetForTesting();
        // The event arrives as a string_view, so its text is copied into an owned string that
        // stays valid after the call returns.
        Usage::setCounter([this](std::string_view e) { counted_.emplace_back(e); });
    }
    // The counter goes first because its lambda captures this fixture; left installed, it would
    // point at a destroyed object in the next test.
    void TearDown() override {
        Usage::setCounter({});
        AppWindow::resetForTesting();
        Usage::setShared(nullptr);  // the settings page's statistics read this test's defaults
        KitSoundTest::TearDown();
    }
    std::vector<std::string> counted_;
};

TEST_F(SettingsWindowTest, OpeningTwiceCountsTwiceAndShowsOneWindowAtTheSettingsPage) {
    BarModel model;
    SettingsWindow::show(model);
    // The window already exists here, yet the opening must still be counted, and the tab argument
    // must not change the page.
    SettingsWindow::show(model, SettingsTab::pet);  // a tab selects nothing
    EXPECT_EQ(std::count(counted_.begin(), counted_.end(), "settings_open"), 2);
    EXPECT_EQ(AppWindow::windowsMadeForTesting(), 1);
    ASSERT_NE(AppWindow::window(), nullptr);
    EXPECT_TRUE(AppWindow::window()->isVisible());
    EXPECT_EQ(AppWindow::lastPage(), AppPage::settings);
    // The window's page is the settings page itself, with its cards.
    ASSERT_NE(AppWindow::host(), nullptr);
    // The host is brought up to date before its accessibility tree is dumped, so the text searched
    // below describes the current page.
    AppWindow::host()->update();
    const std::string shown = AppWindow::host()->accessibility().dump();
    EXPECT_NE(shown.find("Сочетания клавиш"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Открывать при входе в систему"), std::string::npos);
}

// Gives each capture its own developer directory under home(), announced through the bundle's
// QVDebugLogDir value.
class SettingsShotTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        devDir_ = home() / "dev";
        std::filesystem::create_directories(devDir_);
        base::Bundle::main().info.set("QVDebugLogDir", devDir_.string());
        // The reload must follow the bundle change: the log takes up the directory here, and
        // starting() reads the lines back from it.
        Log::reloadForTesting();
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        // The model goes before the base fixture is torn down, since it was created after that
        // fixture was set up.
        model_.reset();
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        Usage::setShared(nullptr);  // the settings page's statistics read this test's defaults
        KitSoundTest::TearDown();
    }
    // Returns, in log order, the messages that begin with the prefix; rfind from position 0 can
    // match only at the start. It dereferences Log::url(), so call it only while the log has a
    // location.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : testing_support::logMessages(*Log::url()))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    std::filesystem::path devDir_;
    std::unique_ptr<BarModel> model_;
};

TEST_F(SettingsShotTest, SnapshotAllWritesTheLightPageIntoTheDeveloperDirectoryAndLogsItsSize) {
    // The second argument names another folder on purpose: with a developer directory set it must
    // stay unused, which the last check of this test confirms.
    SettingsWindow::snapshotAll(*model_, home() / "elsewhere");
    // The flag is already up when the call returns and stays up until the delayed capture is done,
    // so the two checks of it bracket the capture.
    EXPECT_TRUE(CC::snapshotPlain);
    advance(0.5);
    EXPECT_FALSE(std::filesystem::exists(devDir_ / "settings.png")) << "too early";
    // The clock now stands at 0.9 s, so the capture is due somewhere after 0.5 s and no later than
    // this.
    advance(0.4);
    EXPECT_FALSE(CC::snapshotPlain);
    const auto image = gfx::readPNG(devDir_ / "settings.png");
    ASSERT_TRUE(image.ok());
    EXPECT_EQ((*image)->width(), 960);  // 480 pt at twice the density
    // Halving the pixel height gives points, the unit the log line uses: a 960x2400 image would be
    // logged as 480x1200.
    const int tall = (*image)->height() / 2;
    EXPECT_GT(tall, 1000) << "eight cards";
    // Light: a corner of the backdrop is bright.
    const gfx::Color corner = (*image)->color(3, 3);
    // A sum above 2.2 means the three channels average more than about 0.73.
    EXPECT_GT(corner.r + corner.g + corner.b, 2.2);
    // Comparing the whole list also proves that the capture logged exactly one line.
    EXPECT_EQ(starting("settings snapshot -> "),
              std::vector<std::string>{"settings snapshot -> settings.png 480x" +
                                       std::to_string(tall)});
    EXPECT_FALSE(std::filesystem::exists(home() / "elsewhere"));
}

TEST_F(SettingsShotTest, ANameWithAFolderMakesTheFolderAndTheDarkLookIsDark) {
    // Neither shots nor deep exists yet, so the write succeeds only if the missing parents are
    // created. The last argument asks for the dark look.
    SettingsWindow::snapshot(*model_, "shots/deep/s.png", true);
    advance(0.9);
    const auto image = gfx::readPNG(devDir_ / "shots" / "deep" / "s.png");
    ASSERT_TRUE(image.ok());
    const gfx::Color corner = (*image)->color(3, 3);
    // Below 0.9 in total, the channels average less than 0.3, far from the 2.2 that the light page
    // must exceed.
    EXPECT_LT(corner.r + corner.g + corner.b, 0.9);
    EXPECT_EQ(starting("settings snapshot -> ").size(), 1u);
}

TEST_F(SettingsShotTest, AFailedWriteSaysWhyInsteadOfTheSuccessLine) {
    // A directory already holds the target name, so a file cannot be written there.
    std::filesystem::create_directories(devDir_ / "s.png");  // a folder in the way
    SettingsWindow::snapshot(*model_, "s.png", false);
    advance(0.9);
    const auto lines = starting("settings snapshot -> s.png");
    ASSERT_EQ(lines.size(), 1u);
    // Only the start and the closing bracket are fixed, which leaves the wording of the reason
    // between them free.
    EXPECT_EQ(lines[0].rfind("settings snapshot -> s.png (write failed: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].back(), ')');
    // The flag must come down after a failure too, or it would stay up for whatever is drawn next.
    EXPECT_FALSE(CC::snapshotPlain);
}

TEST_F(SettingsShotTest, ANameThatClimbsOutOfTheDirectoryIsRefusedAndSaysWhy) {
    // Since devDir_ is home()/dev, this name would resolve to home()/s.png, the path checked next.
    SettingsWindow::snapshot(*model_, "../s.png", false);
    advance(0.9);
    EXPECT_FALSE(std::filesystem::exists(devDir_.parent_path() / "s.png"));
    EXPECT_EQ(starting("settings snapshot -> "),
              std::vector<std::string>{"settings snapshot -> ../s.png (write failed: climbs out of "
                                       "the developer directory)"});
    EXPECT_FALSE(CC::snapshotPlain);
}

TEST_F(SettingsShotTest, NothingHappensWithoutADeveloperDirectory) {
    // Undoes what SetUp configured; the reload is needed for the log to drop the directory.
    base::Bundle::main().info.erase("QVDebugLogDir");
    Log::reloadForTesting();
    SettingsWindow::snapshot(*model_, "settings.png", false);
    // Checked right after the call, when a working capture would have the flag up, so this shows
    // that none was even scheduled. The full second that follows outlasts the 0.9 s the other
    // tests wait.
    EXPECT_FALSE(CC::snapshotPlain);
    advance(1);
    EXPECT_FALSE(std::filesystem::exists(devDir_ / "settings.png"));
}

}  // namespace
