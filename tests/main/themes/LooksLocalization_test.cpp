// Every text the theme editor and the looks views look up has an entry in their tables of every
// language, the Russian tables repeat the Russian texts, and a translation keeps the number or
// text placeholder of its key.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "tests/support/TestSupport.h"

namespace {

// Holds the lists of texts that the translation tables must contain and checks each language's
// JSON files in the source tree against them. The Russian text is itself the key, so a changed
// wording is a new key: it has to change here and in the tables of all eight languages together.
struct LooksTable {
    const char* file;
    std::vector<std::string> keys;
};

const std::vector<LooksTable>& looksTables() {
    static const std::vector<LooksTable> tables{
        {"themeEditor.json",
        {
         " · моя",
         "Назад",
         "Новая тема",
         "Моя тема",
         "Название темы",
         "Анимация",
         "Цвета",
         "Цвет %lld",
         "Добавить цвет",
         "Убрать последний цвет",
         "Тон",
         "Насыщенность",
         "Яркость",
         "Первый цвет — фон сцены, остальные — огни, волны, рыбки и прочее.",
         "Скорость",
         "Сохранить",
         "Удалить тему",
         "Удалить тему «%@»?",
         "Её нельзя будет вернуть. Если вы делились ссылкой, у друзей тема останется.",
         "Удалить",
         "Отмена",
         "Поделиться",
         "Ссылка скопирована",
         "Экспорт…",
        }},
        {"savedlooks.json",
        {
         "Готовые наборы",
         "Тема, питомец и украшение — одним щелчком.",
         "Вернуть как было",
         "Сохранить в Мои наборы",
         "Новый год",
         "Мои наборы",
         "Бар, питомец и украшение — одним щелчком.",
         "Сохранить текущий",
         "Сохранить бар, питомца и украшение как набор",
         "Пока пусто: настройте бар, питомца и украшение — и сохраните.",
         "Название набора",
         "Сохранить",
         "Отмена",
         "Обновить из текущего",
         "Переименовать",
         "Удалить",
        }},
    };
    return tables;
}

base::Json looksTableOf(const std::string& language, const std::string& file) {
    // A file that cannot be opened leaves the text empty, which does not parse, so the caller gets
    // a default Json and fails its is_object check. A missing file and a broken one therefore end
    // the same way.
    std::ifstream in(testing_support::sourceDir() / "Resources/Localization" / language / file);
    std::stringstream text;
    text << in.rdbuf();
    auto json = base::parseJson(text.str());
    return json ? *json : base::Json();
}

TEST(LooksLocalization, EveryLanguageHasEveryKeyOfTheEditorAndTheLooksViews) {
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        for (const LooksTable& table : looksTables()) {
            SCOPED_TRACE(std::string(language) + "/" + table.file);
            const base::Json texts = looksTableOf(language, table.file);
            ASSERT_TRUE(texts.is_object());
            // Equal sizes, together with the lookup of each listed key below, mean the table holds
            // the listed keys and no others. This works only while a list has no duplicates: a key
            // listed twice would demand one entry too many.
            EXPECT_EQ(texts.size(), table.keys.size()) << "a key nobody looks up";
            for (const std::string& key : table.keys) {
                // The ASSERT ends the whole test at the first missing key, so later keys and
                // languages go unchecked until it is there.
                ASSERT_TRUE(texts.contains(key) && texts[key].is_string()) << key;
                const std::string text = texts[key].get<std::string>();
                EXPECT_FALSE(text.empty()) << key;
                if (std::string(language) == "ru") {
                    EXPECT_EQ(text, key);
                }
                for (const char* placeholder : {"%lld", "%@"}) {
                    // Checked both ways: "Цвет %lld" needs %lld in its translation and must not
                    // gain %@. Only presence is compared, not how often or where the placeholder
                    // stands.
                    const bool holds = key.find(placeholder) != std::string::npos;
                    EXPECT_EQ(text.find(placeholder) != std::string::npos, holds) << key;
                }
            }
        }
    }
}

}  // namespace
