// The texts of the icons page and the logo page: every key in every language, the Russian
// table naming each text by itself, and the day placeholder kept in every translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "tests/support/TestSupport.h"

namespace {

// The keys are the Russian texts themselves. Literals with no comma between them form one key, so
// this list holds nine, and a lost comma would join two and break the size check. A new text needs
// an entry here and in all eight tables.
const std::vector<std::string>& iconsPageKeys() {
    // Built once on the first call, so the returned reference stays valid.
    static const std::vector<std::string> keys{
        "Перенесите Tessaline в папку «Программы», иначе macOS 27 не даст прятать значки.",
        "В macOS 27 лишние значки прячет сама система: они собираются за кнопкой « в строке "
        "меню. Нажмите её, чтобы их показать.",
        "Доступ к значкам пропал (так бывает после обновления). Уберите Tessaline из списка в "
        "Системных настройках кнопкой «−» и добавьте снова кнопкой «+».",
        "Чтобы увидеть список значков, разрешите Tessaline доступ: нажмите «Дать доступ» и "
        "включите Tessaline в Системных настройках.",
        "Дать доступ",
        "Других значков в строке меню нет.",
        "Пока значки спрятаны, часы не открывают Центр уведомлений.",
        "Настройки строки меню macOS",
        "Прятать"};
    return keys;
}

// Only two of these keys carry %@, so the placeholder check below is tried both ways, present and
// absent.
const std::vector<std::string>& logoPageKeys() {
    static const std::vector<std::string> keys{
        "Стили", "Особые", "Как в macOS", "Обычное яблоко.", "Выбрана", "Выбрать", "Получить",
        "Получить можно до %@", "Получить можно с %@", "Срок получения прошёл", "Скоро",
        "Эмблема закрывает яблоко, а меню Apple открывается как обычно.", "Блёстки", "Диско",
        "Первые пользователи", "Неоновая вывеска: светится и иногда мигает.",
        "Закатное солнце в стиле 80-х.", "Вся в блёстках и переливается.",
        "Зеркальный шар крутится и сверкает.", "Для тех, кто с Tessaline с самого начала.",
        "Ёлочный шар на праздники."};
    return keys;
}

void expectIconsLogoTable(const char* table, const std::vector<std::string>& keys) {
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(std::string(language) + "/" + table);
        const auto text = base::files::readText(testing_support::sourceDir() /
                                                "Resources/Localization" / language / table);
        ASSERT_TRUE(text) << text.error();
        const auto json = base::parseJson(*text);
        ASSERT_TRUE(json && json->is_object());
        // Together with the lookup of each key below, equal sizes mean the table holds exactly
        // these keys. One stale entry in the icons table would give 10 against 9.
        EXPECT_EQ(json->size(), keys.size()) << "no key beyond the page's texts";
        for (const std::string& key : keys) {
            // Fatal, because the next line reads the value as a string. It ends this table's
            // check, so later keys and languages are not reached.
            ASSERT_TRUE(json->contains(key) && (*json)[key].is_string()) << key;
            const std::string shown = (*json)[key].get<std::string>();
            EXPECT_FALSE(shown.empty()) << key;
            // Russian texts serve as the keys, so in this table each value must repeat its key.
            if (std::string(language) == "ru") {
                EXPECT_EQ(shown, key);
            }
            // Compares presence only, not position or number, so a translation may move the day
            // within the sentence.
            EXPECT_EQ(shown.find("%@") != std::string::npos, key.find("%@") != std::string::npos)
                << key;
        }
    }
}

TEST(IconsLogoLocalization, EveryLanguageHasEveryTextOfTheIconsAndLogoPages) {
    // A fatal failure returns from the helper alone, so the logo table is still checked after a
    // broken icons table.
    expectIconsLogoTable("iconspage.json", iconsPageKeys());
    expectIconsLogoTable("logopage.json", logoPageKeys());
}

}  // namespace
