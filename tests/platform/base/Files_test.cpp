/*
 * Runs the file helpers against the real file system, nearly every test in a temporary folder of
 * its own. Files are mostly laid out with the standard library, so that a faulty helper cannot
 * hide behind its own setup, and the outcome is read back through the helpers or plain system
 * calls. Failures are expected as a false result, in some cases with a text naming the path, or as
 * an empty list.
 */
#include "platform/base/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/base/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

namespace files = base::files;
namespace fs = std::filesystem;
using testing_support::TempDir;

// Creates missing parent folders and replaces earlier content. The stream is a temporary, so the
// text is flushed and the file closed before the function returns.
void touch(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Cuts the root off by comparing path text only, so links stay unresolved, and keeps the order so
// that callers can check sorting.
std::vector<std::string> relative(const std::vector<fs::path>& paths, const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.lexically_relative(root).string());
    return out;
}

TEST(Files, WriteAtomicallyReplacesTheWholeFileAndLeavesNoTemporaries) {
    TempDir dir;
    const fs::path file = dir / "settings.plist";
    ASSERT_TRUE(files::writeAtomically(file, std::string(5000, 'a')));
    // Shorter than the first text on purpose: writing over the old bytes in place would leave 4995
    // letters behind.
    ASSERT_TRUE(files::writeAtomically(file, "short"));
    EXPECT_EQ(files::readText(file).valueOr(""), "short");
    // list() reports names that start with a dot as well, so a forgotten hidden temporary would
    // show up here.
    EXPECT_EQ(files::list(dir.path()), std::vector<std::string>{"settings.plist"});
    EXPECT_EQ(files::size(file), 5u);
}

TEST(Files, WriteAtomicallyKeepsTheModeOfTheFileItReplaces) {
    TempDir dir;
    const fs::path file = dir / "secret";
    ASSERT_TRUE(files::writeAtomically(file, "one"));
    ::chmod(file.c_str(), 0600);
    // An atomic replace puts a new file in the old one's place, so the mode has to be carried
    // over; otherwise a file kept to its owner could become readable by others.
    ASSERT_TRUE(files::writeAtomically(file, "two"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, WriteAtomicallyIntoAMissingFolderFailsWithoutTouchingAnything) {
    TempDir dir;
    // The parent folder must not be created on the way: a missing one is an error, and the text
    // has to name the path.
    const auto status = files::writeAtomically(dir / "missing" / "file", "data");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error().find("missing"), std::string::npos);
    EXPECT_TRUE(files::list(dir.path()).empty());
}

TEST(Files, AppendCreatesThenExtends) {
    TempDir dir;
    const fs::path log = dir / "run.log";
    ASSERT_TRUE(files::append(log, "first\n"));
    ASSERT_TRUE(files::append(log, "second\n"));
    EXPECT_EQ(files::readText(log).valueOr(""), "first\nsecond\n");
}

TEST(Files, MoveRefusesToReplaceAnExistingFile) {
    TempDir dir;
    touch(dir / "a", "A");
    touch(dir / "b", "B");
    // A plain POSIX rename would silently replace "b", so the refusal has to come from the helper,
    // with both files left as they were.
    EXPECT_FALSE(files::move(dir / "a", dir / "b"));
    EXPECT_EQ(files::readText(dir / "b").valueOr(""), "B");
    EXPECT_EQ(files::readText(dir / "a").valueOr(""), "A");
    ASSERT_TRUE(files::move(dir / "a", dir / "c"));
    EXPECT_FALSE(files::exists(dir / "a"));
    EXPECT_EQ(files::readText(dir / "c").valueOr(""), "A");
}

TEST(Files, CopyAndRemoveWorkOnWholeFolders) {
    TempDir dir;
    touch(dir / "src" / "one.txt", "1");
    touch(dir / "src" / "deep" / "two.txt", "2");
    ASSERT_TRUE(files::copy(dir / "src", dir / "dst"));
    EXPECT_EQ(files::readText(dir / "dst" / "deep" / "two.txt").valueOr(""), "2");
    EXPECT_FALSE(files::copy(dir / "src" / "one.txt", dir / "dst" / "one.txt"));  // exists
    ASSERT_TRUE(files::remove(dir / "src"));
    EXPECT_FALSE(files::exists(dir / "src"));
    // Removing what is not there counts as a failure, whereas std::filesystem::remove_all reports
    // no error for it.
    EXPECT_FALSE(files::remove(dir / "src"));
}

TEST(Files, MakeDirectoriesCreatesParentsAndAcceptsExistingFolders) {
    TempDir dir;
    const fs::path deep = dir / "a" / "b" / "c";
    EXPECT_TRUE(files::makeDirectories(deep));
    EXPECT_TRUE(files::isDirectory(deep));
    EXPECT_TRUE(files::makeDirectories(deep));
    touch(dir / "file");
    // Only an existing folder counts as success; a regular file in its place, or as a parent, does
    // not.
    EXPECT_FALSE(files::makeDirectories(dir / "file"));
    EXPECT_FALSE(files::makeDirectories(dir / "file" / "below"));
}

TEST(Files, ReadingMissingFilesAndFoldersFailsWithAReason) {
    TempDir dir;
    auto missing = files::readBytes(dir / "nothing");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("nothing"), std::string::npos);
    // Linux lets a folder be opened for reading and fails only at the read, so a successful open
    // is not enough for the helper.
    EXPECT_FALSE(files::readText(dir.path()));
    EXPECT_FALSE(files::size(dir / "nothing"));
    EXPECT_FALSE(files::modificationDate(dir / "nothing"));
    EXPECT_FALSE(files::creationDate(dir / "nothing"));
    // A missing folder gives the same empty list as an empty one; callers that need the difference
    // must ask separately.
    EXPECT_TRUE(files::list(dir / "nothing").empty());
    EXPECT_FALSE(files::realPath(dir / "nothing"));
}

TEST(Files, ModificationDateIsWallTimeOfTheLastWrite) {
    TempDir dir;
    touch(dir / "f");
    // The first entry is the access time, the second the modification time. They differ so that a
    // mix-up shows, and the half second checks that the fraction survives.
    const timespec times[2] = {{1'700'000'000, 0}, {1'700'000'123, 500'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), times, 0), 0);
    EXPECT_DOUBLE_EQ(files::modificationDate(dir / "f").value_or(0), 1'700'000'123.5);
}

TEST(Files, CreationDateStaysWhenTheFileIsWrittenAgain) {
    TempDir dir;
    // Leaves room for file times that are coarser than the clock or lag behind it: a start at
    // 100.7 accepts creation from 99 on.
    const double before = std::floor(base::wallTime()) - 1;
    touch(dir / "f");
    const auto created = files::creationDate(dir / "f");
    if (!created) GTEST_SKIP() << "this file system keeps no creation time";
    EXPECT_GE(*created, before);
    EXPECT_LE(*created, base::wallTime() + 1);
    // utimensat() sets only access and modification times, so a creation date taken from the
    // latter would jump back to 1'700'000'123.
    const timespec times[2] = {{1'700'000'000, 0}, {1'700'000'123, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), times, 0), 0);
    EXPECT_EQ(files::creationDate(dir / "f"), created) << "changing the times keeps the birth time";
}

TEST(Files, EnumerateIsSortedDepthFirstSkipsHiddenAndRespectsCaps) {
    TempDir dir;
    touch(dir / "b.txt");
    touch(dir / "a" / "z.txt");
    touch(dir / "a" / "deeper" / "y.txt");
    touch(dir / ".hidden" / "x.txt");
    touch(dir / ".dotfile");
    // No path below the link may appear in the listings: following it would report the files of
    // "a" twice, and a link to a parent could go round forever.
    fs::create_directory_symlink(dir / "a", dir / "link-to-a");

    // Folders are entered at their place in the name order: "a" before "b.txt", and inside it
    // "deeper" before "z.txt".
    EXPECT_EQ(relative(files::enumerate(dir.path()), dir.path()),
              (std::vector<std::string>{"a/deeper/y.txt", "a/z.txt", "b.txt"}));

    files::EnumerationLimits shallow;
    // Depth counts the folders below the root: "a/z.txt" is one down and stays, "a/deeper/y.txt"
    // is two down and goes.
    shallow.maxDepth = 1;
    EXPECT_EQ(relative(files::enumerate(dir.path(), shallow), dir.path()),
              (std::vector<std::string>{"a/z.txt", "b.txt"}));

    files::EnumerationLimits few;
    few.maxEntries = 2;
    EXPECT_EQ(files::enumerate(dir.path(), few).size(), 2u);

    files::EnumerationLimits all;
    all.skipHidden = false;
    const auto withHidden = relative(files::enumerate(dir.path(), all), dir.path());
    EXPECT_NE(std::find(withHidden.begin(), withHidden.end(), ".hidden/x.txt"), withHidden.end());
    EXPECT_NE(std::find(withHidden.begin(), withHidden.end(), ".dotfile"), withHidden.end());
}

TEST(Files, RealPathResolvesLinksAndDots) {
    TempDir dir;
    touch(dir / "real" / "f");
    fs::create_directory_symlink(dir / "real", dir / "alias");
    // Followed step by step, "alias" leads to "real", ".." back to the temporary folder, and the
    // second "alias" to "real" again.
    const auto resolved = files::realPath(dir / "alias" / ".." / "alias" / "f");
    ASSERT_TRUE(resolved);
    // The expected path is made canonical too, since the temporary folder may itself lie behind a
    // link.
    EXPECT_EQ(*resolved, fs::canonical(dir / "real" / "f"));
}

TEST(Files, OnlyOnePlainPathComponentCountsAsAPlainName) {
    struct Case {
        std::string name;
        bool plain;
    };
    // Only the exact names "." and ".." are refused, so "..hidden" passes, while a slash even at
    // the end disqualifies. The explicit length 3 keeps the null inside the last name; without it
    // the string would stop at "a", which is plain.
    const Case cases[] = {
        {"Dunes", true}, {"Dunes.png", true},   {"..hidden", true}, {"a b", true},
        {"", false},     {".", false},          {"..", false},      {"../x", false},
        {"a/b", false},  {"/var/tmp/x", false}, {"x/", false},      {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::isPlainName(c.name), c.plain) << "\"" << c.name << "\"";
    }
}

}  // namespace
