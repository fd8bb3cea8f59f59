// File names from the control file: which stay inside the developer directory, and that a
// refused name is logged and never reaches a command.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/dev/DevCommands.h"
#include "main/dev/DevFiles.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

using DevFilesTest = DevTest;
namespace fs = std::filesystem;

// One row of the name table: `sentence` labels a failure and `taken` says whether resolve has to
// accept `name`.
struct NameCase {
    const char* sentence;
    // A std::string because one row carries a NUL: that literal is built with its length, 7, where
    // a C string would end after the a.
    std::string name;
    bool taken;
};

TEST_F(DevFilesTest, OnlyRelativeNamesThatStayInsideAreTaken) {
    // film exists but film/decor2 is not made, so the table covers a folder still to be created as
    // well as one already there.
    fs::create_directories(devDir() / "film");
    fs::create_directories(home() / "outside");
    fs::create_directory_symlink(home() / "outside", devDir() / "away");
    // The target is not created, so this link dangles. The name has to be refused all the same,
    // since writing through the link would create a file outside the developer directory.
    fs::create_symlink(home() / "outside" / "target.png", devDir() / "link.png");
    const NameCase cases[] = {
        {"a plain name", "shot.png", true},
        {"a name in a sub-folder", "film/decor2/garland.png", true},
        {"a name in an existing sub-folder", "film/a.png", true},
        {"a parent step", "../x.png", false},
        {"a parent step further in", "film/../../x.png", false},
        {"an absolute path", "/abs.png", false},
        {"an empty name", "", false},
        {"a NUL", std::string("a\0b.png", 7), false},
        {"a folder linked out of the directory", "away/x.png", false},
        {"a file that is a link", "link.png", false},
        {"a dot step", "./x.png", false},
        {"a backslash", "a\\b.png", false},
        {"a folder name", "film/", false},
        {"a name of 300 bytes", std::string(300, 'a'), false},
    };
    for (const auto& c : cases) {
        const auto got = DevFiles::resolve(devDir(), c.name);
        EXPECT_EQ(got.ok(), c.taken) << c.sentence << ": " << got.error();
        if (got) {
            // A taken name comes back joined to the directory as it was given. The guard is needed
            // because EXPECT_EQ lets the loop go on after a mismatch.
            EXPECT_EQ(*got, devDir() / c.name) << c.sentence;
        }
    }
}

TEST_F(DevFilesTest, RefusedNamesAreLoggedAndNeverReachACommand) {
    std::vector<std::string> seen;
    // Puts a recorder under every key DevFiles lists, so a name that slipped through would show up
    // in `seen`. The key is captured by copy because the loop's reference has ended when apply
    // runs the command.
    for (const std::string& key : DevFiles::fileKeys())
        DevCommands::add(key, DevCommands::Plain([&seen, key](const base::Dict& c, BarModel&) {
                             if (const auto* v = c.find(key); v && v->string())
                                 seen.push_back(key + "=" + *v->string());
                         }));
    apply({{"petShot", "../x.png"}, {"panelShot", "/abs.png"}, {"settingsShot", "settings.png"},
           {"renderFile", "../../etc/passwd"}});
    // Comparing the whole list catches a refused name that got through as well as a taken one that
    // was lost.
    EXPECT_EQ(seen, std::vector<std::string>{"settingsShot=settings.png"});
    EXPECT_TRUE(logged("control: petShot refused: \"../x.png\": \"..\" in the name"));
    EXPECT_TRUE(logged("control: panelShot refused: \"/abs.png\": an absolute path"));
    EXPECT_TRUE(logged("control: renderFile refused: \"../../etc/passwd\": \"..\" in the name"));
}

TEST_F(DevFilesTest, APluggedInCommandDeclaresItsFileKey) {
    // Declaring the key puts its value under the name check; adding the command is a separate
    // call. Both come before the control is applied.
    DevFiles::declare("letterShot");
    bool reached = false;
    DevCommands::add("letterShot", DevCommands::Plain([&](const base::Dict&, BarModel&) {
                         reached = true;
                     }));
    apply({{"letterShot", "../../x.png"}});
    EXPECT_FALSE(reached);
    EXPECT_TRUE(logged("control: letterShot refused: \"../../x.png\": \"..\" in the name"));
}

TEST_F(DevFilesTest, TheBannerSheetWritesNothingOutsideTheDirectory) {
    const auto before = logLines().size();
    apply({{"bannerSheet", "../x.png"}});
    apply({{"bannerSheet", "/tmp/abs-sheet.png"}});
    // Taken from the developer directory, ../x.png would land in its parent, which is home().
    EXPECT_FALSE(fs::exists(devDir().parent_path() / "x.png"));
    EXPECT_FALSE(fs::exists("/tmp/abs-sheet.png"));
    const auto lines = linesSince(before);
    // Asserted, because both lines are indexed next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("control: bannerSheet refused: \"../x.png\""));
    EXPECT_TRUE(lines[1].starts_with("control: bannerSheet refused: \"/tmp/abs-sheet.png\""));
}

}  // namespace
}  // namespace tessaline::testing
