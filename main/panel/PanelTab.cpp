/*
 * Looks up the wording of tabs, bar effects and time-of-day variants in constexpr tables indexed
 * by the enum's numeric position. The Russian getters return views of the table's literals, while
 * the translated ones build a dotted key from the raw value and hand the Russian text over as the
 * default. A new enum case therefore needs its row at the same position in the matching table.
 */
#include "main/panel/PanelTab.h"

#include <array>

#include "main/infra/Localization.h"

namespace tessaline {

namespace {

struct TabRow {
    std::string_view raw;
    std::string_view titleRU;
    std::string_view icon;
};

// Row order must follow PanelTab::Case: `pet` has position 2 and so reads the third row. A missing
// row would still compile and leave empty strings at the end.
constexpr std::array<TabRow, PanelTab::kCount> kTabs{{
    {"looks", "Наборы", "square.stack.3d.up.fill"},
    {"bar", "Бар", "paintpalette.fill"},
    {"pet", "Питомец", "pawprint.fill"},
    {"extras", "Украшения", "sparkles"},
}};

struct EffectRow {
    std::string_view title;
    std::string_view hint;
};

constexpr std::array<EffectRow, Effect::kCount> kEffects{{
    {"Искры", "Искры"},
    {"Блик", "Блик: иногда по бару пробегает полоса света"},
    {"Кромка", "Кромка: тонкая светлая линия по краю формы"},
    {"За курсором", "За курсором: бар светлеет там, где мышь"},
    {"Отклик", "Отклик: волна от щелчка по бару и от уведомлений"},
}};

constexpr std::array<std::string_view, TodVariant::kCount> kTodHints{{
    "Долина: горное озеро с городком, солнце и луна — там, где они сейчас",
    "Окно: капли дождя на стекле, за окном ваше небо и город; рама — через равные промежутки",
    "Часы: дуга солнца — видно, сколько дня прошло",
}};

std::string dotted(std::string_view prefix, std::string_view raw, std::string_view suffix) {
    std::string key(prefix);
    key += raw;
    key += suffix;
    return key;
}

}  // namespace

const std::array<std::string_view, PanelTab::kCount>& PanelTab::raws() {
    // The rows are listed by hand, so a fifth tab also needs kTabs[4] here, or its raw value would
    // be empty.
    static const std::array<std::string_view, kCount> raws{kTabs[0].raw, kTabs[1].raw,
                                                           kTabs[2].raw, kTabs[3].raw};
    return raws;
}

std::string PanelTab::title() const { return keyedTitle("tab.", rawValue(), titleRU()); }
std::string_view PanelTab::titleRU() const { return kTabs[position()].titleRU; }
std::string_view PanelTab::icon() const { return kTabs[position()].icon; }

namespace PanelTexts {

std::string_view effectTitleRU(Effect effect) { return kEffects[static_cast<Effect::Case>(effect)].title; }
std::string_view effectHintRU(Effect effect) { return kEffects[static_cast<Effect::Case>(effect)].hint; }

std::string effectTitle(Effect effect) {
    return trk(dotted("effect.", effect.rawValue(), ""), effectTitleRU(effect));
}

std::string effectHint(Effect effect) {
    // The suffix keeps the hint's key apart from the title's, which shares the same prefix and raw
    // value.
    return trk(dotted("effect.", effect.rawValue(), ".hint"), effectHintRU(effect));
}

std::string_view todHintRU(TodVariant variant) {
    return kTodHints[static_cast<TodVariant::Case>(variant)];
}

std::string todHint(TodVariant variant) {
    return trk(dotted("tod.", variant.rawValue(), ".hint"), todHintRU(variant));
}

}  // namespace PanelTexts

}  // namespace tessaline
