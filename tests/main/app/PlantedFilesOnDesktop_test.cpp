// Files that a user or another program can put in place of the application's own: the
// settings, the run log, a theme file opened with the application and the developer control
// file, each replaced by a link to the endless /dev/zero, a named pipe, a folder or 100 MB of
// data. Every case gives one clear line in the run log, the application launches as usual
// (none of these blocks, or grows memory without end, before the first line), and the rest of
// its data stays: the settings keep their values, the planted thing stays where it was put or
// is kept aside whole.
#include <vector>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/app/AppFixture.h"
#include "tests/support/HostileFiles.h"

namespace tessaline::testing {
namespace {

enum class PlantedAt { settings, runLog, themeFile, controlFile };

struct PlantedCase {
    PlantedAt at;
    hostile::Planted what;
};

std::vector<PlantedCase> everyPlantedCase() {
    std::vector<PlantedCase> cases;
    for (PlantedAt at :
         {PlantedAt::settings, PlantedAt::runLog, PlantedAt::themeFile, PlantedAt::controlFile}) {
        for (hostile::Planted what : hostile::kEveryPlanted) cases.push_back({at, what});
    }
    return cases;
}

std::string plantedCaseName(const ::testing::TestParamInfo<PlantedCase>& info) {
    static const char* const places[] = {"Settings", "RunLog", "ThemeFile", "ControlFile"};
    return places[static_cast<int>(info.param.at)] + hostile::plantedName(info.param.what);
}

class PlantedFileTest : public AppTest, public ::testing::WithParamInterface<PlantedCase> {
  protected:
    std::filesystem::path settingsFile() const { return home() / "Library/Preferences/own.plist"; }
    std::filesystem::path devDir() const { return home() / "dev"; }

    // The settings a user already has (unless they are what is planted), the developer
    // directory for the control file's case, then the planted thing; the settings store is
    // loaded as the process starts.
    std::filesystem::path prepare() {
        if (GetParam().at != PlantedAt::settings) {
            base::UserDefaults earlier(settingsFile());
            earlier.set("ownValue", "kept");
        }
        std::filesystem::path planted;
        switch (GetParam().at) {
            case PlantedAt::settings:
                planted = settingsFile();
                break;
            case PlantedAt::runLog:
                planted = home() / "Library/Logs/Tessaline/runtime.log";
                break;
            case PlantedAt::themeFile:
                planted = home() / "Shared.tessaline";
                break;
            case PlantedAt::controlFile:
                planted = devDir() / "control.json";
                break;
        }
        if (GetParam().at == PlantedAt::controlFile) {
            EXPECT_TRUE(base::files::makeDirectories(devDir()));
            base::Bundle::main().info.set("QVDebugLogDir", devDir().string());
            Log::reloadForTesting();
        }
        EXPECT_TRUE(hostile::plant(GetParam().what, planted));
        base::UserDefaults::setStandard(std::make_unique<base::UserDefaults>(settingsFile()));
        return planted;
    }

    // The one line the case gives: its start, up to the reason's words.
    std::string expectedLine(const std::filesystem::path& planted) const {
        const std::string why = ": " + hostile::plantedRefusal(GetParam().what);
        switch (GetParam().at) {
            case PlantedAt::settings:
                return "defaults: cannot read " + planted.string() + why;
            case PlantedAt::runLog:
                return "previous run log not read: cannot read " +
                       (planted.parent_path() / "runtime.prev.log").string() + why;
            case PlantedAt::themeFile:
                // The opened URL, at most 80 characters of it.
                return "could not import theme from " +
                       ("file://" + planted.string()).substr(0, 80);
            case PlantedAt::controlFile:
                return "control: cannot read " + planted.string() + why;
        }
        return {};
    }

    // Where the planted thing is after the launch: in place, or kept aside.
    std::filesystem::path plantedAfter(const std::filesystem::path& planted) const {
        if (GetParam().at == PlantedAt::runLog) return planted.parent_path() / "runtime.prev.log";
        if (GetParam().at == PlantedAt::settings && GetParam().what != hostile::Planted::folder) {
            return planted.string() + ".corrupt-1";
        }
        return planted;
    }
};

TEST_P(PlantedFileTest, OneClearLineAndTheApplicationLaunchesWithItsDataIntact) {
    const std::filesystem::path planted = prepare();
    AppDelegate& app = launch("macbook-notch.json");
    if (GetParam().at == PlantedAt::themeFile) {
        desktop_->openWithApplication({planted.string()});
        drain();
    }
    // The control file is looked at once a second; unchanged, it is not read again.
    for (int second = 0; second < 3; ++second) {
        advance(1.0);
        drain();
    }
    EXPECT_TRUE(app.launched());
    EXPECT_EQ(logged("Tessaline start | ").size(), 1u);
    EXPECT_FALSE(logged("overlays: 1 of 1 screens").empty());

    const std::string line = expectedLine(planted);
    EXPECT_EQ(logged(line).size(), 1u) << "one line starting: " << line;
    for (const char* prefix :
         {"defaults: ", "previous run", "could not import", "control: "}) {
        EXPECT_LE(logged(prefix).size(), 1u) << prefix;
    }

    EXPECT_TRUE(hostile::stillPlanted(GetParam().what, plantedAfter(planted)));
    if (GetParam().at != PlantedAt::settings) {
        EXPECT_EQ(base::UserDefaults::standard().stringValue("ownValue"), "kept");
        EXPECT_EQ(base::UserDefaults(settingsFile()).stringValue("ownValue"), "kept");
    }
    EXPECT_TRUE(app.model()->customThemes().empty()) << "nothing imported";
}

// The settings store loads before the run log opens: its line waits and follows the verdict
// on the previous run, where a machine without a system log still shows it.
TEST_F(AppTest, TheDamagedSettingsLineReachesTheRunLog) {
    const auto file = home() / "Library/Preferences/own.plist";
    ASSERT_TRUE(base::files::makeDirectories(file.parent_path()));
    ASSERT_TRUE(base::files::writeAtomically(file, "bplist00 and then nothing"));
    base::UserDefaults::setStandard(std::make_unique<base::UserDefaults>(file));
    launch("macbook-notch.json");
    const auto lines = logged("defaults: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("defaults: damaged " + file.string() + " (")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("), kept as own.plist.corrupt-1, starting empty")) << lines[0];
    EXPECT_EQ(logLines().at(0), lines[0]) << "before the start line";
}

INSTANTIATE_TEST_SUITE_P(Everywhere, PlantedFileTest, ::testing::ValuesIn(everyPlantedCase()),
                         plantedCaseName);

}  // namespace
}  // namespace tessaline::testing
