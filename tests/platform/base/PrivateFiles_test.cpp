// The private per-user folder and the files made in it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/Files.h"
#include "tests/support/TestSupport.h"

namespace {

namespace files = base::files;

// Points XDG_RUNTIME_DIR at a temporary folder, so that private folders are made there and not in
// the real session's one.
class PrivateFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An unset variable leaves saved_ empty, and TearDown then unsets it again instead of
        // leaving an empty value.
        if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) saved_ = saved;
        setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) {
            setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    // Looks at a link itself and not at its target. A failed lookup gives 0, which matches none of
    // the expected modes.
    static unsigned mode(const std::filesystem::path& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    testing_support::TempDir runtime_;
    std::optional<std::string> saved_;
};

TEST_F(PrivateFilesTest, TheFolderIsMadeUnderTheRuntimeFolderForThisUserAlone) {
    auto folder = files::privateDirectory("tessaline");
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(*folder, runtime_.path() / "tessaline");
    EXPECT_EQ(mode(*folder), 0700u);
}

TEST_F(PrivateFilesTest, AnExistingFolderIsNarrowedAndALinkInItsPlaceIsRefused) {
    std::filesystem::create_directory(runtime_ / "open");
    ::chmod((runtime_ / "open").c_str(), 0777);
    ASSERT_TRUE(files::privateDirectory("open").ok());
    // Asking for a mode when creating a folder does nothing to one that exists, so the 0777 folder
    // must be narrowed explicitly.
    EXPECT_EQ(mode(runtime_ / "open"), 0700u);

    testing_support::TempDir elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path(), runtime_ / "linked");
    // Refused even though the link leads to a real folder.
    EXPECT_FALSE(files::privateDirectory("linked").ok());
    // A name that climbs out of the runtime folder is an error as well.
    EXPECT_FALSE(files::privateDirectory("../escape").ok());
}

TEST_F(PrivateFilesTest, UniqueFilesNeverReplaceOneAnother) {
    auto folder = files::privateDirectory("tessaline");
    ASSERT_TRUE(folder.ok());
    auto first = files::createUnique(*folder, "art-", ".img", "one", 7);
    // Asks for number 7 again. The name is taken, so the count moves on to 8 and the first file
    // keeps its text.
    auto second = files::createUnique(*folder, "art-", ".img", "two", 7);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first->filename(), "art-7.img");
    EXPECT_EQ(second->filename(), "art-8.img");
    EXPECT_EQ(*files::readText(*first), "one");
    EXPECT_EQ(mode(*second), 0600u);
    // A link planted under the next name is skipped, never written through.
    std::filesystem::create_symlink(runtime_ / "target", *folder / "art-9.img");
    // The link at 9 leads to nothing, so a check that follows links would call the name free. The
    // target still missing afterwards shows that nothing was written through it.
    auto third = files::createUnique(*folder, "art-", ".img", "three", 9);
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third->filename(), "art-10.img");
    EXPECT_FALSE(files::exists(runtime_ / "target"));
}

TEST_F(PrivateFilesTest, OnlyRegularFilesDirectlyInTheFolderPass) {
    auto folder = files::privateDirectory("tessaline");
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(files::writeAtomically(*folder / "a.img", "x"));
    std::filesystem::create_directory(*folder / "sub");
    ASSERT_TRUE(files::writeAtomically(*folder / "sub" / "b.img", "x"));
    std::filesystem::create_symlink(*folder / "a.img", *folder / "c.img");
    EXPECT_TRUE(files::isRegularFileIn(*folder / "a.img", *folder));
    EXPECT_FALSE(files::isRegularFileIn(*folder / "sub" / "b.img", *folder));
    // As text this path begins with the folder's own path, yet it leads to a file one level up, so
    // comparing prefixes would wrongly accept it.
    EXPECT_FALSE(files::isRegularFileIn(*folder / "sub" / ".." / "a.img", *folder / "sub"));
    // The link points to a regular file in the same folder and is still refused.
    EXPECT_FALSE(files::isRegularFileIn(*folder / "c.img", *folder));
    EXPECT_FALSE(files::isRegularFileIn(*folder / "sub", *folder));
    // A bare name is not taken as relative to the given folder.
    EXPECT_FALSE(files::isRegularFileIn("a.img", *folder));
}

}  // namespace
