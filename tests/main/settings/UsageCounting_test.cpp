// Counting on-screen time and events into today's record, and keeping the stored days.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "main/infra/Usage.h"
#include "main/model/BarModel.h"
#include "main/settings/UsageStatistics.h"
#include "tests/main/settings/UsageFixture.h"

namespace tessaline {
namespace {

using UsageCounting = testing::UsageTest;
using Secs = std::map<std::string, std::map<std::string, std::int64_t>>;

// Each gap is rounded to whole seconds, half up: 0.4 s gives 0 and 0.5 s gives 1. A gap that is
// too long is dropped whole, not cut to the limit, so 40.4 s still counts as 40 but 41 s counts as
// 0. A clock set back by 5 s also adds nothing.
TEST_F(UsageCounting, SlicesBetweenTicksAreRoundedAndLongOrBackwardGapsDropped) {
    struct Case {
        double gap;
        std::int64_t counted;
    } cases[] = {{0.4, 0},   {0.5, 1}, {0.6, 1},  {15, 15}, {40, 40},
                 {40.4, 40}, {41, 0},  {3600, 0}, {-5, 0}};
    const double start = base::wallTime();
    model().setPresetID("aiglow");
    for (const Case& c : cases) {
        // Without this, the seconds of the previous case would be loaded again as part of today,
        // and the check after the first tick would no longer see 0.
        defaults().remove(Usage::daysKey);
        clock().setWallTime(start);
        make();
        tick();
        EXPECT_EQ(secondsToday("themes", "aiglow"), 0) << "the first tick counts no time";
        clock().setWallTime(start + c.gap);
        tick();
        EXPECT_EQ(secondsToday("themes", "aiglow"), c.counted) << "gap " << c.gap << " s";
        // One slice is entered under several sections at once, here the theme's identifier and the
        // bar's mode, so both must show the same seconds.
        EXPECT_EQ(secondsToday("modes", "theme"), c.counted) << "gap " << c.gap << " s";
    }
}

// The whole map of sections is compared, so a section that should stay silent must be absent, not
// merely empty or zero.
TEST_F(UsageCounting, ATickCountsWhatIsOnScreenBySection) {
    // The model is shared by all cases, so this baseline runs before every setup to undo the mode,
    // pet, decoration and banner of the case before. The lambda does not hide the namespace of the
    // same name: a name before "::" is looked up among namespaces and types, not variables.
    const auto base = [](BarModel& m) {
        m.setMode(Mode::theme);
        m.setPresetID("aiglow");
        m.setPet(PetKind::off);
        m.setDecor(BarDecor::none);
        m.setFestive(false);
        m.setBannerOn(false);
        m.setBannerText("");
    };
    struct Case {
        const char* what;
        std::function<void(BarModel&)> setup;
        Secs expected;
    } cases[] = {
        {"a theme with the cat and no decoration",
         [](BarModel& m) { m.setPet(PetKind::cat); },
         {{"themes", {{"aiglow", 15}}}, {"modes", {{"theme", 15}}}, {"pets", {{"cat", 15}}}}},
        {"the user's own theme counts as custom",
         [](BarModel& m) { m.setPresetID("custom-4f1a"); },
         {{"themes", {{"custom", 15}}}, {"modes", {{"theme", 15}}}}},
        {"music with the user's own music theme",
         [](BarModel& m) {
             // The baseline preset is still set, but in music mode the "eq" section is counted in
             // place of "themes". The music theme's own identifier is folded into "custom" in the
             // same way as a bar theme's.
             m.setMusicPresetID("custom-77");
             m.setMode(Mode::music);
             m.setMusic(MusicInfo{.title = "t", .playing = true});
         },
         {{"eq", {{"custom", 15}}}, {"modes", {{"music", 15}}}}},
        {"the time of day as a dial",
         [](BarModel& m) {
             // The variant takes the place of the preset under "themes", so the baseline's
             // "aiglow" gets no seconds here.
             m.setTodVariant(TodVariant::dial);
             m.setMode(Mode::timeOfDay);
         },
         {{"themes", {{"tod-dial", 15}}}, {"modes", {{"timeofday", 15}}}}},  // names are cleaned
        {"the battery gauge counts only its mode",
         [](BarModel& m) { m.setMode(Mode::battery); },
         {{"modes", {{"battery", 15}}}}},
        {"a banner of spaces counts nothing",
         [](BarModel& m) {
             m.setBannerOn(true);
             m.setBannerText("   ");
         },
         {{"themes", {{"aiglow", 15}}}, {"modes", {{"theme", 15}}}}},
        {"a banner counts its style, never its text",
         [](BarModel& m) {
             m.setBannerOn(true);
             // The text is filled in so that any trace of it would show up as an unexpected key in
             // the exact comparison below.
             m.setBannerText("Anna's laptop");
             m.setBannerStyle(BannerStyle::retro);
         },
         {{"themes", {{"aiglow", 15}}}, {"modes", {{"theme", 15}}}, {"banner", {{"retro", 15}}}}},
        {"a decoration and the season's garland",
         [](BarModel& m) { m.setFestive(true); },
         {{"themes", {{"aiglow", 15}}}, {"modes", {{"theme", 15}}}, {"decor", {{"garland", 15}}}}},
    };
    // The first tick only marks where the slice starts and the second closes it, so each case
    // yields one slice of 15 s, well under the length at which gaps are dropped.
    for (const Case& c : cases) {
        defaults().remove(Usage::daysKey);
        base(model());
        c.setup(model());
        make();
        tick();
        advance(15);
        tick();
        const auto& days = stats->days();
        const auto today = days.find(Usage::dayKey(base::wallTime()));
        // Stops the test here if today has no record, since the next line dereferences the
        // iterator.
        ASSERT_NE(today, days.end()) << c.what;
        EXPECT_EQ(today->second.secs, c.expected) << c.what;
    }
}

// Either condition alone is enough to stop the time: the bar's own switch or its visibility.
// Events take another path, through bump(), which looks at neither.
TEST_F(UsageCounting, AHiddenBarCountsNoTimeButEventsStillCount) {
    struct Case {
        const char* what;
        bool barOn;
        bool barVisible;
    } cases[] = {{"the bar switched off", false, true},
                 {"the screen locked, asleep or the menu bar hiding", true, false}};
    for (const Case& c : cases) {
        defaults().remove(Usage::daysKey);
        model().setEnabled(c.barOn);
        visible = c.barVisible;
        make();
        tick();
        advance(15);
        tick();
        stats->bump("fireworks");
        // at() throws when the key is missing, so this also requires that today has a record
        // although no seconds were counted. Only "fireworks" is looked up among the events,
        // because a first tick can count a launch as well.
        const Usage::Day& today = stats->days().at(Usage::dayKey(base::wallTime()));
        EXPECT_TRUE(today.secs.empty()) << c.what;
        EXPECT_EQ(today.f.at("fireworks"), 1) << c.what;
    }
}

// The stored count starts one below the ceiling, so the first "fireworks" reaches it and the
// second changes nothing. "Logo Claim!" becomes "logo-claim-", the space and the mark each turning
// into a hyphen, while "!!!" has no usable name and leaves no entry.
TEST_F(UsageCounting, EventNamesAreCleanedAndCountsStopAtTheirCeiling) {
    const std::string today = Usage::dayKey(base::wallTime());
    storeDays(
        {{today,
          {.f = {{"fireworks", Usage::maxCount - 1}}, .app = "1", .os = "14.5", .lang = "en"}}});
    make();
    stats->bump("Logo Claim!");
    stats->bump("!!!");
    stats->bump("fireworks");
    stats->bump("fireworks");
    // Read from the defaults and not from the live object, with no tick in between, so it shows
    // what bump() itself wrote.
    const Usage::Days stored = storedDays();  // every event is saved at once
    const Usage::Day& day = stored.at(today);
    EXPECT_EQ(day.f, (std::map<std::string, std::int64_t>{{"fireworks", Usage::maxCount},
                                                          {"logo-claim-", 1}}));
    EXPECT_EQ(day.lang, "en");
}

// The loop stores ten days, the 5th to the 14th. Saving after the event keeps the 8th to the 14th
// and adds the 15th, which is today, so eight keys remain. Today does not use up one of the seven
// places.
TEST_F(UsageCounting, SavingKeepsTheSevenNewestEarlierDaysAndToday) {
    Usage::Days days;
    for (int d = 5; d <= 14; ++d)
        days[Usage::dayKey(local(2025, 6, d, 12))] = testing::UsageTest::dayWith(60);
    storeDays(days);  // nine earlier days (5th to 13th... and the 14th) and no today
    make();
    stats->bump("launch");
    std::vector<std::string> keys;
    // Day keys are zero-padded with the year first, so their text order is also their date order
    // and the list needs no sorting.
    for (const auto& [key, day] : storedDays()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"2025-06-08", "2025-06-09", "2025-06-10", "2025-06-11",
                                        "2025-06-12", "2025-06-13", "2025-06-14", "2025-06-15"}));
}

// The bytes are well-formed JSON, but the one entry has none of the keys a stored day requires.
// Decoding therefore fails as a whole, and counting begins with an empty map.
TEST_F(UsageCounting, AStoredMapThatDoesNotReadBackStartsOver) {
    defaults().set(Usage::daysKey, base::Bytes{'{', '"', 'x', '"', ':', '{', '}', '}'});
    make();
    EXPECT_TRUE(stats->days().empty());
}

// Turning the statistics off has to reach both the live object and the defaults: the days go, and
// the setting and the finished notice are written so that they outlast this object.
TEST_F(UsageCounting, SwitchingOffEmptiesTheStoreAndMarksTheNoticeDone) {
    storeDays({{"2025-06-14", testing::UsageTest::dayWith(600)}});
    make();
    stats->setEnabled(false);
    EXPECT_TRUE(storedDays().empty());
    EXPECT_TRUE(stats->noticeDone());
    EXPECT_EQ(defaults().boolValue(Usage::enabledKey), false);
    EXPECT_EQ(defaults().boolValue(Usage::noticeDoneKey), true);
    EXPECT_TRUE(logged("usage: off"));

    // An event and a full 15 s slice are both offered while the switch is off, covering the two
    // ways a count can come in.
    stats->bump("fireworks");
    tick();
    advance(15);
    tick();
    EXPECT_TRUE(stats->days().empty()) << "off: nothing is counted";

    stats->setEnabled(true);
    EXPECT_TRUE(logged("usage: on"));
    EXPECT_TRUE(stats->days().empty()) << "the old days do not come back";
}

// The days are given newest first, yet the log line lists them in ascending order. It names only
// the two stored days, so the record that the launch creates for the 15th is not part of that
// list.
TEST_F(UsageCounting, TheFirstTickLogsTheStartAndCountsTheLaunch) {
    storeDays({{"2025-06-14", testing::UsageTest::dayWith(60)},
               {"2025-06-13", testing::UsageTest::dayWith(60)}});
    make();
    tick();
    EXPECT_TRUE(logged(
        R"(usage: start enabled=true dev=false notice=not shown stored=["2025-06-13", "2025-06-14"])"));
    EXPECT_EQ(stats->days().at("2025-06-15").f.at("launch"), 1);
    tick();
    EXPECT_EQ(stats->days().at("2025-06-15").f.at("launch"), 1) << "once per process";
}

// The slice runs from 23:59:50 to 00:00:05. It is not split into 10 s and 5 s: all 15 s go to the
// 16th.
TEST_F(UsageCounting, AroundMidnightTheSliceGoesToTheDayOfTheTickThatEndsIt) {
    model().setPresetID("aiglow");
    clock().setWallTime(local(2025, 6, 15, 23, 59, 50));
    make();
    tick();
    clock().setWallTime(local(2025, 6, 16, 0, 0, 5));
    tick();
    EXPECT_EQ(stats->days().at("2025-06-16").secs.at("themes").at("aiglow"), 15);
    // The 15th must still have a record for at() to succeed; the first tick made one, without any
    // theme time.
    EXPECT_FALSE(stats->days().at("2025-06-15").secs.contains("themes"));
}

// The folder's date, 40 days back, is older than now and becomes the install date. The first call
// to installedAt() settles it, so moving the clock on by three days does not shift it.
TEST_F(UsageCounting, TheInstallDateIsTheRunLogFoldersWhenOlder) {
    const double now = base::wallTime();
    auto env = environment();
    env.logFolderCreated = now - 40 * 86400.0;
    make(env);
    EXPECT_DOUBLE_EQ(stats->installedAt(), now - 40 * 86400.0);
    EXPECT_EQ(Usage::ageBucket(stats->installedAt(), Usage::dayKey(now)), "31-90");
    advance(86400 * 3);
    EXPECT_DOUBLE_EQ(stats->installedAt(), now - 40 * 86400.0) << "stored on first use";

    // The settled date has to be removed first, or the new object would go on using the one from
    // the folder.
    defaults().remove(Usage::installedKey);
    make();
    EXPECT_DOUBLE_EQ(stats->installedAt(), base::wallTime()) << "no folder: today";
    EXPECT_EQ(Usage::ageBucket(stats->installedAt(), Usage::dayKey(base::wallTime())), "0");
}

// The shared object is put in place before the hook is installed, and setShared() takes ownership
// of it. Counts made on another thread are passed to the main thread, so the records are changed
// on one thread only.
TEST_F(UsageCounting, TheCounterHookCountsOnTheMainThread) {
    Usage::setShared(std::make_unique<Usage::Statistics>(environment()));
    Usage::installCounter();
    const std::string today = Usage::dayKey(base::wallTime());
    Usage::count("fireworks");
    EXPECT_EQ(Usage::shared().days().at(today).f.at("fireworks"), 1)
        << "on the main thread: at once";
    std::thread other([] { Usage::count("pet_play"); });
    // Joining first makes the next check dependable: the other thread has surely handed over its
    // event, and it can be counted only once drain() runs the main thread's queue.
    other.join();
    EXPECT_FALSE(Usage::shared().days().at(today).f.contains("pet_play")) << "queued, not yet run";
    drain();
    EXPECT_EQ(Usage::shared().days().at(today).f.at("pet_play"), 1);
}

}  // namespace
}  // namespace tessaline
