// The settings model's restore: first-launch values, the restore rules per stored form, the
// theme checks, and that the restore never writes back less user data than was stored.
#include <gtest/gtest.h>

#include <string>

#include "main/model/Presets.h"
#include "main/model/ThemeStore.h"
#include "main/model/Welcome.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

base::Bytes bytes(const std::string& text) {
    return base::Bytes(text.begin(), text.end());
}

// An entry that is not a string becomes "?" instead of being skipped, so it still shows in a
// comparison. A missing key and a stored empty list both give an empty result; where the
// difference matters, ask the defaults directly.
std::vector<std::string> storedStrings(const base::UserDefaults& d, const char* key) {
    std::vector<std::string> out;
    if (auto array = d.arrayValue(key))
        for (const auto& v : *array) out.push_back(v.asString().value_or("?"));
    return out;
}

// The test stores nothing before the model is built, so the launch counts as fresh: the welcome is
// not marked done and the pet is a cat.
TEST_F(BarModelTest, FirstLaunchGivesTheTableDefaultsAndACat) {
    BarModel& m = makeModel();
    EXPECT_TRUE(Welcome::fresh());
    EXPECT_EQ(defaults().boolValue("welcomeDone"), false);
    EXPECT_EQ(m.pet(), PetKind::cat);
    // Starts from the record's own defaults and changes the one field a first launch sets
    // differently. An existing installation gets the plain `PetPrefs{}` instead.
    PetPrefs expected;
    expected.mainScreenOnly = true;
    EXPECT_EQ(m.petPrefs(), expected);

    // The equal-value rows in the observation test repeat some of these defaults, so a change to
    // speed, banner text, menu text, icon hiding or claimed logos has to be made there as well.
    EXPECT_TRUE(m.enabled());
    EXPECT_EQ(m.mode(), Mode::theme);
    EXPECT_EQ(m.modeBeforeMusic(), Mode::theme);
    EXPECT_EQ(m.presetID(), "aiglow");
    EXPECT_EQ(m.musicPresetID(), "eqclassic");
    EXPECT_EQ(m.effects(), EffectSet{Effect::react});
    EXPECT_EQ(m.glass(), GlassMode::off);
    EXPECT_EQ(m.shape(), BarShape::full);
    EXPECT_EQ(m.speed(), 1.0);
    EXPECT_EQ(m.intensity(), 0.9);
    EXPECT_TRUE(m.autoContrast());
    EXPECT_EQ(m.menuText(), MenuTextMode::automatic);
    EXPECT_TRUE(m.pauseOnBattery());
    EXPECT_FALSE(m.festive());
    EXPECT_EQ(m.decor(), BarDecor::none);
    EXPECT_TRUE(m.decorHugNotch());
    EXPECT_FALSE(m.bannerOn());
    EXPECT_EQ(m.bannerText(), "");
    EXPECT_EQ(m.bannerStyle(), BannerStyle::neon);
    EXPECT_EQ(m.menuLogo(), "");
    EXPECT_TRUE(m.claimedLogos().empty());
    EXPECT_FALSE(m.hideIcons());
    EXPECT_EQ(m.musicSensitivity(), 0.5);
    EXPECT_EQ(m.todVariant(), TodVariant::valley);
    EXPECT_FALSE(m.shuffle());
    EXPECT_FALSE(m.launchAtLogin());
    EXPECT_TRUE(m.customThemes().empty());

    // Live state before any sensor reports.
    EXPECT_TRUE(m.lightText());
    EXPECT_FALSE(m.lightTextLeft());
    EXPECT_FALSE(m.batteryLevel());
    EXPECT_EQ(m.zones(), (TextZones{0.34, 0.72}));
    EXPECT_EQ(m.geometry(), BarGeometry::make(1440, 24, 480, 1040, std::nullopt));
    EXPECT_EQ(m.renderScale(), 1.5);

    // Written: the effects and the (empty) custom themes; not written: both theme identifiers.
    EXPECT_EQ(storedStrings(defaults(), "effects"), std::vector<std::string>{"react"});
    // The empty list is stored as the JSON text "[]", so after a first launch the key exists
    // although there are no custom themes.
    EXPECT_EQ(defaults().dataValue("customThemes"), bytes("[]"));
    EXPECT_FALSE(defaults().contains("preset"));
    EXPECT_FALSE(defaults().contains("musicPreset"));
    EXPECT_FALSE(defaults().contains("mode"));
}

TEST_F(BarModelTest, AnExistingInstallationIsMarkedDoneAndGetsNoCat) {
    // One stored setting is enough for the launch to count as an existing installation, even
    // though `welcomeDone` itself is missing.
    defaults().set("speed", 2.0);
    BarModel& m = makeModel();
    EXPECT_FALSE(Welcome::fresh());
    EXPECT_EQ(defaults().boolValue("welcomeDone"), true);
    EXPECT_EQ(m.pet(), PetKind::off);
    EXPECT_EQ(m.petPrefs(), PetPrefs{});
}

// This identifier has a successor of its own, so it becomes `fluted` and not the default `aiglow`.
// The successor is also stored, so the next launch starts from it.
TEST_F(BarModelTest, RetiredThemeIsReplacedAndLogged) {
    defaults().set("preset", "chrome");
    BarModel& m = makeModel();
    EXPECT_EQ(m.presetID(), "fluted");
    EXPECT_EQ(defaults().stringValue("preset"), "fluted");
    EXPECT_TRUE(logged("theme chrome is not in the catalog any more -> fluted"));
}

// Without a successor the identifier falls back to `aiglow`, with the same form of log line as a
// retired one.
TEST_F(BarModelTest, UnknownThemeFallsBackToTheDefault) {
    defaults().set("preset", "nosuchtheme");
    BarModel& m = makeModel();
    EXPECT_EQ(m.presetID(), "aiglow");
    EXPECT_TRUE(logged("theme nosuchtheme is not in the catalog any more -> aiglow"));
}

// `aiglow` is in the catalog but is not a music style, so it is valid as a preset and not as a
// music theme. The loop looks for the identifier in the log, so a message in other words would
// fail as well.
TEST_F(BarModelTest, MusicThemeThatIsNoMusicStyleIsReplacedSilently) {
    defaults().set("musicPreset", "aiglow");
    BarModel& m = makeModel();
    EXPECT_EQ(m.musicPresetID(), "eqclassic");
    EXPECT_EQ(defaults().stringValue("musicPreset"), "eqclassic");
    for (const auto& line : logLines()) EXPECT_EQ(line.find("aiglow"), std::string::npos) << line;
}

// `sparkles` is recognised and dropped. Nothing unknown is left in the list, so the shortened list
// may be written back; an unknown entry would prevent that, as the test with `shimmer2` shows.
TEST_F(BarModelTest, SparklesAreRemovedAndTheListStoredBack) {
    defaults().set("effects", base::Array{"sparkles", "rim"});
    BarModel& m = makeModel();
    EXPECT_EQ(m.effects(), EffectSet{Effect::rim});
    EXPECT_EQ(storedStrings(defaults(), "effects"), std::vector<std::string>{"rim"});
}

// A stored empty list differs from a missing key: it means no effects, while a first launch
// without the key gives `react`.
TEST_F(BarModelTest, EmptyStoredEffectsStayEmpty) {
    defaults().set("effects", base::Array{});
    EXPECT_TRUE(makeModel().effects().empty());
}

// Fault mended: a stored list with entries this version cannot read must not be replaced by
// the part it understood.
TEST_F(BarModelTest, StoredEffectsWithUnknownEntriesAreKept) {
    // Mixes three kinds of entry: `glow` is read, `shimmer2` is unknown and `sparkles` is dropped.
    // The unknown entry blocks the write-back, so even `sparkles` stays in the stored list while
    // the model holds `glow` alone.
    defaults().set("effects", base::Array{"glow", "shimmer2", "sparkles"});
    BarModel& m = makeModel();
    EXPECT_EQ(m.effects(), EffectSet{Effect::glow});
    EXPECT_EQ(storedStrings(defaults(), "effects"),
              (std::vector<std::string>{"glow", "shimmer2", "sparkles"}));
    // The first real change is the user's and stores what the model holds.
    m.toggle(Effect::rim);
    // The toggle stores the model's set {glow, rim}, so the two entries the model did not take
    // over are gone from the defaults from here on.
    EXPECT_EQ(storedStrings(defaults(), "effects"), (std::vector<std::string>{"glow", "rim"}));
}

// `stored` is a general value and not a double, so that a row can also hold a string, a boolean or
// an integer.
struct NumberCase {
    const char* key;
    base::Value stored;
    double expected;
};

class RestoreNumbers : public BarModelTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(RestoreNumbers, FollowTheRestoreRule) {
    const NumberCase& c = GetParam();
    defaults().set(c.key, c.stored);
    BarModel& m = makeModel();
    const std::string key = c.key;
    // A key other than `speed` and `intensity` is read as the music sensitivity. A row for a
    // further setting needs its own branch, or it would check the wrong value.
    const double got = key == "speed"       ? m.speed()
                       : key == "intensity" ? m.intensity()
                                            : m.musicSensitivity();
    // A row cannot expect NaN here, since EXPECT_EQ fails even when both sides are NaN.
    EXPECT_EQ(got, c.expected);
}

// The sensitivity is held between 0 and 1: 1.7 gives 1.0, -0.2 gives 0.0, and NaN ends at 0.0.
// Wrong types are not converted: the text "0.7" gives the default 0.5, and `true` gives the
// default intensity 0.9 and not 1.
INSTANTIATE_TEST_SUITE_P(Cases, RestoreNumbers,
                         ::testing::Values(NumberCase{"musicSensitivity", 1.7, 1.0},
                                           NumberCase{"musicSensitivity", -0.2, 0.0},
                                           NumberCase{"musicSensitivity", 0.25, 0.25},
                                           NumberCase{"musicSensitivity", std::nan(""), 0.0},
                                           NumberCase{"musicSensitivity", "0.7",
                                                      0.5},                // wrong type: default
                                           NumberCase{"speed", 3.0, 3.0},  // never clamped
                                           NumberCase{"speed", 2, 2.0},    // an integer is a number
                                           NumberCase{"intensity", true, 0.9}));

// Two fallbacks are kept apart here. Text that names no case gives the first case, as "disco"
// gives theme; a value of the wrong type gives the setting's default, as the number 3 gives
// valley.
TEST_F(BarModelTest, EnumerationsAndWrongTypes) {
    defaults().set("mode", "disco");  // names no case: first case
    defaults().set("modeBeforeMusic", "battery");
    defaults().set("shape", "Pill");  // case counts
    defaults().set("menuText", "dark");
    defaults().set("pet", "capy");
    defaults().set("bannerStyle", "retro");
    defaults().set("todVariant", 3);  // wrong type: default
    defaults().set("enabled", "no");  // wrong type: default true
    defaults().set("hideIcons", 1);   // wrong type: default false
    defaults().set("decor", "pearls");
    defaults().set("petPrefs", bytes(R"({"events":true})"));  // wrongly typed: defaults
    defaults().set("claimedLogos", base::Array{"a", "b"});
    BarModel& m = makeModel();
    EXPECT_EQ(m.mode(), Mode::theme);
    EXPECT_EQ(m.modeBeforeMusic(), Mode::battery);
    EXPECT_EQ(m.shape(), BarShape::full);
    EXPECT_EQ(m.menuText(), MenuTextMode::dark);
    // The unknown pet ends at off, not at the cat of a first launch.
    EXPECT_EQ(m.pet(), PetKind::off);
    EXPECT_EQ(m.bannerStyle(), BannerStyle::retro);
    EXPECT_EQ(m.todVariant(), TodVariant::valley);
    EXPECT_TRUE(m.enabled());
    EXPECT_FALSE(m.hideIcons());
    // An exception to the fallbacks above: "pearls" becomes `fairy`, although the default decor is
    // `none`.
    EXPECT_EQ(m.decor(), BarDecor::fairy);
    EXPECT_EQ(m.petPrefs(), PetPrefs{});
    EXPECT_EQ(m.claimedLogos(), (std::vector<std::string>{"a", "b"}));
}

// The launch removes this key instead of correcting or rewriting it. The test looks at the key
// alone, not at the glass mode the model ends up with.
TEST_F(BarModelTest, GlassKeyIsDeleted) {
    defaults().set("glass", "frosted");
    makeModel();
    EXPECT_FALSE(defaults().contains("glass"));
}

// The two start moments part at a relaunch: the model counts from now, while the stored date stays
// at 1000. The restore therefore must not act like a turn-on through `setFestive`, which stamps
// `festiveOnAt`.
TEST_F(BarModelTest, RelaunchKeepsFestiveButNotItsStartMoment) {
    defaults().set("festive", true);
    defaults().set("festiveOnAt", base::Date{1000});
    BarModel& m = makeModel();
    EXPECT_TRUE(m.festive());
    EXPECT_EQ(m.festiveSince(), base::wallTime());
    EXPECT_EQ(defaults().dateValue("festiveOnAt"), base::Date{1000});
}

Preset customTheme(const std::string& id, const std::string& name) {
    return Preset{id,
                  name,
                  {RGB::fromHex(0x0A84FF)},
                  RenderStyle::aurora,
                  1.0,
                  EffectSet{Effect::glow},
                  true,
                  ThemeCategory::custom};
}

// The custom themes have to be loaded before the stored preset is checked; otherwise `custom-1`
// would look unknown and be replaced by `aiglow`.
TEST_F(BarModelTest, StoredCustomThemeIsKeptAsCurrentTheme) {
    ThemeStore::save(defaults(), {customTheme("custom-1", "Sea")});
    defaults().set("preset", "custom-1");
    BarModel& m = makeModel();
    EXPECT_EQ(m.presetID(), "custom-1");
    ASSERT_EQ(m.customThemes().size(), 1u);
    EXPECT_EQ(m.customThemes()[0].name, "Sea");
    // The catalog must know the loaded theme too, since it keeps a custom list of its own beside
    // the model's.
    EXPECT_EQ(Presets::custom().size(), 1u);
    for (const auto& line : logLines()) EXPECT_EQ(line.find("theme custom-1"), std::string::npos);
}

// Fault mended: the restore wrote the loaded list back, so a record it could not read (or data
// it could not decode) was erased at every launch.
struct KeptCase {
    // `loaded` is the number of themes the model gets from `stored`, and `line` is the log line
    // the launch must leave.
    const char* name;
    std::string stored;
    std::size_t loaded;
    const char* line;
};

class UnreadableCustomThemes : public BarModelTest,
                               public ::testing::WithParamInterface<KeptCase> {};

TEST_P(UnreadableCustomThemes, SurviveALaunchUntouched) {
    const KeptCase& c = GetParam();
    defaults().set("customThemes", bytes(c.stored));
    BarModel& m = makeModel();
    EXPECT_EQ(m.customThemes().size(), c.loaded);
    // Compares the raw bytes, so even writing the same themes back in another JSON layout would
    // fail.
    EXPECT_EQ(defaults().dataValue("customThemes"), bytes(c.stored));
    EXPECT_TRUE(logged(c.line));

    // A second launch still finds the same data.
    model.reset();
    makeModel();
    EXPECT_EQ(defaults().dataValue("customThemes"), bytes(c.stored));
}

// The readable record. Its aurora style makes it a scene theme, which is why a row further down
// can use `custom-A` as an unfit music theme.
const std::string kGood =
    R"({"id":"custom-A","file":{"v":1,"name":"Sea","style":"aurora","colors":["#0A84FF"],"speed":1,"effects":[]}})";
// Complete, but with a style name the loader does not know. That costs this record alone: a good
// one beside it still loads, so one of two is counted.
const std::string kBadStyle =
    R"({"id":"custom-B","file":{"v":1,"name":"Future","style":"hyperdrive","colors":["#FF0000"],"speed":1,"effects":[]}})";
// Has no `effects` entry. Unlike an unknown style, this makes the whole list unreadable, so the
// good record beside it is not loaded either and the count is 0.
const std::string kNoEffects =
    R"({"id":"custom-C","file":{"v":1,"name":"Old","style":"aurora","colors":["#FF0000"],"speed":1}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableCustomThemes,
    ::testing::Values(
        KeptCase{"OneRecordUnknownStyle", "[" + kGood + "," + kBadStyle + "]", 1,
                 "custom themes: 1 of 2 stored themes cannot be read; the stored list is kept as "
                 "it is"},
        KeptCase{"EntryWithoutEffects", "[" + kGood + "," + kNoEffects + "]", 0,
                 "custom themes: the stored list cannot be read; kept as it is"},
        KeptCase{"NotJson", "not json at all", 0,
                 "custom themes: the stored list cannot be read; kept as it is"}),
    [](const auto& param) { return std::string(param.param.name); });

// The launch leaves the partly readable list in place; the first save is what replaces it. The old
// bytes have to be copied to `customThemes.unreadable` before that, or the record `custom-B` would
// be lost.
TEST_F(BarModelTest, KeptCustomThemesAreSetAsideBeforeTheFirstSave) {
    const std::string stored = "[" + kGood + "," + kBadStyle + "]";
    defaults().set("customThemes", bytes(stored));
    BarModel& m = makeModel();
    m.saveCustom(customTheme("custom-N", "New"));
    EXPECT_EQ(defaults().dataValue("customThemes.unreadable"), bytes(stored));
    auto reloaded = ThemeStore::load(defaults());
    // The new theme comes first and the readable old one after it. `custom-B` is absent because it
    // was never loaded, and survives in the copy alone.
    ASSERT_EQ(reloaded.size(), 2u);
    EXPECT_EQ(reloaded[0].id, "custom-N");
    EXPECT_EQ(reloaded[1].id, "custom-A");
}

// Fault mended: a stored choice of a custom theme whose record could not be read was replaced
// by the default theme on disk, so the choice was lost although the theme data was kept.
struct ChoiceCase {
    const char* name;
    std::string customThemes;
    const char* key;  // "preset" or "musicPreset"
    const char* stored;
    const char* current;    // the identifier the model uses this run
    const char* afterward;  // the stored value after the launch
    const char* line;       // expected log line, or nullptr for none about this identifier
};

class StoredThemeChoice : public BarModelTest, public ::testing::WithParamInterface<ChoiceCase> {};

// `current` and `afterward` differ exactly in the rows where the choice is kept: `custom-B` stays
// stored while the model runs on `aiglow`. Where the choice is rewritten, both are the same
// identifier.
TEST_P(StoredThemeChoice, IsKeptOnlyWhileItsThemeMayBeUnread) {
    const ChoiceCase& c = GetParam();
    const std::string key = c.key;
    defaults().set("customThemes", bytes(c.customThemes));
    defaults().set(c.key, c.stored);
    BarModel& m = makeModel();
    // A key other than "preset" is taken as the music theme, so the rows may use just the two keys
    // named in `ChoiceCase`.
    EXPECT_EQ(key == "preset" ? m.presetID() : m.musicPresetID(), c.current);
    EXPECT_EQ(defaults().stringValue(c.key), c.afterward);
    if (c.line) {
        EXPECT_TRUE(logged(c.line));
    } else {
        // Searches for the identifier and not for a fixed sentence, so a message about it in other
        // words also fails the row.
        for (const auto& line : logLines())
            EXPECT_EQ(line.find(c.stored), std::string::npos) << line;
    }

    // The next launch decides again from what was stored.
    model.reset();
    makeModel();
    EXPECT_EQ(defaults().stringValue(c.key), c.afterward);
}

// These two are joined from the records above and must stay below them: objects at namespace scope
// in one file are initialised in the order of their definitions.
const std::string kReadable = "[" + kGood + "]";
const std::string kPartlyReadable = "[" + kGood + "," + kBadStyle + "]";

// A choice is kept if its identifier is unknown and part of the list could not be read, since the
// theme may be in that part. `custom-B` therefore stays with the partly readable list, but becomes
// `aiglow` with the fully readable one, which proves it absent. Identifiers that can be judged are
// replaced even beside an unread list: `chrome` has a successor, and `aiglow` and `custom-A` are
// not music themes.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredThemeChoice,
    ::testing::Values(
        ChoiceCase{"UnreadCustomPresetKept", kPartlyReadable, "preset", "custom-B", "aiglow",
                   "custom-B",
                   "theme custom-B is not readable now; using aiglow and keeping the stored "
                   "choice"},
        ChoiceCase{"UndecodableListPresetKept", "not json at all", "preset", "custom-Z", "aiglow",
                   "custom-Z",
                   "theme custom-Z is not readable now; using aiglow and keeping the stored "
                   "choice"},
        ChoiceCase{"UnreadCustomMusicPresetKept", kPartlyReadable, "musicPreset", "custom-B",
                   "eqclassic", "custom-B",
                   "theme custom-B is not readable now; using eqclassic and keeping the stored "
                   "choice"},
        ChoiceCase{"ReadableListUnknownPresetRewritten", kReadable, "preset", "custom-B", "aiglow",
                   "aiglow", "theme custom-B is not in the catalog any more -> aiglow"},
        ChoiceCase{"ReadableListUnknownMusicPresetRewritten", kReadable, "musicPreset", "custom-B",
                   "eqclassic", "eqclassic", nullptr},
        ChoiceCase{"RetiredPresetReplacedEvenWithUnreadList", kPartlyReadable, "preset", "chrome",
                   "fluted", "fluted", "theme chrome is not in the catalog any more -> fluted"},
        ChoiceCase{"BuiltInSceneAsMusicRewrittenEvenWithUnreadList", kPartlyReadable, "musicPreset",
                   "aiglow", "eqclassic", "eqclassic", nullptr},
        ChoiceCase{"ReadableCustomOfSceneKindAsMusicRewritten", kPartlyReadable, "musicPreset",
                   "custom-A", "eqclassic", "eqclassic", nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BarModelTest, CompleteCustomThemesAreWrittenBackNormalised) {
    // Goes past several limits at once, yet the record counts as readable, even without the `v`
    // entry the other records have.
    const std::string eight =
        R"([{"id":"custom-E","file":{"name":"  Eight  ","style":"chrome","colors":["#000001","#000002","#000003","#000004","#000005","#000006","#000007","#000008"],"speed":9,"effects":["glow","nope"]}}])";
    defaults().set("customThemes", bytes(eight));
    BarModel& m = makeModel();
    ASSERT_EQ(m.customThemes().size(), 1u);
    const Preset& p = m.customThemes()[0];
    // The spaces around the name are trimmed, eight colors are cut to six, and speed 9 is lowered
    // to 3.0. As a style, `chrome` turns into silk; as a theme identifier it turned into `fluted`.
    // The unknown effect `nope` is dropped without making the record unreadable, unlike an unknown
    // style.
    EXPECT_EQ(p.name, "Eight");
    EXPECT_EQ(p.colors.size(), 6u);
    EXPECT_EQ(p.style, RenderStyle::silk);
    EXPECT_EQ(p.speed, 3.0);
    EXPECT_EQ(p.effects, EffectSet{Effect::glow});
    EXPECT_EQ(ThemeStore::load(defaults()), m.customThemes());
}

// Checks at 20.4 s and again at 20.6 s after launch, so the tick has to move from 0 to 1 between
// the two, without the test fixing the exact moment.
TEST_F(BarModelTest, MusicSilenceTickAfterLaunch) {
    BarModel& m = makeModel();
    advance(20.4);
    EXPECT_EQ(m.musicSilenceTick(), 0);
    advance(0.2);
    EXPECT_EQ(m.musicSilenceTick(), 1);
}

}  // namespace
}  // namespace tessaline::testing
