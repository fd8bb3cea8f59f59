// Look presets: applying, matching, undoing, and the developer commands.
#include <gtest/gtest.h>

#include "main/infra/Localization.h"
#include "main/infra/Usage.h"
#include "main/model/Presets.h"
#include "main/themes/LookPresets.h"
#include "main/themes/LookTitles.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

// Applies ready looks to a bar model and compares it before and after through LookPresetSnapshot
// values, both directly and through the developer commands that take a dictionary. The fixture
// routes usage events into `counted`, so a test can compare the whole list of events, not just
// find one. LookPresets and the usage counter keep state outside the fixture, so SetUp and
// TearDown both reset them and no test sees what an earlier one left.
class LookPresetsTest : public BarModelTest {
  protected:
    void SetUp() override {
        BarModelTest::SetUp();
        LookPresets::resetForTesting();
        Usage::setCounter([this](std::string_view event) { counted.emplace_back(event); });
    }
    void TearDown() override {
        // The counter's lambda holds `this`, so it is replaced before the fixture dies; a later
        // event would otherwise write into a destroyed vector.
        Usage::setCounter({});
        LookPresets::resetForTesting();
        BarModelTest::TearDown();
    }
    // An unknown id fails the test but still yields a look, the first one, so callers can go on.
    // The fallback is evaluated even when the id is found, so the catalogue must not be empty.
    static LookPreset look(std::string_view id) {
        auto found = LookPreset::byID(id);
        EXPECT_TRUE(found) << id;
        return found.value_or(LookPreset::all().front());
    }
    std::vector<std::string> counted;
};

TEST_F(LookPresetsTest, TheCatalogueNamesOnlyKnownThemes) {
    ASSERT_EQ(LookPreset::all().size(), 11u);
    for (const LookPreset& l : LookPreset::all()) {
        SCOPED_TRACE(l.id);
        EXPECT_TRUE(Presets::anyByID(l.variant.theme));
        if (l.variant.music) {
            EXPECT_TRUE(Presets::anyByID(*l.variant.music));
        }
        EXPECT_TRUE(l.thumb());
        EXPECT_EQ(l.variant.music.has_value(), l.id == "party");
        EXPECT_FALSE(l.variant.effects);
    }
    // Ids are matched exactly: the empty id finds nothing, and "Party" is not "party".
    EXPECT_FALSE(LookPreset::byID(""));
    EXPECT_FALSE(LookPreset::byID("Party"));
}

TEST_F(LookPresetsTest, PartySwitchesToMusicAndRestoreBringsBackModeBeforeMusic) {
    BarModel& m = makeModel();
    m.setMode(Mode::timeOfDay);
    // Battery differs from the current mode, so a restore that mixed up the two fields would show.
    m.setModeBeforeMusic(Mode::battery);
    const auto before = LookPresetSnapshot::of(m);

    const LookPresetSnapshot snapshot = LookPresets::apply(look("party"), m);
    // What apply returns is the state from before the look, ready for restore.
    EXPECT_EQ(snapshot, before);
    EXPECT_EQ(m.mode(), Mode::music);
    EXPECT_EQ(m.musicPresetID(), "eqpeaks");
    EXPECT_EQ(m.presetID(), "gr-neon");
    EXPECT_EQ(m.pet(), PetKind::robot);
    EXPECT_EQ(m.decor(), BarDecor::neon);
    EXPECT_TRUE(logged("presets: applied party"));
    EXPECT_EQ(counted, std::vector<std::string>{"preset_apply"});
    EXPECT_TRUE(look("party").matches(m));
    // Music looks compare the music theme only.
    m.setPresetID("moon");
    EXPECT_TRUE(look("party").matches(m));

    snapshot.restore(m);
    EXPECT_EQ(LookPresetSnapshot::of(m), before);
    EXPECT_EQ(m.modeBeforeMusic(), Mode::battery);
}

TEST_F(LookPresetsTest, AfterNightOnlyNightMatchesWhateverTheEffects) {
    BarModel& m = makeModel();
    LookPresets::apply(look("night"), m);
    m.toggle(Effect::glow);
    // No look sets effects, so switching glow on must not stop "night" from matching. The loop
    // also shows that no other look matches the same state.
    for (const LookPreset& l : LookPreset::all()) EXPECT_EQ(l.matches(m), l.id == "night") << l.id;
}

TEST_F(LookPresetsTest, SummariesNameThePetTheDecorationAndNewYear) {
    EXPECT_EQ(look("signature").summary(),
              LookTitles::pet(PetKind::cat) + " · " + LookTitles::decor(BarDecor::neon));
    const std::string newYear = look("newyear").summary();
    EXPECT_TRUE(newYear.ends_with(" · " + tr("Новый год"))) << newYear;
}

TEST_F(LookPresetsTest, DevApplyKeepsTheStateBeforeTheFirstApplyUntilRestored) {
    BarModel& m = makeModel();
    const auto before = LookPresetSnapshot::of(m);
    LookPresets::dev(base::Dict{{"presetApply", "night"}}, m);
    LookPresets::dev(base::Dict{{"presetApply", "cyber"}, {"presetRestore", 1}}, m);
    EXPECT_TRUE(look("cyber").matches(m));  // 1 is not true: no restore
    // 5 is no string, so nothing is applied; the restore goes back past both "cyber" and "night".
    LookPresets::dev(base::Dict{{"presetApply", 5}, {"presetRestore", true}}, m);
    EXPECT_EQ(LookPresetSnapshot::of(m), before);
    EXPECT_TRUE(logged("presets: restored"));

    // With nothing left to restore and an id that does not exist, neither command may add a log
    // line.
    const std::size_t lines = logLines().size();
    LookPresets::dev(base::Dict{{"presetRestore", true}, {"presetApply", "nope"}}, m);
    EXPECT_EQ(logLines().size(), lines);
}

}  // namespace
}  // namespace tessaline::testing
