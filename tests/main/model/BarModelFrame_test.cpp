// Frame rate, pause, music intake, beat, theme key, scene, fireworks and the bar timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "main/infra/Localization.h"
#include "main/infra/Usage.h"
#include "main/model/DayHues.h"
#include "main/model/LightRamps.h"
#include "main/model/MenuLogoCatalog.h"
#include "main/model/Presets.h"
#include "main/model/TimeOfDay.h"
#include "platform/base/Clock.h"
#include "platform/base/Observation.h"
#include "platform/desk/Backend.h"
#include "platform/desk/NullBackend.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

// Leaves the other fields at their defaults, start among them, so a test that needs a start time
// sets it on the returned record.
MusicInfo track(std::string title, std::string artist, bool playing) {
    MusicInfo info;
    info.title = std::move(title);
    info.artist = std::move(artist);
    info.playing = playing;
    return info;
}

// ---- Frame rate ----

struct RateCase {
    const char* name;
    // Selects the theme: the first one found whose style runs at this rate. The other fields then
    // act on that rate.
    double styleFps;
    bool festive = false;
    bool battery = false;
    bool idle = false;
    // 0 none, 1 music mode with a playing track, 2 music mode with the track paused.
    int music = 0;
    bool panel = false;
    bool fireworks = false;
    // Left empty, the rate follows from the other fields; a value replaces the result.
    std::optional<double> override;
    double expected = 0;
};

class FrameRate : public BarModelTest, public ::testing::WithParamInterface<RateCase> {};

// Brings the model into the state a case describes, one setter for each field, and reads the rate
// once at the end. Fields left out of a case keep the struct's defaults, so a case names just what
// matters to it.
TEST_P(FrameRate, FollowsTheRules) {
    const RateCase& c = GetParam();
    BarModel& m = makeModel();
    if (c.music) {
        // The music theme's style sets the rate while music shows.
        for (const Preset& p : Presets::all()) {
            if (p.style.isMusic() && p.style.fps() == c.styleFps) {
                // The mode changes only when a fitting theme is found. A new model starts in theme
                // mode, so the assertion after the loop also catches a missing theme.
                m.setMode(Mode::music);
                m.setMusicPresetID(p.id);
                break;
            }
        }
        ASSERT_EQ(m.mode(), Mode::music) << "no music theme at " << c.styleFps;
        // Music value 2 hands over a track that is paused from the start, with no playing record
        // before it.
        m.setMusic(track("song", "", c.music == 1));
    } else {
        m.setPresetID(sceneThemeWithFps(c.styleFps));
    }
    m.setFestive(c.festive);
    // The last flag, which is true where PauseAndReason expects a pause, stays false here, so the
    // cases differ in the battery flag alone.
    m.apply(PowerState{c.battery, 0.5, false, false});
    m.setUserIdle(c.idle);
    m.setPanelOpen(c.panel);
    if (c.fireworks) m.launchFireworks();
    m.setFpsOverride(c.override);
    EXPECT_EQ(m.frameRate(), c.expected);
}

// The cases fix the order of the rules as well as their numbers. The season lifts 15 to 20, yet
// with an idle user the result is 10, so the idle cap comes after the season's floor. Battery
// turns 30 into 20 and both 20 and 10 into 15, so it can also raise a slow style. Fireworks give
// 30 despite battery, idle cap and panel cap, and an override beats the lot.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRate,
    ::testing::Values(
        RateCase{.name = "Style30", .styleFps = 30, .expected = 30},
        RateCase{.name = "Style15", .styleFps = 15, .expected = 15},
        RateCase{.name = "SeasonFloor20", .styleFps = 15, .festive = true, .expected = 20},
        RateCase{.name = "Battery30To20", .styleFps = 30, .battery = true, .expected = 20},
        RateCase{.name = "Battery20To15", .styleFps = 20, .battery = true, .expected = 15},
        RateCase{.name = "Battery10To15", .styleFps = 10, .battery = true, .expected = 15},
        RateCase{.name = "SeasonOnBattery",
                 .styleFps = 30,
                 .festive = true,
                 .battery = true,
                 .expected = 20},
        RateCase{.name = "IdleCap", .styleFps = 30, .idle = true, .expected = 10},
        RateCase{.name = "SeasonThenIdle",
                 .styleFps = 30,
                 .festive = true,
                 .idle = true,
                 .expected = 10},
        RateCase{
            .name = "IdleMusicPlaying", .styleFps = 30, .idle = true, .music = 1, .expected = 30},
        RateCase{
            .name = "IdleMusicPaused", .styleFps = 30, .idle = true, .music = 2, .expected = 10},
        RateCase{.name = "PanelCap", .styleFps = 20, .panel = true, .expected = 12},
        RateCase{.name = "PanelWithFireworks",
                 .styleFps = 20,
                 .panel = true,
                 .fireworks = true,
                 .expected = 30},
        RateCase{.name = "FireworksOnBatteryIdle",
                 .styleFps = 15,
                 .battery = true,
                 .idle = true,
                 .fireworks = true,
                 .expected = 30},
        RateCase{.name = "OverrideWins",
                 .styleFps = 30,
                 .idle = true,
                 .panel = true,
                 .override = 60.0,
                 .expected = 60}),
    [](const auto& param) { return std::string(param.param.name); });

// Walks one model through the causes of a pause, one after another. Each step builds on the state
// left by the step before, so the order of the calls matters.
TEST_F(BarModelTest, PauseAndReason) {
    BarModel& m = makeModel();
    EXPECT_FALSE(m.isPaused());
    m.setPanelOpening(true);
    EXPECT_TRUE(m.isPaused());
    // An opening panel pauses the bar without giving a reason, so isPaused and pauseReason have to
    // be read separately.
    EXPECT_FALSE(m.pauseReason());
    m.setPanelOpening(false);
    m.apply(PowerState{true, 0.3, false, true});
    EXPECT_TRUE(m.isPaused());
    EXPECT_EQ(m.pauseReason(), tr("энергосбережение"));
    m.setManualPause(true);
    // The power state from above still holds, so two causes apply at once and the manual one is
    // named.
    EXPECT_EQ(m.pauseReason(), tr("включена вручную"));
    m.setManualPause(false);
    // The power state is unchanged; with the manual pause gone, switching this setting off removes
    // the last cause.
    m.setPauseOnBattery(false);
    EXPECT_FALSE(m.isPaused());
    EXPECT_FALSE(m.pauseReason());
    m.setEnabled(false);
    EXPECT_TRUE(m.isPaused());
    // A bar that is switched off counts as paused and is also fully transparent, in the model and
    // in the parameters handed to the renderer.
    EXPECT_EQ(m.effectiveOpacity(), 0);
    EXPECT_EQ(m.frameParams(m.geometry(), std::nullopt).opacity, 0);
}

// ---- Music ----

TEST_F(BarModelTest, MusicShowsForTwentySecondsAfterItStopsAndWakesObserversAt20_5) {
    BarModel& m = makeModel();
    // A value that must be overwritten: entering music mode stores the mode being left, here
    // theme.
    m.setModeBeforeMusic(Mode::battery);
    m.setMode(Mode::music);
    EXPECT_EQ(m.modeBeforeMusic(), Mode::theme);
    m.setMusic(track("abc", "", true));
    EXPECT_FALSE(m.musicSilentSince());
    // The change from playing to paused starts the silence. The times below count from here.
    m.setMusic(track("abc", "", false));
    const auto silentSince = m.musicSilentSince();
    ASSERT_TRUE(silentSince);

    int woken = 0;
    base::TrackingToken token;
    std::function<void()> track_ = [&] {
        // Reading shownMode inside the first function registers the observer. Its answer later
        // changes through the passing of time, with no setter called, so the model itself has to
        // wake whoever read it.
        token = base::withObservationTracking([&] { (void)m.shownMode(); }, [&] { ++woken; });
    };
    track_();
    advance(5);
    // Sent 5 s into the silence. Were it to restart the count, music would show until 25 s and the
    // checks at 20.1 s would fail.
    m.setMusic(track("abc", "", false));  // a further paused record: no new silence
    EXPECT_EQ(m.musicSilentSince(), silentSince);
    advance(14.9);
    // 19.9 s of silence, just inside the twenty seconds.
    EXPECT_TRUE(m.musicShowing());
    EXPECT_EQ(m.shownMode(), Mode::music);
    advance(0.2);  // 20.1 s
    EXPECT_FALSE(m.musicShowing());
    EXPECT_EQ(m.shownMode(), Mode::theme);
    // shownMode already answers theme, but the observer has not been told: the answer follows the
    // clock at the moment of the call, the wake-up comes with the later tick.
    EXPECT_EQ(woken, 0);
    advance(0.5);  // 20.6 s: the tick at 20.5 s has told the observer
    EXPECT_EQ(woken, 1);

    // The mode is still music, so a playing track is enough to bring the music back.
    m.setMusic(track("next", "", true));
    EXPECT_TRUE(m.musicShowing());
}

// An equal record must not wake observers, so a source that repeats itself causes no needless
// redraw. Clearing the record is a real change and does wake them.
TEST_F(BarModelTest, SameRecordTwiceNotifiesNobody) {
    BarModel& m = makeModel();
    m.setMusic(track("abc", "x", true));
    int woken = 0;
    auto token = base::withObservationTracking([&] { (void)m.music(); }, [&] { ++woken; });
    m.setMusic(track("abc", "x", true));
    EXPECT_EQ(woken, 0);
    m.setMusic(std::nullopt);
    EXPECT_EQ(woken, 1);
}

TEST_F(BarModelTest, WantsMusicGainAndAudible) {
    BarModel& m = makeModel();
    EXPECT_FALSE(m.wantsMusic());  // aiglow
    // The mode is still theme here: a theme with a music style asks for music by itself.
    m.setPresetID(musicThemeID());
    EXPECT_TRUE(m.wantsMusic());
    // The music theme stays selected but is not what this mode shows, so music is no longer
    // wanted.
    m.setMode(Mode::timeOfDay);
    EXPECT_FALSE(m.wantsMusic());
    m.setMode(Mode::music);
    EXPECT_TRUE(m.wantsMusic());

    // The gain is not one straight line: from 0.3 to 1.5 that would give 0.9 in the middle, while
    // the middle setting must leave the sound at exactly 1.0. Below the middle it climbs by 0.7,
    // above it by 0.5.
    for (auto [s, gain] : {std::pair{0.0, 0.3}, {0.5, 1.0}, {1.0, 1.5}}) {
        m.setMusicSensitivity(s);
        EXPECT_DOUBLE_EQ(m.musicGain(), gain) << s;
    }
    // Audible needs both a playing track and the audio output flag; the steps below supply the
    // first and then take away the second.
    EXPECT_FALSE(m.musicAudible());
    m.setMusic(track("a", "", true));
    EXPECT_TRUE(m.musicAudible());
    m.setAudioOut(false);
    EXPECT_FALSE(m.musicAudible());
}

TEST_F(BarModelTest, BeatFollowsTheTrack) {
    BarModel& m = makeModel();
    const RenderStyle eq = RenderStyle::equalizer;
    // Without a track the first value is 0 and the other two have fixed defaults. A style that
    // does not follow music gets three zeros, with or without a track.
    EXPECT_EQ(m.beat(eq), (std::array<double, 3>{0, 112, 7}));
    EXPECT_EQ(m.beat(RenderStyle::aurora), (std::array<double, 3>{0, 0, 0}));

    m.setMusicSensitivity(1.0);
    m.setMusic(track("abc", "", true));
    // The first value is the gain for sensitivity 1.0, the 1.5 of the gain test. The other two
    // come from the track and are the same for both music styles.
    EXPECT_EQ(m.beat(eq), (std::array<double, 3>{1.5, 122, 635}));
    // The same track and sensitivity give this style 1.0, not the 1.5 of the equalizer.
    EXPECT_EQ(m.beat(RenderStyle::pxNeonRain), (std::array<double, 3>{1.0, 122, 635}));
    EXPECT_EQ(m.beat(RenderStyle::aurora), (std::array<double, 3>{0, 0, 0}));
    m.setAudioOut(false);
    // Losing the audio output silences the first value and leaves the track's own two untouched,
    // so the pattern keeps its character.
    EXPECT_EQ(m.beat(eq), (std::array<double, 3>{0, 122, 635}));
    m.setMusic(track("", "", false));
    // A record with an empty title still counts as a track: its numbers differ from the 112 and 7
    // used when there is no record.
    EXPECT_EQ(m.beat(eq), (std::array<double, 3>{0, 98, 675}));
}

TEST_F(BarModelTest, BeatStartIsOnTheMediaClock) {
    BarModel& m = makeModel();
    MusicInfo info = track("abc", "", true);
    EXPECT_FALSE(m.beatStart(RenderStyle::equalizer));
    m.setMusic(info);
    EXPECT_FALSE(m.beatStart(RenderStyle::equalizer));  // no start reported
    // The start is reported in wall time, but the result is expected in media time. Both clocks
    // must place it 42 s ago, so the age is carried over, not the raw value.
    info.start = base::wallTime() - 42;
    m.setMusic(info);
    EXPECT_DOUBLE_EQ(*m.beatStart(RenderStyle::equalizer), base::mediaTime() - 42);
    // A start is known by now; the style, which does not follow music, is the reason for the empty
    // answer.
    EXPECT_FALSE(m.beatStart(RenderStyle::aurora));
}

// The key has four parts split by bars: mode, theme, music theme with the title joined on, and
// time-of-day variant. The third is filled in music mode and the fourth in time-of-day mode;
// elsewhere they are empty, but the bars stay.
TEST_F(BarModelTest, ThemeKeyNamesWhatIsShown) {
    BarModel& m = makeModel();
    EXPECT_EQ(m.themeKey(), "theme|aiglow||");
    m.setMode(Mode::battery);
    EXPECT_EQ(m.themeKey(), "battery|aiglow||");
    m.setMode(Mode::timeOfDay);
    m.setTodVariant(TodVariant::dial);
    EXPECT_EQ(m.themeKey(), "timeOfDay|aiglow||dial");
    m.setMode(Mode::music);
    EXPECT_EQ(m.themeKey(), "music|aiglow|eqclassic|");
    m.setMusic(track("Song", "Band", true));
    // The title follows the identifier with no separator, and the artist is left out.
    EXPECT_EQ(m.themeKey(), "music|aiglow|eqclassicSong|");
    EXPECT_EQ(m.frameParams(m.geometry(), std::nullopt).themeKey, m.themeKey());
}

// ---- Scene ----

TEST_F(BarModelTest, SceneSpeedAndMusicTheme) {
    BarModel& m = makeModel();
    Preset fast = Presets::byID(sceneThemeWithFps(30));
    // A new identifier keeps the copy apart from the built-in theme it was taken from.
    fast.id = "custom-fast";
    fast.speed = 2;
    m.saveCustom(fast);
    m.setSpeed(1.5);
    // The theme's own speed 2 times the user's 1.5. No setPresetID follows the save, so this also
    // relies on saveCustom selecting the theme.
    EXPECT_DOUBLE_EQ(m.scene().speed, 3.0);
    m.setMode(Mode::music);
    const SceneSpec music = m.scene();
    EXPECT_EQ(music.style, Presets::byID("eqclassic").style);
    EXPECT_EQ(music.palette, Presets::byID("eqclassic").colors);
    // The custom theme's factor 2 does not carry over to the music theme; what remains is the
    // user's 1.5.
    EXPECT_DOUBLE_EQ(music.speed, 1.5);
}

TEST_F(BarModelTest, SceneBatteryAndTimeOfDay) {
    BarModel& m = makeModel();
    m.setMode(Mode::battery);
    // No power state has arrived yet, so battery mode has nothing to draw and falls back to the
    // current theme.
    const SceneSpec theme = m.scene();
    EXPECT_EQ(theme.palette, Presets::byID("aiglow").colors);
    EXPECT_FALSE(theme.lightRamp);
    EXPECT_FALSE(theme.dayHue);
    m.apply(PowerState{true, 0.5, true, false});
    const SceneSpec battery = m.scene();
    EXPECT_EQ(battery.style, RenderStyle::flow);
    EXPECT_DOUBLE_EQ(battery.speed, 0.6);
    // The charge level becomes the progress, and the charging flag, third in PowerState, turns on
    // the shimmer.
    EXPECT_EQ(battery.progress, 0.5);
    EXPECT_TRUE(battery.shimmer);

    m.setMode(Mode::timeOfDay);
    const SceneSpec tod = m.scene();
    ASSERT_EQ(tod.palette.size(), 4u);
    // The fourth colour is derived, not stored: the third one moved 35 percent towards white.
    EXPECT_EQ(tod.palette[3], tod.palette[2].mix(RGB::white, 0.35));
    EXPECT_EQ(tod.style, RenderStyle::todValley);
    EXPECT_FALSE(tod.dayHue);
}

// What the frame parameters and the scene make of the settings that have no other test: the
// veil, the season while the bar is off, a music theme identifier that names no music style and
// the bar timer over the battery's shimmer.
class FrameRules;
// One case as two functions: arrange changes a new model, check looks at the result. Arrange also
// gets the fixture, because a case may need time to pass.
struct FrameRule {
    const char* name;
    std::function<void(BarModel&, FrameRules&)> arrange;
    std::function<void(const BarModel&, const FrameParams&)> check;
};

class FrameRules : public BarModelTest, public ::testing::WithParamInterface<FrameRule> {
  public:
    // The case functions are not members of the fixture, so they move the clock through this
    // public method.
    void advanceBy(double seconds) { advance(seconds); }
};

TEST_P(FrameRules, Hold) {
    BarModel& m = makeModel();
    GetParam().arrange(m, *this);
    // The parameters are made after arrange has finished; check gets them together with the model,
    // to compare what is stored with what is drawn.
    GetParam().check(m, m.frameParams(m.geometry(), std::nullopt));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRules,
    ::testing::Values(
        FrameRule{"TheVeilFollowsTheMenuText", [](BarModel& m, auto&) { m.setLightText(false); },
                  [](const BarModel& m, const FrameParams& p) {
                      EXPECT_EQ(p.veil, (Veil{false, 0.8}));
                      EXPECT_EQ(m.veil({}), p.veil);
                      // The scene carries the veil's dark flag too, and the two must agree.
                      EXPECT_FALSE(p.spec.veilDark);
                  }},
        FrameRule{"TheLineShapeHasNoVeil", [](BarModel& m, auto&) { m.setShape(BarShape::line); },
                  [](const BarModel& m, const FrameParams& p) {
                      EXPECT_FALSE(p.veil);
                      EXPECT_FALSE(m.veil({}));
                  }},
        FrameRule{"AutoContrastOffHasNoVeil",
                  [](BarModel& m, auto&) {
                      m.setAutoContrast(false);
                      // Switched on as well to show that increased contrast does not bring the
                      // veil back.
                      m.setIncreaseContrast(true);
                  },
                  [](const BarModel&, const FrameParams& p) { EXPECT_FALSE(p.veil); }},
        FrameRule{"IncreasedContrastRaisesTheVeilToNineTenths",
                  [](BarModel& m, auto&) { m.setIncreaseContrast(true); },
                  [](const BarModel& m, const FrameParams& p) {
                      // Stops the case here if there is no veil, since the next lines dereference
                      // it.
                      ASSERT_TRUE(p.veil);
                      EXPECT_DOUBLE_EQ(p.veil->strength, 0.9);
                      EXPECT_TRUE(p.veil->dark);
                      EXPECT_TRUE(p.increaseContrast);
                      // Only the frame parameters add the 0.2; the model's veil stays 0.8.
                      EXPECT_DOUBLE_EQ(m.veil({})->strength, 0.8);
                  }},
        FrameRule{"TheSeasonShowsWhileTheBarIsOn", [](BarModel& m, auto&) { m.setFestive(true); },
                  [](const BarModel&, const FrameParams& p) {
                      EXPECT_TRUE(p.festive);
                      EXPECT_DOUBLE_EQ(p.opacity, 0.9);
                  }},
        FrameRule{"NoSeasonWhileTheBarIsOff",
                  [](BarModel& m, auto&) {
                      m.setFestive(true);
                      m.setEnabled(false);
                  },
                  [](const BarModel& m, const FrameParams& p) {
                      // The setting survives; just the drawn frame drops the season while the bar
                      // is off.
                      EXPECT_TRUE(m.festive());
                      EXPECT_FALSE(p.festive);
                      EXPECT_DOUBLE_EQ(p.opacity, 0);
                  }},
        FrameRule{"AMusicThemeIdOfAnotherStyleShowsTheDefaultMusicTheme",
                  [](BarModel& m, auto&) {
                      m.setMusicPresetID("fogforest");
                      m.setMode(Mode::music);
                  },
                  [](const BarModel&, const FrameParams& p) {
                      // Guards the premise: if this theme ever got a music style, the case would
                      // no longer test the fallback.
                      ASSERT_FALSE(Presets::byID("fogforest").style.isMusic());
                      EXPECT_EQ(p.spec.style, Presets::byID("eqclassic").style);
                      EXPECT_EQ(p.spec.palette, Presets::byID("eqclassic").colors);
                      // Day hue and light ramp still follow the stored identifier.
                      EXPECT_EQ(p.spec.dayHue, DayHues::value("fogforest"));
                      EXPECT_EQ(p.spec.lightRamp, LightRamps::value("fogforest"));
                      // Without this, the two comparisons above could pass by comparing empty with
                      // empty.
                      ASSERT_TRUE(p.spec.lightRamp);
                  }},
        FrameRule{"AMusicThemeIdOfNothingHasNoDayHueOrRamp",
                  [](BarModel& m, auto&) {
                      m.setMusicPresetID("nosuch");
                      m.setMode(Mode::music);
                  },
                  [](const BarModel&, const FrameParams& p) {
                      EXPECT_EQ(p.spec.style, Presets::byID("eqclassic").style);
                      EXPECT_FALSE(p.spec.dayHue);
                      EXPECT_FALSE(p.spec.lightRamp);
                  }},
        FrameRule{"TheTimerReplacesTheChargingShimmer",
                  [](BarModel& m, auto& test) {
                      m.setMode(Mode::battery);
                      m.apply(PowerState{true, 0.5, true, false});
                      m.startTimer(10);
                      // 150 s of 10 minutes is 0.25. The battery level is 0.5, so the progress
                      // checked below can be told apart from the charge.
                      test.advanceBy(150);
                  },
                  [](const BarModel&, const FrameParams& p) {
                      EXPECT_EQ(p.spec.style, RenderStyle::flow);  // still the battery scene
                      ASSERT_TRUE(p.spec.progress);
                      EXPECT_DOUBLE_EQ(*p.spec.progress, 0.25);
                      EXPECT_FALSE(p.spec.shimmer);
                  }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Fireworks ----

TEST_F(BarModelTest, FireworksRelaunchEndsTwelveSecondsAfterTheSecondLaunch) {
    // Two shows overlap: the first would run 150 s, the second starts 5 s later with the default
    // length of 12 s. The second launch replaces the first's dates, so the end is at 17 s, not 150
    // s.
    BarModel& m = makeModel();
    std::vector<std::string> counted;
    Usage::setCounter([&](std::string_view e) { counted.emplace_back(e); });
    m.launchFireworks(150);
    advance(5);
    const double second = base::wallTime();
    m.launchFireworks();
    // Removes the counter, which holds a reference to the local vector; the launch further down is
    // therefore not counted.
    Usage::setCounter({});
    EXPECT_EQ(counted, (std::vector<std::string>{"fireworks", "fireworks"}));
    EXPECT_EQ(m.fireworksStart(), second);
    advance(11.9);
    ASSERT_TRUE(m.fireworksAge());
    EXPECT_NEAR(*m.fireworksAge(), 11.9, 1e-6);
    advance(0.1);  // 12 s: over for the renderer, dates still set until the end check
    EXPECT_FALSE(m.fireworksAge());
    EXPECT_TRUE(m.fireworksStart());
    // 12.2 s after the launch, when the end check clears both dates.
    advance(0.2);
    EXPECT_FALSE(m.fireworksStart());
    EXPECT_FALSE(m.fireworksUntil());
    // Nothing left for the first show's end check at 150.2 s to undo; a new show survives it.
    advance(100);
    // Launched at 117.2 s and due to last 60 s. The 40 s that follow pass 150.2 s, where a
    // leftover check of the first show would have cut this one short.
    m.launchFireworks(60);
    advance(40);
    EXPECT_TRUE(m.fireworksStart());
}

// The end check keeps to the wall clock: when the clock was set back during the show, the
// media-time delay fires early and the check waits for the rest.
TEST_F(BarModelTest, FireworksEndCheckWaitsForTheWallClockDeadline) {
    BarModel& m = makeModel();
    const double start = base::wallTime();
    m.launchFireworks();
    advance(4);
    clock().setWallTime(start);  // set back by 4 s
    advance(8.2);                // the delay is over; the wall clock reads start + 8.2
    EXPECT_TRUE(m.fireworksStart()) << "ended 4 s before its wall-clock deadline";
    EXPECT_EQ(m.fireworksStart(), start);
    // Wall clock at start + 12.1: the 12 s are over, but the end check is due at 12.2.
    advance(3.9);
    EXPECT_TRUE(m.fireworksStart());
    advance(0.2);  // start + 12.3
    EXPECT_FALSE(m.fireworksStart());
    EXPECT_FALSE(m.fireworksUntil());
}

// After a sleep of the machine (the wall clock ran on, media time did not) or a clock set
// forward, the show ends at its wall-clock deadline, not after the media time still to come.
TEST_F(BarModelTest, FireworksEndAtTheirWallClockDeadlineAfterASleepOrAForwardJump) {
    struct Case {
        const char* what;
        double lead;  // seconds of the show that pass before the jump
        double jump;  // seconds the wall clock moves on without media time
    };
    // In both cases the jump passes the deadline: 10 + 200 and 140 + 11 are both beyond 150.2.
    // Much of the media-time delay is still open then, 10.2 s in the second case. Each round makes
    // a new model and reads its own start.
    for (const Case& c : {Case{"a 200 s sleep in the middle of the show", 10, 200},
                          Case{"a clock set forward past the end", 140, 11}}) {
        SCOPED_TRACE(c.what);
        BarModel& m = makeModel();
        const double start = base::wallTime();
        m.launchFireworks(150);
        advance(c.lead);
        clock().setWallTime(base::wallTime() + c.jump);
        EXPECT_FALSE(m.fireworksAge()) << "over for the renderer at once";
        // A hundredth of a second is enough for the rescheduled check to run; waiting out the old
        // media delay would fail here.
        advance(0.01);
        EXPECT_FALSE(m.fireworksStart()) << "the end check ran at the wall-clock deadline";
        EXPECT_FALSE(m.fireworksUntil());
        EXPECT_GT(base::wallTime(), start + 150.2);
    }
}

// A forward jump that stays before the deadline ends the show at the deadline itself.
TEST_F(BarModelTest, FireworksAfterASmallForwardJumpEndAtTheDeadlineItself) {
    BarModel& m = makeModel();
    const double start = base::wallTime();
    m.launchFireworks();
    advance(2);
    clock().setWallTime(start + 8);
    advance(4.1);  // wall start + 12.1: not yet
    EXPECT_TRUE(m.fireworksStart());
    // Just 6.25 s of media time have passed, so a delay still counting the original 12.2 s would
    // come about 6 s late.
    advance(0.15);  // wall start + 12.25, past the end check at 12.2
    EXPECT_FALSE(m.fireworksStart());
}

TEST_F(BarModelTest, StopFireworksEndsAtOnce) {
    BarModel& m = makeModel();
    m.launchFireworks();
    advance(2);
    m.stopFireworks();
    EXPECT_FALSE(m.fireworksAge());
    // Runs past the moment of the stopped show's end check, which must leave things as they are.
    advance(20);
    EXPECT_FALSE(m.fireworksStart());
}

// ---- Menu logos, banner, decoration ----

TEST_F(BarModelTest, ClaimedLogosAndTheShownLogo) {
    // The catalog is process-wide and asks this function which identifiers exist. Here it knows
    // two, so nosuch can be refused.
    MenuLogoCatalog::install([](std::string_view id) { return id == "apple" || id == "pear"; });
    BarModel& m = makeModel();
    std::vector<std::string> counted;
    Usage::setCounter([&](std::string_view e) { counted.emplace_back(e); });
    m.claimLogo("apple");
    m.claimLogo("apple");
    m.claimLogo("nosuch");
    Usage::setCounter({});
    EXPECT_EQ(m.claimedLogos(), std::vector<std::string>{"apple"});
    // A repeated claim adds nothing: one entry, one usage event, one log line.
    EXPECT_EQ(counted, std::vector<std::string>{"logo_claim_apple"});
    const auto lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "menu logo: claimed apple"), 1);
    // Counting by prefix shows that the refused nosuch left no line of its own either.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("menu logo:"); }),
              1);
    const auto stored = defaults().arrayValue("claimedLogos");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    ASSERT_TRUE((*stored)[0].string());
    EXPECT_EQ(*(*stored)[0].string(), "apple");
    EXPECT_FALSE(m.menuLogoShown());
    m.setMenuLogo("pear");
    EXPECT_FALSE(m.menuLogoShown());  // chosen but not claimed
    m.setMenuLogo("apple");
    EXPECT_EQ(m.menuLogoShown(), "apple");
    // Without a catalog even a claimed and chosen logo is not shown. The call also keeps the
    // function from reaching later tests.
    MenuLogoCatalog::install({});
    EXPECT_FALSE(m.menuLogoShown());
}

TEST_F(BarModelTest, BannerTextTrimmedAndDecorShown) {
    BarModel& m = makeModel();
    m.setBannerText("  Hello  world \n");
    // Trimming takes spaces and line breaks from both ends and leaves the double space inside
    // alone.
    EXPECT_EQ(m.bannerTextTrimmed(), "Hello  world");
    m.setBannerText("   ");
    EXPECT_EQ(m.bannerTextTrimmed(), "");
    EXPECT_EQ(m.decorShown(), BarDecor::none);
    m.setFestive(true);
    // The season fills in a garland while no decoration is chosen; an explicit choice wins over
    // it, as the next step shows.
    EXPECT_EQ(m.decorShown(), BarDecor::garland);
    m.setDecor(BarDecor::neon);
    EXPECT_EQ(m.decorShown(), BarDecor::neon);
}

// ---- Bar timer ----

class SoundRecorder : public desk::NullBackend {
  public:
    bool playSound(const std::string& name) override {
        // Records the name instead of making a sound, so a test can check which sounds were asked
        // for and how often.
        played.push_back(name);
        return true;
    }
    std::vector<std::string> played;
};

class BarTimer : public BarModelTest {
  protected:
    void SetUp() override {
        BarModelTest::SetUp();
        sounds = std::make_shared<SoundRecorder>();
        // The fixture keeps its own handle to the recorder, so the tests can read the list while
        // the backend is installed.
        desk::installBackend(sounds);
        makeModel();
    }
    void TearDown() override {
        desk::installBackend(nullptr);
        BarModelTest::TearDown();
    }
    std::shared_ptr<SoundRecorder> sounds;
};

TEST_F(BarTimer, CountsDownAndFlashesAtTheEnd) {
    BarModel& m = *model;
    // The argument is in minutes, the stored duration in seconds: 1.5 becomes 90.
    m.startTimer(1.5);
    EXPECT_EQ(m.timerDuration(), 90);
    EXPECT_EQ(m.timerRemainingText(), "1:30");
    advance(0.1);
    // 89.9 s are left and the text rounds down, so the first second vanishes from the display at
    // once.
    EXPECT_EQ(m.timerRemainingText(), "1:29");
    advance(44.9);
    EXPECT_DOUBLE_EQ(*m.scene().progress, 0.5);
    advance(45);  // the check at 90 s ends it
    EXPECT_FALSE(m.timerStart());
    EXPECT_FALSE(m.timerTicking());
    EXPECT_EQ(m.timerRemainingText(), "");
    EXPECT_EQ(m.timerFinishedAt(), base::wallTime());
    EXPECT_EQ(sounds->played, std::vector<std::string>{"Glass"});
    EXPECT_TRUE(logged("timer finished"));

    // The flash: 0 at the finish, 0.45 a third of a second later, 0 again at two thirds.
    EXPECT_NEAR(m.scene().flash, 0, 1e-12);
    // After the end the progress stays full while the bar flashes.
    EXPECT_EQ(m.scene().progress, 1.0);
    advance(1.0 / 3);
    EXPECT_NEAR(m.scene().flash, 0.45, 1e-9);
    advance(1.0 / 3);
    EXPECT_NEAR(m.scene().flash, 0, 1e-9);
    // Flash and full progress are over by now, but the finish date is still kept; it goes after 5
    // s.
    advance(3.4);  // 4.07 s
    EXPECT_EQ(m.scene().flash, 0);
    EXPECT_FALSE(m.scene().progress);
    EXPECT_TRUE(m.timerFinishedAt());
    advance(1);  // 5 s after the end
    EXPECT_FALSE(m.timerFinishedAt());
    // The checks that ran after the finish must not play the sound again.
    EXPECT_EQ(sounds->played.size(), 1u);
}

TEST_F(BarTimer, StopAndRestart) {
    BarModel& m = *model;
    m.startTimer(10);
    advance(3);
    EXPECT_EQ(m.timerRemainingText(), "9:57");
    // A start while another timer runs replaces it: 30 s from now, with nothing left of the 10
    // minutes.
    m.startTimer(0.5);  // restarts from now
    EXPECT_EQ(m.timerRemainingText(), "0:30");
    advance(0.5);
    EXPECT_EQ(m.timerRemainingText(), "0:29");
    m.stopTimer();
    EXPECT_FALSE(m.timerTicking());
    // Stopping keeps the last duration, so it can still be read afterwards.
    EXPECT_EQ(m.timerDuration(), 30);
    // Goes well past the 30 s end of the stopped timer; a check left behind would play the sound
    // and set a finish date.
    advance(60);
    EXPECT_TRUE(sounds->played.empty());
    EXPECT_FALSE(m.timerFinishedAt());
}

TEST_F(BarTimer, TickWakesTheRemainingText) {
    BarModel& m = *model;
    m.startTimer(1);
    int woken = 0;
    auto token =
        base::withObservationTracking([&] { (void)m.timerRemainingText(); }, [&] { ++woken; });
    // The text depends on the clock, which notifies nobody. The tick, raised after one second, is
    // what wakes its readers.
    advance(1);
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(m.timerTick(), 1);
}

}  // namespace
}  // namespace tessaline::testing
