/*
 * Checks how a bundle finds its resource folder, looks files up inside it and returns info values,
 * and how the system log treats its text. Lookups run against a temporary folder, while the
 * default location is worked out again here and compared with the main bundle.
 */
#include "platform/base/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/SystemLog.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(Bundle, FindsResourcesInsideItsFolderOnly) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Resources/Pets");
    std::ofstream(dir.path() / "Resources/Pets/cat.json") << "{}";
    // This file really exists, so the refusals below are due to where it lies, not to its absence.
    std::ofstream(dir.path() / "secret.txt") << "x";

    base::Bundle bundle;
    bundle.resourcePath = dir.path() / "Resources";
    EXPECT_EQ(bundle.resource("Pets/cat.json"), dir.path() / "Resources/Pets/cat.json");
    EXPECT_FALSE(bundle.resource("Pets/dog.json"));
    EXPECT_FALSE(bundle.resource("../secret.txt"));
    // Joining an absolute path with operator/ discards the folder on the left, so this form needs
    // its own check.
    EXPECT_FALSE(bundle.resource(dir.path() / "secret.txt"));
    EXPECT_FALSE(bundle.resource(""));
}

TEST(Bundle, InfoValues) {
    base::Bundle bundle;
    bundle.info.set("QVDebugLogDir", "/tmp/dev");
    EXPECT_EQ(bundle.infoValue("QVDebugLogDir"), base::Value("/tmp/dev"));
    EXPECT_FALSE(bundle.infoValue("Missing"));
}

TEST(Bundle, MainIsOneObjectWithAResourceFolder) {
    EXPECT_EQ(&base::Bundle::main(), &base::Bundle::main());
    EXPECT_FALSE(base::Bundle::main().resourcePath.empty());
    EXPECT_EQ(base::Bundle::main().identifier, "dev.quorvel.tessaline");
}

TEST(Bundle, DefaultResourceFolderFollowsTheEnvironmentOrTheExecutable) {
    std::filesystem::path expected;
    // An empty variable counts as unset.
    if (const char* env = std::getenv("TESSALINE_RESOURCES"); env && *env) {
        expected = env;
    } else {
        auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        // For /x/bin/app this prefers /x/Resources and falls back to /x/bin/Resources.
        expected = std::filesystem::is_directory(dir.parent_path() / "Resources")
                       ? dir.parent_path() / "Resources"
                       : dir / "Resources";
    }
    EXPECT_EQ(base::Bundle::main().resourcePath, expected);
}

TEST(SystemLog, LinesCarryThePrefixAndFormatCharactersStayText) {
    std::vector<std::string> lines;
    base::setSystemLogObserverForTesting([&](const std::string& line) { lines.push_back(line); });
    // A "%s" or "%n" read as a format would crash or write memory.
    base::systemLog("test line with %s %n %x and 100%");
    // The observer captures lines by reference, so it is removed before that vector goes away; the
    // next call proves the removal.
    base::setSystemLogObserverForTesting({});
    base::systemLog("not observed");
    EXPECT_EQ(lines, std::vector<std::string>{"[Quorvel] test line with %s %n %x and 100%"});
}

}  // namespace
