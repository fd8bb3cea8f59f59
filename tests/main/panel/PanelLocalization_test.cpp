// Every text the panel looks up has an entry in the panel's table of every language, the Russian
// table repeats the Russian defaults, and a translated format keeps its number placeholder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "main/panel/PanelTab.h"
#include "platform/base/Json.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// Key -> Russian text, for every lookup of the panel.
std::map<std::string, std::string> panelLookups() {
    // Keys come in two forms. Enum texts get a built key such as "tab." plus the raw value, while
    // plain texts are their own key. A text used in two places makes one entry, since a repeated
    // key just overwrites itself.
    std::map<std::string, std::string> keys;
    // Tabs, effects and variants are taken from allCases, so a new case is demanded of every table
    // without a change here. The plain texts further down are a hand-kept list, and a new one must
    // be added to it.
    for (PanelTab t : PanelTab::allCases()) {
        keys["tab." + std::string(t.rawValue())] = std::string(t.titleRU());
    }
    // Each effect needs two entries: its title under the bare key and its hint under the same key
    // with ".hint" added.
    for (Effect e : Effect::allCases()) {
        const std::string raw(e.rawValue());
        keys["effect." + raw] = std::string(PanelTexts::effectTitleRU(e));
        keys["effect." + raw + ".hint"] = std::string(PanelTexts::effectHintRU(e));
    }
    for (TodVariant v : TodVariant::allCases()) {
        keys["tod." + std::string(v.rawValue()) + ".hint"] = std::string(PanelTexts::todHintRU(v));
    }
    // Neighbouring literals without a comma between them join into one string, so the first two
    // lines are a single key. A comma lost between two entries would merge them into a key that no
    // table has.
    for (const char* text :
         {"Питомцу негде встать: на баре свободно всего %lld pt. Он вернётся, как только место "
          "появится.",
          "Питомцу тесно: свободно %lld pt — гулять почти негде.",
          " Перетащите с ⌘ лишние значки левее черты │ — место освободится.",
          "Надписи негде встать: на баре свободно всего %lld pt.",
          "Мало места: свободно %lld pt — надпись обрезана многоточием.",
          "Мало места: свободно %lld pt — надпись уменьшена.",
          // The header.
          "Выключено", "Включено", "Пауза · режим энергосбережения", "Пауза · %@", "Tessaline",
          "Включить или выключить всё оформление (⌃⌥⌘B)",
          // The notices: texts, buttons and tooltips.
          "**Tessaline выключен** — бар, питомец, украшения и надпись спрятаны.", "Включить",
          "**Строка меню прячется сама.** Tessaline виден, только когда она показана.",
          "Как оставить её на месте →",
          "Системные настройки → Строка меню → «Автоматически скрывать и показывать строку "
          "меню» — «Никогда»",
          "**Включено «Уменьшить прозрачность».** macOS рисует строку меню сплошной, и "
          "Tessaline под ней не виден.",
          "Открыть настройку →",
          "Системные настройки → Универсальный доступ → Дисплей → «Уменьшить прозрачность»",
          "**Режим энергосбережения:** бар, питомец, украшения и надпись замерли, чтобы беречь "
          "батарею.",
          "Не замирать",
          // The now-showing card: its little menu bar, titles and descriptions.
          "Файл", "Правка", "Ничего не играет", "Батареи нет", "Батарея %lld%%", "Без питомца",
          "Без украшения", "Меняется каждые 10 мин", "Тишина — бар в своём виде",
          "Включите музыку в любом плеере", "Солнце и луна — там, где они сейчас", "Заряжается",
          "От батареи", "От сети", "ночь", "утро", "день", "вечер"}) {
        // The text serves as both key and expected value, so the Russian table must map it to
        // itself, character for character.
        keys[text] = text;
    }
    return keys;
}

base::Json panelTable(const std::string& language) {
    // A file that cannot be opened raises no exception: the text stays empty. When parsing yields
    // nothing a default Json is returned, and the caller checks for an object before it looks up
    // any key.
    std::ifstream file(testing_support::sourceDir() / "Resources/Localization" / language /
                       "panel.json");
    std::stringstream text;
    text << file.rdbuf();
    auto json = base::parseJson(text.str());
    return json ? *json : base::Json();
}

// An ASSERT ends the whole test, so the first missing key hides the keys and languages after it.
// Wrong or empty texts use EXPECT and are all reported, with the language named by the trace.
TEST(PanelLocalization, EveryLanguageHasEveryPanelKey) {
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const base::Json texts = panelTable(language);
        ASSERT_TRUE(texts.is_object());
        // The walk goes over the panel's lookups and not over the table, so entries that a table
        // has beyond these go unnoticed.
        for (const auto& [key, russian] : panelLookups()) {
            // The key must be known to exist before it is indexed: the table is const, so indexing
            // cannot add a missing entry. The short-circuit keeps that order.
            ASSERT_TRUE(texts.contains(key) && texts[key].is_string()) << key;
            const std::string text = texts[key].get<std::string>();
            EXPECT_FALSE(text.empty()) << key;
            if (std::string(language) == "ru") {
                EXPECT_EQ(text, russian) << key;
            }
            // Checked both ways: a translation may neither lose a placeholder nor gain one. The
            // battery text with %lld must keep it and must not contain %@. Only presence is
            // compared, not how often or where it occurs.
            for (const char* placeholder : {"%lld", "%@"}) {
                const bool counts = russian.find(placeholder) != std::string::npos;
                EXPECT_EQ(text.find(placeholder) != std::string::npos, counts) << key;
            }
        }
    }
}

}  // namespace
