/*
 * Checks how the language is picked, how texts are looked up and how placeholders are filled.
 * LookupTest writes small tables into the test's home and points the main bundle at them;
 * useLanguages() then stores the preferences and reloads, so both must be in place before a text
 * is asked for. MatchTest needs none of this and gives preference lists straight to
 * bestLocalization().
 */
#include "main/infra/Localization.h"

#include <gtest/gtest.h>

#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/infra/InfraFixture.h"

namespace {

using infra_test::InfraTest;
using infra_test::logMessages;
using infra_test::writeFile;
using tessaline::L;
using tessaline::tr;
using tessaline::trk;
namespace L10n = tessaline::L10n;

// Small tables of two owners; German lacks most keys.
class LookupTest : public InfraTest {
  protected:
    void SetUp() override {
        // Must come first, as it sets the resource path to the repository's own tables, which is
        // replaced below.
        InfraTest::SetUp();
        const auto root = home() / "Resources";
        const auto tables = root / "Localization";
        writeFile(
            tables / "en/model.json",
            R"({"Привет": "Hello", "style.aurora": "Aurora", "Осталось %lld мин": "%lld min left",
                      "%1$@ и %2$@": "%2$@ and %1$@", "Скорость %.1f": "Speed %.1f"})");
        writeFile(tables / "en/pet.json", R"({"Дать клубок": "Give the yarn ball"})");
        writeFile(tables / "ru/model.json", R"({"Привет": "Привет", "style.aurora": "Аврора"})");
        writeFile(tables / "de/model.json", R"({"Скорость %.1f": "Tempo %.1f"})");
        writeFile(tables / "zh-Hans/model.json", R"({"Привет": "你好"})");
        base::Bundle::main().resourcePath = root;
    }
    void useLanguages(std::vector<std::string> own,
                      std::optional<std::vector<std::string>> global = {}) {
        auto& defaults = base::UserDefaults::standard();
        // An empty list leaves the stored one as it is instead of clearing it; on fresh defaults
        // this means the application has no list.
        if (!own.empty()) {
            base::Array list;
            for (auto& code : own) list.emplace_back(code);
            defaults.set("AppleLanguages", list);
        }
        // Without a value the desktop's list is left untouched as well.
        if (global) {
            base::Array list;
            for (auto& code : *global) list.emplace_back(code);
            defaults.setGlobalDomain(base::Dict{{"AppleLanguages", list}});
        }
        // Comes last, because the language is chosen from the lists stored above.
        L10n::reloadForTesting();
    }
};

TEST_F(LookupTest, ChosenLanguageTextsFromEveryOwnerFile) {
    useLanguages({"en-GB"});
    EXPECT_EQ(L10n::language(), "en");
    EXPECT_EQ(tr("Привет"), "Hello");
    // This key is in pet.json and the one before in model.json, so files of both owners are in
    // use.
    EXPECT_EQ(tr("Дать клубок"), "Give the yarn ball");
    EXPECT_EQ(trk("style.aurora", "Аврора"), "Aurora");
    EXPECT_EQ(L("Дать клубок"), "Give the yarn ball");
}

TEST_F(LookupTest, MissingEntriesFallBackToTheRussianText) {
    useLanguages({"de-AT"});
    EXPECT_EQ(L10n::language(), "de");
    // The German table holds a single other entry. tr then returns its key, which is the Russian
    // text, and trk returns its default.
    EXPECT_EQ(tr("Привет"), "Привет");
    EXPECT_EQ(trk("style.aurora", "Аврора"), "Аврора");
    EXPECT_EQ(trk("style.unknown", "Неизвестно"), "Неизвестно");
    EXPECT_EQ(tr(""), "");
}

TEST_F(LookupTest, LanguageFollowsTheApplicationListThenTheDesktop) {
    useLanguages({}, std::vector<std::string>{"zh-Hans-CN", "en"});
    EXPECT_EQ(L10n::language(), "zh-Hans");
    EXPECT_EQ(tr("Привет"), "你好");
    // The application's own list wins over the desktop's.
    useLanguages({"ru"}, std::vector<std::string>{"zh-Hans-CN"});
    EXPECT_EQ(L10n::language(), "ru");
    // The odd default proves that the text comes from the table.
    EXPECT_EQ(trk("style.aurora", "?"), "Аврора");
}

TEST_F(LookupTest, NoPreferenceGivesEnglish) {
    useLanguages({});
    EXPECT_EQ(L10n::language(), "en");
    useLanguages({"pt-BR"});
    EXPECT_EQ(L10n::language(), "en");
}

TEST_F(LookupTest, UnreadableTableIsLoggedAndTheRestStillLoads) {
    tessaline::Log::reset();
    // The cut-off file holds the same key as model.json; the intact table must still supply Hello.
    writeFile(home() / "Resources/Localization/en/broken.json", "{\"Привет\": ");
    useLanguages({"en"});
    EXPECT_EQ(tr("Привет"), "Hello");
    EXPECT_EQ(logMessages(logFile()),
              std::vector<std::string>{"language: unreadable table en/broken.json"});
}

TEST_F(LookupTest, PlaceholdersAreFilledForTheLanguage) {
    useLanguages({"en"});
    EXPECT_EQ(L("Осталось %lld мин", 5), "5 min left");
    // The translation swaps the numbered placeholders, so the second value comes first. Values may
    // be C strings or std::string.
    EXPECT_EQ(L("%1$@ и %2$@", "кот", std::string("пёс")), "пёс and кот");
    // 1.25 is exact in binary and lies halfway, so it rounds to the even digit and gives 1.2, not
    // 1.3.
    EXPECT_EQ(L("Скорость %.1f", 1.25), "Speed 1.2");
    useLanguages({"de"});
    // The number follows the language too: German writes a decimal comma.
    EXPECT_EQ(L("Скорость %.1f", 1.5), "Tempo 1,5");
    // Without an entry the key itself serves as the format, and %% still becomes a single percent
    // sign.
    EXPECT_EQ(L("Нет перевода %d%%", 7), "Нет перевода 7%");
    // With no values given the placeholder stays in the text.
    EXPECT_EQ(L("Без значения %@"), "Без значения %@");
}

// An empty best means that none of the preferences is served.
struct MatchCase {
    std::vector<std::string> preferences;
    std::optional<std::string> best;
};

class MatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, PicksTheFirstServedPreference) {
    const std::vector<std::string> offered{"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"};
    EXPECT_EQ(L10n::bestLocalization(offered, GetParam().preferences), GetParam().best);
}

// Regions are dropped, and letter case and underscores do not matter: EN_us gives en. Chinese
// depends on the script: zh and zh-CN lead to zh-Hans, while zh-TW and zh-Hant-HK do not match it,
// so the latter passes on to ja-JP and gives ja. No fallback to English happens at this level;
// pt-BR alone gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Tags, MatchTest,
    ::testing::Values(MatchCase{{"en-GB"}, "en"}, MatchCase{{"zh-Hans-CN"}, "zh-Hans"},
                      MatchCase{{"zh-CN"}, "zh-Hans"}, MatchCase{{"zh"}, "zh-Hans"},
                      MatchCase{{"zh-TW"}, std::nullopt}, MatchCase{{"zh-Hant-HK", "ja-JP"}, "ja"},
                      MatchCase{{"pt-BR", "de"}, "de"}, MatchCase{{"EN_us"}, "en"},
                      MatchCase{{"uk-UA"}, "uk"}, MatchCase{{"fr-CA"}, "fr"},
                      MatchCase{{"es-419"}, "es"}, MatchCase{{}, std::nullopt},
                      MatchCase{{"pt-BR"}, std::nullopt}));

}  // namespace
