// The notch card controller: where the card may live (notch, middle of the menu bar, rivals,
// switches) and how it shows and hides over time, on a manual clock with recorded windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/model/BarModel.h"
#include "main/notch/NotchPeek.h"
#include "main/stage/PetStage.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/notch/NotchFixture.h"

namespace tessaline::testing {
namespace {

// The windows as the controller drives them: what is on screen and the animations waiting to
// complete.
class RecordedWindows final : public PeekWindows {
  public:
    // Lives outside the window object because the controller owns that object, while the test has
    // to read the state and call the waiting completions.
    struct Seen {
        std::optional<desk::Rect> catcher;
        // -1 means that no catcher was placed yet; 0 is a real value, used in the middle of a bar
        // without a notch.
        double neck = -1;
        bool neckOn = false;
        bool card = false;
        bool cardFront = false;
        desk::Rect cardFrame;
        double centerX = 0;
        int presents = 0;
        int updates = 0;
        bool slideFromCurrent = false;
        std::function<void()> inDone, outDone;
        std::optional<PeekContent> content;
    };
    // The record is borrowed and has to outlive these windows.
    explicit RecordedWindows(Seen* seen) : s_(seen) {}
    void placeCatcher(const desk::Rect& frame, double neck) override {
        s_->catcher = frame;
        s_->neck = neck;
    }
    // Clears the frame alone; neck keeps its last value.
    void removeCatcher() override { s_->catcher.reset(); }
    void showNeck(bool on, double) override { s_->neckOn = on; }
    // The exchange returns the earlier flag, so the result is true on the first call, which
    // creates the card, and false afterwards.
    bool makeCard() override { return !std::exchange(s_->card, true); }
    bool hasCard() const override { return s_->card; }
    void setCardFrame(const desk::Rect& frame) override { s_->cardFrame = frame; }
    // There is no frame before makeCard, even though the record holds a default one.
    std::optional<desk::Rect> cardFrame() const override {
        if (!s_->card) return std::nullopt;
        return s_->cardFrame;
    }
    void present(const PeekContent& content, double centerX, double) override {
        s_->content = content;
        s_->centerX = centerX;
        s_->presents += 1;
    }
    void update(const PeekContent& content) override {
        s_->content = content;
        s_->updates += 1;
    }
    // Points into the record, so the caller sees what the latest present or update put there.
    const PeekContent* content() const override { return s_->content ? &*s_->content : nullptr; }
    std::optional<double> layoutHeight() const override {
        if (!s_->content) return std::nullopt;
        return PeekArt::layout(*s_->content).h;
    }
    bool catcherShown() const override { return s_->catcher.has_value(); }
    bool cardShown() const override { return s_->cardFront; }
    void orderCardFront() override { s_->cardFront = true; }
    // Hides the card but leaves it created, so hasCard stays true and the next show can reuse it.
    void orderCardOut() override { s_->cardFront = false; }
    // The completion is stored, not run: the slide counts as under way until a test calls inDone,
    // or outDone for the way out.
    void animateIn(double, bool fromCurrent, std::function<void()> done) override {
        s_->slideFromCurrent = fromCurrent;
        s_->inDone = std::move(done);
    }
    void animateOut(std::function<void()> done) override { s_->outDone = std::move(done); }
    // Drops both completions, as a stopped animation must not report its end. A test that wants to
    // run one late has to copy it first.
    void stopAnimations() override { s_->inDone = s_->outDone = nullptr; }

  private:
    Seen* s_;
};

// A 1512 × 982 screen at the origin with a notch from x0 to x1 reaching `depth` under a bar
// of `bar` points.
desk::Screen peekNotchedScreen(double x0, double x1, double depth, double bar) {
    desk::Screen s;
    s.number = 1;
    s.frame = {0, 0, 1512, 982};
    // The y axis points up, so the bar is taken from the top of the screen and the visible area
    // keeps its origin.
    s.visibleFrame = {0, 0, 1512, 982 - bar};
    s.safeAreaTop = depth;
    // The two areas beside the notch define it by the gap between them. With x0 = 627 and x1 = 812
    // the left one ends at 627 and the right one is 1512 − 812 = 700 wide, leaving a notch of 185.
    s.auxiliaryTopLeftArea = desk::Rect{0, 982 - depth, x0, depth};
    s.auxiliaryTopRightArea = desk::Rect{x1, 982 - depth, 1512 - x1, depth};
    return s;
}

// Sets no safe area and no areas beside a notch, which is what makes this screen one without a
// notch.
desk::Screen peekPlainScreen(double width, double bar = 24) {
    desk::Screen s;
    s.number = 2;
    s.frame = {0, 0, width, 900};
    s.visibleFrame = {0, 0, width, 900 - bar};
    return s;
}

// The desk's callbacks read the members below when they are called. A test changes the desk by
// assigning to them and then gives the controller an occasion to look, such as screensChanged,
// appEvent or a switch.
class NotchPeekTest : public NotchTest {
  protected:
    void SetUp() override {
        NotchTest::SetUp();
        model = std::make_unique<BarModel>();
    }
    void TearDown() override {
        // The controller was started on the model and works on the record, so it has to go before
        // the model does.
        peek.reset();
        model.reset();
        NotchTest::TearDown();
    }

    // Builds the controller without starting it, for tests of what works before the start or of
    // what causes it.
    NotchPeek& make() {
        NotchPeek::Desk d;
        d.screens = [this] { return screens; };
        d.running = [this] { return running; };
        d.mousePressed = [this] { return pressed; };
        d.openApplication = [this](const std::string& id) {
            opened.push_back(id);
            return true;
        };
        d.windowList = [this] { return listed; };
        d.ownWindows = [this] { return own; };
        // In a loop of cases this destroys the previous controller before the new one is started,
        // so the old one cannot touch the record after the new catcher is placed.
        peek = std::make_unique<NotchPeek>(d, std::make_unique<RecordedWindows>(&seen));
        return *peek;
    }
    // The screens, and any setting read at the start, have to be in place before this call.
    NotchPeek& started() {
        make().start(*model);
        return *peek;
    }
    // leftEnd is where the menus end and rightStart where the status items begin. The height of 24
    // matches the default bar of peekPlainScreen.
    void setBar(double width, double leftEnd, double rightStart) {
        model->setGeometry(BarGeometry::make(width, 24, leftEnd, rightStart, std::nullopt));
    }
    bool logged(const std::string& line) const { return logCount(line) > 0; }

    std::vector<desk::Screen> screens;
    std::vector<desk::RunningApplication> running;
    bool pressed = false;
    std::vector<std::string> opened;
    std::vector<desk::WindowInfo> listed;
    std::vector<NotchPeek::OwnWindow> own;
    RecordedWindows::Seen seen;
    std::unique_ptr<BarModel> model;
    std::unique_ptr<NotchPeek> peek;
};

using Kind = NotchPeek::Status::Kind;

TEST_F(NotchPeekTest, TheMiddleOfTheBarNeedsEightyPointsBetweenMenusAndStatusItems) {
    struct Case {
        const char* sentence;
        double leftEnd;
        Kind kind;
        double catcherX, catcherWidth;
    };
    // On a screen 1440 wide the middle is 720 and the catcher takes 70 pt to either side, 650…790.
    // It also keeps 10 pt away from the menus: an end at 700 moves the left edge to 710 and leaves
    // exactly 80, and an end at 701 leaves 711…790, which is 79 and too little.
    const Case cases[] = {
        {"menus ending at 500 leave 650…790, 140 pt", 500, Kind::works, 650, 140},
        {"menus ending at 700 leave exactly 80 pt from 710", 700, Kind::works, 710, 80},
        {"menus ending at 701 leave 79 pt: no room", 701, Kind::noRoom, 0, 0},
    };
    for (const auto& c : cases) {
        screens = {peekPlainScreen(1440)};
        setBar(1440, c.leftEnd, 1000);
        base::UserDefaults::standard().set("notchPeekCenter", true);
        // Forgets the catcher of the case before, which would otherwise pass or fail this one.
        seen = {};
        NotchPeek& p = started();
        EXPECT_EQ(p.status().kind, c.kind) << c.sentence;
        if (c.kind != Kind::works) {
            EXPECT_FALSE(p.place()) << c.sentence;
            EXPECT_FALSE(seen.catcher) << c.sentence;
            continue;
        }
        ASSERT_TRUE(p.place()) << c.sentence;
        EXPECT_DOUBLE_EQ(p.place()->catcher.minX(), c.catcherX) << c.sentence;
        EXPECT_DOUBLE_EQ(p.place()->catcher.width(), c.catcherWidth) << c.sentence;
        // 900 is the top of the screen, so the catcher reaches the upper edge.
        EXPECT_DOUBLE_EQ(p.place()->catcher.maxY(), 900) << c.sentence;
        EXPECT_FALSE(p.place()->notch) << c.sentence;
        EXPECT_EQ(p.status().text(), "works(notch: false)") << c.sentence;
        EXPECT_EQ(seen.catcher, p.place()->catcher) << c.sentence;
        EXPECT_DOUBLE_EQ(seen.neck, 0) << c.sentence;
    }
}

TEST_F(NotchPeekTest, TheModelsBarLayoutMovesTheCatcherThroughTheWatch) {
    screens = {peekPlainScreen(1440)};
    setBar(1440, 500, 1000);
    base::UserDefaults::standard().set("notchPeekCenter", true);
    NotchPeek& p = started();
    EXPECT_TRUE(logged("peek place: middle of the menu bar, catcher x 650…790, bar 24 pt"));
    setBar(1440, 701, 1000);
    // The controller follows the model through an observation, so a small step of the clock lets
    // the change arrive.
    advance(0.01);
    EXPECT_TRUE(logged("peek place: none (noRoom)"));
    EXPECT_FALSE(seen.catcher);
    const int before = p.wakeups();
    // A second change is needed to see the watch armed again; it must cost exactly one wake-up and
    // bring the catcher back.
    setBar(1440, 500, 1000);
    advance(0.01);
    EXPECT_EQ(p.wakeups(), before + 1) << "the watch is armed again after each change";
    EXPECT_TRUE(seen.catcher);
}

TEST_F(NotchPeekTest, ANotchPlacesTheCatcherOnePointInsideItAndLogsWholeNumbers) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    EXPECT_TRUE(logged("peek place: notch, catcher x 628…811, bar 37 pt, notch depth 32"));
    ASSERT_TRUE(p.place());
    // The notch spans 627…812. One point inside on either side gives 628…811, a width of 183,
    // around the unchanged middle (627 + 812) / 2 = 719.5.
    EXPECT_DOUBLE_EQ(p.place()->catcher.width(), 183);
    EXPECT_DOUBLE_EQ(p.place()->midX, 719.5);
    // The neck bridges the strip between notch and bar bottom: bar 37 less depth 32.
    EXPECT_DOUBLE_EQ(seen.neck, 5);
    EXPECT_EQ(p.status().text(), "works(notch: true)");
    EXPECT_TRUE(logged("peek start: on true, center false, force false, notch true, rival -"));
}

TEST_F(NotchPeekTest, WithoutANotchOrCentreModeOrSwitchedOffTheCardHasNowhereToLive) {
    screens = {peekPlainScreen(1440)};
    NotchPeek& p = started();
    EXPECT_EQ(p.status().text(), "noNotch");
    // A bar of 0 makes the visible area as high as the screen. This is reported ahead of the notch
    // and of centre mode, though both are there.
    screens = {peekNotchedScreen(627, 812, 32, 0)};
    p.setCenter(true);
    EXPECT_EQ(p.status().text(), "noMenuBar") << "a notched screen without a bar, centre mode on";
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    p.setOn(false);
    EXPECT_EQ(p.status().text(), "off");
    EXPECT_EQ(base::UserDefaults::standard().boolValue("notchPeekOn"), false);
    p.setOn(true);
    EXPECT_EQ(p.status().kind, Kind::works);
    // The application's own switch outranks the card's: the notch is present and the card is on,
    // yet the status is appOff.
    model->setEnabled(false);
    p.refresh();
    EXPECT_EQ(p.status().text(), "appOff");
}

TEST_F(NotchPeekTest, AssigningTheSameValueAgainChangesNothingAndLogsNothing) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    const auto before = logLines().size();
    // The controller started with the card on, so this repeats the current value and must not
    // place the card again or log it.
    p.setOn(true);
    EXPECT_EQ(logLines().size(), before);
}

TEST_F(NotchPeekTest, ARivalTakesTheNotchUntilItQuitsUnlessForced) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    running = {{41, "com.lo.NotchNook", "NotchNook"}};
    const auto& known = NotchYield::known();
    ASSERT_FALSE(known.empty());
    // The entry is overwritten with the first one of the known table, so the test holds whatever
    // that table contains.
    running[0].bundleIdentifier = std::string(known.front().id);
    const std::string name(known.front().name);
    // The application is already in the running list when the event arrives, as on a real desktop.
    p.appEvent(41, true);
    EXPECT_TRUE(logged("peek: " + name + " started — giving the notch way"));
    EXPECT_EQ(p.status().text(), "rival(\"" + name + "\")");
    EXPECT_FALSE(seen.catcher) << "the catcher leaves the screen";
    p.setForce(true);
    EXPECT_EQ(p.status().kind, Kind::works) << "forced, the card stays";
    // Forcing changes the status alone; the rival is still known, so withdrawing the force can
    // give way to it again.
    EXPECT_EQ(p.rival(), name);
    p.setForce(false);
    // The list is emptied before the quit is reported, so that looking for rivals again finds
    // none.
    running.clear();
    p.appEvent(41, false);
    EXPECT_TRUE(logged("peek: " + name + " quit — the notch is ours again"));
    EXPECT_EQ(p.status().kind, Kind::works);
    EXPECT_TRUE(seen.catcher);
    const auto before = logLines().size();
    p.appEvent(99, false);
    EXPECT_EQ(logLines().size(), before) << "an application that was no rival quits unnoticed";
}

TEST_F(NotchPeekTest, TheRecentThemesHoldEightWithoutDuplicatesNewestFirst) {
    NotchPeek& p = make();
    // Ten themes leave the eight newest, t9 to t2. Remembering t5 again moves it to the front
    // instead of adding it, so t2 is not pushed out.
    for (int i = 0; i < 10; ++i) p.remember("t" + std::to_string(i));
    p.remember("t5");
    const std::vector<std::string> want = {"t5", "t9", "t8", "t7", "t6", "t4", "t3", "t2"};
    EXPECT_EQ(p.recent(), want);
    // An empty desk and no windows are enough here, because the list is read without starting the
    // controller.
    NotchPeek again = NotchPeek(NotchPeek::Desk{}, nullptr);
    EXPECT_EQ(again.recent(), want) << "the list is read back from the defaults";
}

TEST_F(NotchPeekTest, APointerCrossingFasterThanTheDwellShowsNothing) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    p.catcherEntered();
    // Shorter than the dwell of 0.3 s. The second advance goes far past it, to show that leaving
    // cancelled the pending show and did not just come before it.
    advance(0.2);
    p.catcherExited();
    advance(1);
    EXPECT_TRUE(logged("peek: fly-by 200 ms — not shown"));
    EXPECT_FALSE(p.visible());
    EXPECT_FALSE(seen.card);
}

TEST_F(NotchPeekTest, HoldingAButtonWhenTheDwellEndsShowsNothing) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    pressed = true;
    p.catcherEntered();
    // Long enough for the dwell to end, so it is the pressed button that prevents the card.
    advance(0.5);
    EXPECT_FALSE(p.visible());
}

TEST_F(NotchPeekTest, RestingShowsTheCardUnderTheBarAndLeavingBothHidesItAfterTheLinger) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    p.catcherEntered();
    // Exactly the dwell, after which the card window is built for the first time; hence the words
    // about its creation in the log line.
    advance(0.3);
    ASSERT_TRUE(p.visible());
    EXPECT_EQ(logCountStarting("peek show (hover) · card window created: built in "), 1);
    EXPECT_TRUE(seen.cardFront);
    EXPECT_TRUE(seen.neckOn);
    EXPECT_DOUBLE_EQ(seen.cardFrame.width(), 386);
    EXPECT_DOUBLE_EQ(seen.cardFrame.maxY(), 982 - 37) << "the top touches the bar's bottom";
    // The card is 386 wide and centred under the notch: 719.5 − 193 = 526.5. The centre handed to
    // present is counted from the card's own left edge, so it is 193.
    EXPECT_DOUBLE_EQ(seen.cardFrame.minX(), 719.5 - 193);
    EXPECT_DOUBLE_EQ(seen.centerX, 193);
    ASSERT_TRUE(seen.inDone);
    // The line about being visible waits for the end of the slide, which the test brings about
    // here.
    seen.inDone();
    EXPECT_EQ(logCountStarting("peek visible: "), 1);

    // Leaving the catcher starts the linger and entering the card has to cancel it, or the card
    // would vanish while the pointer is on its way into it.
    p.catcherExited();
    p.cardEntered();
    advance(1);
    EXPECT_TRUE(p.visible()) << "the pointer went on into the card";
    p.cardExited();
    // The linger is 0.4 s: at 0.39 the card is still out, and the next hundredth starts the hide.
    advance(0.39);
    EXPECT_TRUE(p.visible());
    advance(0.01);
    EXPECT_TRUE(logged("peek hide (left)"));
    ASSERT_TRUE(seen.outDone);
    // Ends the slide-out; after it the window is off the screen and the card counts as hidden.
    seen.outDone();
    EXPECT_FALSE(seen.cardFront);
    EXPECT_FALSE(p.visible());
}

TEST_F(NotchPeekTest, ComingBackWhileItSlidesOutShowsItFromWhereItIs) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    // A click shows the card at once, without waiting for the dwell.
    p.catcherClicked();
    ASSERT_TRUE(p.visible());
    p.catcherClicked();
    EXPECT_EQ(logCountStarting("peek show (click)"), 1) << "a click on the open card does nothing";
    p.hide("test");
    // Copied now, because showing the card again may drop or replace the stored completion.
    const auto out = seen.outDone;
    // Entering during the slide-out skips the dwell and starts from the card's present position,
    // so it does not jump.
    p.catcherEntered();
    EXPECT_EQ(logCountStarting("peek show (back): built in "), 1);
    EXPECT_TRUE(seen.slideFromCurrent);
    // Plays a completion that arrives late. The controller has to see that it belongs to an
    // abandoned slide and must not order the card out.
    out();
    EXPECT_TRUE(p.visible()) << "the stale slide-out completion leaves the card out";
    EXPECT_TRUE(seen.cardFront);
}

TEST_F(NotchPeekTest, APlaceChangeWhileTheCardIsOutResetsItAtOnce) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    p.catcherClicked();
    ASSERT_TRUE(p.visible());
    // The card is gone without outDone being called, so losing the place does not wait for a
    // slide-out.
    p.setOn(false);
    EXPECT_FALSE(p.visible());
    EXPECT_FALSE(seen.cardFront);
    EXPECT_FALSE(seen.catcher);
    p.show("dev");
    EXPECT_TRUE(logged("peek show (dev): not active (off)"));
}

TEST_F(NotchPeekTest, ScreenChangesInABurstRefreshOnce) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    screens = {peekNotchedScreen(600, 800, 32, 37)};
    p.screensChanged();
    // Less than the 0.4 s the refresh waits for, so the second call finds the first still pending
    // and starts the wait again.
    advance(0.3);
    p.screensChanged();
    advance(0.3);
    // 0.6 s after the first change but 0.3 s after the second. A wait counted from the first would
    // have refreshed by now.
    EXPECT_EQ(logCountStarting("peek place: notch, catcher x 601"), 0);
    advance(0.1);
    // The notch 600…800 gives a catcher of 601…799, and the one line shows that two changes led to
    // one refresh.
    EXPECT_EQ(logCountStarting("peek place: notch, catcher x 601…799"), 1);
}

TEST_F(NotchPeekTest, PetTapsAlternateStrokeAndPlayAndComeNoCloserThanTwoAndAHalfSeconds) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    p.catcherClicked();
    ASSERT_TRUE(p.visible());
    p.tap(PeekHit::pet());
    EXPECT_EQ(PetStage::peekPetAsk, "pet");
    // Just over the 2.5 s that two accepted taps must lie apart.
    advance(2.6);
    p.tap(PeekHit::pet());
    EXPECT_EQ(PetStage::peekPetAsk, "play");
    advance(2);
    // The ask is shared by the whole program, so it is emptied here to make an ask by the refused
    // tap visible, and once more at the end to keep it out of later tests.
    PetStage::peekPetAsk.reset();
    p.tap(PeekHit::pet());
    EXPECT_FALSE(PetStage::peekPetAsk) << "a tap too soon asks the pet nothing";
    // 2 + 0.6 = 2.6 s since the last accepted tap but 0.6 s since the refused one, so a refusal
    // does not start the wait again.
    advance(0.6);
    p.tap(PeekHit::pet());
    EXPECT_EQ(PetStage::peekPetAsk, "pet") << "the refused tap did not advance the turn";
    std::vector<std::string> pets;
    for (const auto& line : logLines())
        if (line.rfind("peek pet: ", 0) == 0) pets.push_back(line);
    const std::vector<std::string> want = {"peek pet: pet", "peek pet: play", "peek pet: too soon",
                                           "peek pet: pet"};
    EXPECT_EQ(pets, want);
    PetStage::peekPetAsk.reset();
}

TEST_F(NotchPeekTest, TabTapsSwitchOnlyToAnotherTab) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    p.catcherClicked();
    ASSERT_TRUE(seen.content);
    EXPECT_EQ(seen.content->tab, PeekContent::Tab::themes);
    // Tab 0 is the one on show and the row ends at 2, so neither tap may switch or log.
    p.tap(PeekHit::tab(0));
    p.tap(PeekHit::tab(3));
    EXPECT_EQ(logCountStarting("peek tab: "), 0) << "the tab shown and a tab past the row";
    p.tap(PeekHit::tab(2));
    EXPECT_TRUE(logged("peek tab: decor"));
    EXPECT_EQ(seen.content->tab, PeekContent::Tab::decor);
}

TEST_F(NotchPeekTest, ADecorationChipAppliesItsDecoration) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    p.catcherClicked();
    p.tap(PeekHit::tab(2));
    ASSERT_TRUE(seen.content);
    ASSERT_GE(seen.content->chips.size(), 2u);
    const auto& chip = seen.content->chips[1];
    p.tap(PeekHit::chip(1));
    EXPECT_TRUE(logged("peek pick (decor): " + chip.id));
    EXPECT_EQ(model->decor().rawValue(), chip.id);
    const auto before = logLines().size();
    // The number of chips is the first index past the last one.
    p.tap(PeekHit::chip(static_cast<int>(seen.content->chips.size())));
    EXPECT_EQ(logLines().size(), before) << "a chip past the row is ignored";
}

TEST_F(NotchPeekTest, TheReadAfterACommandTellsWorkedIgnoredAndNoAnswerApart) {
    using R = PeekNowPlaying::Reading;
    // The outcome is worked out from its arguments alone, so no controller is started. In a
    // reading the first field tells whether the runner answered and the second which track it
    // named: {true, nullopt} is an answer of nothing playing, {false, nullopt} is no answer.
    PeekContent::Music paused;
    paused.title = "Song";
    paused.playing = false;
    paused.bundle = "com.sim.Player";
    PeekContent::Music other = paused;
    other.title = "Other";
    struct Case {
        const char* sentence;
        MusicCommand command;
        R after;
        const char* line;
        bool open;
    };
    // Play and pause are judged by whether the playing flag changed, next and previous by whether
    // the title did. The player is opened when a command had no effect, but not when the result is
    // unknown, since the command may have worked.
    const Case cases[] = {
        {"a pause the player followed worked", MusicCommand::togglePlayPause, {true, paused},
         "peek music: togglePlayPause worked", false},
        {"a pause while it still plays had no effect", MusicCommand::togglePlayPause,
         {true, [&] { auto m = paused; m.playing = true; return m; }()},
         "peek music: togglePlayPause had no effect — opening the player com.sim.Player", true},
        {"next with nothing playing afterwards worked", MusicCommand::next, {true, std::nullopt},
         "peek music: next worked", false},
        {"next on the same title had no effect", MusicCommand::next, {true, [&] {
             auto m = paused; m.playing = true; return m; }()},
         "peek music: next had no effect — opening the player com.sim.Player", true},
        {"previous to another title worked", MusicCommand::previous, {true, other},
         "peek music: previous worked", false},
        {"a runner that gave no answer is unknown, not worked", MusicCommand::next,
         {false, std::nullopt}, "peek music: next unknown (no answer)", false},
    };
    for (const auto& c : cases) {
        // The state before the command is the same in all cases: "Song", playing.
        const auto outcome = NotchPeek::musicOutcome(c.command, "Song", true, c.after);
        EXPECT_EQ(outcome.line, c.line) << c.sentence;
        EXPECT_EQ(outcome.openPlayer, c.open) << c.sentence;
    }
}

TEST_F(NotchPeekTest, OnlyPlainBundleIdentifiersReachTheDesktop) {
    struct Case {
        const char* id;
        bool valid;
    };
    const Case cases[] = {
        {"com.apple.Music", true}, {"org.sim-player_2", true}, {"", false},
        {"com.x; rm -rf ~", false}, {"$(open)", false},    {"com.x\nfoo", false},
        {"../Player", false},       {"com x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NotchPeek::validBundleID(c.id), c.valid) << c.id;
    // Made of letters that would pass on their own, so it is the length that refuses it.
    EXPECT_FALSE(NotchPeek::validBundleID(std::string(300, 'a'))) << "too long";
}

TEST_F(NotchPeekTest, DeveloperCommandsActInTheirOrderAndIgnoreWrongValues) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = make();
    p.remember("sim-theme");
    p.dev(base::Dict{{"peekStats", true}}, *model);
    EXPECT_TRUE(p.started()) << "the first command starts the controller";
    // Starting puts the model's own theme in front of the one remembered before, which gives the
    // order of the list in this line.
    EXPECT_TRUE(logged("peek stats: wakeups 0, phase hidden, status works(notch: true), catcher "
                       "on, card window not created, recent [\"" + model->presetID() +
                       "\", \"sim-theme\"]"));
    const auto before = logLines().size();
    // 3 is out of range for both numbers, "yes" is text where a boolean is expected, and false
    // asks for nothing.
    p.dev(base::Dict{{"peekSend", std::int64_t{3}}, {"peekTab", std::int64_t{3}},
                     {"peekShow", "yes"}, {"peekPet", false}},
          *model);
    p.dev(base::Dict{{"peekSend", std::int64_t{0}}}, *model);
    // Time passes as well, so an action that was merely postponed would show up in the log too.
    advance(1);
    EXPECT_EQ(logLines().size(), before) << "numbers out of range and wrong types do nothing";
    // The switch acts before the show within one call, so the show is already refused.
    p.dev(base::Dict{{"peekOn", false}, {"peekShow", true}}, *model);
    EXPECT_TRUE(logged("peek show (dev): not active (off)"));
    // The order is switch, tab, show: the card is allowed again, the tab is set while it is
    // hidden, and then it opens on that tab.
    p.dev(base::Dict{{"peekOn", true}, {"peekTab", std::int64_t{1}}, {"peekShow", true}}, *model);
    EXPECT_TRUE(logged("peek tab (dev): music"));
    EXPECT_EQ(logCountStarting("peek show (dev) · card window created: "), 1);
    ASSERT_TRUE(seen.content);
    EXPECT_EQ(seen.content->tab, PeekContent::Tab::music) << "the tab set while hidden opens";
    // This rival needs no entry in the running list, so giving way can be tried without the
    // application.
    p.dev(base::Dict{{"peekRival", "NotchNook"}}, *model);
    EXPECT_EQ(p.status().text(), "rival(\"NotchNook\")");
    EXPECT_FALSE(p.visible()) << "the rival took the notch";
    p.dev(base::Dict{{"peekRival", ""}}, *model);
    EXPECT_EQ(p.status().kind, Kind::works);
}

TEST_F(NotchPeekTest, ASimulatedHoverShowsAfterTheDwellAndHidesAfterTheLinger) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    // The simulated pointer enters now and leaves after 2 s. The card shows at 0.3 s, is still out
    // at 0.3 + 1.7 = 2 s, and hides when the linger ends at 2.4 s.
    p.dev(base::Dict{{"peekSimHover", 2.0}}, *model);
    EXPECT_TRUE(logged("peek sim hover 2.0s"));
    advance(0.3);
    EXPECT_TRUE(p.visible());
    advance(1.7);
    EXPECT_TRUE(p.visible());
    advance(0.4);
    EXPECT_TRUE(logged("peek hide (left)"));
    ASSERT_TRUE(seen.outDone);
    seen.outDone();
    // Less than the dwell of 0.3 s, so this hover ends as a fly-by of 250 ms.
    p.dev(base::Dict{{"peekSimHover", 0.25}}, *model);
    EXPECT_TRUE(logged("peek sim hover 0.25s")) << "every digit of the value is kept";
    advance(1);
    EXPECT_TRUE(logged("peek: fly-by 250 ms — not shown"));
}

TEST_F(NotchPeekTest, TheBenchPausesTheBarShowsAndHidesTheCardAndRestoresThePause) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    ASSERT_FALSE(model->manualPause());
    p.dev(base::Dict{{"peekBench", 20.0}}, *model);
    EXPECT_TRUE(model->manualPause());
    // One second to settle, then the hidden phase. The 20 asked for is clamped to 9, so after 10 s
    // the card has just come out and no result is logged yet.
    advance(1 + 9);
    EXPECT_TRUE(p.visible()) << "shown after the hidden phase of 9 s (20 clamped)";
    EXPECT_EQ(logCountStarting("peek bench ("), 0);
    // Half a second for the card to settle and 9 s with it shown, 19.5 s in all, complete the
    // measurement.
    advance(0.5 + 9);
    EXPECT_EQ(logCountStarting("peek bench (9 s each, bar paused): card hidden "), 1);
    for (const auto& line : logLines()) {
        if (!line.starts_with("peek bench (")) continue;
        EXPECT_NE(line.find("% CPU, our code woke 0 times; card shown "), std::string::npos)
            << "nothing woke the controller while the card was hidden: " << line;
    }
    // The pause was off before the bench, as asserted at the start, so off is what has to come
    // back.
    EXPECT_FALSE(model->manualPause());
    EXPECT_TRUE(logged("peek hide (bench)"));
}

TEST_F(NotchPeekTest, SwitchesTellObserversOnlyOfRealChangesButAlwaysWriteTheirKey) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    NotchPeek& p = started();
    int told = 0;
    auto watch = [&] {
        // Reads the switch once to register interest in it; the second function then counts a
        // change of that value.
        return base::withObservationTracking([&] { (void)p.on(); }, [&] { told += 1; });
    };
    auto token = watch();
    // Changes the stored key behind the controller's back. The controller still holds true, so
    // setting true is no change for observers, yet it has to write the key again.
    base::UserDefaults::standard().set("notchPeekOn", false);
    p.setOn(true);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(base::UserDefaults::standard().boolValue("notchPeekOn"), true) << "written again";
    p.setOn(false);
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace tessaline::testing

namespace {

// A window of the list, in its top-left space.
desk::WindowInfo probeWindow(std::int64_t number, const char* owner, int layer, desk::Rect bounds,
                             double alpha = 1) {
    return desk::WindowInfo{.number = number, .ownerName = owner, .layer = layer,
                            .bounds = bounds, .alpha = alpha};
}

}  // namespace

namespace tessaline::testing {
namespace {

TEST_F(NotchPeekTest, TheWindowProbeNamesWhatTakesAClickAroundTheCatcherAndTheCard) {
    screens = {peekNotchedScreen(627, 812, 32, 37)};
    // The menus end at 500 and the status items begin at 1000, from which the probe takes its
    // points 500 − 30 = 470 and 1000 + 22 = 1022.
    setBar(1512, 500, 1000);
    // Front to back: a screen saver over everything, the catcher, our click-through overlay, a
    // transparent window, the menu bar; the card once it is out.
    listed = {probeWindow(1, "ScreenSaverEngine", 1000, {0, 0, 1512, 982}),
              probeWindow(7, "Tessaline", 26, {628, 0, 183, 37}),
              probeWindow(5, "Tessaline", 25, {0, 0, 1512, 37}),
              probeWindow(3, "Ghost", 30, {0, 0, 1512, 982}, 0),
              probeWindow(2, "Window Server", 24, {0, 0, 1512, 37})};
    // Ties window numbers to our own names; the last field marks a window that lets clicks
    // through, here the overlay.
    own = {{5, "Tessaline Overlay", true}, {7, "Tessaline Notch Catcher", false},
           {8, "Tessaline Notch Card", false}};
    NotchPeek& p = started();
    p.dev(base::Dict{{"peekHitTest", true}}, *model);
    // The points lie at half the bar's height, 982 − 18.5 = 963.5, logged as 963. Across, they
    // follow from the catcher 628…811: one point inside at 629 and 810, four points outside at 624
    // and 815.
    const std::vector<std::string> hidden = {
        "peek hit catcher middle (719, 963) → Tessaline «Tessaline Notch Catcher» layer 26",
        "peek hit catcher left +1 (629, 963) → Tessaline «Tessaline Notch Catcher» layer 26",
        "peek hit catcher right -1 (810, 963) → Tessaline «Tessaline Notch Catcher» layer 26",
        "peek hit 4 pt left of catcher (624, 963) → Window Server layer 24 (0…1512)",
        "peek hit 4 pt right of catcher (815, 963) → Window Server layer 24 (0…1512)",
        "peek hit last menu item (470, 963) → Window Server layer 24 (0…1512)",
        "peek hit first icon on the right (1022, 963) → Window Server layer 24 (0…1512)"};
    // Collects the probe lines of the whole log, so after a second probe it holds the first one's
    // as well.
    const auto probed = [this] {
        std::vector<std::string> lines;
        for (const auto& line : logLines())
            if (line.starts_with("peek hit ")) lines.push_back(line);
        return lines;
    };
    EXPECT_EQ(probed(), hidden);

    // With the card out: its middle is ours, 6 pt below it nothing takes the click.
    p.show("dev");
    ASSERT_TRUE(p.visible());
    const double h = PeekArt::layout(*seen.content).h;
    // Put behind the screen saver and in front of the rest. The list counts from the top, so the
    // card starts at 37, and its window is 22 higher than the layout.
    listed.insert(listed.begin() + 1,
                  probeWindow(8, "Tessaline", 26, {526.5, 37, 386, h + 22}));
    p.dev(base::Dict{{"peekHitTest", true}}, *model);
    const auto lines = probed();
    // Seven points around the catcher, probed twice, and two more for the card: 16.
    ASSERT_EQ(lines.size(), hidden.size() * 2 + 2);
    // Back in the screen's upward axis the card's top is 982 − 37 = 945, so its middle is h / 2
    // lower. The cast cuts off the fraction as the log does.
    EXPECT_EQ(lines[lines.size() - 2],
              "peek hit card middle (719, " + std::to_string(static_cast<int>(945 - h / 2)) +
                  ") → Tessaline «Tessaline Notch Card» layer 26");
    // Six points under the window's lower edge at 945 − h − 22, where what remains in the list is
    // passed over by the probe.
    EXPECT_EQ(lines.back(), "peek hit below the card (719, " +
                                std::to_string(static_cast<int>(945 - h - 22 - 6)) +
                                ") → nothing");
}

TEST_F(NotchPeekTest, TheWindowProbeWithoutAPlaceSaysWhyAndProbesNothing) {
    screens = {peekPlainScreen(1440)};
    NotchPeek& p = started();
    p.dev(base::Dict{{"peekHitTest", true}}, *model);
    p.dev(base::Dict{{"peekHitTest", false}}, *model);
    EXPECT_EQ(logCount("peek hit: not active (noNotch)"), 1) << "false probes nothing";
    // The space after "hit" matters: the refusal above has a colon there, so this prefix counts
    // probed points alone.
    EXPECT_EQ(logCountStarting("peek hit "), 0);
}

}  // namespace
}  // namespace tessaline::testing
