/*
 * Keeps one constant table row for each style and answers every question about a style by reading
 * its row. A style is no more than a position: the accessors pass it to row(), which indexes the
 * table with it, so the rows have to stand in the order of the Case enumerators. Two lists are
 * derived from the same table, the raw names in table order and the theme editor's selection in
 * editor order. Both are built on first use and then kept for the life of the program.
 */
#include "main/model/RenderStyle.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tessaline {

namespace {

// Bits that a row can combine: eqLED carries kPixel | kMusic, which is 3, so isPixel() and
// isMusic() both hold for it.
enum Flag : unsigned { kPixel = 1, kMusic = 2, kHeavy = 4 };

// A new style needs a row here, an enumerator at the same position in Case and a higher count in
// the TextEnum base. With fewer rows than kCount the table would still compile, ending in zeroed
// rows with empty names.
struct StyleRow {
    std::string_view raw;
    // Not the position in the table: flight stands at position 18 with scene number 19, lavaLamp
    // at 31 with 44.
    int index;
    double fps;
    unsigned flags;
    // Position in the theme editor, counted from 1; 0 when the editor does not offer the style.
    int editor;
    // Titles repeat, as "Сияние" does for aurora, aurora3d and albumGlow, so a title cannot
    // identify a style; the raw value can.
    std::string_view titleRU;
};

// In declaration order.
constexpr std::array<StyleRow, RenderStyle::kCount> kRows{{
    {"liquid", 0, 20, 0, 0, "Жидкий градиент"},
    {"flow", 1, 20, 0, 0, "Поток"},
    {"aurora", 2, 20, 0, 0, "Сияние"},
    {"intelligence", 3, 30, 0, 0, "Свечение"},
    {"waves", 4, 20, 0, 0, "Волны"},
    {"starfield", 5, 20, 0, 0, "Космос"},
    {"snow", 6, 30, 0, 0, "Снег"},
    {"comet", 7, 30, 0, 0, "Комета"},
    {"lava", 8, 20, 0, 0, "Лава"},
    {"city", 9, 20, 0, 0, "Город"},
    {"sunsetSea", 10, 20, 0, 0, "Закат у моря"},
    {"fireflies", 11, 20, 0, 0, "Светлячки"},
    {"equalizer", 12, 30, kMusic, 28, "Эквалайзер"},
    {"rain", 13, 30, 0, 0, "Дождь"},
    {"room", 14, 20, 0, 0, "Комната"},
    {"aquarium", 15, 20, 0, 0, "Аквариум"},
    {"mountains", 16, 20, 0, 0, "Горы"},
    {"glassDrops", 17, 20, 0, 0, "Капли"},
    {"flight", 19, 15, kHeavy, 4, "Полёт"},
    {"ocean3d", 22, 20, 0, 0, "Океан"},
    {"synthwave", 23, 20, 0, 0, "Синтвейв"},
    {"aurora3d", 24, 20, 0, 0, "Сияние"},
    {"silk", 25, 20, 0, 0, "Шёлк"},
    {"ribbon", 26, 20, 0, 0, "Ленты"},
    {"moon", 27, 20, 0, 14, "Луна"},
    {"fogForest", 28, 20, 0, 15, "Туманный лес"},
    {"rainForest", 29, 30, 0, 16, "Дождь в лесу"},
    {"nightCity", 30, 20, 0, 17, "Ночной город"},
    {"castles", 31, 20, 0, 18, "Замки"},
    {"cosmos", 32, 20, 0, 19, "Космос"},
    {"comets", 33, 30, 0, 20, "Кометы"},
    {"lavaLamp", 44, 20, 0, 0, "Лава-лампа"},
    {"aiGlow", 45, 20, 0, 21, "Свечение ИИ"},
    {"pxCity", 34, 15, kPixel, 22, "Пиксельный город"},
    {"pxSunset", 35, 15, kPixel, 23, "Пиксельный закат"},
    {"pxForest", 36, 15, kPixel, 24, "Пиксельный лес"},
    {"pxCastle", 37, 15, kPixel, 25, "Пиксельный замок"},
    {"pxSpace", 38, 15, kPixel, 26, "Пиксельный космос"},
    {"eqMirror", 39, 30, kMusic, 29, "Зеркало"},
    {"eqWave", 40, 30, kMusic, 30, "Волна"},
    {"eqPulse", 41, 30, kMusic, 31, "Пульс"},
    {"eqLED", 42, 30, kPixel | kMusic, 32, "LED-табло"},
    {"eqPeaks", 43, 30, kMusic, 33, "Неоновые горы"},
    {"oceanHigh", 46, 20, 0, 5, "Океан с высоты"},
    {"orbit", 47, 20, 0, 0, "Земля с орбиты"},
    {"dunes", 48, 15, kHeavy, 0, "Дюны"},
    {"fjord", 49, 20, 0, 6, "Сияние над фьордом"},
    {"rainCity", 50, 20, 0, 0, "Город в дождь"},
    {"underwater", 51, 20, 0, 0, "Под водой"},
    {"jellyfish", 52, 20, 0, 8, "Медузы"},
    {"aboveClouds", 53, 20, 0, 7, "Над облаками"},
    {"blinds", 54, 20, 0, 9, "Свет сквозь жалюзи"},
    {"absGlass", 55, 20, 0, 10, "Жидкое стекло"},
    {"absFlow", 56, 20, 0, 11, "Световые волны"},
    {"absInk", 57, 20, 0, 0, "Чернила"},
    {"absPearl", 58, 20, 0, 0, "Перламутр"},
    {"absPrism", 59, 20, 0, 12, "Спектр"},
    {"absMesh", 60, 20, 0, 13, "Градиент"},
    {"beach", 61, 20, 0, 2, "Пляж"},
    {"miami", 62, 20, 0, 3, "Майами"},
    {"goldenSunset", 63, 20, 0, 1, "Закат"},
    {"cityEQ", 64, 30, kPixel | kMusic, 36, "Город-эквалайзер"},
    {"pxHarbor", 65, 15, kPixel, 37, "Гавань"},
    {"pxTrain", 66, 30, kPixel, 38, "Ночной поезд"},
    {"liveSky", 67, 10, 0, 39, "Живое небо"},
    {"albumGlow", 68, 30, kMusic, 40, "Сияние"},
    {"vivid", 69, 15, 0, 0, "Яркий градиент"},
    {"holo", 70, 20, 0, 0, "Голография"},
    {"chrome", 71, 20, 0, 0, "Жидкий хром"},
    {"retro", 72, 15, 0, 0, "Ретро"},
    {"topo", 73, 15, 0, 0, "Топография"},
    {"caustics", 74, 20, 0, 0, "Каустика"},
    {"halftone", 75, 20, 0, 0, "Растр"},
    {"pxWinter", 76, 15, kPixel, 0, "Новогодняя ночь"},
    {"eqSilk", 77, 30, kMusic, 34, "Шёлк"},
    {"eqSparks", 78, 30, kMusic, 35, "Искры"},
    {"todValley", 79, 20, 0, 0, "Долина"},
    {"todWindow", 80, 20, 0, 0, "Окно"},
    {"todDial", 81, 15, 0, 0, "Небесные часы"},
    {"flutedGlass", 82, 20, 0, 41, "Рифлёное стекло"},
    {"paperWaves", 83, 15, 0, 42, "Бумага"},
    {"leafShadows", 84, 15, 0, 43, "Тени листвы"},
    {"watercolor", 85, 15, 0, 44, "Акварель"},
    {"calmSea", 86, 20, 0, 45, "Штиль"},
    {"hills", 87, 15, 0, 46, "Холмы"},
    {"pond", 88, 20, 0, 0, "Пруд"},
    {"pxNeonRain", 89, 15, kPixel, 27, "Неоновый дождь"},
}};

// The lookup is unchecked: the position must be below kCount, which holds for each Case
// enumerator.
const StyleRow& row(std::size_t position) {
    return kRows[position];
}

}  // namespace

const std::array<std::string_view, RenderStyle::kCount>& RenderStyle::raws() {
    // The views point at string literals in the table, so the names outlive every caller that
    // keeps one.
    static const auto raw = [] {
        std::array<std::string_view, kCount> names{};
        for (std::size_t i = 0; i < kCount; ++i) names[i] = kRows[i].raw;
        return names;
    }();
    return raw;
}

int RenderStyle::index() const {
    return row(position()).index;
}
double RenderStyle::fps() const {
    return row(position()).fps;
}
bool RenderStyle::isPixel() const {
    return (row(position()).flags & kPixel) != 0;
}
bool RenderStyle::isMusic() const {
    return (row(position()).flags & kMusic) != 0;
}
bool RenderStyle::isHeavy() const {
    return (row(position()).flags & kHeavy) != 0;
}
std::string_view RenderStyle::titleRU() const {
    return row(position()).titleRU;
}
std::string RenderStyle::title() const {
    return keyedTitle("style.", rawValue(), titleRU());
}

std::span<const RenderStyle> RenderStyle::creative() {
    static const auto styles = [] {
        std::vector<std::pair<int, RenderStyle>> offered;
        for (std::size_t i = 0; i < kCount; ++i) {
            // The cast turns a row number back into a style, which is right only while rows and
            // enumerators share one order.
            if (kRows[i].editor > 0) offered.emplace_back(kRows[i].editor, static_cast<Case>(i));
        }
        // std::sort is not stable, so editor numbers must differ for the order to be defined.
        // goldenSunset (1), beach (2), miami (3) and flight (4) come first, although the table
        // lists flight before the other three.
        std::sort(offered.begin(), offered.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<RenderStyle> ordered;
        for (const auto& entry : offered) ordered.push_back(entry.second);
        return ordered;
    }();
    // The span looks into the static vector, so it stays valid after the return.
    return styles;
}

double RenderStyle::renderScale(double base) const {
    // No row has both kPixel and kHeavy; if one ever did, this earlier test would decide.
    if (isPixel()) return 0;
    // A base of 2 comes down to 1, while 0.5 stays 0.5: this only lowers the scale.
    if (isHeavy()) return std::min(base, 1.0);
    return base;
}

}  // namespace tessaline
