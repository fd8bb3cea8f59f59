// Every text the pet tab and its cards look up has a non-empty entry in every language's tables,
// the Russian tables repeat the Russian texts, and the ducklings' count keeps its placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "main/panel/PetTab.h"
#include "platform/base/Json.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// Checks the tab's translations by gathering its lookup keys and looking each one up in the JSON
// tables of eight languages. A key is the Russian text itself, so the Russian table must map it to
// itself. Some keys come from PetTab's own functions and follow it by themselves; the written list
// has to be edited by hand whenever a text of the tab changes.
std::set<std::string> petTabLookups() {
    std::set<std::string> keys;
    for (const double level : PetTab::eventLevels()) {
        keys.emplace(PetTab::eventsTitle(level));
        keys.emplace(PetTab::eventsHelp(level));
    }
    for (const PetKind kind : {PetKind::cat, PetKind::capybara, PetKind::ducks}) {
        keys.insert(PetTab::toyHelp(kind));
    }
    // Neighbouring literals join into one key; only a comma starts the next, so a lost comma would
    // fuse two texts into a key that no table has.
    for (const char* text :
         {"Без питомца", "Кто живёт в строке меню",
          "Кот, капибара или утка с утятами гуляют по свободному месту строки меню, спят, когда вы "
          "отошли, и отвечают на щелчок.",
          "Щелчок по зверю — погладить, потянуть — поднять за шкирку.", "Показать трюк",
          "Питомец сразу затеет приключение: прятки, машинку, баню, погоню за хвостом…",
          "Спрятать лишние значки", "Характер", "Приключения", "Размер", "Меньше", "Обычный", "Утят",
          "Утят: %lld", "На что реагирует", "Курсор",
          "Кот охотится и прыгает на курсор, капибара подходит понюхать, утка — покрякать",
          "Уведомления", "Вздрагивает, когда приходит уведомление", "Музыка",
          "Танцует, пока включено «Под музыку — эквалайзер» и что-то играет", "Засыпает",
          "Засыпает, когда вы отошли от Mac, и ночью. Возвращаетесь — потягивается",
          "Батарея, процессор, печать",
          "Батарея меньше 10 % — лежит без сил; процессор загружен — тяжело дышит; печатаете — "
          "следит за текстом",
          "Можно поднять мышью", "Мешает щёлкать по меню — выключите",
          "Сердечки, ноты и «z» над головой", "Только на главном экране",
          "На других мониторах — без питомца"}) {
        keys.insert(text);
    }
    return keys;
}

// Every table of a language merged, as the loader reads them.
base::Json languageTables(const std::string& language) {
    base::Json merged = base::Json::object();
    // Directory order is unspecified, so a key found in two files keeps the value of whichever is
    // read last.
    for (const auto& entry : std::filesystem::directory_iterator(
             testing_support::sourceDir() / "Resources/Localization" / language)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const auto json = base::parseJson(text.str());
        // An unreadable table adds nothing here; its texts then show up as missing keys in the
        // test.
        if (!json || !json->is_object()) continue;
        for (const auto& [key, value] : json->items()) merged[key] = value;
    }
    return merged;
}

TEST(PetTabLocalization, EveryLanguageHasEveryPetTabText) {
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const base::Json texts = languageTables(language);
        for (const std::string& key : petTabLookups()) {
            // Stops the test at the first missing key, because the lines below need a string.
            ASSERT_TRUE(texts.contains(key) && texts[key].is_string()) << key;
            const std::string text = texts[key].get<std::string>();
            EXPECT_FALSE(text.empty()) << key;
            if (std::string(language) == "ru") {
                EXPECT_EQ(text, key);
            }
            // Compared both ways, so a lost and an added placeholder both fail. The plain percent
            // sign in "10 %" does not count.
            EXPECT_EQ(text.find("%lld") != std::string::npos, key.find("%lld") != std::string::npos) << key;
        }
    }
}

}  // namespace
