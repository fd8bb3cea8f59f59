// Scenario files and timeline changes written to break the loader: an entry that is not an
// object, numbers outside their field's integer range, wallpaper names that climb out of the
// home folder. Each gives an error naming its key path; nothing crashes and no file lands
// outside the scenario's home.
#include <filesystem>
#include <string>

#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

std::filesystem::path hostile(const std::string& name) {
    return testing_support::sourceDir() / "tests" / "fixtures" / "hostile" / name;
}

struct HostileCase {
    const char* file;
    const char* error;
};

TEST_F(DesktopTest, HostileScenarioFilesAreRefusedWithTheirKeyPath) {
    const HostileCase cases[] = {
        {"scenario-timeline-not-object.json", "scenario: timeline[0]: expected an object"},
        {"scenario-number-negative.json",
         "scenario: screens[0].number: expected a whole number from 0 to 4294967295"},
        {"scenario-os-overflow.json",
         "scenario: os.major: expected a whole number from -2147483648 to 2147483647"},
        {"scenario-hotkey-overflow.json",
         "scenario: takenHotKeys[0][0]: expected a whole number from 0 to 4294967295"},
        {"scenario-wallpaper-name-traversal.json",
         "scenario: screens[0].wallpaper.name: expected a plain file name, without folders"},
        {"scenario-wallpaper-name-absolute.json",
         "scenario: screens[0].wallpaper.name: expected a plain file name, without folders"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto scenario = desktop::loadScenario(hostile(c.file));
        ASSERT_FALSE(scenario.ok());
        EXPECT_EQ(scenario.error(), std::string(c.error) + " (" + c.file + ")");
    }
}

TEST_F(DesktopTest, ATimelineKeyOutsideTheKeyCodeRangeIsAnErrorAndPressesNothing) {
    auto& d = load("macbook-notch.json");
    auto text = base::files::readText(hostile("timeline-key-overflow.json"));
    ASSERT_TRUE(text.ok()) << text.error();
    auto change = base::readJson(*text);
    ASSERT_TRUE(change.ok()) << change.error();
    auto status = desktop::applyChange(d, *change);
    EXPECT_EQ(status.error(), "key: expected a whole number from 0 to 65535");

    EXPECT_EQ(desktop::applyChange(d, base::Value(0)).error(), "change: expected an object");
    EXPECT_TRUE(desktop::applyChange(d, base::Dict{{"key", 65535}}).ok());
}

// A desktop built in code, past the scenario reader, still keeps wallpapers inside its home.
TEST_F(DesktopTest, AWallpaperNameWithFoldersIsNeverWrittenOutsideTheHome) {
    desktop::Scenario scenario;
    for (const char* name : {"../../x", "/var/tmp/escape-check", "..", "Dunes"}) {
        desktop::ScreenSpec screen;
        screen.number = static_cast<std::uint32_t>(scenario.screens.size() + 1);
        screen.frame = {0, 0, 200, 100};
        screen.wallpaper.name = name;
        scenario.screens.push_back(screen);
    }
    install(scenario);
    EXPECT_FALSE(std::filesystem::exists(home() / "x.png"));
    EXPECT_FALSE(std::filesystem::exists("/var/tmp/escape-check.png"));
    EXPECT_TRUE(std::filesystem::exists(home() / "user" / "Pictures" / "Wallpapers" / "Dunes.png"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home() / "user")) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        EXPECT_TRUE(path.ends_with("Dunes.png") || path.ends_with("Index.plist")) << path;
    }
}

}  // namespace
