// The one read of files that a user or another program can put in place: it never blocks on a
// named pipe, reads only regular files, stops at the size limit of the file's kind, and says
// which file and why.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Files.h"
#include "platform/base/OutsideFiles.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestSupport.h"

namespace {

namespace files = base::files;
using files::OutsideFile;
using hostile::Planted;

// The refusal test tries each of these kinds against each planted thing, to show that the refusal
// does not depend on the kind asked for.
constexpr OutsideFile kKindsCappedBelowAHundredMegabytes[] = {
    OutsideFile::settings, OutsideFile::runLog, OutsideFile::themeFile, OutsideFile::controlFile,
    OutsideFile::manifest};

TEST(OutsideFiles, EveryPlantedThingIsRefusedAtOnceNamingThePathAndWhy) {
    for (const Planted what : hostile::kEveryPlanted) {
        SCOPED_TRACE(hostile::plantedName(what));
        // A new folder for each round, so that the fixed name "planted" is free again.
        testing_support::TempDir dir;
        const auto path = dir / "planted";
        ASSERT_TRUE(hostile::plant(what, path));
        for (const OutsideFile kind : kKindsCappedBelowAHundredMegabytes) {
            const auto read = files::readOutsideFile(path, kind);
            ASSERT_FALSE(read);
            // rfind with position 0 matches only at the very start, so the message has to open
            // with this prefix and the full path; the reason may stand anywhere in it.
            EXPECT_EQ(read.error().rfind("cannot read " + path.string() + ": ", 0), 0u)
                << read.error();
            EXPECT_NE(read.error().find(hostile::plantedRefusal(what)), std::string::npos)
                << read.error();
        }
        // Checked once after all the kinds, so it covers every read of this round.
        EXPECT_TRUE(hostile::stillPlanted(what, path)) << "a read changes nothing";
    }
}

TEST(OutsideFiles, TheLimitOfAKindIsReadWholeAndOneByteMoreIsNot) {
    testing_support::TempDir dir;
    const std::size_t limit = files::sizeLimit(OutsideFile::themeFile);
    ASSERT_TRUE(files::writeAtomically(dir / "fits", std::string(limit, 'x')));
    // Together with "fits" this pins the boundary: a file of exactly the limit passes, and the
    // first byte beyond it turns the whole read into an error, not a shortened text.
    ASSERT_TRUE(files::writeAtomically(dir / "over", std::string(limit + 1, 'x')));
    const auto fits = files::readOutsideText(dir / "fits", OutsideFile::themeFile);
    ASSERT_TRUE(fits) << fits.error();
    EXPECT_EQ(fits->size(), limit);
    const auto over = files::readOutsideText(dir / "over", OutsideFile::themeFile);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "cannot read " + (dir / "over").string() + ": larger than " +
                                std::to_string(limit) + " bytes");
}

TEST(OutsideFiles, AFileThatDoesNotTellItsSizeIsCutOneBytePastTheLimit) {
    // The kernel's files say they hold nothing and hold more: the limit still holds.
    const auto whole = files::readText("/proc/self/maps");
    ASSERT_TRUE(whole) << whole.error();
    // If the file were no longer than 64 bytes, the refusal below would prove nothing.
    ASSERT_GT(whole->size(), 64u);
    // A size reported as zero passes any check made beforehand, so the excess has to be noticed
    // while reading; the 65th byte is enough.
    const auto capped = files::readBytes("/proc/self/maps", 64);
    ASSERT_FALSE(capped);
    EXPECT_NE(capped.error().find("larger than 64 bytes"), std::string::npos) << capped.error();
}

TEST(OutsideFiles, ALinkToARegularFileIsReadAndAMissingFileSaysSo) {
    testing_support::TempDir dir;
    ASSERT_TRUE(files::writeAtomically(dir / "target", "{}"));
    // A link as such is no reason to refuse: what counts is that it leads to a regular file.
    ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    EXPECT_EQ(files::readOutsideText(dir / "link", OutsideFile::manifest).valueOr(""), "{}");
    const auto missing = files::readOutsideText(dir / "missing", OutsideFile::manifest);
    ASSERT_FALSE(missing);
    // A file that is not there fails with "cannot open" and the system's reason, unlike the
    // "cannot read" of a file that is refused.
    EXPECT_EQ(missing.error(),
              "cannot open " + (dir / "missing").string() + ": No such file or directory");
}

}  // namespace
