// The wallpaper listing: which files of a walked folder it names, their frames and sizes, and a
// folder that cannot be walked.
#include <gtest/gtest.h>

#include <fstream>

#include "main/dev/WallpaperList.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

using WallpaperListTest = DevTest;

TEST_F(WallpaperListTest, AFolderListsItsPicturesFilmsAndPropertyListsWithFramesAndSizes) {
    // The folder's own name begins both expected lines, so listed paths are relative to its
    // parent, not absolute.
    const auto folder = home() / "Wallpapers";
    std::filesystem::create_directories(folder / "Sub");
    // 3000 bytes read as 2KB because the size is cut to whole units of 1024 (2.93 becomes 2); the
    // 13 bytes of broken.png give 0KB. Neither file holds a real picture or film, hence frames=0
    // for both.
    std::ofstream(folder / "Sub" / "film.MOV") << std::string(3000, 'x');
    std::ofstream(folder / "notes.txt") << "skipped";
    std::ofstream(folder / "broken.png") << "not a picture";
    const auto lines = WallpaperList::folderLines(folder);
    // The order of a folder walk is not fixed, so the lines are sorted first; capital S comes
    // before small b in byte order.
    std::vector<std::string> sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Wallpapers/Sub/film.MOV frames=0 2KB",
                                                "Wallpapers/broken.png frames=0 0KB"}));
}

TEST_F(WallpaperListTest, AFolderThatCannotBeWalkedSaysSo) {
    const auto missing = home() / "no-such-folder";
    // Here the line carries the full path, unlike the entries of a successful listing.
    EXPECT_EQ(WallpaperList::folderLines(missing),
              std::vector<std::string>{missing.string() + ": not readable"});
}

TEST_F(WallpaperListTest, TheCommandWritesOneLine) {
    apply({{"listWallpapers", true}});
    std::vector<std::string> entries;
    for (const std::string& line : logLines())
        if (line.starts_with("wallpapers on disk:")) entries.push_back(line);
    // An assertion, because entries[0] below needs an element.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("com.apple.idleassetsd: not readable"), std::string::npos)
        << "no such folder on this system";
}

}  // namespace
}  // namespace tessaline::testing
