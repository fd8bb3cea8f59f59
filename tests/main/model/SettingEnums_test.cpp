// The stored setting enumerations: raw values, declaration order, titles and per-case data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/model/BarShape.h"
#include "main/model/GlassMode.h"
#include "main/model/MenuTextMode.h"
#include "main/model/Mode.h"
#include "main/model/TextZones.h"
#include "main/model/TodVariant.h"

namespace tessaline {
namespace {

// Checks the enumerations whose cases are saved as text, along with the data attached to each
// case. Two templates walk allCases, so the same checks of order and of the trip to text and back
// serve five types. Later cases cover refusal of inexact text, the fallback to the first case, and
// the titles and numbers that differ by type. Text zones come last, as a plain pair of numbers.
template <class E>
std::vector<std::string> rawValues() {
    std::vector<std::string> raws;
    for (E value : E::allCases()) raws.emplace_back(value.rawValue());
    return raws;
}

// The fatal assertion guards the dereference after it. It leaves only this helper, so the caller
// still goes on to the next enumeration.
template <class E>
void expectRoundTrip() {
    for (E value : E::allCases()) {
        const auto back = E::fromRaw(value.rawValue());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, value);
        EXPECT_EQ(value.id(), value.rawValue());
    }
}

// Both the text and the order are fixed here. Renamed text would no longer match what was saved
// and would read as the first case, and a new first case would change that fallback.
TEST(SettingEnums, CasesInDeclarationOrder) {
    EXPECT_EQ(rawValues<Mode>(),
              (std::vector<std::string>{"theme", "music", "timeOfDay", "battery"}));
    EXPECT_EQ(rawValues<TodVariant>(), (std::vector<std::string>{"valley", "window", "dial"}));
    EXPECT_EQ(rawValues<GlassMode>(), (std::vector<std::string>{"off", "clear", "frosted"}));
    EXPECT_EQ(rawValues<MenuTextMode>(), (std::vector<std::string>{"auto", "light", "dark"}));
    EXPECT_EQ(rawValues<BarShape>(), (std::vector<std::string>{"full", "pill", "islands", "line"}));
    expectRoundTrip<Mode>();
    expectRoundTrip<TodVariant>();
    expectRoundTrip<GlassMode>();
    expectRoundTrip<MenuTextMode>();
    expectRoundTrip<BarShape>();
}

// Matching neither folds case nor trims spaces. The text can also differ from the name in code:
// MenuTextMode::automatic is stored as "auto", and "automatic" is refused.
TEST(SettingEnums, RawValuesMatchExactly) {
    for (const char* text : {"timeofday", "TimeOfDay", " timeOfDay", "timeOfDay ", "", "Theme"}) {
        EXPECT_FALSE(Mode::fromRaw(text).has_value()) << '"' << text << '"';
    }
    EXPECT_FALSE(BarShape::fromRaw("Full").has_value());
    EXPECT_FALSE(MenuTextMode::fromRaw("automatic").has_value());
    EXPECT_EQ(*MenuTextMode::fromRaw("auto"), MenuTextMode::automatic);
}

TEST(SettingEnums, UnknownStoredTextReadsAsFirstCase) {
    EXPECT_EQ(fromRawOrFirst<Mode>("nonsense"), Mode::theme);
    EXPECT_EQ(fromRawOrFirst<Mode>("battery"), Mode::battery);
    // A wrong capital is enough to lose the stored choice: "Frosted" reads as off, the first case,
    // and not as frosted.
    EXPECT_EQ(fromRawOrFirst<GlassMode>("Frosted"), GlassMode::off);
    EXPECT_EQ(fromRawOrFirst<BarShape>("line"), BarShape::line);
}

TEST(Mode, TitlesIconsAndHints) {
    const Mode music = Mode::music;
    EXPECT_EQ(Mode(Mode::theme).titleRU(), "Темы");
    EXPECT_EQ(Mode(Mode::timeOfDay).titleRU(), "Время дня");
    EXPECT_EQ(Mode(Mode::battery).icon(), "battery.75");
    EXPECT_EQ(music.icon(), "music.note");
    EXPECT_EQ(Mode(Mode::theme).hint(), "");
    EXPECT_EQ(Mode(Mode::theme).hintRU(), "");
    EXPECT_TRUE(music.hintRU().starts_with("Эквалайзер танцует"));
    for (Mode mode : Mode::allCases()) {
        EXPECT_FALSE(mode.title().empty());
        // Compares two truth values, so it demands both an empty hint for theme and a filled one
        // for the other modes.
        EXPECT_EQ(mode.hint().empty(), mode == Mode::theme);
    }
}

TEST(TodVariant, StylesAndTitles) {
    EXPECT_EQ(TodVariant(TodVariant::valley).style(), RenderStyle::todValley);
    EXPECT_EQ(TodVariant(TodVariant::window).style(), RenderStyle::todWindow);
    EXPECT_EQ(TodVariant(TodVariant::dial).style(), RenderStyle::todDial);
    for (TodVariant variant : TodVariant::allCases()) {
        // The style sits 76 places further in the style order than the variant.
        const auto& styles = RenderStyle::allCases();
        // Valley, window and dial land on places 76, 77 and 78. A style inserted before them, or a
        // change of order in either list, breaks the match.
        EXPECT_EQ(styles[static_cast<std::size_t>(variant) + 76], variant.style());
    }
    EXPECT_EQ(TodVariant(TodVariant::dial).titleRU(), "Часы");
    EXPECT_EQ(RenderStyle(RenderStyle::todDial).titleRU(), "Небесные часы");
}

TEST(GlassMode, TitlesWithoutLookup) {
    EXPECT_EQ(GlassMode(GlassMode::off).title(), "Нет");
    EXPECT_EQ(GlassMode(GlassMode::off).panelTitle(), "Без стекла");
    EXPECT_EQ(GlassMode(GlassMode::clear).panelTitle(), "Прозрачное");
    EXPECT_EQ(GlassMode(GlassMode::frosted).title(), "Матовое");
    EXPECT_EQ(GlassMode(GlassMode::frosted).panelTitle(), "Матовое");
}

TEST(BarShape, EngineIndexes) {
    // The engine's numbers are not the declaration order: islands is declared third but has index
    // 3, and line is declared last but has index 2.
    const std::vector<int> expected{0, 1, 3, 2};
    for (BarShape shape : BarShape::allCases()) {
        EXPECT_EQ(shape.index(), expected[shape]) << shape.rawValue();
    }
    EXPECT_EQ(BarShape(BarShape::islands).titleRU(), "Острова");
    EXPECT_EQ(MenuTextMode(MenuTextMode::dark).titleRU(), "Чёрный");
}

// Equality has no tolerance: a difference of 0.0000001 in one bound makes two zones unequal.
TEST(TextZones, StandardAndExactEquality) {
    EXPECT_EQ(TextZones::standard(), (TextZones{0.34, 0.72}));
    EXPECT_NE(TextZones::standard(), (TextZones{0.34, 0.7200001}));
}

}  // namespace
}  // namespace tessaline
