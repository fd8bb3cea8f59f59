// Replays the stored fuzzing corpora through the decoders' checks, so every input the fuzzers
// found worth keeping stays answered soundly in the normal build.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/ThemeChecks.h"
#include "platform/base/Files.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

using Check = std::optional<std::string> (*)(std::string_view);

void replay(const std::string& corpus, Check check) {
    const auto folder = testing_support::sourceDir() / "fuzz" / "corpus" / corpus;
    const auto files =
        base::files::enumerate(folder, {.maxDepth = 1, .maxEntries = 100000, .skipHidden = false});
    ASSERT_FALSE(files.empty()) << folder;
    for (const auto& file : files) {
        const auto bytes = base::files::readText(file);
        ASSERT_TRUE(bytes) << file;
        const auto broken = check(*bytes);
        EXPECT_FALSE(broken) << file.filename() << ": " << broken.value_or("");
    }
}

TEST(FuzzCorpus, ThemeLinks) {
    replay("theme_link", &fuzzing::checkThemeLink);
}

TEST(FuzzCorpus, ThemeFiles) {
    replay("theme_file", &fuzzing::checkThemeFile);
}

}  // namespace
}  // namespace tessaline
