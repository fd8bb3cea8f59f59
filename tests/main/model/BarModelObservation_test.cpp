// Observation of the settings model: every assignment writes its key, only a real change is
// announced, callbacks run after the write and before observers, in-place changes always
// announce.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/infra/Usage.h"
#include "platform/base/Clock.h"
#include "platform/base/Observation.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

// Records, in order, key writes (through the defaults' own announcements), callback calls and
// observer wake-ups.
class ObservationOrder : public BarModelTest {
  protected:
    // The model is built before the key watch and the callbacks are attached. The restore writes
    // keys of its own at creation, such as `effects` and `customThemes`, and in this order they do
    // not end up in `events`, so a test starts from an empty list.
    void SetUp() override {
        BarModelTest::SetUp();
        makeModel();
        // The handler gets the key that was written, so a write to an unexpected key shows up as
        // an extra line and fails the exact list comparisons below.
        keyWatch_ = defaults().observe(
            "", [this](const std::string& key) { events.push_back("write " + key); });
        model->onModeChange = [this](Mode m) {
            events.push_back("mode callback " + std::string(m.rawValue()));
        };
        model->onHideIconsChange = [this](bool on) {
            events.push_back(std::string("hideIcons callback ") + (on ? "true" : "false"));
        };
        model->onMenuTextChange = [this] { events.push_back("menuText callback"); };
    }

    // Observes whatever `read` reads until the first change.
    void observe(const std::function<void()>& read) {
        // Gives one "observer" line at most per call. A test that needs another wake-up clears
        // `events` and calls this again, which also replaces the earlier token.
        token_ = base::withObservationTracking(read, [this] { events.push_back("observer"); });
    }

    std::vector<std::string> events;

  private:
    // Both tokens are declared after `events`, so they are destroyed before the vector their
    // handlers append to.
    base::ObserverToken keyWatch_;
    base::TrackingToken token_;
};

// One row of the table below. The functions take the model as an argument because the rows are
// built before a fixture, and therefore a model, exists.
struct SettingCase {
    const char* name;
    const char* key;
    std::function<void(BarModel&)> read;
    // Assigns the value the model already holds.
    std::function<void(BarModel&)> assignEqual;
    std::function<void(BarModel&)> assignOther;
    // The callback line a real change adds, or nothing.
    const char* callback;
};

class AssignEqualOrDifferent : public ObservationOrder,
                               public ::testing::WithParamInterface<SettingCase> {};

// Makes two assignments under a single observation. The equal assignment must leave the observer
// armed: `observe` is not called again, so the "observer" line expected after the second
// assignment comes from the first call.
TEST_P(AssignEqualOrDifferent, WritesAlwaysAnnouncesOnlyChanges) {
    const SettingCase& c = GetParam();
    observe([&] { c.read(*model); });
    c.assignEqual(*model);
    // Holds for settings with a callback too: assigning `automatic` to the menu text again gives
    // "write menuText" and no callback line.
    EXPECT_EQ(events, std::vector<std::string>{std::string("write ") + c.key});

    events.clear();
    c.assignOther(*model);
    // Builds the order write, callback, observer. Turning `hideIcons` on gives "write hideIcons",
    // "hideIcons callback true", "observer"; a row with a null callback skips the middle line.
    std::vector<std::string> expected{std::string("write ") + c.key};
    if (c.callback) expected.emplace_back(c.callback);
    expected.emplace_back("observer");
    EXPECT_EQ(events, expected);
}

// Apart from the PetPrefs row, which assigns back what it reads, the equal assignments repeat the
// first-launch values: automatic, false, 1.0, empty text and no claimed logos. If one of those
// defaults changes, its row must change too, or the "equal" assignment becomes a real change.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssignEqualOrDifferent,
    ::testing::Values(
        SettingCase{"MenuText", "menuText", [](BarModel& m) { (void)m.menuText(); },
                    [](BarModel& m) { m.setMenuText(MenuTextMode::automatic); },
                    [](BarModel& m) { m.setMenuText(MenuTextMode::dark); }, "menuText callback"},
        SettingCase{"HideIcons", "hideIcons", [](BarModel& m) { (void)m.hideIcons(); },
                    [](BarModel& m) { m.setHideIcons(false); },
                    [](BarModel& m) { m.setHideIcons(true); }, "hideIcons callback true"},
        SettingCase{"Speed", "speed", [](BarModel& m) { (void)m.speed(); },
                    [](BarModel& m) { m.setSpeed(1.0); }, [](BarModel& m) { m.setSpeed(2.0); },
                    nullptr},
        SettingCase{"BannerText", "bannerText", [](BarModel& m) { (void)m.bannerText(); },
                    [](BarModel& m) { m.setBannerText(""); },
                    [](BarModel& m) { m.setBannerText("Hi"); }, nullptr},
        SettingCase{"PetPrefs", "petPrefs", [](BarModel& m) { (void)m.petPrefs(); },
                    [](BarModel& m) { m.setPetPrefs(m.petPrefs()); },
                    [](BarModel& m) {
                        // Works on a copy and changes one field, so a difference in `size` alone
                        // has to count as a change. The 1.5 must differ from the size held at the
                        // start.
                        PetPrefs p = m.petPrefs();
                        p.size = 1.5;
                        m.setPetPrefs(p);
                    },
                    nullptr},
        SettingCase{"ClaimedLogos", "claimedLogos", [](BarModel& m) { (void)m.claimedLogos(); },
                    [](BarModel& m) { m.setClaimedLogos({}); },
                    [](BarModel& m) { m.setClaimedLogos({"x"}); }, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

// The remembered mode was already theme, yet its key is still written. Although the observer reads
// `mode` alone, its line comes after both writes and the callback.
TEST_F(ObservationOrder, ModeChangeWritesBothModesThenCallsBackThenTellsObservers) {
    observe([&] { (void)model->mode(); });
    model->setMode(Mode::music);
    EXPECT_EQ(events, (std::vector<std::string>{"write mode", "write modeBeforeMusic",
                                                "mode callback music", "observer"}));
    EXPECT_EQ(model->modeBeforeMusic(), Mode::theme);

    events.clear();
    // The first change used up the observer. Without arming it again, a missing "observer" line
    // would prove nothing. The repeated switch must also leave `modeBeforeMusic` unwritten, or
    // music itself would be remembered as the mode to go back to.
    observe([&] { (void)model->mode(); });
    model->setMode(Mode::music);
    EXPECT_EQ(events, std::vector<std::string>{"write mode"});
}

// The handler asks the defaults, not the model, so it shows that the key was stored before the
// observer ran. The optional starts empty, so the test also fails if the handler is not called.
TEST_F(ObservationOrder, ObserverSeesTheWrittenValue) {
    std::optional<bool> storedWhenTold;
    auto token =
        base::withObservationTracking([&] { (void)model->hideIcons(); },
                                      [&] { storedWhenTold = defaults().boolValue("hideIcons"); });
    model->setHideIcons(true);
    EXPECT_EQ(storedWhenTold, true);
}

// Inserting a member that is already there and assigning a field to itself both leave the value
// equal. A setter would stay quiet in that case; the mutate methods still wake the observer.
TEST_F(ObservationOrder, InPlaceChangesAlwaysAnnounce) {
    observe([&] { (void)model->effects(); });
    model->mutateEffects([](EffectSet& s) { s.insert(Effect::react); });  // already a member
    EXPECT_EQ(events, (std::vector<std::string>{"write effects", "observer"}));

    events.clear();
    observe([&] { (void)model->petPrefs(); });
    model->mutatePetPrefs([](PetPrefs& p) { p.grab = p.grab; });
    EXPECT_EQ(events, (std::vector<std::string>{"write petPrefs", "observer"}));
}

// NaN is unequal to itself, so a comparison of old and new value takes a second NaN for a change.
// The first assignment only puts NaN in place, and its lines are cleared.
TEST_F(ObservationOrder, NaNIsAlwaysAnnounced) {
    model->setSpeed(std::nan(""));
    events.clear();
    observe([&] { (void)model->speed(); });
    model->setSpeed(std::nan(""));
    EXPECT_EQ(events, (std::vector<std::string>{"write speed", "observer"}));
}

TEST_F(ObservationOrder, FestiveTurnOnStampsOnlyOnce) {
    // Moves the clock away from the model's creation, so a start moment taken at launch would not
    // match `wallTime()` below.
    advance(50);
    model->setFestive(true);
    const double first = model->festiveSince();
    EXPECT_EQ(first, base::wallTime());
    EXPECT_EQ(defaults().dateValue("festiveOnAt"), base::Date{first});
    EXPECT_EQ(events, (std::vector<std::string>{"write festive", "write festiveOnAt"}));

    events.clear();
    // After ten more seconds a new stamp would differ from `first`, so the equality at the end
    // shows that a repeated turn-on keeps the old moment.
    advance(10);
    observe([&] { (void)model->festive(); });
    model->setFestive(true);
    EXPECT_EQ(events, std::vector<std::string>{"write festive"});
    EXPECT_EQ(model->festiveSince(), first);
}

// An observation covers just what the read touched. Once `enabled` is false, `isPaused` answers
// without looking at the manual pause. The empty list at the end also shows that the manual pause
// writes no key.
TEST_F(ObservationOrder, ReadsOutsideTheInputsDoNotWake) {
    observe([&] { (void)model->isPaused(); });  // reads enabled only, which decides at once
    model->setEnabled(false);
    EXPECT_EQ(events, (std::vector<std::string>{"write enabled", "observer"}));
    events.clear();
    observe([&] { (void)model->isPaused(); });
    model->setManualPause(true);  // not read: the first test already decided
    EXPECT_TRUE(events.empty());
}

TEST_F(ObservationOrder, PanelOpenCountsOnlyTurningOn) {
    std::vector<std::string> counted;
    Usage::setCounter([&](std::string_view e) { counted.emplace_back(e); });
    model->setPanelOpen(true);
    model->setPanelOpen(true);
    model->setPanelOpen(false);
    // The counter captures the local `counted` by reference and is set through the class, so it
    // has to be replaced before the test ends.
    Usage::setCounter({});
    EXPECT_EQ(counted, std::vector<std::string>{"panel_open"});
}

// Each field of a power reading is announced only when it changed: two scopes watch at once,
// one the charge level and one the other three fields.
TEST_F(ObservationOrder, PowerReadingAnnouncesOnlyWhatChanged) {
    // Sets the starting reading before the watches are armed. The empty list shows that a power
    // reading writes no key.
    model->apply(PowerState{});
    EXPECT_TRUE(events.empty());
    std::vector<std::string> heard;
    const auto watch = [&](const char* name, const std::function<void()>& read) {
        return base::withObservationTracking(read, [&heard, name] { heard.emplace_back(name); });
    };
    const base::TrackingToken others = watch("others", [&] {
        (void)model->onBattery();
        (void)model->charging();
        (void)model->lowPower();
    });
    const base::TrackingToken level = watch("level", [&] { (void)model->batteryLevel(); });

    model->apply(PowerState{});
    EXPECT_TRUE(heard.empty()) << "an identical reading announces nothing";
    // Differs from the last reading in the second field alone. That spends the level watch, while
    // `others` stays armed for the next step.
    model->apply(PowerState{false, 0.8, false, false});
    EXPECT_EQ(heard, std::vector<std::string>{"level"});
    EXPECT_TRUE(others.pending()) << "the unchanged fields were announced";
    // Changes the third field and keeps 0.8. The level watch is already spent, so this step tests
    // the wake-up of `others` and not the silence of `level`.
    model->apply(PowerState{false, 0.8, true, false});
    EXPECT_EQ(heard, (std::vector<std::string>{"level", "others"}));
}

}  // namespace
}  // namespace tessaline::testing
