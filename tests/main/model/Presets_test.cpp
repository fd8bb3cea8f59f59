// The theme catalog and the day tints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/DayHues.h"
#include "main/model/Presets.h"
#include "main/model/SceneDescription.h"

namespace tessaline {
namespace {

// Pins down the theme catalog, lookup by identifier, the shelves and the titles, then the day
// tints and the value behaviour of a scene description. Theme cases run on a fixture because the
// custom list outlives a single case: they fill it through setCustom and read it back through the
// lookups. Shelf cases reduce themes to their identifiers, so a failure prints a readable list and
// order counts as much as membership. The tint and scene cases are plain tests, as they touch no
// custom themes.
std::vector<std::string> idsOf(const std::vector<Preset>& themes) {
    std::vector<std::string> ids;
    for (const Preset& p : themes) ids.push_back(p.id);
    return ids;
}

// Differs from a built-in theme in the fields the catalog test fixes: one colour instead of three
// to six, speed 1.5 instead of 1.0, no effects, and the custom flag set. The stored shelf defaults
// to music, so a theme filed by its stored category would turn up on the wrong shelf.
Preset userTheme(const std::string& id, ThemeCategory stored = ThemeCategory::music) {
    return Preset{id, "Моя тема", {RGB::white}, RenderStyle::eqLED, 1.5, {}, true, stored};
}

// Custom themes are process-wide; each test starts and ends without any.
class PresetsTest : public ::testing::Test {
  protected:
    void SetUp() override { Presets::setCustom({}); }
    void TearDown() override { Presets::setCustom({}); }
};

TEST_F(PresetsTest, BuiltInAndRetiredCatalogs) {
    ASSERT_EQ(Presets::all().size(), 42u);
    ASSERT_EQ(Presets::retired().size(), 19u);
    // One set spans both catalogs, so an identifier may repeat neither within a list nor between
    // the two: 42 + 19 = 61 distinct ones. For a repeat, insert returns false in second.
    std::set<std::string> ids;
    for (const auto* list : {&Presets::all(), &Presets::retired()}) {
        for (const Preset& p : *list) {
            EXPECT_TRUE(ids.insert(p.id).second) << p.id;
            EXPECT_EQ(p.speed, 1.0);
            EXPECT_EQ(p.effects, EffectSet{Effect::react});
            EXPECT_FALSE(p.custom);
            EXPECT_GE(p.colors.size(), 3u);
            EXPECT_LE(p.colors.size(), 6u);
        }
    }
    const Preset& first = Presets::all().front();
    EXPECT_EQ(first.id, "aiglow");
    EXPECT_EQ(first.name, "Свечение ИИ");
    EXPECT_EQ(first.style, RenderStyle::aiGlow);
    EXPECT_EQ(first.category, ThemeCategory::abstract);
    EXPECT_EQ(first.colors, (std::vector<RGB>{RGB::fromHex(0x05060F), RGB::fromHex(0x4F8BFF),
                                              RGB::fromHex(0xC86BFF), RGB::fromHex(0xFF6F91),
                                              RGB::fromHex(0xFF9E80)}));
    // The index agrees with shelves stored one after another: 10 abstract, 8 gradient and 9 calm
    // themes fill 0 to 26, the 7 pixel themes take 27 to 33, and the 8 music themes end the list
    // at 41. A theme added ahead of this one shifts the index.
    const Preset& neon = Presets::all()[33];
    EXPECT_EQ(neon.id, "pxneon");
    EXPECT_EQ(neon.colors.size(), 6u);
    EXPECT_EQ(neon.colors.back(), RGB::fromHex(0xFFE14D));
    EXPECT_EQ(Presets::all().back().id, "eqpeaks");
    EXPECT_EQ(Presets::retired().back().id, "watercolor");
    EXPECT_EQ(Presets::retired()[14].style, RenderStyle::cityEQ);
}

TEST_F(PresetsTest, ByIDAndAnyByID) {
    struct Case {
        const char* id;
        const char* byID;
        std::optional<std::string> any;
    };
    const std::vector<Case> cases{
        {"aiglow", "aiglow", "aiglow"},       {"eqled", "eqled", "eqled"},
        {"chrome", "chrome", "chrome"},  // retired, found as it is
        {"caustics", "caustics", "caustics"}, {"no-such-theme", "aiglow", std::nullopt},
        {"AIGLOW", "aiglow", std::nullopt},  // exact text only: the fallback, not a match
        {"", "aiglow", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // byID answers even for unknown or empty text, with the default theme; anyByID is the one
        // that tells a miss from a match.
        EXPECT_EQ(Presets::byID(c.id).id, c.byID);
        const auto any = Presets::anyByID(c.id);
        EXPECT_EQ(any.has_value(), c.any.has_value());
        if (any) {
            EXPECT_EQ(any->id, *c.any);
        }
    }
    // Lookup does not follow the replacement map: chrome comes back as itself, although replaced()
    // names fluted for it.
    const Preset chrome = Presets::byID("chrome");
    EXPECT_EQ(chrome.name, "Жидкий хром");
    EXPECT_EQ(chrome.style, RenderStyle::chrome);
}

TEST_F(PresetsTest, RetiredIdentifiersMapToBuiltInReplacements) {
    EXPECT_EQ(Presets::replaced().size(), 2u);
    for (const auto& entry : Presets::replaced()) {
        const auto& retired = entry.first;
        const auto& replacement = entry.second;  // named, not bound: lambdas capture it
        EXPECT_TRUE(Presets::anyByID(retired).has_value());
        // Only the built-in list is searched, so a replacement that is itself retired fails here.
        const auto built = std::find_if(Presets::all().begin(), Presets::all().end(),
                                        [&](const Preset& p) { return p.id == replacement; });
        EXPECT_NE(built, Presets::all().end()) << replacement;
    }
    EXPECT_EQ(Presets::replaced().at("chrome"), "fluted");
    EXPECT_EQ(Presets::replaced().at("caustics"), "paper");
    EXPECT_EQ(Presets::defaultID, "aiglow");
    EXPECT_EQ(Presets::defaultMusic, "eqclassic");
}

TEST_F(PresetsTest, CustomThemesShadowBuiltIns) {
    // One identifier collides with a built-in theme and one is new, which covers both shadowing
    // and plain addition.
    Presets::setCustom({userTheme("eqled"), userTheme("mine")});
    EXPECT_TRUE(Presets::byID("eqled").custom);
    EXPECT_TRUE(Presets::anyByID("eqled")->custom);
    EXPECT_EQ(Presets::byID("mine").name, "Моя тема");
    EXPECT_EQ(idsOf(Presets::everything()).front(), "eqled");
    // Shadowing decides which theme a lookup finds but removes nothing from the full list: 42
    // built-in + 2 custom = 44, with eqled present twice and retired themes left out.
    EXPECT_EQ(Presets::everything().size(), 44u);
    EXPECT_EQ(idsOf(Presets::list(ThemeCategory::custom)),
              (std::vector<std::string>{"eqled", "mine"}));
    // A user theme's shelf is always custom, whatever it stores.
    EXPECT_EQ(Presets::category(Presets::custom().front()), ThemeCategory::custom);
    EXPECT_EQ(Presets::category(Presets::all().front()), ThemeCategory::abstract);
    // Custom themes are never listed on their stored shelf.
    EXPECT_EQ(Presets::list(ThemeCategory::music).size(), 8u);
}

// The five filled shelves hold 10 + 8 + 9 + 7 + 8 = 42 themes, the whole built-in catalog. The
// custom shelf is empty because SetUp cleared it.
TEST_F(PresetsTest, ShelvesInCatalogOrder) {
    EXPECT_TRUE(Presets::list(ThemeCategory::scenes).empty());
    EXPECT_TRUE(Presets::list(ThemeCategory::custom).empty());
    EXPECT_EQ(idsOf(Presets::list(ThemeCategory::abstract)),
              (std::vector<std::string>{"aiglow", "absmesh", "absflow", "absprism", "holo", "retro",
                                        "topo", "halftone", "paper", "fluted"}));
    EXPECT_EQ(idsOf(Presets::list(ThemeCategory::gradients)),
              (std::vector<std::string>{"gr-orange", "gr-mango", "gr-fire", "gr-berry", "gr-neon",
                                        "gr-lagoon", "gr-lime", "gr-peach"}));
    for (const Preset& p : Presets::list(ThemeCategory::gradients)) {
        EXPECT_EQ(p.style, RenderStyle::vivid);
    }
    EXPECT_EQ(idsOf(Presets::list(ThemeCategory::calm)),
              (std::vector<std::string>{"nightcity", "moon", "comets", "jellyfish", "fogforest",
                                        "livesky", "calmsea", "leaves", "pond"}));
    EXPECT_EQ(idsOf(Presets::list(ThemeCategory::pixel)),
              (std::vector<std::string>{"pxwinter", "pxcity", "pxsunset", "pxforest", "pxharbor",
                                        "pxtrain", "pxneon"}));
    EXPECT_EQ(idsOf(Presets::list(ThemeCategory::music)),
              (std::vector<std::string>{"eqwave", "eqclassic", "eqled", "eqmirror", "eqsilk",
                                        "eqsparks", "eqpulse", "eqpeaks"}));
}

TEST_F(PresetsTest, Titles) {
    // A custom theme shows the name it was given, even when the day title is asked for.
    Presets::setCustom({userTheme("mine")});
    EXPECT_EQ(Presets::title(Presets::custom().front(), true), "Моя тема");
    // A theme with a day look has a day title of its own, in the interface language.
    const Preset& nightcity = Presets::byID("nightcity");
    // The expected titles go through the same localization calls, so the comparison does not
    // depend on which interface language is active.
    EXPECT_EQ(Presets::title(nightcity, true), trk("theme.nightcity.day", "Дневной город"));
    EXPECT_EQ(Presets::title(nightcity, false), trk("theme.nightcity", tr("Ночной город")));
    EXPECT_NE(Presets::title(nightcity, true), Presets::title(nightcity, false));
    EXPECT_EQ(Presets::dayNames().size(), 3u);
    EXPECT_EQ(Presets::dayNames().at("pxtrain"), "Утренний поезд");
    // A theme without a day look ignores the flag.
    EXPECT_EQ(Presets::title(Presets::byID("aiglow"), true),
              Presets::title(Presets::byID("aiglow"), false));
}

TEST(DayHues, Lookup) {
    EXPECT_EQ(DayHues::table().size(), 14u);
    EXPECT_FALSE(DayHues::value(std::nullopt).has_value());
    EXPECT_FALSE(DayHues::value("aiglow").has_value());
    EXPECT_FALSE(DayHues::value("NIGHTCITY").has_value());
    EXPECT_EQ(DayHues::value("cityeq"), (DayHue{20, 0.15}));
    EXPECT_EQ(DayHues::value("fogforest"), (DayHue{167, 0.035}));
}

// The packed number is the second value in millionths plus the first: {302, 0.07} gives 70000 +
// 302 = 70302. No tint gives -1, which a tint with non-negative values cannot produce. Whole
// numbers this small are exact in a float, so plain equality works.
TEST(DayHues, Packed) {
    struct Case {
        std::optional<DayHue> tint;
        float packed;
    };
    const std::vector<Case> cases{
        {std::nullopt, -1.0f},
        {DayHues::value("nightcity"), 160356.0f},
        {DayHues::value("fogforest"), 35167.0f},
        {DayHue{302, 0.07}, 70302.0f},
        {DayHue{11, 0.16}, 160011.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(DayHues::packed(c.tint), c.packed);
}

TEST(SceneSpec, HoldsItsFields) {
    // Fields left out of the initializer take their defaults, hence the empty palette checked
    // next.
    SceneSpec spec{.style = RenderStyle::aurora, .effects = {Effect::rim}, .veilDark = false};
    EXPECT_TRUE(spec.palette.empty());
    SceneSpec other = spec;
    EXPECT_EQ(spec, other);
    // The copy has its own fields: setting the ramp and the day hue on it leaves spec as it was,
    // and the two stop comparing equal.
    other.lightRamp = LightRamp{{{0, RGB::black}, {1, RGB::white}}, 0.5};
    other.dayHue = DayHues::value("topo");
    EXPECT_NE(spec, other);
    EXPECT_EQ(other.lightRamp->stops[1].color, RGB::white);
}

}  // namespace
}  // namespace tessaline
