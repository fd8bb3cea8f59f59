/*
 * Unpacks small archives built in memory by makeTar into temporary folders and checks the files,
 * the execute bit and the error texts. Some tests cover what unpackTar must refuse and that a
 * refusal leaves nothing behind; another unpacks a good archive, changes the folder and asks
 * matchesTar to name the entry that no longer fits. Each test, or each case in a table, has its
 * own TempDir, so none sees another's files.
 */
#include "platform/base/Tar.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/Files.h"
#include "tests/support/TarBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::makeTar;
using testing_support::TarEntry;
namespace fs = std::filesystem;

TEST(Tar, UnpacksFoldersAndFilesKeepingTheExecuteBit) {
    testing_support::TempDir dir;
    // The readme entry has a leading "./", no entry for its folder and no mode given: unpacking
    // drops the "./", creates Resources itself and leaves the file without the execute bit.
    const auto archive = makeTar({{.name = "bin/", .type = '5', .mode = 0755},
                                  {.name = "tessaline", .data = "#!/bin/sh\n", .mode = 0755},
                                  {.name = "./Resources/readme.txt", .data = "hello"}});
    ASSERT_TRUE(base::unpackTar(archive, dir / "out")) << base::unpackTar(archive, dir / "x").error();
    EXPECT_TRUE(fs::is_directory(dir / "out" / "bin"));
    EXPECT_EQ(*base::files::readText(dir / "out" / "Resources" / "readme.txt"), "hello");
    EXPECT_EQ(*base::files::readText(dir / "out" / "tessaline"), "#!/bin/sh\n");
    const auto perms = fs::status(dir / "out" / "tessaline").permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(fs::status(dir / "out" / "Resources" / "readme.txt").permissions() &
                  fs::perms::owner_exec,
              fs::perms::none);
}

// Each archive would write outside its folder, or cannot be trusted to be whole; none may
// leave a file outside the target.
TEST(Tar, RefusesWhatCouldWriteOutsideItsFolderOrIsDamaged) {
    // A 512-byte header, one byte of data padded to 512, then the closing blocks. The cuts below
    // follow from that: 512 keeps the header alone, 612 ends inside the data block, 1024 loses
    // just the closing blocks.
    const std::string good = makeTar({{.name = "a.txt", .data = "a"}});
    std::string badSum = good;
    // Turns a.txt into b.txt while the stored checksum stays, so the header no longer adds up.
    badSum[0] = 'b';
    const struct {
        const char* what;
        std::string archive;
        const char* error;
    } cases[] = {
        {"an absolute path", makeTar({{.name = "/tmp/evil", .data = "x"}}), "absolute"},
        {"a path that climbs out", makeTar({{.name = "a/../../evil", .data = "x"}}), "plain name"},
        {"a symbolic link", makeTar({{.name = "link", .type = '2', .link = "/etc"}}),
         "only files and folders"},
        {"a hard link", makeTar({{.name = "link", .type = '1', .link = "a"}}),
         "only files and folders"},
        {"a header whose checksum is wrong", badSum, "damaged header"},
        {"a file cut short", good.substr(0, 512 + 100), "ends without"},
        {"a size beyond the archive", good.substr(0, 512), "beyond the archive"},
        {"no closing blocks", good.substr(0, 1024), "ends without"},
        {"the same file twice", makeTar({{.name = "a", .data = "1"}, {.name = "a", .data = "2"}}),
         "twice"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        const auto status = base::unpackTar(c.archive, dir / "out");
        EXPECT_FALSE(status) << c.what;
        EXPECT_NE(status.error().find(c.error), std::string::npos) << c.what << ": " << status.error();
        // Where "a/../../evil" would land when unpacked into out: the first ".." cancels a, the
        // second leaves out.
        EXPECT_FALSE(fs::exists(dir / "evil")) << c.what;
        EXPECT_FALSE(fs::exists(dir / "out" / "link")) << c.what;
    }
}

TEST(Tar, StopsAtTheEntryLimit) {
    testing_support::TempDir dir;
    const auto archive = makeTar({{.name = "a", .data = "1"}, {.name = "b", .data = "2"}});
    // The limit itself is allowed: two entries fail at 1 and pass at 2.
    EXPECT_FALSE(base::unpackTar(archive, dir / "out", {.maxEntries = 1}));
    EXPECT_TRUE(base::unpackTar(archive, dir / "ok", {.maxEntries = 2}));
}

// What unpacking wrote is compared entry by entry; files the archive does not name are left
// alone.
TEST(Tar, AFolderMatchesItsArchiveOnlyWhileEveryEntryIsAsUnpacked) {
    const auto archive = makeTar({{.name = "tessaline", .data = "#!/bin/sh\n", .mode = 0755},
                                  {.name = "Resources/", .type = '5', .mode = 0755},
                                  {.name = "Resources/readme.txt", .data = "hello"}});
    const struct {
        const char* what;
        // Function pointers are enough, since the lambdas capture nothing. An ASSERT that fails
        // inside one leaves that lambda, not the whole test.
        void (*change)(const fs::path& folder);
        const char* error;  // empty: still matches
    } cases[] = {
        {"as unpacked", [](const fs::path&) {}, ""},
        {"with a file of its own added",
         [](const fs::path& f) {
             ASSERT_TRUE(base::files::writeAtomically(f / "settings.json", "{}"));
         },
         ""},
        {"a file one byte longer",
         [](const fs::path& f) { ASSERT_TRUE(base::files::append(f / "tessaline", "\n")); },
         "entry \"tessaline\": the file's bytes differ"},
        {"a file cut short",
         [](const fs::path& f) {
             ASSERT_TRUE(base::files::writeAtomically(f / "Resources" / "readme.txt", "hell"));
         },
         "entry \"Resources/readme.txt\": the file's bytes differ"},
        {"a file gone",
         [](const fs::path& f) { ASSERT_TRUE(base::files::remove(f / "tessaline")); },
         "entry \"tessaline\": the file is missing"},
        {"a folder where a file was",
         [](const fs::path& f) {
             // A folder under the file's name does not count as the file, so the entry is reported
             // as missing.
             ASSERT_TRUE(base::files::remove(f / "tessaline"));
             ASSERT_TRUE(base::files::makeDirectories(f / "tessaline"));
         },
         "entry \"tessaline\": the file is missing"},
        {"a folder gone",
         [](const fs::path& f) { ASSERT_TRUE(base::files::remove(f / "Resources")); },
         "entry \"Resources/\": the folder is missing"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        ASSERT_TRUE(base::unpackTar(archive, dir / "out"));
        c.change(dir / "out");
        const auto status = base::matchesTar(archive, dir / "out");
        if (*c.error == '\0') {
            EXPECT_TRUE(status) << c.what << ": " << status.error();
        } else {
            // The whole text must match, where the refusal test looks for a part of it. With
            // Resources gone two entries are unmet; the folder is the one named, and the archive
            // lists it before its file.
            EXPECT_EQ(status.error(), c.error) << c.what;
        }
    }
    testing_support::TempDir dir;
    // The folder out does not exist here either, yet it is the archive that is reported.
    EXPECT_EQ(base::matchesTar("not an archive", dir / "out").error(),
              "the archive ends without its closing blocks");
}

TEST(Tar, AnArchiveThatIsRefusedWritesNothingAtAll) {
    testing_support::TempDir dir;
    // The acceptable file stands before the refused link, so writing entry by entry without
    // looking ahead would leave first.txt behind.
    const auto archive = makeTar(
        {{.name = "first.txt", .data = "1"}, {.name = "link", .type = '2', .link = "/etc"}});
    EXPECT_FALSE(base::unpackTar(archive, dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "out" / "first.txt"));
}

}  // namespace
