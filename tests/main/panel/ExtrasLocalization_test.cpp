// Every text the extras tab, its rows, chips and preview look up is in the extras table of every
// language; the Russian table repeats the Russian texts and translations keep their placeholders.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "tests/support/TestSupport.h"

namespace {

const std::vector<std::string>& extrasLookups() {
    static const std::vector<std::string> keys = {
        // Section titles and summaries.
        "Под строкой меню", "Новогодний режим", "Надпись на баре", "Без украшения",
        // Fireworks.
        "Tessaline выключен", "В «Линии» салюта нет", "12 секунд · ещё раз — стоп",
        "Остановить салют", "Запустить салют",
        "Снег и сугроб в баре, шапка на питомце, гирлянда, салют в полночь 1 января. Выключится "
        "сам 15 января.",
        // Rows of the decorations section.
        "Обводить вырез", "Украшение огибает вырез камеры, а не идёт под ним",
        "В новогоднем режиме без своего украшения висит гирлянда.",
        // The banner section, its chips and its preview.
        "%lld/48", "%lld из 48 знаков", "Например: Не отвлекать — я в потоке", "Текст надписи",
        "Спрятать лишние значки",
        "Встаёт в самое широкое свободное место строки меню. Питомец подойдёт и прочитает.",
        "Стиль «%@»", "Ваш текст", "Finder", "Файл", "Правка", "14:20"};
    return keys;
}

base::Json extrasTable(const std::string& language) {
    std::ifstream file(testing_support::sourceDir() / "Resources/Localization" / language /
                       "extras.json");
    std::stringstream text;
    text << file.rdbuf();
    auto json = base::parseJson(text.str());
    return json ? *json : base::Json();
}

TEST(ExtrasLocalization, EveryLanguageHasEveryExtrasText) {
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const base::Json texts = extrasTable(language);
        ASSERT_TRUE(texts.is_object());
        for (const std::string& key : extrasLookups()) {
            ASSERT_TRUE(texts.contains(key) && texts[key].is_string()) << key;
            const std::string text = texts[key].get<std::string>();
            EXPECT_FALSE(text.empty()) << key;
            if (std::string(language) == "ru") {
                EXPECT_EQ(text, key);
            }
            for (const char* placeholder : {"%lld", "%@"}) {
                if (key.find(placeholder) != std::string::npos) {
                    EXPECT_NE(text.find(placeholder), std::string::npos) << key;
                }
            }
        }
    }
}

}  // namespace
