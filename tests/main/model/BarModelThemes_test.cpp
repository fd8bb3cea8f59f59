// Theme choice, stepping, shuffle, custom themes and the login item.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/model/LoginItem.h"
#include "main/model/Presets.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

class Themes : public BarModelTest {
  protected:
    void SetUp() override {
        BarModelTest::SetUp();
        makeModel();
        // Attached after the model is built, so a mode callback during the restore is not
        // recorded. The hook belongs to this one model; a test that builds a second one records
        // nothing from it.
        model->onModeChange = [this](Mode m) { modeCalls.push_back(m); };
    }
    std::vector<Mode> modeCalls;
};

// Keeps the order of the catalog. The step test uses positions in this list as its expected
// results, so it has to match the order `stepTheme` walks through.
std::vector<Preset> ofKind(bool music) {
    std::vector<Preset> out;
    for (const Preset& p : Presets::everything())
        if (p.style.isMusic() == music) out.push_back(p);
    return out;
}

TEST_F(Themes, SelectInMusicModeStoresOnlyTheMusicTheme) {
    model->setMode(Mode::music);
    modeCalls.clear();
    const double before = model->lastShuffle();
    // Lets time pass so that a restarted shuffle count would show: `lastShuffle` would then no
    // longer equal `before`.
    advance(5);
    const std::string eq = musicThemeID(1);
    model->select(Presets::byID(eq));
    EXPECT_EQ(model->musicPresetID(), eq);
    EXPECT_EQ(defaults().stringValue("musicPreset"), eq);
    // A first launch does not store this key, so finding it here would mean that `select` had
    // written the wrong one.
    EXPECT_FALSE(defaults().contains("preset"));
    EXPECT_EQ(model->mode(), Mode::music);
    EXPECT_TRUE(modeCalls.empty());
    EXPECT_EQ(model->lastShuffle(), before);
}

TEST_F(Themes, SelectOtherwiseStoresThePresetSwitchesModeAndRestartsTheShuffleCount) {
    model->setMode(Mode::timeOfDay);
    modeCalls.clear();
    advance(5);
    const std::string scene = sceneThemeWithFps(30);
    model->select(Presets::byID(scene));
    EXPECT_EQ(model->presetID(), scene);
    EXPECT_EQ(defaults().stringValue("preset"), scene);
    EXPECT_EQ(model->mode(), Mode::theme);
    EXPECT_EQ(defaults().stringValue("mode"), "theme");
    EXPECT_EQ(modeCalls, std::vector<Mode>{Mode::theme});
    // The clock moved five seconds after the mode was set, so this equality shows that the count
    // was restarted by the selection itself.
    EXPECT_EQ(model->lastShuffle(), base::wallTime());

    // A music-style theme chosen in music mode's absence becomes the theme-mode theme.
    model->select(Presets::byID(musicThemeID()));
    EXPECT_EQ(model->presetID(), musicThemeID());
    EXPECT_EQ(model->musicPresetID(), "eqclassic");
}

// A scene theme cannot serve as the music theme, so the selection switches the mode. The first
// recorded call comes from `setMode`, the second from `select`.
TEST_F(Themes, SelectOfASceneThemeLeavesMusicMode) {
    model->setMode(Mode::music);
    model->select(Presets::byID(sceneThemeWithFps(30)));
    EXPECT_EQ(model->mode(), Mode::theme);
    EXPECT_EQ(modeCalls, (std::vector<Mode>{Mode::music, Mode::theme}));
}

// Has to stay clear of the positions the rows use, such as 0 and -1, because it is compared before
// the position is worked out.
constexpr int kUnknown = 1000;

struct StepCase {
    const char* name;
    bool music;
    // Index of the current theme in the candidate list (negative counts from the end);
    // kUnknown for an identifier that is in none.
    int current;
    int step;
    // Expected index; negative counts from the end.
    int expected;
};

class StepTheme : public Themes, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTheme, WrapsAroundTheCandidatesOfTheCurrentKind) {
    const StepCase& c = GetParam();
    const std::vector<Preset> list = ofKind(c.music);
    // With two themes, next and previous would land on the same one; a third keeps the directions
    // apart.
    ASSERT_GT(list.size(), 2u);
    const int n = static_cast<int>(list.size());
    // Adding n before the remainder turns a negative position into one from the end: with 10
    // themes, -1 gives 9 and 0 stays 0.
    const std::string current =
        c.current == kUnknown ? "nosuch" : list[static_cast<std::size_t>((c.current + n) % n)].id;
    // The mode decides which list `stepTheme` walks, so each kind sets its own current theme
    // before the step.
    if (c.music) {
        model->setMode(Mode::music);
        model->setMusicPresetID(current);
    } else {
        model->setPresetID(current);
    }
    model->stepTheme(c.step);
    const std::string& expected = list[static_cast<std::size_t>((c.expected + n) % n)].id;
    EXPECT_EQ(c.music ? model->musicPresetID() : model->presetID(), expected);
    EXPECT_EQ(model->mode(), c.music ? Mode::music : Mode::theme);
}

// An unknown current theme acts as if it stood between the last and the first: +1 gives position
// 0, and -1 gives the last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepTheme,
    ::testing::Values(StepCase{"NextFromFirst", false, 0, +1, 1},
                      StepCase{"NextFromLastWraps", false, -1, +1, 0},
                      StepCase{"PreviousFromFirstWraps", false, 0, -1, -1},
                      StepCase{"UnknownNextGivesFirst", false, kUnknown, +1, 0},
                      StepCase{"UnknownPreviousGivesLast", false, kUnknown, -1, -1},
                      StepCase{"MusicNextFromLastWraps", true, -1, +1, 0},
                      StepCase{"MusicPreviousFromFirstWraps", true, 0, -1, -1}),
    [](const auto& param) { return std::string(param.param.name); });

// There is no theme list to step through in this mode, so stepping must neither change the preset
// nor switch back to theme mode.
TEST_F(Themes, StepInBatteryModeDoesNothing) {
    model->setMode(Mode::battery);
    model->stepTheme(+1);
    EXPECT_EQ(model->presetID(), "aiglow");
    EXPECT_EQ(model->mode(), Mode::battery);
}

TEST_F(Themes, ShuffleChangesTheThemeAtTenMinutesNotBefore) {
    model->setShuffle(true);
    EXPECT_TRUE(logged("shuffle on (every 10 min)"));
    const std::string before = model->presetID();
    // Stops one second short of the 600 s interval, so this step and the next enclose the limit
    // from both sides.
    advance(599);
    EXPECT_EQ(model->presetID(), before);
    advance(1);  // the tick at 600 s
    EXPECT_NE(model->presetID(), before);
    EXPECT_TRUE(logged("shuffle -> " + model->presetID()));
    EXPECT_FALSE(model->preset().style.isMusic());
    EXPECT_EQ(model->mode(), Mode::theme);

    model->setShuffle(false);
    EXPECT_TRUE(logged("shuffle off"));
    const std::string after = model->presetID();
    // Covers two full intervals after the shuffle was turned off.
    advance(1200);
    EXPECT_EQ(model->presetID(), after);
}

// The 900 s spent disabled still count towards the interval. After enabling, the change is
// therefore due within 30 s and not after another 600 s.
TEST_F(Themes, ShuffleWaitsWhileDisabledAndCatchesUpAtOnce) {
    model->setShuffle(true);
    model->setEnabled(false);
    const std::string before = model->presetID();
    advance(900);
    EXPECT_EQ(model->presetID(), before);
    model->setEnabled(true);
    advance(30);
    EXPECT_NE(model->presetID(), before);
}

// `setShuffle` is not called here, so the restore itself has to start the timer when it finds the
// stored key.
TEST_F(Themes, ShuffleRestoredOnStartsTheTimer) {
    model.reset();
    defaults().set("shuffle", true);
    makeModel();
    const std::string before = model->presetID();
    advance(600);
    EXPECT_NE(model->presetID(), before);
}

TEST_F(Themes, ShuffleNowNeverPicksTheCurrentTheme) {
    // A single round could differ by luck, so the pick is repeated from a new current theme each
    // time.
    for (int i = 0; i < 40; ++i) {
        const std::string before = model->presetID();
        model->shuffleNow();
        EXPECT_NE(model->presetID(), before);
    }
}

Preset custom(const std::string& id, const std::string& name) {
    return Preset{id, name, {RGB::fromHex(0x112233)}, RenderStyle::aurora, 1.0,
                  {}, true, ThemeCategory::custom};
}

TEST_F(Themes, SaveAndDeleteCustomThemes) {
    model->saveCustom(custom("custom-1", "One"));
    model->saveCustom(custom("custom-2", "Two"));
    ASSERT_EQ(model->customThemes().size(), 2u);
    // A newly saved theme goes to the front and becomes the current one.
    EXPECT_EQ(model->customThemes()[0].id, "custom-2");
    EXPECT_EQ(model->presetID(), "custom-2");
    EXPECT_TRUE(logged("custom theme saved: Two style=aurora"));

    // Saving under an existing identifier replaces the record in place, so it stays at position 1
    // and the count stays 2. It also selects the theme, which is why `custom-1` is current when
    // `custom-2` is deleted below.
    model->saveCustom(custom("custom-1", "One edited"));
    ASSERT_EQ(model->customThemes().size(), 2u);
    EXPECT_EQ(model->customThemes()[1].name, "One edited");
    EXPECT_EQ(Presets::custom(), model->customThemes());

    model->deleteCustom("custom-2");  // another theme: the choice stays
    EXPECT_EQ(model->presetID(), "custom-1");
    EXPECT_EQ(model->customThemes().size(), 1u);
    model->deleteCustom("custom-1");  // the current theme
    // Deleting the current theme would leave the preset pointing at nothing, so it falls back to
    // the default.
    EXPECT_EQ(model->presetID(), "aiglow");
    EXPECT_TRUE(model->customThemes().empty());
}

// The first-launch set holds `react` alone, so the first toggle adds `glow` and the second removes
// it.
TEST_F(Themes, ToggleTwiceGivesBackTheSet) {
    const EffectSet start = model->effects();
    model->toggle(Effect::glow);
    EXPECT_TRUE(model->effects().count(Effect::glow));
    model->toggle(Effect::glow);
    EXPECT_EQ(model->effects(), start);
}

TEST_F(Themes, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
    const auto path = LoginItem::entryPath();
    EXPECT_FALSE(model->launchAtLogin());
    model->setLaunchAtLogin(true);
    EXPECT_TRUE(model->launchAtLogin());
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("[Desktop Entry]"), std::string::npos);
    // Looks for the opening quote as well, since an unquoted program path with a space would be
    // split into separate arguments.
    EXPECT_NE(text.str().find("Exec=\""), std::string::npos);

    model.reset();
    makeModel();
    EXPECT_TRUE(model->launchAtLogin());  // read at creation
    // Besides testing the removal, this leaves no autostart entry behind after the test.
    model->setLaunchAtLogin(false);
    EXPECT_FALSE(model->launchAtLogin());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tessaline::testing
