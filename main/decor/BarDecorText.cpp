/*
 * Supplies the title and hint of each bar decoration. One constant table holds the Russian texts,
 * indexed by the case value; the plain accessors return views into it, and the translating ones
 * pass the same text along with a key built from the raw value.
 */
#include "main/decor/BarDecorText.h"

#include <array>

#include "main/infra/Localization.h"

namespace tessaline {
namespace {

struct Texts {
    std::string_view title;
    std::string_view hint;
};

// By case, in declaration order.
constexpr std::array<Texts, BarDecor::kCount> kTexts{{
    {"Нет", ""},
    {"Неон",
     "Цельная неоновая трубка: загорается от края до края, по ней бегут огни, мигает и дрожит, "
     "как старая вывеска"},
    {"Провода", "Провода с бегущими пакетами данных, разъёмы мигают, висящая вилка искрит"},
    {"Плазма",
     "Электроды Теслы: между шарами трещат молнии, иногда большой разряд и удар вниз"},
    {"Сканер", "Огонь носится по глянцевым планкам, как у машины из фильма; лазерное шоу"},
    {"Пиксели", "Неоновые пиксели сыплются из-под бара: мерцают, падают по пикселю и гаснут"},
    {"Гирлянда", "Разноцветные стеклянные лампочки: волна света и «догонялки»"},
    {"Огоньки", "Тёплые светодиоды на медной нити — по ним бежит волна света"},
    {"Лампочки", "Лампы накаливания на проводах: нить дрожит, свет дышит, лампы качаются"},
    {"Шары", "Стеклянные и зеркальные шары на шнурах: качаются и поворачиваются"},
    {"Звёзды", "Гранёные золотые звёзды на нитях: крутятся и ловят свет"},
    {"Сосульки", "Ледяные сосульки под снежной шапкой: блик скользит, капли срываются"},
    {"Флажки", "Тканевые флажки на верёвке треплет ветер"},
    {"Сакура", "Цветущая ветка вдоль бара, лепестки облетают"},
    {"Листопад", "Осенняя ветка вдоль бара, листья кружась облетают"},
}};

// The case value is used directly as index, so adding or moving a case means doing the same to its
// row. A missing row would compile and leave empty texts at the end. The table is constant, so the
// views stay valid for the whole process.
const Texts& textsOf(BarDecor kind) {
    return kTexts[static_cast<std::size_t>(static_cast<BarDecor::Case>(kind))];
}

}  // namespace

std::string_view titleRU(BarDecor kind) { return textsOf(kind).title; }

std::string_view hintRU(BarDecor kind) { return textsOf(kind).hint; }

std::string title(BarDecor kind) {
    return trk("decor." + std::string(kind.rawValue()), titleRU(kind));
}

std::string hint(BarDecor kind) {
    // This case has no hint, so it returns before any key is built or looked up.
    if (kind == BarDecor::none) return {};
    return trk("decor." + std::string(kind.rawValue()) + ".hint", hintRU(kind));
}

}  // namespace tessaline
