// The wallpaper store's safety check and picture decoding: nothing in a protected folder of
// the home folder or on an external volume is ever opened, however the path reaches it.
#include <gtest/gtest.h>

#include "main/sensing/WallpaperStore.h"
#include "platform/desk/Workspace.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

using WallpaperStoreTest = SensingTest;

struct PathCase {
    std::string path;  // "~" stands for the home folder
    bool free;
};

TEST_F(WallpaperStoreTest, PromptFreeRefusesProtectedFoldersAndExternalVolumes) {
    load("macbook-notch.json");
    const std::string home = desk::homeDirectory().string();
    const std::vector<PathCase> cases = {
        {"~/Desktop/a.jpg", false},
        {"~/DesktopPics/a.jpg", true},
        {"/Volumes/x", false},
        {"~/Documents/deep/down/b.heic", false},
        {"~/Downloads/c.png", false},
        {"~/Library/Mobile Documents/com~apple~CloudDocs/d.png", false},
        {"~/Library/Containers/x/e.png", false},
        {"~/Library/Group Containers/x/f.png", false},
        {"~/Library/CloudStorage/Drive/g.png", false},
        {"~/Pictures/h.png", true},
        {"~/Pictures/../Desktop/i.png", false},
        {"/Library/Desktop Pictures/j.heic", true},
        {"/VolumesX/k.png", true},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        if (path.starts_with("~")) path = home + path.substr(1);
        EXPECT_EQ(WallpaperStore::promptFree(path), c.free) << c.path;
    }
}

TEST_F(WallpaperStoreTest, PromptFreeFollowsSymbolicLinksIntoProtectedFolders) {
    load("macbook-notch.json");
    const auto home = desk::homeDirectory();
    std::filesystem::create_directories(home / "Desktop");
    std::filesystem::create_directories(home / "Pictures");
    gfx::writePNG(*gfx::Image::filled(4, 4, gfx::Color::white()), home / "Desktop" / "secret.png");
    std::filesystem::create_symlink(home / "Desktop" / "secret.png", home / "Pictures" / "link.png");
    std::filesystem::create_directory_symlink(home / "Desktop", home / "Pictures" / "folder");
    EXPECT_FALSE(WallpaperStore::promptFree(home / "Pictures" / "link.png"));
    EXPECT_FALSE(WallpaperStore::promptFree(home / "Pictures" / "folder" / "secret.png"));
    EXPECT_TRUE(WallpaperStore::promptFree(desktop_->wallpaperPath(0)));
}

TEST_F(WallpaperStoreTest, ImageDecodesAStillAndNamesIt) {
    auto& d = load("macbook-notch.json");
    auto found = WallpaperStore::image(d.wallpaperPath(0), false, "system API", false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Dunes");
    EXPECT_EQ(found->why, "system API: Dunes.png");
    EXPECT_FALSE(found->exact);
    EXPECT_LE(std::max(found->image->width(), found->image->height()), 360);
    EXPECT_FALSE(WallpaperStore::image(home() / "missing.png", false, "x", true));
    EXPECT_EQ(WallpaperStore::indexURL(),
              desk::homeDirectory() /
                  "Library/Application Support/com.apple.wallpaper/Store/Index.plist");
}

}  // namespace
}  // namespace tessaline::testing
