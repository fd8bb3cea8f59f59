/*
 * Describes the bar's modes through two parallel tables, one of raw values and one of Russian
 * titles, icons and hints. The localized texts are looked up by a key made from the raw value,
 * with the Russian text as the default.
 */
#include "main/model/Mode.h"

#include "main/infra/Localization.h"

namespace tessaline {

namespace {

struct ModeRow {
    std::string_view titleRU;
    std::string_view icon;
    std::string_view hintRU;
};

// Row order must match Mode::Case and the array in raws(); a swapped row would give a mode another
// one's title, icon and hint.
constexpr std::array<ModeRow, Mode::kCount> kRows{{
    {"Темы", "paintpalette", ""},
    {"Музыка", "music.note",
     "Эквалайзер танцует под то, что играет — в любом плеере, даже в браузере. Цвета — из "
     "выбранного эквалайзера."},
    {"Время дня", "clock",
     "Солнце и луна — там, где они сейчас: рассвет, день, закат, ночь со звёздами."},
    {"Батарея", "battery.75",
     "Бар заполняется по уровню заряда: зелёный — полно, красный — пора заряжать. Во время "
     "зарядки бежит блик."},
}};

}  // namespace

const std::array<std::string_view, Mode::kCount>& Mode::raws() {
    static constexpr std::array<std::string_view, kCount> raw{"theme", "music", "timeOfDay",
                                                              "battery"};
    return raw;
}

std::string_view Mode::titleRU() const {
    return kRows[position()].titleRU;
}
std::string_view Mode::icon() const {
    return kRows[position()].icon;
}
std::string_view Mode::hintRU() const {
    return kRows[position()].hintRU;
}

std::string Mode::title() const {
    return keyedTitle("mode.", rawValue(), titleRU());
}

std::string Mode::hint() const {
    // The theme row has an empty hint, so there is no text to translate.
    if (*this == theme) return {};
    // For `battery` the key is "mode.battery.hint", beside its title's "mode.battery".
    return trk("mode." + std::string(rawValue()) + ".hint", hintRU());
}

}  // namespace tessaline
