// Every text the bar editor and the edit page look up has an entry in every language, the
// Russian tables repeat the Russian texts, and a translated format keeps its placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/Json.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads the localization tables straight from the source tree and compares them as JSON, without
// going through the lookup code of the program. A missing or unreadable table comes back as a
// default Json instead of an error, so the first test asserts that it has an object before using
// it. The Russian table serves as the reference for the others, and the second test checks that
// reference against a written list of keys.
base::Json barTabTable(const std::string& language, const std::string& table) {
    std::ifstream file(testing_support::sourceDir() / "Resources/Localization" / language /
                       (table + ".json"));
    std::stringstream text;
    text << file.rdbuf();
    auto json = base::parseJson(text.str());
    return json ? *json : base::Json();
}

TEST(BarTabLocalization, EveryLanguageHasEveryKeyOfTheBarEditorAndTheEditPage) {
    for (const char* table : {"bartab", "editpage"}) {
        const base::Json russian = barTabTable("ru", table);
        ASSERT_TRUE(russian.is_object()) << table;
        for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
            SCOPED_TRACE(std::string(table) + " " + language);
            const base::Json texts = barTabTable(language, table);
            ASSERT_TRUE(texts.is_object());
            // Equal sizes together with the key check below mean equal key sets, so a leftover key
            // in a translation fails as well.
            EXPECT_EQ(texts.size(), russian.size());
            for (const auto& [key, value] : russian.items()) {
                // This has to stop the test: reading an absent key from a const Json, or a
                // non-string as a string, is not allowed.
                ASSERT_TRUE(texts.contains(key) && texts[key].is_string()) << key;
                const std::string text = texts[key].get<std::string>();
                EXPECT_FALSE(text.empty()) << key;
                // Russian texts are their own keys, so any difference here is an edit made on one
                // side only.
                if (std::string(language) == "ru") {
                    EXPECT_EQ(text, key);
                }
                // Compares whether the placeholder is present, in both directions, but not how
                // many there are or where they stand.
                EXPECT_EQ(text.find("%@") != std::string::npos,
                          key.find("%@") != std::string::npos)
                    << key;
            }
        }
    }
}

// The test above takes its keys from the Russian table and cannot notice one that is absent from
// every language. This list closes that gap, and a new text in the views needs a line here.
TEST(BarTabLocalization, TheTextsTheViewsLookUpAreInTheRussianTables) {
    const base::Json bar = barTabTable("ru", "bartab");
    for (const char* key :
         {"Все темы", "Живые", "Раздел тем", "Не удалось прочитать тему Tessaline", "Своя тема",
          "Импорт…", "Перемешивать", "Изменить тему «%@»", "Под музыку — эквалайзер",
          "Эквалайзер: %@", "Чувствительность", "Прозрачность", "Скорость", "Эффекты",
          "Разрешить…", "Вид бара", "Любой плеер", "Ждёт музыку", "Играть", "Пауза"}) {
        EXPECT_TRUE(bar.contains(key)) << key;
    }
    const base::Json page = barTabTable("ru", "editpage");
    for (const char* key : {"‹ Наборы", "Сохранить в «%@»", "Сохранить как новый", "Текущий набор"}) {
        EXPECT_TRUE(page.contains(key)) << key;
    }
}

}  // namespace
