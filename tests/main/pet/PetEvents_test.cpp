// The pet's event choice: the lunch hour and the Friday dance, the kinds' menus with their wide
// zone and toy entries, Reduce Motion, the letters games that may be offered, the trick request
// and the local calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "main/banner/BannerLayer.h"
#include "main/pet/PetCalendar.h"
#include "main/sensing/DevSim.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Names = std::vector<std::string>;

// Checks how the brain picks an event: what goes before the draw, what the menu holds, what is
// left out, and when a request is refused. The tests set the brain's fields and a calendar of
// their own, call startEvent or the menu functions, and read the result from lastEvents, where the
// newest name stands last. Reduce Motion and low power are set through DevSim, whose state is
// shared by the whole process, so the fixture resets it after each test; otherwise one test's
// setting would reach the next.
class PetEventsTest : public BrainTest {
  protected:
    void TearDown() override {
        DevSim::resetForTesting();
        BrainTest::TearDown();
    }
    // Drops the weights but keeps the menu's order, which matters because a draw walks the entries
    // in that order.
    static Names names(const PetBrain::Menu& menu) {
        Names out;
        for (const auto& entry : menu) out.push_back(entry.first);
        return out;
    }
    static bool has(const Names& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    }
    // A cat (halfW 30) standing in the middle of a zone 600 pt wide, on a given date.
    std::unique_ptr<PetBrain> cat(PetDate& date,
                                  std::vector<BarGeometry::Range> zones = {{0, 600}}) {
        // The calendar reads the caller's variable by reference, so a test moves the clock by
        // assigning to it. The variable must outlive the brain, which is why the tests declare it
        // first.
        auto brain = make(PetKind::cat, atlas(catClips()), bar(std::move(zones)), 1.0);
        brain->calendar = [&date] { return date; };
        return brain;
    }
    std::string last(const PetBrain& brain) const {
        return brain.lastEvents.empty() ? "" : brain.lastEvents.back();
    }
};

// One brain goes through all the rows, so their order matters: the second Friday row has no dance
// only because the first one had it in week 20, and the draw at 13:10 has no lunch because day 108
// already had one. Day 107 lies in week 21, so the dance is free again. A row must not be moved or
// taken out without looking at the ones after it.
TEST_F(PetEventsTest, TheFridayDanceComesFirstOnceAWeekAndLunchOnlyBeforeTwentyToTwo) {
    struct Draw {
        const char* sentence;
        PetDate date;
        const char* event;  // "" for a draw from the menu
    };
    const Draw draws[] = {
        {"Friday 18:05 gives the dance first",
         {.hour = 18, .minute = 5, .day = 100, .week = 20, .weekday = 6},
         "friday"},
        {"again in the same week it does not",
         {.hour = 18, .minute = 50, .day = 100, .week = 20, .weekday = 6},
         ""},
        {"a Thursday at 18:00 has no dance",
         {.hour = 18, .minute = 0, .day = 106, .week = 21, .weekday = 5},
         ""},
        {"the next Friday at 18:59 dances again",
         {.hour = 18, .minute = 59, .day = 107, .week = 21, .weekday = 6},
         "friday"},
        {"13:40 is too late for lunch",
         {.hour = 13, .minute = 40, .day = 108, .week = 21, .weekday = 7},
         ""},
        {"13:39 is lunch, although lunch was among the last events",
         {.hour = 13, .minute = 39, .day = 108, .week = 21, .weekday = 7},
         "lunch"},
        {"a second draw the same day is no lunch",
         {.hour = 13, .minute = 10, .day = 108, .week = 21, .weekday = 7},
         ""},
        {"the next day at 13:00 is lunch again",
         {.hour = 13, .minute = 0, .day = 109, .week = 22, .weekday = 1},
         "lunch"},
    };
    PetDate date;
    auto brain = cat(date);
    for (const auto& d : draws) {
        date = d.date;
        // The list is set so that lunch is among the last events, which would keep it out of an
        // ordinary draw. That it comes all the same shows that lunch is decided before the draw.
        if (std::string(d.event) == "lunch") brain->lastEvents = {"lunch", "hide"};
        brain->startEvent(std::nullopt);
        const std::string event = last(*brain);
        // A row with an empty name accepts whatever the menu gives, as long as it is neither of
        // the two special events.
        if (*d.event != '\0') {
            EXPECT_EQ(event, d.event) << d.sentence;
        } else {
            EXPECT_NE(event, "friday") << d.sentence;
            EXPECT_NE(event, "lunch") << d.sentence;
        }
        const auto lines = logLines();
        EXPECT_EQ(lines.empty() ? "" : lines.back(), "pet: event " + event) << d.sentence;
        // The row for lunch starts from two names and adds a third, so the limit is reached here
        // but not passed.
        EXPECT_LE(brain->lastEvents.size(), 3u) << d.sentence;
    }
}

// The lists name only the events a row is about; the rest of the menu is free to change. Pairs of
// rows show a limit from both sides: the cat gets zoomies at 8 half widths and not at 7, the
// capybara its car at 12 and not at 10.
TEST_F(PetEventsTest, TheMenuOfAKindFollowsItsZoneAndReduceMotionTakesTheLivelyEventsOut) {
    struct Case {
        const char* sentence;
        PetKind kind;
        double zoneHalfWidths;
        bool reduced;
        Names present;
        Names absent;
    };
    const Case cases[] = {
        {"a cat in a wide zone may do zoomies",
         PetKind::cat,
         8,
         false,
         {"chase_tail", "hide", "zoomies"},
         {"toy", "car"}},
        {"not in a zone 7 half widths wide", PetKind::cat, 7, false, {"fly"}, {"zoomies"}},
        {"with Reduce Motion a cat never jumps, flies, chases its tail or does zoomies",
         PetKind::cat,
         20,
         true,
         {"groom", "hide", "meow"},
         {"zoomies", "jump", "fly", "chase_tail"}},
        {"a capybara in a zone 10 half widths wide gets zoomies but no car",
         PetKind::capybara,
         10,
         false,
         {"bath", "zoomies"},
         {"car"}},
        {"one 12 half widths wide may drive", PetKind::capybara, 12, false, {"car", "zoomies"}, {}},
        {"with Reduce Motion a capybara never drives",
         PetKind::capybara,
         12,
         true,
         {"bath"},
         {"car", "zoomies"}},
        {"ducks hop and flap, but not under Reduce Motion",
         PetKind::ducks,
         8,
         true,
         {"quack", "preen"},
         {"hop", "flap", "zoomies"}},
        {"the fox's own events come from its menu",
         PetKind::fox,
         8,
         false,
         {"mousing", "tail_chase", "zoomies"},
         {}},
    };
    for (const auto& c : cases) {
        // Set for each row, true or false, so a row does not inherit the setting of the one before
        // it.
        DevSim::setReduceMotion(c.reduced);
        auto brain = make(c.kind, atlas(catClips()), bar({}), 1.0);
        // The zone is set after the brain is made because its width is counted in half widths of
        // that pet. For a halfW of 30, a zone of 8 half widths runs from 0 to 240.
        brain->env.zones = {{0, c.zoneHalfWidths * brain->halfW()}};
        const Names menu = names(brain->eventMenu());
        for (const auto& name : c.present)
            EXPECT_TRUE(has(menu, name)) << c.sentence << ": " << name;
        for (const auto& name : c.absent)
            EXPECT_FALSE(has(menu, name)) << c.sentence << ": " << name;
    }
}

TEST_F(PetEventsTest, UnderReduceMotionACatNeverDrawsZoomiesInAThousandDraws) {
    DevSim::setReduceMotion(true);
    PetDate date;
    // The fixed seed makes the run repeat exactly. The engine is held by a shared pointer so that
    // copies of the draw function go on with one sequence and do not each start again.
    auto engine = std::make_shared<std::mt19937>(7);
    auto brain = make(PetKind::cat, atlas(catClips()), bar({{0, 900}}), 1.0,
                      [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); });
    brain->calendar = [&date] { return date; };
    std::set<std::string> drawn;
    for (int i = 0; i < 1000; ++i) {
        brain->startEvent(std::nullopt);
        drawn.insert(brain->lastEvents.back());
    }
    for (const char* lively : {"zoomies", "jump", "fly", "chase_tail"})
        EXPECT_FALSE(drawn.contains(lively)) << lively;
    // Without this check the test would also pass if the draw gave nothing or the same harmless
    // event each time.
    EXPECT_TRUE(drawn.contains("hide")) << "the draw itself still works";
    DevSim::setReduceMotion(false);
    // The zone stays the same and only the setting changes, so it was Reduce Motion and not the
    // width that kept zoomies out above. The loop ends as soon as zoomies has been drawn.
    for (int i = 0; i < 1000 && !drawn.contains("zoomies"); ++i) {
        brain->startEvent(std::nullopt);
        drawn.insert(brain->lastEvents.back());
    }
    EXPECT_TRUE(drawn.contains("zoomies")) << "without Reduce Motion the wide zone gives zoomies";
}

TEST_F(PetEventsTest, TheLastThreeEventsAreLeftOutOfTheDraw) {
    PetDate date;
    auto brain = cat(date);
    // The weights in menu order: the first candidates are what a draw of 0 picks.
    brain->lastEvents = {"chase_tail", "groom", "knead"};
    // The menu still holds an event that has just been played. The last three are left out at the
    // draw, so other readers of the menu see it whole.
    EXPECT_EQ(names(brain->eventMenu()).front(), "chase_tail");
    brain->startEvent(std::nullopt);
    EXPECT_EQ(brain->lastEvents, (Names{"groom", "knead", "hide"}))
        << "a draw of 0.5 over the others lands on hide; the oldest name is dropped";
}

// The two halves refuse at different points. In its door or hidden, the pet is not asked at all:
// nothing is drawn, recorded or cleared. Later an event is drawn but cannot be built, and by then
// its name has been recorded and the old queue is gone.
TEST_F(PetEventsTest, ATrickRequestWhileThePetIsInItsDoorOrHiddenLeavesTheQueueAlone) {
    PetDate date;
    auto brain = cat(date);
    brain->add(PetStep::loop("idle", 5));
    // The first pass sets only the door flag, the second only the hidden flag, so each must be
    // enough by itself.
    for (const bool inDoor : {true, false}) {
        brain->inDoor = inDoor;
        brain->hidden = !inDoor;
        EXPECT_FALSE(brain->startEvent(std::nullopt, true));
        EXPECT_EQ(queued(*brain), (std::vector<std::string>{"loop(idle, 5.0)"}));
        EXPECT_TRUE(brain->lastEvents.empty());
    }
    brain->inDoor = brain->hidden = false;
    // Starting from busy makes the return to ambient visible. A pet left busy with an empty queue
    // would have nothing to play.
    brain->mode = PetBrain::Mode::busy;
    // Without the last three events a draw of 0.5 gives the hide, for which the stretch is
    // too short.
    brain->env.zones = {{0, 120}};
    // The zone is 4 half widths wide and the pet stands in its middle, so it is the width that
    // stops the hide and not the place of the pet.
    brain->body->place(60);
    brain->lastEvents = {"chase_tail", "groom", "knead"};
    EXPECT_FALSE(brain->startEvent(std::nullopt, true)) << "the builder cannot play the event";
    // The name is recorded before the builder is tried, so a refused event counts as one of the
    // last three and is left out of the next draw.
    EXPECT_EQ(brain->lastEvents.back(), "hide");
    EXPECT_EQ(brain->mode, PetBrain::Mode::ambient) << "a refused trick hands the pet back";
    EXPECT_TRUE(brain->queue.empty());
}

// Starts from a state in which the letters games are offered, so that each test can break a single
// condition and see the offer go. The ten seconds without a key are part of that state.
class PetLettersOfferTest : public PetEventsTest {
  protected:
    void SetUp() override {
        PetEventsTest::SetUp();
        advance(10);  // no key for 10 s
    }
    // A cat beside a banner whose text has stood for 200 s, the brain 300 s old.
    std::unique_ptr<PetBrain> ready(PetKind kind = PetKind::cat) {
        auto brain = make(kind, atlas(catClips()), bar({{0, 800}}), 1.0);
        brain->calendar = [] { return PetDate{}; };
        // Each call makes a new banner and replaces the fixture's pointer, so the ink has to be
        // read from banner_ after the last call to ready().
        banner_ = std::make_shared<BannerLayer>();
        banner_->update("Hello", BannerStyle::neon, BarGeometry::Range{300, 600}, 0, 24, 2, false,
                        false);
        brain->letters.banner = banner_;
        // The generation is taken after the update, so the brain's state belongs to the text now
        // shown. The age of the text is then clock less textAt: 300 − 100 = 200 s.
        brain->letters.gen = static_cast<std::int64_t>(banner_->generation());
        brain->letters.textAt = 100;
        brain->clock = 300;
        brain->body->place(150);
        return brain;
    }
    std::shared_ptr<BannerLayer> banner_;
};

TEST_F(PetLettersOfferTest, ACursorWithinElevenPointsOfTheInkBlocksTheLettersGames) {
    auto brain = ready();
    // An empty range must stop the test here, because it is dereferenced just below.
    ASSERT_TRUE(banner_->inkRange());
    ASSERT_GE(banner_->glyphs().size(), 3u);
    const auto ink = *banner_->inkRange();
    struct Case {
        const char* sentence;
        std::optional<double> cursor;
        bool offered;
    };
    const Case cases[] = {
        {"no cursor over the bar", std::nullopt, true},
        {"11 pt left of the ink", ink.lower - 11, false},
        {"12 pt left of the ink", ink.lower - 12, true},
        {"11 pt right of the ink", ink.upper + 11, false},
        {"12 pt right of the ink", ink.upper + 12, true},
        {"over the letters", (ink.lower + ink.upper) / 2, false},
    };
    for (const auto& c : cases) {
        brain->env.cursorX = c.cursor;
        EXPECT_EQ(brain->lettersOffered(), c.offered) << c.sentence;
        // The offer is checked a second time through the event menu, so the two cannot drift
        // apart: a blocked game must not be drawn from the menu either.
        EXPECT_EQ(has(names(brain->eventMenu()), "textSwat"), c.offered) << c.sentence;
    }
}

TEST_F(PetLettersOfferTest, LettersGamesWaitForTheirConditions) {
    struct Case {
        const char* sentence;
        std::function<void(PetBrain&)> change;
    };
    const Case cases[] = {
        {"events switched off", [](PetBrain& b) { b.env.prefs.events = 0; }},
        {"a brain younger than 120 s", [](PetBrain& b) { b.clock = 119; }},
        {"a text younger than 120 s", [](PetBrain& b) { b.letters.textAt = 190; }},
        {"an idle user", [](PetBrain& b) { b.env.idle = true; }},
        {"a game running", [](PetBrain& b) { b.letters.game = "textPeek"; }},
        {"a sleeping pet", [](PetBrain& b) { b.body->play("sleep"); }},
        {"a pet in its door", [](PetBrain& b) { b.inDoor = true; }},
        {"a user typing", [](PetBrain& b) { b.sensors.typing = true; }},
        {"low power", [](PetBrain&) { DevSim::setLowPower(true); }},
    };
    for (const auto& c : cases) {
        auto brain = ready();
        // The offer must stand before the change; otherwise a refusal could come from some other
        // condition and the row would prove nothing.
        ASSERT_TRUE(brain->lettersOffered()) << c.sentence;
        c.change(*brain);
        EXPECT_FALSE(brain->lettersOffered()) << c.sentence;
        const Names menu = names(brain->eventMenu());
        EXPECT_FALSE(has(menu, "textSwat") || has(menu, "textPeek")) << c.sentence;
        EXPECT_TRUE(has(menu, "hide")) << c.sentence << ": the rest of the menu stays";
        // Low power would otherwise stay on and fail the next brain's first check.
        DevSim::resetForTesting();
    }
    auto brain = ready();
    // A key press starts the wait afresh. Nine seconds are too few, while the ten from SetUp were
    // enough for the brains above.
    desktop_->keyDown(0);
    advance(9);
    EXPECT_FALSE(brain->lettersOffered()) << "a key went down 9 s ago";
}

TEST_F(PetLettersOfferTest, EachKindHasItsGamesAndTheLastGameWaitsTwiceTheGap) {
    auto ducks = ready(PetKind::ducks);
    EXPECT_TRUE(ducks->lettersMenu().empty()) << "ducks without ducklings have no game";
    ducks->squadSize = 1;
    EXPECT_EQ(names(ducks->lettersMenu()), (Names{"textBonk"}));
    auto cat = ready();
    EXPECT_EQ(names(cat->lettersMenu()), (Names{"textSwat", "textPeek"}));
    // With a gap of 100 s, any game needs 100 s since the last one and the same game again needs
    // 200. At clock 300 only 150 s have passed, so the peek is free and the swat is not; at 350
    // both are, as exactly 200 s will do.
    cat->letters.gap = 100;
    cat->letters.lastAt = 150;
    cat->letters.last = "textSwat";
    EXPECT_EQ(names(cat->lettersMenu()), (Names{"textPeek"})) << "150 s after the last swat";
    cat->clock = 350;
    EXPECT_EQ(names(cat->lettersMenu()), (Names{"textSwat", "textPeek"}));
    const auto ink = *banner_->inkRange();
    cat->body->place(ink.upper + 60);
    // The pet stands 60 points right of the ink, in the second zone, which begins 5 points beyond
    // it. The first zone covers the ink but is no help, since the pet is not in it.
    cat->env.zones = {{0, ink.upper + 1}, {ink.upper + 5, 1000}};
    EXPECT_TRUE(cat->lettersMenu().empty())
        << "no plan where the pet's zone does not reach the ink, even right beside it";
    // The second zone now begins 10 points inside the ink, so the pet can reach the rest of the
    // letters without leaving its zone.
    cat->env.zones = {{0, ink.lower + 5}, {ink.lower + 10, 1000}};
    EXPECT_EQ(names(cat->lettersMenu()), (Names{"textSwat", "textPeek"}))
        << "a zone that holds part of the ink will do";
}

TEST(PetCalendar, TheLocalDateGivesWeekdayWeekAndAGrowingDayNumber) {
    // The date is computed in local time, so without a fixed zone the expected hour, and near
    // midnight the day, would depend on the machine.
    setenv("TZ", "UTC", 1);
    // Friday 2026-03-13 18:30 UTC; 1 January 2026 was a Thursday.
    const auto friday = petDate(1773426600);
    ASSERT_TRUE(friday);
    // Weekdays count from Sunday = 1, so Friday is 6. Week 1 is the one that holds 1 January, here
    // only Thursday to Saturday, and the number goes up each Sunday: 13 March falls in week 11 and
    // Sunday the 15th begins week 12.
    EXPECT_EQ(friday->weekday, 6);
    EXPECT_EQ(friday->hour, 18);
    EXPECT_EQ(friday->minute, 30);
    EXPECT_EQ(friday->week, 11);
    const auto saturday = petDate(1773426600 + 86400);
    EXPECT_EQ(saturday->weekday, 7);
    EXPECT_EQ(saturday->day, friday->day + 1);
    const auto sunday = petDate(1773426600 + 2 * 86400);
    EXPECT_EQ(sunday->weekday, 1);
    EXPECT_EQ(sunday->week, 12) << "weeks start on Sunday";
    const auto newYear = petDate(1767225600);  // Thursday 2026-01-01 00:00
    EXPECT_EQ(newYear->week, 1);
    EXPECT_EQ(newYear->weekday, 5);
    unsetenv("TZ");
}

}  // namespace
}  // namespace tessaline::testing
