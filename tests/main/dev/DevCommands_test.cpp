// The control file's settings, panel, window and simulation commands: what each writes into
// the model, the switches and the user defaults, what a value of the wrong type does, and
// the log lines the simulations write.
#include <gtest/gtest.h>

#include <functional>

#include "main/dev/DevCommands.h"
#include "main/infra/AppLanguage.h"
#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2LiveDev.h"
#include "main/menubar/MenuLogoWindow.h"
#include "main/menubar/MenuLogos.h"
#include "main/render/BarEngine.h"
#include "main/sensing/DevSim.h"
#include "main/stage/PetStage.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppWindow.h"
#include "platform/base/Clock.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

using DevCommandsTest = DevTest;

// A control object and what the model shows after it.
struct SettingCase {
    const char* sentence;
    base::Dict control;
    // Gets the model after the control has been applied and returns whether it is as the sentence
    // says.
    std::function<bool(const BarModel&)> holds;
};

TEST_F(DevCommandsTest, SettingsCommandsWriteTheModelAsAUserWould) {
    // Grouped by what happens to the value: held within 0 to 1, taken as it is, filtered entry by
    // entry, ignored as unknown, or converted between number and Boolean. Only 0 and 1 convert; 2
    // is no Boolean, so enabled keeps its value.
    const std::vector<SettingCase> cases = {
        {"musicSensitivity 1.7 stores 1", {{"musicSensitivity", 1.7}},
         [](const BarModel& m) { return m.musicSensitivity() == 1; }},
        {"musicSensitivity -0.2 stores 0", {{"musicSensitivity", -0.2}},
         [](const BarModel& m) { return m.musicSensitivity() == 0; }},
        {"fps 24 sets the override", {{"fps", 24}},
         [](const BarModel& m) { return m.fpsOverride() == 24; }},
        {"a non-empty bannerText turns the banner on", {{"bannerText", "Hello"}},
         [](const BarModel& m) { return m.bannerText() == "Hello" && m.bannerOn(); }},
        {"effects keep only the entries that name an effect",
         {{"effects", base::Array{"sheen", "sparkle-ish"}}},
         [](const BarModel& m) { return m.effects() == EffectSet{Effect::sheen}; }},
        {"an empty effects list clears them", {{"effects", base::Array{}}},
         [](const BarModel& m) { return m.effects().empty(); }},
        {"a mode that is no mode changes nothing", {{"mode", "disco"}},
         [](const BarModel& m) { return m.mode() == Mode::theme; }},
        {"intensity 0.4 is taken unchanged", {{"intensity", 0.4}},
         [](const BarModel& m) { return m.intensity() == 0.4; }},
        {"the number 0 counts as false", {{"enabled", 0}},
         [](const BarModel& m) { return !m.enabled(); }},
        {"the number 2 is no Boolean", {{"enabled", 2}},
         [](const BarModel& m) { return m.enabled(); }},
        {"true counts as the number 1", {{"speed", true}},
         [](const BarModel& m) { return m.speed() == 1; }},
        {"pet, decor, shape and glass by raw value",
         {{"pet", "fox"}, {"decor", "garland"}, {"shape", "pill"}, {"glass", "frosted"}},
         [](const BarModel& m) {
             return m.pet() == PetKind::fox && m.decor() == BarDecor::garland &&
                    m.shape() == BarShape::pill && m.glass() == GlassMode::frosted;
         }},
        {"logoUnclaimAll empties the claims and the logo",
         {{"logoClaim", "cat"}, {"logoUnclaimAll", true}},
         [](const BarModel& m) { return m.claimedLogos().empty() && m.menuLogo().empty(); }},
        {"pause and gpu are not stored switches", {{"pause", true}, {"gpu", true}},
         [](const BarModel& m) { return m.manualPause() && m.gpuComposite(); }},
    };
    for (const auto& c : cases) {
        // The cases lean on starting values: "enabled 2" expects the bar to be on although the
        // case just before it turned it off, so each needs a model in its first state.
        fresh();
        apply(c.control);
        EXPECT_TRUE(c.holds(model())) << c.sentence;
    }
}

TEST_F(DevCommandsTest, ZeroOrLessClearsTheFrameRateOverrideAndTheSimulatedNotch) {
    for (double off : {0.0, -5.0}) {
        // Set anew in each round, so that both 0 and -5 have something to clear. The two ASSERTs
        // make sure of it.
        apply({{"fps", 24}, {"simNotch", 180}});
        ASSERT_EQ(model().fpsOverride(), 24);
        ASSERT_EQ(DevSim::notchWidth(), 180);
        apply({{"fps", off}, {"simNotch", off}});
        EXPECT_FALSE(model().fpsOverride()) << off;
        EXPECT_FALSE(DevSim::notchWidth()) << off;
    }
    // The line carries the number as it was given, with one decimal, even when it clears the
    // simulated notch.
    EXPECT_TRUE(logged("sim notch: 0.0"));
    EXPECT_TRUE(logged("sim notch: -5.0"));
}

TEST_F(DevCommandsTest, AnEmptyBannerTextTurnsTheBannerOff) {
    apply({{"bannerText", "Hi"}});
    ASSERT_TRUE(model().bannerOn());
    // An empty text is a valid value, not an absent one: it is stored and also switches the banner
    // off, the counterpart of a non-empty text switching it on.
    apply({{"bannerText", ""}});
    EXPECT_EQ(model().bannerText(), "");
    EXPECT_FALSE(model().bannerOn());
}

TEST_F(DevCommandsTest, AValueOfAnotherTypeIsTreatedAsAbsent) {
    apply({{"intensity", 0.4}, {"mode", "music"}});
    // A text where a number belongs and a number where a text belongs: neither is converted, so
    // the values from the control before remain and the frame rate, not set so far, stays without
    // an override.
    apply({{"intensity", "0.5"}, {"mode", 2}, {"effects", base::Array{"sheen", 3}},
           {"fps", "24"}});
    EXPECT_EQ(model().intensity(), 0.4);
    EXPECT_EQ(model().mode(), Mode::music);
    EXPECT_FALSE(model().fpsOverride());
}

TEST_F(DevCommandsTest, PetPrefsChangeOnlyTheGivenFields) {
    PetPrefs before = model().petPrefs();
    // Two fields are set by hand and not named in the control, so a command that replaced the
    // whole record would be caught.
    before.cursor = false;
    before.mainScreenOnly = true;
    model().setPetPrefs(before);
    apply({{"petPrefs", base::Dict{{"size", 1.4}, {"ducklings", 2.5}, {"emotes", "no"}}}});
    // Of the three entries only size has a fitting value, so it is the one difference: 2.5 isn't
    // rounded to a number of ducklings, and "no" isn't read as a Boolean.
    PetPrefs expected = before;
    expected.size = 1.4;
    EXPECT_EQ(model().petPrefs(), expected) << "a fractional duckling count and a text are absent";
}

TEST_F(DevCommandsTest, SavedLooksAreSavedAppliedByPositionAndCleared) {
    // The preset is changed between the saves, so the preset that is set after looksApply tells
    // which look was applied.
    model().setPresetID("aiglow");
    apply({{"looksSave", "One"}});
    model().setPresetID("ocean");
    apply({{"looksSave", "Two"}});
    apply({{"looksSave", "Three"}});
    ASSERT_EQ(SavedLooks::shared().items().size(), 3u);
    // Three looks take the positions 0 to 2, so 3 is the first one outside. It is ignored, not
    // moved to the last look.
    apply({{"looksApply", 3}});
    EXPECT_EQ(model().presetID(), "ocean") << "positions count from 0: 3 is outside";
    // Position 0 brings back the preset of "One", the look saved first, so new looks don't push
    // older ones to higher positions.
    apply({{"looksApply", 0}});
    EXPECT_EQ(model().presetID(), "aiglow");
    apply({{"looksClear", true}});
    EXPECT_TRUE(SavedLooks::shared().items().empty());
}

TEST_F(DevCommandsTest, IconsAndPanelPreferencesGoToTheUserDefaults) {
    int resets = 0;
    // Counts the calls of the action that rebuilds the panel; the total is checked at the end.
    control().resetPanel = [&] { ++resets; };
    auto& d = model().defaults();
    apply({{"icons3D", false}, {"icons3DMood", "paw"}, {"panelPlain", true}});
    EXPECT_EQ(d.boolValue(UI2Icons3D::key), false);
    EXPECT_EQ(d.stringValue("ui2.icons3D.mood"), "paw");
    // This command writes under a key that differs from its own name, so both are checked: the
    // stored one is there and the command's isn't.
    EXPECT_EQ(d.boolValue("panelPlainGlass"), true);
    EXPECT_FALSE(d.contains("panelPlain"));
    // The log shows the value as given and, after the arrow, the one now in effect. They differ
    // when a switch is removed and the default takes over, as below.
    EXPECT_TRUE(logged("icons3D false -> false"));
    EXPECT_TRUE(logged("icons3DMood paw -> paw"));
    // A null is a value with a meaning here, unlike a value of the wrong type: it removes the
    // stored switch. For the mood the text "default" does the same job and gives mask.
    apply({{"icons3D", base::Value()}, {"icons3DMood", "default"}, {"panelAnimates", false}});
    EXPECT_FALSE(d.contains(UI2Icons3D::key));
    EXPECT_TRUE(logged("icons3D null -> true")) << "null removes the switch: the default shows";
    EXPECT_TRUE(logged("icons3DMood default -> mask"));
    EXPECT_EQ(d.boolValue("panelAnimates"), false);
    // Six commands in two objects make two calls, not one per command.
    EXPECT_EQ(resets, 2);
}

TEST_F(DevCommandsTest, PanelAndWindowCommandsUseTheActionsAndTheWindow) {
    std::vector<std::string> calls;
    control().openPanel = [&] { calls.push_back("open"); };
    control().closePanel = [&] { calls.push_back("close"); };
    // closePanel is written first but runs second, since the order of the commands is fixed. No
    // action was set for restartMusic, so it is passed over without stopping the others.
    apply({{"closePanel", true}, {"openPanel", true}, {"restartMusic", true},
           {"appWindow", "settings"}});
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"})) << "an absent action is skipped";
    EXPECT_EQ(AppWindow::lastPage(), AppPage::settings);
    // An unknown page still leads to the window, on the looks page. A command with false doesn't
    // run, so the number of calls stays at two.
    apply({{"appWindow", "nowhere"}, {"openPanel", false}});
    EXPECT_EQ(AppWindow::lastPage(), AppPage::looks);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(DevCommandsTest, TheHoverSimulationOpensThePanelOnceAndRefusesASecondRun) {
    std::vector<std::string> calls;
    control().openPanel = [&] { calls.push_back("open"); };
    control().closePanel = [&] { calls.push_back("close"); };
    // The running state is shared by the whole program, so it is cleared before the test and again
    // at its end; otherwise a run left over would make the next request be refused.
    UI2LiveDev::resetForTesting();
    apply({{"panelHoverSim", true}});
    EXPECT_TRUE(UI2LiveDev::running());
    // Asked for while the first run is still going: it is refused with a log line and must not
    // open the panel again. The close action hasn't been called yet at this point.
    apply({{"panelHoverSim", true}});
    EXPECT_TRUE(logged("hoverSim: уже идёт"));
    EXPECT_EQ(calls, (std::vector<std::string>{"open"}));
    UI2LiveDev::resetForTesting();
}

TEST_F(DevCommandsTest, TheCurrentLanguageOnlyLogsAlready) {
    // Read from the program and not assumed, because the language in use depends on where the test
    // runs.
    const std::string current = AppLanguage::choice();
    const auto before = logLines().size();
    apply({{"appLanguage", current}, {"appLanguageNoRelaunch", true}});
    const auto lines = linesSince(before);
    // A single line means that choosing the current language does no further work. Only its start
    // is compared, up to the bracket.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("appLanguage " + current + ": already (")) << lines[0];
    EXPECT_EQ(AppLanguage::choice(), current);
    // A text that isn't one of the offered languages is named in the log, and the choice stays as
    // it was.
    apply({{"appLanguage", "x; rm -rf"}});
    EXPECT_TRUE(logged("appLanguage x; rm -rf: not an offered language"));
    EXPECT_EQ(AppLanguage::choice(), current);
}

// ---- Simulations ----

struct SimCase {
    const char* sentence;
    base::Dict control;
    // The complete list of new log lines in order; an empty list means that the command must stay
    // silent.
    std::vector<std::string> lines;
    // Takes no model, because these switches live in shared state of DevSim and PetStage.
    std::function<bool()> holds;
};

TEST_F(DevCommandsTest, SimulationsSetTheirSwitchesAndLogTheirLines) {
    // A text for simMenuButton is kept whatever it says, while null and a number both mean off. In
    // contrast, simNotch given as a text is ignored and logs nothing, so a wrong type isn't
    // handled alike everywhere.
    const std::vector<SimCase> cases = {
        {"simNotch 180 sets a 180-point notch", {{"simNotch", 180}}, {"sim notch: 180.0"},
         [] { return DevSim::notchWidth() == 180; }},
        {"simMenuButton null is off", {{"simMenuButton", base::Value()}},
         {"sim menu button: off"}, [] { return !DevSim::menuButton(); }},
        {"simMenuButton dark", {{"simMenuButton", "dark"}}, {"sim menu button: dark"},
         [] { return DevSim::menuButton() == "dark"; }},
        {"simMenuButton keeps another text too (the menu text then only names it)",
         {{"simMenuButton", "purple"}}, {"sim menu button: purple"},
         [] { return DevSim::menuButton() == "purple"; }},
        {"simMenuButton as a number is off", {{"simMenuButton", 1}}, {"sim menu button: off"},
         [] { return !DevSim::menuButton(); }},
        {"simMenuEnd 0.5", {{"simMenuEnd", 0.5}}, {"sim menu end: 0.5"},
         [] { return DevSim::menuEnd() == 0.5; }},
        {"simLowPower 1 counts as true", {{"simLowPower", 1}}, {"sim low power: true"},
         [] { return DevSim::lowPower(); }},
        {"notchPeek -1 clears without a line", {{"notchPeek", -1}}, {},
         [] { return !DevSim::notchPeek(); }},
        {"simNotch as text does nothing", {{"simNotch", "wide"}}, {},
         [] { return !DevSim::notchWidth(); }},
        {"toyButton asks the stage for a toy", {{"toyButton", true}}, {"dev: toy button"},
         [] { return PetStage::toyRequest; }},
        {"petEvent waits for the stage's next step", {{"petEvent", "sleep"}}, {},
         [] { return PetStage::devCommand == "sleep"; }},
        {"the pet's switches", {{"petAwake", true}, {"icons27Preview", true}, {"petShotBg", "light"}},
         {}, [] { return DevSim::awake() && DevSim::icons27() && DevSim::shotBg() == "light"; }},
    };
    for (const auto& c : cases) {
        fresh();
        // Taken after fresh(), so anything logged while resetting isn't counted as output of the
        // command.
        const auto before = logLines().size();
        apply(c.control);
        EXPECT_EQ(linesSince(before), c.lines) << c.sentence;
        EXPECT_TRUE(c.holds()) << c.sentence;
    }
}

TEST_F(DevCommandsTest, SimulatedAccessibilityOptionsReachTheModel) {
    apply({{"simReduceMotion", true}, {"simReduceTransparency", true}});
    EXPECT_TRUE(DevSim::reduceMotion());
    // Reads the option from the model as well as from DevSim, to show that the simulated switch
    // gets through to what the rest of the program asks.
    EXPECT_TRUE(model().reduceMotion());
    EXPECT_TRUE(model().reduceTransparency());
    apply({{"simReduceMotion", false}, {"simReduceTransparency", false}});
    EXPECT_FALSE(model().reduceMotion()) << "the null desktop's own option is off";
    EXPECT_FALSE(model().reduceTransparency());
}

TEST_F(DevCommandsTest, SimMusicPlaysATrackEndsItOrDoesNothing) {
    // An empty object is a track too: each missing entry gets its default, which gives the title
    // "Test", no artist, the app "sim", playing and audible.
    apply({{"simMusic", base::Dict{}}});
    ASSERT_TRUE(model().music());
    EXPECT_EQ(model().music()->title, "Test");
    EXPECT_EQ(model().music()->artist, "");
    EXPECT_EQ(model().music()->app, "sim");
    EXPECT_TRUE(model().music()->playing);
    EXPECT_TRUE(model().audioOut());
    // playing and audible are separate: the first is a property of the track, the second sets
    // whether sound is coming out.
    apply({{"simMusic", base::Dict{{"title", "Song"}, {"playing", false}, {"audible", false}}}});
    EXPECT_EQ(model().music()->title, "Song");
    EXPECT_FALSE(model().music()->playing);
    EXPECT_FALSE(model().audioOut());
    // Only an object starts a track and only false ends it, so true leaves "Song" in place.
    apply({{"simMusic", true}});
    EXPECT_EQ(model().music()->title, "Song") << "true does nothing";
    apply({{"simMusic", false}});
    EXPECT_FALSE(model().music());
}

TEST_F(DevCommandsTest, TheBeatProbeDescribesTheSceneAndTheTrack) {
    // Both commands come in one object: the probe must run after simMusic, or its line couldn't
    // name the song.
    apply({{"simMusic", base::Dict{{"title", "Song"}}}, {"beatProbe", true}});
    const auto lines = logLines();
    // simMusic writes no line of its own, so the probe's is the only one.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("beat probe: style=")) << lines[0];
    // The pieces are searched for one by one because the values between them vary. The leading
    // space keeps a key from matching the end of a longer one.
    EXPECT_NE(lines[0].find(" mode=theme shown="), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" music=Song playing=true out=true live="), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(" beat="), std::string::npos) << lines[0];
}

TEST_F(DevCommandsTest, IslandTraceRunsForTheGivenSecondsOnTheUptimeClock) {
    apply({{"islandTrace", 4}});
    // The engine stores the moment at which the trace ends, not its length. Comparing with the
    // clock read again works because that clock doesn't move between the command and the check.
    EXPECT_DOUBLE_EQ(BarEngine::islandTraceUntil, base::mediaTime() + 4);
    // This is shared state, so it is put back to 0 to keep later tests from tracing.
    BarEngine::islandTraceUntil = 0;
}

}  // namespace
}  // namespace tessaline::testing

namespace tessaline::testing {
namespace {

TEST_F(DevCommandsTest, TestNotificationsAreBannersOfNotificationCenterAtMostAHundred) {
    load("external-24.json");
    apply({{"testNotify", 3}, {"testNotifyGap", 0.5}});
    // The gap lies between the banners, not before the first: they come at 0, 0.5 and 1 s.
    EXPECT_EQ(desktop_->banners().size(), 1u) << "the first at once";
    advance(0.5);
    EXPECT_EQ(desktop_->banners().size(), 2u);
    advance(0.5);
    ASSERT_EQ(desktop_->banners().size(), 3u);
    EXPECT_EQ(desktop_->banners()[2].appName, "Tessaline");
    EXPECT_EQ(desktop_->banners()[2].title, "Tessaline");
    // The numbering starts at 1, in the body of the banner as in the log line.
    EXPECT_EQ(desktop_->banners()[2].body, "Проверка 3 из 3");
    for (const char* line : {"test notification 1/3 posted", "test notification 2/3 posted",
                             "test notification 3/3 posted"})
        EXPECT_TRUE(logged(line)) << line;
    fresh();
    // With no gap, 0.1 s is enough for the whole batch. The count is cut to 100 before the
    // numbering, so the lines read "100/100" and not "100/150".
    apply({{"testNotify", 150}, {"testNotifyGap", 0}});
    advance(0.1);
    EXPECT_TRUE(logged("test notification: 150 asked, 100 posted at most"));
    EXPECT_TRUE(logged("test notification 100/100 posted"));
    EXPECT_FALSE(logged("test notification 101/100 posted"));
    fresh();
    // Zero and a negative count post nothing at all, not even the first banner that otherwise
    // comes at once.
    apply({{"testNotify", 0}});
    apply({{"testNotify", -2}});
    advance(2);
    EXPECT_FALSE(logged("test notification 1/0 posted"));
}

TEST_F(DevCommandsTest, ActivationTakesOnlyABundleIdentifier) {
    load("external-24.json");
    // The whole text is refused because of what follows the identifier; the part that would fit
    // isn't cut out and used.
    apply({{"devActivate", "com.apple.mail; open -a Calculator"}});
    EXPECT_TRUE(logged(
        "dev activate: refused \"com.apple.mail; open -a Calculator\": not a bundle identifier"));
    // Well formed this time, so it passes the check of form and is skipped only because no such
    // application is running.
    apply({{"devActivate", "com.example.absent"}});
    EXPECT_TRUE(logged("dev activate: com.example.absent is not running — skipped"));
    const auto before = logLines().size();
    apply({{"devActivate", "com.apple.Terminal"}});
    const auto lines = linesSince(before);
    ASSERT_FALSE(lines.empty());
    // The time after "t=" differs from run to run, so just the beginning is compared.
    EXPECT_TRUE(lines[0].starts_with("dev activate: com.apple.Terminal t=")) << lines[0];
}

TEST_F(DevCommandsTest, TheMenuLogoCommandsPlaceTheLogoAndSetItsClock) {
    // The placement is shared by all tests. It is saved here and written back at the end, which is
    // always reached because the checks between are EXPECTs and don't leave the test.
    const double x = MenuLogoPlace::appleX, dy = MenuLogoPlace::dyAboveMiddle;
    apply({{"menuLogoX", 30.5}, {"menuLogoDY", -1}, {"logoNow", "2025-12-31T23:59:30Z"}});
    EXPECT_EQ(MenuLogoPlace::appleX, 30.5);
    EXPECT_EQ(MenuLogoPlace::dyAboveMiddle, -1);
    // Seconds since 1970 in UTC: 2026 begins at 1767225600, and 30 s before it is 1767225570.
    EXPECT_EQ(MenuLogos::simNow(), 1767225570.0);
    apply({{"logoNow", "31 December"}});
    EXPECT_FALSE(MenuLogos::simNow()) << "an unreadable date clears it";
    // Sets the clock again, as the unreadable date has just cleared it and the empty text needs
    // something to clear.
    apply({{"logoNow", "2025-12-31T23:59:30Z"}});
    apply({{"logoNow", ""}});
    EXPECT_FALSE(MenuLogos::simNow()) << "an empty text clears it";
    MenuLogoPlace::appleX = x;
    MenuLogoPlace::dyAboveMiddle = dy;
}

}  // namespace
}  // namespace tessaline::testing
