// Every text the catalogs look up has an entry in the model's table of every language, and the
// Russian table repeats the Russian defaults exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/BarShape.h"
#include "main/model/GlassMode.h"
#include "main/model/MenuTextMode.h"
#include "main/model/Mode.h"
#include "main/model/Presets.h"
#include "main/model/RenderStyle.h"
#include "main/model/ThemeCategory.h"
#include "main/model/TodVariant.h"
#include "platform/base/Bundle.h"
#include "platform/base/Json.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

// Key -> Russian text, for every lookup the model's catalogs make.
std::map<std::string, std::string> lookedUpKeys() {
    // Being a map, it merges texts that are looked up more than once, such as a name shared by two
    // presets.
    std::map<std::string, std::string> keys;
    // Generic over the catalog types, which need only rawValue() and titleRU(). The prefix
    // "style." and the raw value "liquid" give the key "style.liquid" with the text "Жидкий
    // градиент".
    const auto add = [&](std::string_view prefix, auto value) {
        keys[std::string(prefix) + std::string(value.rawValue())] = std::string(value.titleRU());
    };
    for (RenderStyle s : RenderStyle::allCases()) add("style.", s);
    for (ThemeCategory c : ThemeCategory::allCases()) add("category.", c);
    for (TodVariant v : TodVariant::allCases()) add("tod.", v);
    for (MenuTextMode m : MenuTextMode::allCases()) add("menutext.", m);
    for (BarShape b : BarShape::allCases()) add("shape.", b);
    for (Mode m : Mode::allCases()) {
        add("mode.", m);
        // The theme mode has an empty hint, and the test below refuses empty texts, so no key may
        // be demanded for it.
        if (m != Mode::theme) keys["mode." + std::string(m.rawValue()) + ".hint"] = m.hintRU();
    }
    // Retired presets need translations as well, so both lists are walked.
    for (const auto* list : {&Presets::all(), &Presets::retired()}) {
        for (const Preset& p : *list) {
            keys["theme." + p.id] = p.name;
            keys[p.name] = p.name;  // the name itself is the fallback lookup
        }
    }
    // Presets with a separate daytime name carry it under a second key, which ends in ".day".
    for (const auto& [id, name] : Presets::dayNames()) keys["theme." + id + ".day"] = name;
    // The settings model's pause reasons and the custom-theme name of last resort.
    for (const char* text : {"включена вручную", "энергосбережение", "Моя тема"}) keys[text] = text;
    return keys;
}

// Reads the table straight from the source tree, not through L10n, so a gap shows up as a gap and
// not as a fallback text.
base::Json table(const std::string& language) {
    const auto path =
        testing_support::sourceDir() / "Resources/Localization" / language / "model.json";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    auto json = base::parseJson(text.str());
    // Text that does not parse becomes a default value, which the is_object() check in the caller
    // then reports.
    return json ? *json : base::Json();
}

TEST(LocalizationTables, EveryLanguageHasEveryKey) {
    const auto keys = lookedUpKeys();
    // Guards against passing with nothing to check, in case the catalogs came back nearly empty;
    // the 87 style keys alone would not be enough.
    ASSERT_GT(keys.size(), 200u);
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const base::Json texts = table(language);
        ASSERT_TRUE(texts.is_object());
        for (const auto& [key, russian] : keys) {
            // These two assertions must precede the read of texts[key], which needs an existing
            // key that holds text. A failure ends the whole test, so later languages are not
            // reached in that run.
            ASSERT_TRUE(texts.contains(key)) << key;
            ASSERT_TRUE(texts[key].is_string()) << key;
            const std::string text = texts[key].get<std::string>();
            EXPECT_FALSE(text.empty()) << key;
            // The Russian table repeats the default.
            if (std::string(language) == "ru") {
                // A changed Russian default in the code therefore has to be repeated in the
                // Russian model.json.
                EXPECT_EQ(text, russian) << key;
            }
        }
    }
}

// Reads the English table only and looks for the UTF-8 bytes that start a Russian letter.
TEST(LocalizationTables, LatinTranslationsAreNotRussian) {
    const base::Json english = table("en");
    for (const auto& [key, value] : english.items()) {
        const std::string text = value.get<std::string>();
        // The type must be unsigned: where plain char is signed, byte 0xD0 is negative and would
        // never equal 0xD0.
        for (unsigned char c : text) {
            // Cyrillic letters are encoded with lead bytes 0xD0 and 0xD1 in UTF-8.
            EXPECT_FALSE(c == 0xD0 || c == 0xD1) << key << ": " << text;
        }
    }
}

// Titles in a chosen interface language, read from the repository's tables.
class LocalizedTitles : public testing_support::ManualTimeTest {
  protected:
    // Runs after the base setup, points the bundle at the repository's resources and drops custom
    // presets an earlier test may have left.
    void SetUp() override {
        ManualTimeTest::SetUp();
        base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
        Presets::setCustom({});
    }
    // Reloads after the base teardown, so the language picked by a test does not stay loaded for
    // the next one.
    void TearDown() override {
        ManualTimeTest::TearDown();
        L10n::reloadForTesting();
    }
    // The reload must follow the stored setting, because that is when the new tag is read. The
    // assertion ends only this helper, not the test that called it.
    void language(const char* tag) {
        base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value(tag)});
        L10n::reloadForTesting();
        ASSERT_EQ(L10n::language(), tag);
    }
};

TEST_F(LocalizedTitles, GermanTitlesComeFromTheTable) {
    language("de");
    EXPECT_EQ(RenderStyle(RenderStyle::aurora).title(), "Polarlicht");
    EXPECT_EQ(RenderStyle(RenderStyle::albumGlow).title(), "Album-Leuchten");
    EXPECT_EQ(ThemeCategory(ThemeCategory::custom).title(), "Eigene");
    EXPECT_EQ(Mode(Mode::timeOfDay).title(), "Tageszeit");
    EXPECT_TRUE(Mode(Mode::battery).hint().starts_with("Die Leiste"));
    EXPECT_EQ(Mode(Mode::theme).hint(), "");
    EXPECT_EQ(TodVariant(TodVariant::dial).title(), "Uhr");
    EXPECT_EQ(MenuTextMode(MenuTextMode::automatic).title(), "Automatisch");
    EXPECT_EQ(BarShape(BarShape::islands).title(), "Inseln");
    // The same preset gives two titles; the flag picks the daytime name.
    EXPECT_EQ(Presets::title(Presets::byID("nightcity"), true), "Stadt bei Tag");
    EXPECT_EQ(Presets::title(Presets::byID("nightcity"), false), "Stadt bei Nacht");
    EXPECT_EQ(Presets::title(Presets::byID("gr-fire"), false), "Feuer");
    // The glass titles are shown as they are, in Russian.
    EXPECT_EQ(GlassMode(GlassMode::clear).title(), "Стекло");
}

// "Огонь" means fire, and preset names are lookup keys themselves, so a custom theme with such a
// name could be translated by accident if its title went through the tables.
TEST_F(LocalizedTitles, CustomThemeNamesAreNeverTranslated) {
    language("en");
    Presets::setCustom({Preset{
        "mine", "Огонь", {RGB::white}, RenderStyle::vivid, 1.0, {}, true, ThemeCategory::custom}});
    EXPECT_EQ(Presets::title(Presets::byID("mine"), false), "Огонь");
    EXPECT_EQ(Presets::title(Presets::byID("gr-fire"), false), "Fire");
    // The custom list is shared static state and outlives the test, so it is emptied again.
    Presets::setCustom({});
}

}  // namespace
}  // namespace tessaline
