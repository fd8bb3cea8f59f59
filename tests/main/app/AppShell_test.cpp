// The shell over time: overlays that stall are kicked and then rebuilt, an engine failure puts
// every screen on the fallback bar, screens plugged in and out through the scenario's timeline
// rebuild the overlays, the pet stays on the main screen when asked, and the New Year fireworks
// start once at midnight.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "main/app/NewYear.h"
#include "main/model/BarModel.h"
#include "main/render/FallbackBar.h"
#include "main/render/MetalBarView.h"
#include "platform/base/Json.h"
#include "platform/base/LocalCalendar.h"
#include "platform/gpu/Device.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

// The wall time at which the local clock reads that date (seconds since 1970).
double localWall(int year, int month, int day, int hour, int minute, int second) {
    // Days from the civil date (proleptic Gregorian), then the zone's offset at that moment.
    const int y = year - (month <= 2 ? 1 : 0);
    // Integer division truncates toward zero, so negative years are shifted by 399 first to round
    // down to their 400-year block.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Years here begin in March, which puts the leap day last; January and February therefore
    // belong to the year before. April is month 1, and (153 + 2) / 5 gives the 31 days of March
    // before it.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 2027, y is 2026, era 5, yoe 26 and doy 306, so doe is 9802 and days is 730485
    // + 9802 - 719468 = 20819, counted from 1 January 1970.
    const double days = era * 146097.0 + doe - 719468;
    const double asUTC = days * 86400 + hour * 3600 + minute * 60 + second;
    double t = asUTC;
    // The first pass takes the zone's offset at asUTC, the second at the corrected moment, which
    // matters when the offset changes between the two. Both subtract from asUTC, so the correction
    // is not applied twice. With an offset of 3600, local noon becomes 11:00 UTC. If no date can
    // be read, t keeps its value.
    for (int i = 0; i < 2; ++i) {
        if (const auto d = base::LocalCalendar::date(t)) t = asUTC - d->utcOffset;
    }
    return t;
}

TEST(NewYear, TheSeasonRunsFromNovemberTo14January) {
    using NewYear::Day;
    struct Case {
        Day day;
        bool inSeason;
        bool fireworks;
    };
    // The rows sit on the edges: the fireworks' moment covers 00:00 and 00:01 but not 00:02, and
    // the season takes in 1 November 00:00 and 14 January but neither 31 October 23:59 nor 15
    // January 00:00.
    const Case cases[] = {
        {{2027, 1, 1, 0, 0}, true, true},   {{2027, 1, 1, 0, 1}, true, true},
        {{2027, 1, 1, 0, 2}, true, false},  {{2027, 1, 14, 12, 0}, true, false},
        {{2027, 1, 15, 0, 0}, false, false}, {{2027, 3, 1, 0, 0}, false, false},
        {{2026, 11, 1, 0, 0}, true, false}, {{2026, 10, 31, 23, 59}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day.month) + "/" + std::to_string(c.day.day));
        EXPECT_EQ(NewYear::inSeason(c.day), c.inSeason);
        EXPECT_EQ(NewYear::fireworksMoment(c.day), c.fireworks);
    }
    EXPECT_TRUE(NewYear::inSeason(std::nullopt)) << "an unreadable date counts as in season";
    int month = 0, day = 0;
    // Days of the year count from 1, so in 2028 day 60 is 31 + 29, the 29th of February. Month and
    // day are folded into one number, 229, to compare both at once.
    NewYear::monthAndDay(2028, 60, month, day);
    EXPECT_EQ(month * 100 + day, 229) << "a leap year's 60th day";
    // Asked from March, the end must read 15 January at 00:00 local time, the first minute that
    // the table above puts outside the season.
    const double end = NewYear::seasonEnd(localWall(2027, 3, 10, 15, 0, 0));
    const auto endDay = NewYear::localDay(end);
    ASSERT_TRUE(endDay);
    EXPECT_EQ(endDay->month * 100 + endDay->day, 115);
    EXPECT_EQ(endDay->hour * 60 + endDay->minute, 0);
}

TEST_F(AppTest, AtHalfAMinutePastMidnightOnNewYearsDayTheFireworksStartExactlyOnce) {
    // The wall time is set before launch, so the application never sees another date. Nine seconds
    // from 00:00:30 reach just 00:00:39, so every tick lands in the fireworks' moment and a start
    // that was not remembered would log more than one line.
    clock().setWallTime(localWall(2027, 1, 1, 0, 0, 30));
    AppDelegate& app = launch("macbook-notch.json");
    app.model()->setFestive(true);
    advance(9);  // three 3 s ticks, all within 00:00 and 00:01
    EXPECT_EQ(countLogged("happy new year: fireworks"), 1);
    EXPECT_TRUE(app.model()->fireworksStart());
    EXPECT_TRUE(app.model()->festive());
}

// checkNewYear is called directly after each change, so every result belongs to one known date and
// switch position. The last two calls share the date and differ just in whether the bar is on.
TEST_F(AppTest, TheSeasonSwitchesNewYearModeOffOnlyAfter14JanuaryAndOnlyWhileTheBarIsOn) {
    clock().setWallTime(localWall(2026, 12, 20, 12, 0, 0));
    AppDelegate& app = launch("macbook-notch.json");
    app.model()->setFestive(true);
    clock().setWallTime(localWall(2027, 1, 14, 12, 0, 0));
    app.checkNewYear();
    EXPECT_TRUE(app.model()->festive()) << "14 January is in season";
    clock().setWallTime(localWall(2027, 1, 15, 12, 0, 0));
    app.model()->setEnabled(false);
    app.checkNewYear();
    EXPECT_TRUE(app.model()->festive()) << "the bar is off";
    app.model()->setEnabled(true);
    app.checkNewYear();
    EXPECT_FALSE(app.model()->festive());
    // A single line also shows that the two earlier calls, which left the mode on, did not claim
    // to have switched it off.
    EXPECT_EQ(countLogged("new year decorations off (season is over)"), 1);
}

// A desktop with one screen that gains a second one at 1 s and loses it at 3 s.
desktop::Scenario pluggedScenario() {
    auto scenario = desktop::parseScenario(R"({
        "screens": [{"name": "Built-in", "number": 1, "size": [1512, 982], "menuBar": 37,
                     "notch": 185}],
        "timeline": [
            {"at": 1, "addScreen": {"name": "Studio", "number": 2, "frame": [1512, 0, 1920, 1080],
                                    "menuBar": 24, "scale": 1}},
            {"at": 3, "removeScreen": 2}
        ]})");
    // An ASSERT cannot be used in a function that returns a value, so a parse error is reported
    // here and valueOr hands back an empty scenario instead of reading a missing one.
    EXPECT_TRUE(scenario.ok()) << scenario.error();
    return scenario.valueOr({});
}

// The second screen arrives at 1 s and its rebuild is due at 1.35 s, between the checks at 1.2 and
// 1.5 s. It leaves at 3 s, and the last check at 3.5 s is past the rebuild due at 3.35 s.
TEST_F(AppTest, ScreensPluggedInAndOutRebuildTheOverlaysOnePerScreenWithAMenuBar) {
    install(pluggedScenario());
    AppDelegate& app = makeDelegate();
    finishLaunching();
    startTimeline();
    ASSERT_EQ(app.overlays().size(), 1u);
    advance(1.2);
    EXPECT_EQ(app.overlays().size(), 1u) << "the change waits 0.35 s";
    advance(0.3);
    ASSERT_EQ(app.overlays().size(), 2u);
    EXPECT_EQ(app.overlays()[1]->screen().name, "Studio");
    EXPECT_EQ(countLogged("overlays: 2 of 2 screens"), 1);
    advance(2);
    EXPECT_EQ(app.overlays().size(), 1u);
    // The launch wrote this line once and the rebuild after the removal writes it again.
    EXPECT_EQ(countLogged("overlays: 1 of 1 screens"), 2);
}

TEST_F(AppTest, AScreenWhoseMenuBarHidesGetsNoOverlay) {
    load("two-screens.json");
    auto specs = desktop_->screenSpecs();
    specs[1].menuBarHidden = true;
    // The screens are changed before the delegate exists, so the first build already sees the
    // hidden menu bar and no wait is needed. In the log line the first number counts overlays, the
    // second screens.
    desktop_->setScreens(specs);
    AppDelegate& app = makeDelegate();
    finishLaunching();
    EXPECT_EQ(app.overlays().size(), 1u);
    EXPECT_EQ(countLogged("overlays: 1 of 2 screens"), 1);
}

TEST_F(AppTest, WithMainScreenOnlyThePetLivesOnTheFirstScreenAlone) {
    AppDelegate& app = launch("two-screens.json");
    // With the decoration and the banner off, the pet is the one thing left that could need a
    // stage, so a missing stage on the second screen means the pet is not there.
    app.model()->setDecor(BarDecor::none);
    app.model()->setBannerOn(false);
    app.model()->setPet(PetKind::cat);
    app.model()->mutatePetPrefs([](PetPrefs& p) { p.mainScreenOnly = true; });
    drain();
    ASSERT_EQ(app.overlays().size(), 2u);
    ASSERT_NE(app.overlays()[0]->stage(), nullptr);
    EXPECT_EQ(app.overlays()[0]->stage()->kind(), PetKind::cat);
    EXPECT_EQ(app.overlays()[1]->stage(), nullptr) << "nothing left to show there";
    app.model()->mutatePetPrefs([](PetPrefs& p) { p.mainScreenOnly = false; });
    drain();
    ASSERT_NE(app.overlays()[1]->stage(), nullptr);
    EXPECT_EQ(app.overlays()[1]->stage()->kind(), PetKind::cat);
}

TEST_F(AppTest, OnlyTheFirstScreensGeometryReachesTheModel) {
    AppDelegate& app = launch("two-screens.json");
    EXPECT_EQ(app.model()->geometry(), app.overlays().at(0)->geometry());
    // The two screens must measure differently, otherwise the equality above would hold whichever
    // screen had reported.
    EXPECT_NE(app.model()->geometry(), app.overlays().at(1)->geometry());
}

// Notifications come at 0 and 0.2 s. The checks at 0.5 and 0.6 s lie on either side of 0.55 s,
// when a 0.35 s wait counted from the second one ends.
TEST_F(AppTest, ABurstOfScreenNotificationsIsEvaluatedOnceAndAnUnchangedSetOnlyRepositions) {
    AppDelegate& app = launch("macbook-notch.json");
    const OverlayController* before = app.overlays().at(0).get();
    auto& center = base::NotificationCenter::shared();
    center.post(desk::kScreenParametersDidChange);
    advance(0.2);
    center.post(desk::kScreenParametersDidChange);
    advance(0.3);
    EXPECT_EQ(countLogged("overlays: 1 of 1 screens"), 1) << "not yet";
    advance(0.1);
    EXPECT_EQ(app.overlays().at(0).get(), before) << "same screens: no rebuild";
    // The log count backs up the address comparison, since a new overlay could be allocated where
    // the old one was.
    EXPECT_EQ(countLogged("overlays: 1 of 1 screens"), 1);
}

// The second screen alone changes its scale, yet the first screen's overlay must be a new object
// too: a changed set is rebuilt as a whole. Half a second is enough to outlast the 0.35 s wait.
TEST_F(AppTest, AScaleChangeOfOneScreenRebuildsEveryOverlay) {
    AppDelegate& app = launch("two-screens.json");
    const OverlayController* first = app.overlays().at(0).get();
    auto specs = desktop_->screenSpecs();
    specs[1].scale = 2;
    desktop_->setScreens(specs);
    advance(0.5);
    EXPECT_NE(app.overlays().at(0).get(), first);
    EXPECT_EQ(countLogged("overlays: 2 of 2 screens"), 2);
}

class GpuAppTest : public AppTest {
  protected:
    void SetUp() override {
        // The base set-up runs before the skip because GoogleTest still calls TearDown for a
        // skipped test, which then finds the fixture prepared.
        AppTest::SetUp();
        if (!gpu::Device::systemDefault()) GTEST_SKIP() << "no GPU device";
    }
    // Lets the engine build its library and the bars draw a few frames.
    void settle() {
        // Eight rounds add up to 0.4 s of simulated time, far below the 4 s without frames that
        // count as a stall. Draining before each step lets queued work finish before the timers
        // run.
        for (int i = 0; i < 8; ++i) {
            drain();
            advance(0.05);
        }
    }
};

TEST_F(GpuAppTest, AStalledBarIsKickedAndASecondConsecutiveStallRebuildsEveryOverlay) {
    useEngine();
    AppDelegate& app = launch("macbook-notch.json");
    settle();
    ASSERT_NE(app.overlays().at(0)->metal(), nullptr);
    // Frames must have been presented first, so that the silence that follows is a stall and not a
    // bar that never began to draw.
    EXPECT_GT(MetalBarView::presented.load(), 0);
    const OverlayController* first = app.overlays().at(0).get();
    clock().advance(5);  // no timer runs: the bar draws nothing for 5 s
    app.updateZones();
    EXPECT_EQ(countLogged("overlay Built-in Retina Display: no frames for 4s (stall #1)"), 1);
    EXPECT_EQ(app.overlays().at(0).get(), first) << "the first stall only kicks";
    // No frame is drawn between the two checks, so this stall directly follows the first, which is
    // what turns a kick into a rebuild.
    clock().advance(5);
    app.updateZones();
    EXPECT_EQ(countLogged("overlay Built-in Retina Display: no frames for 4s (stall #2)"), 1);
    EXPECT_EQ(countLogged("overlay stalled twice — rebuilding"), 1);
    // A rebuilt overlay may take the freed one's address: its fresh stall count tells it apart.
    EXPECT_EQ(app.overlays().at(0)->stalls(), 0) << "a new overlay";
    // A stall rebuild keeps the Metal bar, unlike the engine failure tested at the end.
    EXPECT_NE(app.overlays().at(0)->metal(), nullptr);
}

TEST_F(GpuAppTest, ADrawingCheckBetweenStallsStartsTheCountAfresh) {
    useEngine();
    AppDelegate& app = launch("macbook-notch.json");
    settle();
    // The reference is used to the end, so this overlay must not be rebuilt. It stays because the
    // count returns to 0 before a second stall can follow.
    OverlayController& overlay = *app.overlays().at(0);
    clock().advance(5);
    EXPECT_FALSE(overlay.ensureShown());
    EXPECT_EQ(overlay.stalls(), 1);
    settle();  // drawing again
    // ensureShown returns false for the stall above and for this check alike, so the tests read
    // stalls() to tell them apart: drawing in between takes it from 1 to 0.
    EXPECT_FALSE(overlay.ensureShown());
    EXPECT_EQ(overlay.stalls(), 0);
    // A locked session covers every window: a hidden bar is no stall.
    desktop_->setSessionLocked(true);
    // The same 5 s that counted as a stall above pass while the bar is hidden. Two checks follow
    // because two counted stalls in a row would call for a rebuild.
    clock().advance(5);
    EXPECT_FALSE(overlay.state().visible.peek());
    EXPECT_FALSE(overlay.ensureShown());
    EXPECT_FALSE(overlay.ensureShown());
    EXPECT_EQ(overlay.stalls(), 0);
    EXPECT_EQ(countLogged("overlay Built-in Retina Display visible=false"), 1);
}

// Three external displays of one model side by side.
desktop::Scenario threeDisplaysScenario() {
    auto scenario = desktop::parseScenario(R"({
        "screens": [
            {"name": "Left", "number": 1, "frame": [0, 0, 1920, 1080], "menuBar": 24, "scale": 1},
            {"name": "Middle", "number": 2, "frame": [1920, 0, 1920, 1080], "menuBar": 24,
             "scale": 1},
            {"name": "Right", "number": 3, "frame": [3840, 0, 1920, 1080], "menuBar": 24,
             "scale": 1}]})");
    EXPECT_TRUE(scenario.ok()) << scenario.error();
    return scenario.valueOr({});
}

// Screens whose menu bars measure the same show one bar picture: each tick draws one frame per
// distinct picture, and every screen of a picture shows that very frame.
TEST_F(GpuAppTest, ScreensWithTheSameMenuBarDrawTheirBarOnceATick) {
    useEngine();
    install(threeDisplaysScenario());
    AppDelegate& app = makeDelegate();
    finishLaunching();
    drain();
    // Every screen keeps its size, however busy the machine.
    struct HoldScale {
        // The flag is static and outlives the test, so the destructor clears it even when a failed
        // ASSERT leaves the body early.
        HoldScale() { MetalBarView::holdScale = true; }
        ~HoldScale() { MetalBarView::holdScale = false; }
    } hold;
    const auto& overlays = app.overlays();
    ASSERT_EQ(overlays.size(), 3u);
    const SharedBarFrames& frames = *engine_->sharedFrames();
    // Runs the main queue until the frames queued are shown (the render queue draws them).
    const auto shown = [&] {
        // The render queue works in real time, which the simulated clock does not move, hence the
        // real sleep. The loop gives up after 2000 rounds, at least 4 s, instead of hanging, and
        // the last drain delivers what finished after the loop's own.
        for (int i = 0; i < 2000 && frames.pending() > 0; ++i) {
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        drain();
    };
    // One step is one frame at the bar's own rate, so each advance is expected to bring one new
    // frame per picture.
    const double tick = 1.0 / overlays[0]->metal()->fps();
    // Counting must not begin until every layer has shown something, since start-up frames would
    // upset the totals. The warm-up ends as soon as that is so and is capped at 400 ticks.
    for (int i = 0; i < 400 && !std::all_of(overlays.begin(), overlays.end(), [](const auto& o) {
                        return o->metal()->layer()->contents() != nullptr;
                    });
         ++i) {
        advance(tick);
        shown();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<BarGeometry> pictures;
    for (const auto& o : overlays)
        if (std::find(pictures.begin(), pictures.end(), o->geometry()) == pictures.end())
            pictures.push_back(o->geometry());
    ASSERT_LT(pictures.size(), 3u) << "two screens at least measure the same menu bar";

    // Both counters have been running since the engine started, so the totals below are
    // differences from here.
    const std::size_t drawn = frames.drawn(), joined = frames.joined();
    constexpr std::size_t kTicks = 20;
    for (std::size_t t = 0; t < kTicks; ++t) {
        advance(tick);
        shown();
        for (const auto& a : overlays) {
            for (const auto& b : overlays) {
                if (a->geometry() != b->geometry()) continue;
                // Comparing pointers shows that the screens share one frame; two separately drawn
                // frames with equal pixels would fail.
                EXPECT_EQ(a->metal()->layer()->contents().get(),
                          b->metal()->layer()->contents().get())
                    << a->screen().name << " and " << b->screen().name << ", tick " << t;
            }
        }
    }
    // With one picture for the three screens, 20 ticks draw 20 frames and join 40; with two
    // pictures they draw 40 and join 20. Either way the sum is 60, one frame per screen and tick.
    EXPECT_EQ(frames.drawn() - drawn, pictures.size() * kTicks);
    EXPECT_EQ(frames.joined() - joined, (overlays.size() - pictures.size()) * kTicks);
}

TEST_F(GpuAppTest, AnEngineFailureRebuildsTheOverlaysWithTheFallbackBar) {
    // The argument makes the engine fail, which failed() confirms once settle has let the failure
    // arrive and the overlays be rebuilt.
    useEngine(true);
    AppDelegate& app = launch("two-screens.json");
    settle();
    EXPECT_TRUE(engine_->failed());
    ASSERT_EQ(app.overlays().size(), 2u);
    for (const auto& overlay : app.overlays()) {
        EXPECT_EQ(overlay->metal(), nullptr);
        EXPECT_NE(overlay->host(), nullptr);
    }
    // Two screens but one line: the failure belongs to the engine they share, not to an overlay.
    EXPECT_EQ(logged("engine: failed").size(), 1u);
    // The newest line for this screen is the one that counts, because a rebuild logs the overlay
    // again after the launch did.
    EXPECT_EQ(logged("overlay on Built-in Retina Display:").back().find("engine=views") !=
                  std::string::npos,
              true);
}

}  // namespace
}  // namespace tessaline::testing
