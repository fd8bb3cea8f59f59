// The names and descriptions of the decoration kinds: every language's table has every one,
// the Russian table repeats the defaults, and `none` has a name but no description.
#include <gtest/gtest.h>

#include <fstream>

#include "main/decor/BarDecorText.h"
#include "main/infra/Localization.h"
#include "platform/base/Bundle.h"
#include "platform/base/Json.h"
#include "platform/base/JsonReader.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/Files.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

// Tests the decoration texts from two sides: one test reads the shipped decor.json tables straight
// from the source tree, the others point the main bundle at a resource folder and ask title() and
// hint(). The bundle's path, the AppleLanguages default and the loaded localization are shared by
// the whole process, so the fixture keeps the old path and puts it back after each test. Within a
// test, language() has to run before a title or hint is asked for.
class BarDecorTextTest : public testing_support::ManualTimeTest {
  protected:
    void TearDown() override {
        base::Bundle::main().resourcePath = saved_;
        ManualTimeTest::TearDown();
        // The reload comes last, so that it sees the restored path and not the folder the test
        // used.
        L10n::reloadForTesting();
    }
    // Both the folder and the preferred language are set before the reload that picks them up. The
    // ASSERT leaves only this helper, so after a failure the calling test still runs on.
    void language(const char* tag, const std::filesystem::path& resources) {
        base::Bundle::main().resourcePath = resources;
        base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value(tag)});
        L10n::reloadForTesting();
        ASSERT_EQ(L10n::language(), tag);
    }
    std::filesystem::path saved_ = base::Bundle::main().resourcePath;
};

TEST(BarDecorText, EveryLanguageNamesAndDescribesEveryKind) {
    for (const char* tag : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(tag);
        const auto path = testing_support::sourceDir() / "Resources/Localization" / tag / "decor.json";
        auto text = base::files::readText(path);
        ASSERT_TRUE(text) << text.error();
        auto json = base::readJson(*text);
        ASSERT_TRUE(json) << json.error();
        base::JsonReader table(*json);
        for (BarDecor kind : BarDecor::allCases()) {
            const std::string key = "decor." + std::string(kind.rawValue());
            std::string name;
            ASSERT_TRUE(table.require(key, name)) << table.status().error();
            EXPECT_FALSE(name.empty()) << key;
            std::string hint;
            if (kind == BarDecor::none) {
                EXPECT_FALSE(table.has(key + ".hint"));
                continue;
            }
            ASSERT_TRUE(table.require(key + ".hint", hint)) << table.status().error();
            if (std::string(tag) == "ru") {
                EXPECT_EQ(name, titleRU(kind));
                EXPECT_EQ(hint, hintRU(kind));
            }
        }
        // One name per kind and one hint per kind but `none`: ten kinds would make 19 entries. A
        // stray or outdated key therefore fails here.
        EXPECT_EQ(table.dict().size(), 2 * BarDecor::kCount - 1);
    }
}

TEST_F(BarDecorTextTest, TitlesAndHintsComeFromTheChosenLanguage) {
    language("de", testing_support::sourceDir() / "Resources");
    EXPECT_EQ(title(BarDecor::garland), "Lichterkette");
    EXPECT_EQ(title(BarDecor::none), "Keine");
    EXPECT_EQ(hint(BarDecor::bunting), "Stoffwimpel an einer Leine flattern im Wind");
    EXPECT_EQ(hint(BarDecor::none), "");
}

TEST_F(BarDecorTextTest, NoneIsNamedButNeverDescribed) {
    // A table that would describe `none` if it were asked.
    testing_support::TempDir dir;
    const auto folder = dir.path() / "Localization" / "en";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of the statement, so the table is on disk
    // before language() reloads.
    std::ofstream(folder / "decor.json")
        << R"({"decor.none": "Bare", "decor.none.hint": "Nothing at all", "decor.fairy": "Glow"})";
    language("en", dir.path());
    EXPECT_EQ(title(BarDecor::none), "Bare");
    EXPECT_EQ(hint(BarDecor::none), "");
    EXPECT_EQ(title(BarDecor::fairy), "Glow");
    // Missing from the table: the Russian defaults.
    EXPECT_EQ(title(BarDecor::cables), "Провода");
    // The fallback works key by key: fairy takes its name from this table and its missing hint
    // from the defaults.
    EXPECT_EQ(hint(BarDecor::fairy), hintRU(BarDecor::fairy));
}

}  // namespace
}  // namespace tessaline
