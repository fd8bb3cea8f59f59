/*
 * Checks how the library, configuration, temporary and home folders follow from environment
 * variables. Each case changes variables through set(), which remembers the original values, and
 * then asks for the path; TearDown puts the originals back even after a failed assertion. Several
 * cases change a variable between two calls, so the path functions must look at the environment
 * each time and not keep an earlier answer.
 */
#include "platform/base/Paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentTest : public ::testing::Test {
  protected:
    // A null value removes the variable, which is a different case from setting it to "".
    void set(const char* name, const char* value) {
        // Only the first change of a name saves it. A later one would save the test's own value
        // and lose the original. An empty optional records that the variable was not set.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

using Paths = EnvironmentTest;

TEST_F(Paths, LibraryFollowsTessalineHomeThenXdgDataHomeThenHome) {
    set("HOME", "/home/ada");
    set("TESSALINE_HOME", nullptr);
    set("XDG_DATA_HOME", nullptr);
    // The variables are added from the weakest to the strongest and the weaker ones stay set, so
    // each step shows the new one winning.
    EXPECT_EQ(base::libraryDirectory(), "/home/ada/.local/share/tessaline/Library");

    set("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(base::libraryDirectory(), "/data/xdg/tessaline/Library");

    set("TESSALINE_HOME", "/tmp/case-7");
    EXPECT_EQ(base::libraryDirectory(), "/tmp/case-7/Library");
}

TEST_F(Paths, EmptyOrRelativeVariablesAreIgnored) {
    set("HOME", "/home/ada");
    set("TESSALINE_HOME", "");
    set("XDG_DATA_HOME", "relative/data");
    // An empty value and a relative path both fall through, leaving HOME to decide.
    EXPECT_EQ(base::libraryDirectory(), "/home/ada/.local/share/tessaline/Library");
    set("XDG_CONFIG_HOME", "");
    EXPECT_EQ(base::configDirectory(), "/home/ada/.config");
    set("XDG_CONFIG_HOME", "/etc/ada");
    EXPECT_EQ(base::configDirectory(), "/etc/ada");
    set("TMPDIR", "");
    EXPECT_EQ(base::temporaryDirectory(), "/tmp");
    set("TMPDIR", "/var/tmp");
    EXPECT_EQ(base::temporaryDirectory(), "/var/tmp");
}

TEST_F(Paths, HomeFallsBackToThePasswordDatabase) {
    set("HOME", nullptr);
    // The account's real folder differs between machines, so only the form of the path is checked.
    const auto home = base::homeDirectory();
    EXPECT_TRUE(home.is_absolute());
    EXPECT_FALSE(home.empty());
}

}  // namespace
