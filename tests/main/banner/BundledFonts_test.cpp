// Registration of the shipped fonts: every "ttf" file of the bundle's "Fonts" folder whatever
// the letter case of its extension, nothing else, and only once per process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/banner/BundledFonts.h"
#include "platform/base/Files.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

namespace fs = std::filesystem;

class BundledFontsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(base::files::makeDirectories(dir.path() / "Fonts").ok()); }
    void touch(const std::string& name) {
        ASSERT_TRUE(base::files::writeAtomically(dir.path() / "Fonts" / name, "font").ok());
    }
    std::vector<std::string> names(const std::vector<fs::path>& files) {
        std::vector<std::string> out;
        for (const auto& f : files) out.push_back(f.filename().string());
        return out;
    }

    testing_support::TempDir dir;
    std::vector<std::string> offered;
    BundledFonts fonts{[this](const fs::path& file) {
        offered.push_back(file.filename().string());
        return file.stem() != "Broken";
    }};
};

TEST_F(BundledFontsTest, TakesTrueTypeFilesInAnyCaseAndNothingElse) {
    for (const char* name : {"X.TTF", "X.otf", "a.ttf", "b.Ttf", "readme.txt", "c.ttf.bak", "ttf"})
        touch(name);
    const auto registered = fonts.registerOnce(dir.path());
    EXPECT_EQ(names(registered), (std::vector<std::string>{"X.TTF", "a.ttf", "b.Ttf"}));
    EXPECT_EQ(offered, (std::vector<std::string>{"X.TTF", "a.ttf", "b.Ttf"}));
    EXPECT_TRUE(fonts.registered());
}

TEST_F(BundledFontsTest, ASecondRegistrationDoesNothing) {
    touch("X.TTF");
    EXPECT_EQ(fonts.registerOnce(dir.path()).size(), 1u);
    touch("Y.ttf");
    EXPECT_TRUE(fonts.registerOnce(dir.path()).empty());
    EXPECT_EQ(offered, (std::vector<std::string>{"X.TTF"})) << "the registrar is not asked again";
}

// A file that fails is passed over silently; the others still register.
TEST_F(BundledFontsTest, AFailingFileIsSkipped) {
    touch("Broken.ttf");
    touch("Good.ttf");
    EXPECT_EQ(names(fonts.registerOnce(dir.path())), (std::vector<std::string>{"Good.ttf"}));
    EXPECT_EQ(offered.size(), 2u);
}

// Without a resource folder or a "Fonts" folder nothing registers, and the attempt is not
// repeated once the folder appears.
TEST_F(BundledFontsTest, AMissingFolderIsNeverRetried) {
    EXPECT_TRUE(fonts.registerOnce(dir.path() / "nowhere").empty());
    EXPECT_TRUE(fonts.registered());
    touch("X.ttf");
    EXPECT_TRUE(fonts.registerOnce(dir.path()).empty());
    EXPECT_TRUE(offered.empty());

    BundledFonts noBundle{[this](const fs::path& f) {
        offered.push_back(f.string());
        return true;
    }};
    EXPECT_TRUE(noBundle.registerOnce({}).empty());
    EXPECT_TRUE(offered.empty());
}

}  // namespace
}  // namespace tessaline::testing
