// The theme draft: how a copy and an edit are named and numbered, the palette it starts with
// and keeps within two to six colours, colours kept in range when they enter it (so the shared
// link carries every one of them), and the theme it becomes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/Presets.h"
#include "main/themes/ThemeDraft.h"
#include "main/themes/ThemeLink.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

// Follows a theme through its draft: ThemeDraft::from turns a Preset into an editable draft, as a
// copy or as an edit depending on its flag, the palette methods change it, and preset() turns it
// back into a theme. Default names come from the translation tables, so the fixture points the
// main bundle at the source tree's resources and sets the language to Russian. Both reach beyond
// one test and are undone afterwards.
class ThemeDraftTest : public BarModelTest {
  protected:
    void SetUp() override {
        BarModelTest::SetUp();
        savedResources_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
        // The names are read in Russian, the texts' own language.
        defaults().set("AppleLanguages", base::Array{base::Value("ru")});
        // The reload has to follow the new path and language, or the texts loaded earlier would
        // stay in use.
        L10n::reloadForTesting();
    }
    void TearDown() override {
        base::Bundle::main().resourcePath = savedResources_;
        BarModelTest::TearDown();
        // Runs last, when the old path is back and the base fixture has been torn down, so the
        // next test does not inherit this one's Russian texts.
        L10n::reloadForTesting();
    }
    std::filesystem::path savedResources_;
};

// `custom` also decides the id, "custom-SEA" or "sea". The style, speed and effects are fixed so
// that tests can check they pass through the draft unchanged.
Preset draftTestTheme(std::string name, std::vector<RGB> colors, bool custom) {
    return Preset{.id = custom ? "custom-SEA" : "sea",
                  .name = std::move(name),
                  .colors = std::move(colors),
                  .style = RenderStyle::aurora,
                  .speed = 1.7,
                  .effects = {Effect::glow, Effect::react},
                  .custom = custom,
                  .category = ThemeCategory::scenes};
}

// Greys from black upwards in steps of 0.1: greys(3) gives 0, 0.1 and 0.2. Channels stay within
// 0...1 up to n = 11.
std::vector<RGB> greys(int n) {
    std::vector<RGB> out;
    for (int i = 0; i < n; ++i) out.push_back({i / 10.0, i / 10.0, i / 10.0});
    return out;
}

TEST_F(ThemeDraftTest, ACopyIsNewAndNamedAfterItsThemeAnEditKeepsItsIdentity) {
    const Preset builtIn = Presets::byID("aiglow");
    const ThemeDraft ofBuiltIn = ThemeDraft::from(builtIn, true);
    EXPECT_EQ(ofBuiltIn.name, Presets::title(builtIn, false) + " · моя");
    EXPECT_EQ(ofBuiltIn.name, builtIn.name + " · моя") << "the Russian title is the name";
    EXPECT_TRUE(ofBuiltIn.isNew);
    EXPECT_TRUE(ofBuiltIn.id.starts_with("custom-")) << ofBuiltIn.id;
    // "custom-" has 7 characters and a UUID in text form 36, which makes 43.
    EXPECT_EQ(ofBuiltIn.id.size(), 43u);

    const Preset sea = draftTestTheme("Sea", greys(3), true);
    const ThemeDraft copy = ThemeDraft::from(sea, true);
    // A copy of a user's own theme gets a number, where a copy of a built-in one gets the suffix.
    EXPECT_EQ(copy.name, "Sea 2");
    EXPECT_NE(copy.id, sea.id);
    EXPECT_NE(copy.id, ThemeDraft::from(sea, true).id) << "every copy gets its own identifier";

    const ThemeDraft edit = ThemeDraft::from(sea, false);
    EXPECT_EQ(edit.name, "Sea");
    EXPECT_EQ(edit.id, "custom-SEA");
    EXPECT_FALSE(edit.isNew);
    for (const ThemeDraft& d : {copy, edit}) {
        EXPECT_EQ(d.style, RenderStyle::aurora);
        EXPECT_EQ(d.speed, 1.7);
        EXPECT_EQ(d.effects, (EffectSet{Effect::glow, Effect::react}));
    }
}

// One starting palette: `colours` is how many greys the theme has, `kept` how many the draft
// starts with, and `plus` and `minus` whether a colour may then be added or removed.
struct PaletteCase {
    const char* sentence;
    int colours;
    std::size_t kept;
    bool plus;
    bool minus;
};

TEST_F(ThemeDraftTest, ThePaletteStartsWithAtMostSixColoursAndTheButtonsKeepItInTwoToSix) {
    // Plus is allowed below six colours and minus above two. A palette of one is therefore left as
    // it is, with plus alone, while an empty one is filled up to two.
    const std::vector<PaletteCase> cases{
        {"eight colours start as the first six, without plus", 8, 6, false, true},
        {"six colours show minus only", 6, 6, false, true},
        {"three colours show both", 3, 3, true, true},
        {"two colours show plus only", 2, 2, true, false},
        {"a single colour is kept until plus is used", 1, 1, true, false},
        {"no colour gives the two default colours", 0, 2, true, false},
    };
    for (const PaletteCase& c : cases) {
        const ThemeDraft d = ThemeDraft::from(draftTestTheme("T", greys(c.colours), false), true);
        EXPECT_EQ(d.colors.size(), c.kept) << c.sentence;
        EXPECT_EQ(d.canAddColor(), c.plus) << c.sentence;
        EXPECT_EQ(d.canRemoveColor(), c.minus) << c.sentence;
        if (c.colours > 0) {
            // Surplus colours are cut from the end, so the first one survives. The empty palette
            // is left out because its defaults are checked below.
            EXPECT_EQ(d.colors.front(), greys(1).front()) << c.sentence;
        }
    }
    const ThemeDraft none = ThemeDraft::from(draftTestTheme("T", {}, false), true);
    EXPECT_EQ(none.colors[0].hex(), "#7F5AF0");
    EXPECT_EQ(none.colors[1].hex(), "#2CB1FF");
}

TEST_F(ThemeDraftTest, PlusMovesTheLastColourTowardsWhiteMinusDropsIt) {
    // Black is last, so the steps are easy to follow: each new channel is the last one plus 0.3 of
    // its distance to white. From 0 that gives 0.3, and from 0.3 it gives 0.3 + 0.7 * 0.3 = 0.51.
    ThemeDraft d = ThemeDraft::from(draftTestTheme("T", {RGB::white, RGB::black}, false), true);
    d.addColor();
    ASSERT_EQ(d.colors.size(), 3u);
    EXPECT_NEAR(d.colors[2].r, 0.3, 1e-12);
    EXPECT_NEAR(d.colors[2].g, 0.3, 1e-12);
    EXPECT_NEAR(d.colors[2].b, 0.3, 1e-12);
    d.addColor();
    EXPECT_NEAR(d.colors[3].r, 0.3 + 0.7 * 0.3, 1e-12);
    d.removeLastColor();
    d.removeLastColor();
    EXPECT_EQ(d.colors, (std::vector<RGB>{RGB::white, RGB::black}));
    // A draft built without a theme has no last colour to start from, so plus falls back to white.
    ThemeDraft empty;
    empty.addColor();
    EXPECT_EQ(empty.colors, std::vector<RGB>{RGB::white}) << "an empty palette grows white";
}

// Extended-range channels wrote three digits or a minus into "%02X", so the colour fell out of
// shared links; they are kept in 0...1 (NaN as 0) wherever a colour enters the draft.
TEST_F(ThemeDraftTest, ColoursOutOfRangeAreClampedOnTheWayInAndTheLinkCarriesThemAll) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Preset wild = draftTestTheme("Wild", {{1.4, -0.2, nan}, {0.5, 2.0, -1.0}}, true);
    ThemeDraft d = ThemeDraft::from(wild, false);
    // Plain equality works only because the NaN has become 0; a NaN never equals anything, itself
    // included.
    EXPECT_EQ(d.colors, (std::vector<RGB>{{1, 0, 0}, {0.5, 1, 0}}));
    d.setColor(1, {nan, 7, -3});
    EXPECT_EQ(d.colors[1], (RGB{0, 1, 0}));
    d.setColor(5, RGB::white);  // a well that no longer exists
    EXPECT_EQ(d.colors.size(), 2u);
    // Reading past the palette gives black, and writing there, as above, changes nothing.
    EXPECT_EQ(d.colorAt(5), RGB::black);

    // Goes through the link and back. Both colours must return, the second one as set by setColor
    // above.
    const auto back = ThemeStore::parse(ThemeStore::link(d.preset()));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->colors.size(), 2u) << "no colour drops out of the link";
    EXPECT_EQ(back->colors[0].hex(), "#FF0000");
    EXPECT_EQ(back->colors[1].hex(), "#00FF00");
}

TEST_F(ThemeDraftTest, TheDraftBecomesACustomThemeNamedMyThemeWhenBlank) {
    ThemeDraft d = ThemeDraft::from(draftTestTheme("Sea", greys(2), true), false);
    const std::string long60(60, 'x');
    // Blankness is judged without the surrounding whitespace, but a name that is not blank is
    // saved exactly as typed: "  Sea " keeps its spaces, and 60 characters are not cut.
    const std::vector<std::pair<std::string, std::string>> names{
        {"Sea", "Sea"}, {" \t ", "Моя тема"}, {"", "Моя тема"}, {"  Sea ", "  Sea "},
        {long60, long60}};
    for (const auto& [typed, saved] : names) {
        d.name = typed;
        const Preset p = d.preset();
        EXPECT_EQ(p.name, saved) << "typed \"" << typed << "\"";
        EXPECT_TRUE(p.custom);
        EXPECT_EQ(p.id, "custom-SEA");
        EXPECT_EQ(p.colors, d.colors);
        EXPECT_EQ(p.effects, d.effects) << "react travels with the theme";
    }
}

}  // namespace
}  // namespace tessaline::testing
