// The render-style, effect and theme-category catalogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "main/model/Effect.h"
#include "main/model/RenderStyle.h"
#include "main/model/ThemeCategory.h"

namespace tessaline {
namespace {

// Converts styles to their raw strings so that a failed comparison prints names instead of opaque
// values. Order and duplicates are kept, so the lists compared below also pin the order.
std::vector<std::string> namesOf(const std::vector<RenderStyle>& styles) {
    std::vector<std::string> names;
    for (RenderStyle s : styles) names.emplace_back(s.rawValue());
    return names;
}

// Calls the given const predicate on each style and keeps those that answer true. The result
// follows the order of allCases(), so expected lists built from it must be written in catalog
// order.
std::vector<RenderStyle> where(bool (RenderStyle::*member)() const) {
    std::vector<RenderStyle> styles;
    for (RenderStyle s : RenderStyle::allCases()) {
        // The parentheses around s.*member are required, because a call binds tighter than the .*
        // operator.
        if ((s.*member)()) styles.push_back(s);
    }
    return styles;
}

// Compares the set of scene numbers in use with the full expected set, so a repeated number, a new
// gap and a number above 89 each fail.
TEST(RenderStyle, SceneNumbersAreUniqueAndSkipThree) {
    const auto& all = RenderStyle::allCases();
    ASSERT_EQ(all.size(), 87u);
    std::set<int> used;
    for (RenderStyle s : all) {
        // insert() reports false in second when the number is already there, which names the
        // duplicate right away.
        EXPECT_TRUE(used.insert(s.index()).second) << "scene " << s.index() << " used twice";
    }
    std::set<int> expected;
    for (int i = 0; i <= 89; ++i) {
        // The range 0 to 89 holds 90 numbers; without these three, 87 remain, one for each style.
        if (i != 18 && i != 20 && i != 21) expected.insert(i);
    }
    EXPECT_EQ(used, expected);
}

// Samples the catalog by hand, so a row whose columns were shifted or swapped by an edit shows up
// here.
TEST(RenderStyle, SelectedRows) {
    struct Row {
        RenderStyle::Case style;
        const char* raw;
        int index;
        double fps;
        const char* titleRU;
    };
    const std::vector<Row> rows{
        {RenderStyle::liquid, "liquid", 0, 20, "Жидкий градиент"},
        {RenderStyle::intelligence, "intelligence", 3, 30, "Свечение"},
        {RenderStyle::flight, "flight", 19, 15, "Полёт"},
        {RenderStyle::ocean3d, "ocean3d", 22, 20, "Океан"},
        {RenderStyle::lavaLamp, "lavaLamp", 44, 20, "Лава-лампа"},
        {RenderStyle::aiGlow, "aiGlow", 45, 20, "Свечение ИИ"},
        {RenderStyle::pxCity, "pxCity", 34, 15, "Пиксельный город"},
        {RenderStyle::pxSpace, "pxSpace", 38, 15, "Пиксельный космос"},
        {RenderStyle::eqLED, "eqLED", 42, 30, "LED-табло"},
        {RenderStyle::oceanHigh, "oceanHigh", 46, 20, "Океан с высоты"},
        {RenderStyle::liveSky, "liveSky", 67, 10, "Живое небо"},
        {RenderStyle::todDial, "todDial", 81, 15, "Небесные часы"},
        {RenderStyle::pxNeonRain, "pxNeonRain", 89, 15, "Неоновый дождь"},
    };
    for (const Row& row : rows) {
        const RenderStyle s = row.style;
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(s.rawValue(), row.raw);
        EXPECT_EQ(s.index(), row.index);
        EXPECT_EQ(s.fps(), row.fps);
        EXPECT_EQ(s.titleRU(), row.titleRU);
        // Looking up the raw text must lead back to the same style; an empty result would compare
        // unequal.
        EXPECT_EQ(RenderStyle::fromRaw(row.raw), s);
    }
    // Lookup is case sensitive: "aiglow" differs from the valid "aiGlow" by one letter and finds
    // nothing.
    EXPECT_FALSE(RenderStyle::fromRaw("aiglow").has_value());
    EXPECT_FALSE(RenderStyle::fromRaw("").has_value());
}

// Compares each style with the one before it. The steps into aiGlow and into pxCity are exempt:
// pxCity has 34, which is below lavaLamp's 44 and aiGlow's 45.
TEST(RenderStyle, IndexesRiseExceptLavaLampAndAiGlow) {
    const auto& all = RenderStyle::allCases();
    for (std::size_t i = 1; i < all.size(); ++i) {
        const bool exception = all[i] == RenderStyle::aiGlow || all[i] == RenderStyle::pxCity;
        if (!exception) {
            EXPECT_GT(all[i].index(), all[i - 1].index()) << all[i].rawValue();
        }
    }
}

// Pins the members of each group in catalog order. Groups may overlap: eqLED and cityEQ are both
// pixel and music styles.
TEST(RenderStyle, Memberships) {
    EXPECT_EQ(
        namesOf(where(&RenderStyle::isPixel)),
        (std::vector<std::string>{"pxCity", "pxSunset", "pxForest", "pxCastle", "pxSpace", "eqLED",
                                  "cityEQ", "pxHarbor", "pxTrain", "pxWinter", "pxNeonRain"}));
    EXPECT_EQ(namesOf(where(&RenderStyle::isMusic)),
              (std::vector<std::string>{"equalizer", "eqMirror", "eqWave", "eqPulse", "eqLED",
                                        "eqPeaks", "cityEQ", "albumGlow", "eqSilk", "eqSparks"}));
    EXPECT_EQ(namesOf(where(&RenderStyle::isHeavy)), (std::vector<std::string>{"flight", "dunes"}));
}

// Groups the styles by frame rate, so moving a style to another rate changes two groups.
TEST(RenderStyle, FrameRates) {
    std::map<double, std::vector<std::string>> byRate;
    for (RenderStyle s : RenderStyle::allCases()) byRate[s.fps()].emplace_back(s.rawValue());
    // This count has to come before the lookups below, because operator[] on a map inserts an
    // empty list for a missing rate and would raise the size.
    ASSERT_EQ(byRate.size(), 4u);
    EXPECT_EQ(byRate[10], (std::vector<std::string>{"liveSky"}));
    EXPECT_EQ(byRate[30], (std::vector<std::string>{
                              "intelligence", "snow", "comet", "equalizer", "rain", "rainForest",
                              "comets", "eqMirror", "eqWave", "eqPulse", "eqLED", "eqPeaks",
                              "cityEQ", "pxTrain", "albumGlow", "eqSilk", "eqSparks"}));
    EXPECT_EQ(byRate[15], (std::vector<std::string>{
                              "flight", "pxCity", "pxSunset", "pxForest", "pxCastle", "pxSpace",
                              "dunes", "pxHarbor", "vivid", "retro", "topo", "pxWinter", "todDial",
                              "paperWaves", "leafShadows", "watercolor", "hills", "pxNeonRain"}));
    // The largest group is checked by size only: 1 + 17 + 18 + 51 = 87 accounts for the whole
    // catalog.
    EXPECT_EQ(byRate[20].size(), 51u);
}

// The creative list has an order of its own. Here pxNeonRain stands before pxHarbor, while in the
// catalog it comes after it.
TEST(RenderStyle, CreativeInEditorOrder) {
    const auto creative = RenderStyle::creative();
    EXPECT_EQ(
        namesOf({creative.begin(), creative.end()}),
        (std::vector<std::string>{
            "goldenSunset", "beach",      "miami",      "flight",     "oceanHigh",   "fjord",
            "aboveClouds",  "jellyfish",  "blinds",     "absGlass",   "absFlow",     "absPrism",
            "absMesh",      "moon",       "fogForest",  "rainForest", "nightCity",   "castles",
            "cosmos",       "comets",     "aiGlow",     "pxCity",     "pxSunset",    "pxForest",
            "pxCastle",     "pxSpace",    "pxNeonRain", "equalizer",  "eqMirror",    "eqWave",
            "eqPulse",      "eqLED",      "eqPeaks",    "eqSilk",     "eqSparks",    "cityEQ",
            "pxHarbor",     "pxTrain",    "liveSky",    "albumGlow",  "flutedGlass", "paperWaves",
            "leafShadows",  "watercolor", "calmSea",    "hills"}));
    // These styles are in the catalog but must stay out of creative(). The loop still fails if one
    // is added both there and to the list above.
    for (RenderStyle tod : {RenderStyle::todValley, RenderStyle::todWindow, RenderStyle::todDial}) {
        EXPECT_EQ(std::count(creative.begin(), creative.end(), tod), 0);
        EXPECT_FALSE(RenderStyle(tod).isMusic());
    }
}

// Covers three outcomes. The pixel styles eqLED and pxTrain give 0 at either base, the heavy
// styles flight and dunes are capped at 1 (1.5 becomes 1, 0.5 stays), and the others return the
// base unchanged.
TEST(RenderStyle, RenderScale) {
    struct Case {
        RenderStyle::Case style;
        double base;
        double expected;
    };
    const std::vector<Case> cases{
        {RenderStyle::aurora, 1.5, 1.5},  {RenderStyle::flight, 1.5, 1.0},
        {RenderStyle::eqLED, 1.5, 0.0},   {RenderStyle::dunes, 0.5, 0.5},
        {RenderStyle::pxTrain, 0.5, 0.0}, {RenderStyle::liquid, 0.75, 0.75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderStyle(c.style).renderScale(c.base), c.expected)
            << RenderStyle(c.style).rawValue();
    }
}

// Adds and ORs the bits side by side. The two totals agree only when no two effects share a bit:
// two effects at 2 would add up to 4 but combine to 2. The expected total is 2 + 4 + 8 + 16 + 32 =
// 62.
TEST(Effect, BitsAndTexts) {
    std::vector<std::string> raws;
    int sum = 0;
    int combined = 0;
    for (Effect e : Effect::allCases()) {
        raws.emplace_back(e.rawValue());
        sum += e.bit();
        combined |= e.bit();
    }
    EXPECT_EQ(raws, (std::vector<std::string>{"sparkles", "sheen", "rim", "glow", "react"}));
    EXPECT_EQ(sum, 62);
    EXPECT_EQ(combined, 62);  // distinct single bits, none of them 1
    EXPECT_EQ(Effect(Effect::sparkles).bit(), 2);
    EXPECT_EQ(Effect(Effect::react).bit(), 32);
    EXPECT_EQ(Effect(Effect::react).icon(), "hand.tap");
    EXPECT_EQ(Effect(Effect::glow).title(), "Подсветка");
    EXPECT_EQ(Effect(Effect::sheen).hint(), "Отблеск: иногда по бару пробегает полоса света");
    EXPECT_FALSE(Effect::fromRaw("Glow").has_value());
}

// Pins the shelf order as well as the names. titleRU() is the Russian default, so these checks
// need no interface language to be set.
TEST(ThemeCategory, Shelves) {
    std::vector<std::string> raws;
    for (ThemeCategory c : ThemeCategory::allCases()) raws.emplace_back(c.rawValue());
    EXPECT_EQ(raws, (std::vector<std::string>{"scenes", "gradients", "abstract", "calm", "pixel",
                                              "music", "custom"}));
    EXPECT_FALSE(ThemeCategory::fromRaw("Custom").has_value());
    EXPECT_EQ(ThemeCategory(ThemeCategory::custom).titleRU(), "Свои");
    EXPECT_EQ(ThemeCategory(ThemeCategory::abstract).titleRU(), "Абстракция");
}

}  // namespace
}  // namespace tessaline
