// The developer commands of the usage statistics.
#include <gtest/gtest.h>

#include "main/model/Welcome.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "tests/main/settings/UsageFixture.h"

namespace tessaline {
namespace {

// Runs the developer commands against statistics whose devDir is a temporary directory made afresh
// for each test. The five defaults that the scenarios touch are gathered into one comparable
// value, so a test can check a whole restore with a single comparison.
class UsageDev : public testing::UsageTest {
  protected:
    void SetUp() override {
        UsageTest::SetUp();
        dev_ = std::make_unique<testing_support::TempDir>();
    }
    // Takes the fixture's usual environment and changes only devDir, so clock, sender and model
    // behave as in the other usage tests.
    Usage::Statistics& makeDev() {
        auto env = environment();
        env.devDir = dev_->path();
        return make(env);
    }
    // The state a scenario saves and "restore" brings back.
    struct State {
        // Optionals keep an absent key apart from a stored false or 0, so a restore has to bring
        // back absence too.
        std::optional<bool> enabled, noticeDone, welcome;
        std::optional<std::int64_t> seen;
        std::optional<base::Date> lastTry;
        friend bool operator==(const State&, const State&) = default;
    };
    State state() {
        return {.enabled = defaults().boolValue(Usage::enabledKey),
                .noticeDone = defaults().boolValue(Usage::noticeDoneKey),
                .welcome = defaults().boolValue(Welcome::doneKey),
                .seen = defaults().integerValue(Usage::noticeSeenKey),
                .lastTry = defaults().dateValue(Usage::lastTryKey)};
    }
    // Needs makeDev() first, because stats is null until then.
    void dev(base::Dict commands) { stats->dev(commands); }
    std::filesystem::path devDir() const { return dev_->path(); }

  private:
    std::unique_ptr<testing_support::TempDir> dev_;
};

TEST_F(UsageDev, NewThenRestoreBringsEverythingBack) {
    makeDev();
    stats->setEnabled(false);  // off, notice done
    // A count of 4 and a try one hour ago differ from what "new" leaves behind, so the comparison
    // after the restore cannot succeed by accident.
    defaults().set(Usage::noticeSeenKey, 4);
    defaults().set(Usage::lastTryKey, base::Date{base::wallTime() - 3600});
    const State before = state();

    dev({{"usageScenario", "new"}});
    EXPECT_TRUE(stats->enabled());
    EXPECT_FALSE(stats->noticeDone());
    EXPECT_EQ(defaults().integerValue(Usage::noticeSeenKey), 0);
    // The last try must be gone, not merely old: a remaining date could still hold back the next
    // send.
    EXPECT_FALSE(defaults().contains(Usage::lastTryKey));
    EXPECT_TRUE(Welcome::pending(defaults()));
    EXPECT_TRUE(
        logged("usage: scenario new → enabled=true notice=not shown welcome=pending stored=[]"));

    dev({{"usageScenario", "upgrade"}});  // a second scenario keeps the first backup
    // "upgrade" leaves the welcome done, where "new" made it pending, so this shows that the
    // second scenario really ran.
    EXPECT_FALSE(Welcome::pending(defaults()));

    dev({{"usageScenario", "restore"}});
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(stats->enabled());
    EXPECT_TRUE(stats->noticeDone());
    // Restoring uses up the backup. That is why the same command just below finds nothing saved,
    // and it must then leave the restored values alone.
    EXPECT_FALSE(defaults().contains(Usage::devBackupKey));

    dev({{"usageScenario", "restore"}});
    EXPECT_TRUE(logged("usage: scenario restore — nothing saved"));
    EXPECT_EQ(state(), before);
}

TEST_F(UsageDev, AnUnknownScenarioOnlyAsksAndSavesTheBackup) {
    makeDev();
    const State before = state();
    dev({{"usageScenario", "sideways"}});
    EXPECT_TRUE(logged("usage: scenario sideways? (new | upgrade | off | restore)"));
    EXPECT_EQ(state(), before);
    // The backup is there although the name was not recognised, so an unknown scenario changes
    // none of the five values and still leaves something to restore.
    EXPECT_TRUE(defaults().contains(Usage::devBackupKey));
}

TEST_F(UsageDev, SwitchAndNoticeCommandsAndWronglyTypedValues) {
    makeDev();
    // The rows run in order on one instance and their effects add up. The reset near the end has
    // to undo the noticeDone=true and noticeSeen=3 set just before it, which the checks after the
    // loop rely on.
    struct Case {
        base::Dict commands;
        const char* line;  // null: nothing logged
    } cases[] = {
        {{{"usageEnabled", "no"}}, nullptr},  // wrong type: ignored
        {{{"usageNoticeSeen", "3"}}, nullptr},
        {{{"usageNoticeReset", false}}, nullptr},
        {{{"usageShiftDay", 1}}, nullptr},
        {{{"usageEnabled", false}}, "usage: off"},
        {{{"usageEnabled", true}}, "usage: on"},
        {{{"usageNoticeDone", true}}, "usage: noticeDone=true"},
        {{{"usageNoticeSeen", 3}}, "usage: noticeSeen=3"},
        {{{"usageNoticeReset", true}}, "usage: notice reset"},
        {{{"usageWelcomeDone", false}}, "usage: welcomeDone=false"},
    };
    for (const Case& c : cases) {
        // The log grows over the whole table, so each row is judged by the lines added since this
        // count: exactly one for an accepted command, none for a wrongly typed value.
        const std::size_t before = logLines().size();
        dev(c.commands);
        const auto lines = logLines();
        if (c.line) {
            ASSERT_EQ(lines.size(), before + 1) << c.line;
            EXPECT_EQ(lines.back(), c.line);
        } else {
            EXPECT_EQ(lines.size(), before);
        }
    }
    // Done was set to true and seen to 3 by earlier rows; false and 0 here come from the reset.
    EXPECT_FALSE(stats->noticeDone());
    EXPECT_EQ(stats->noticeSeen(), 0);
    EXPECT_TRUE(Welcome::pending(defaults()));
}

TEST_F(UsageDev, ShiftingTodayThenFlushingSendsAtOnce) {
    makeDev();
    // Gives today something to hold, so that there is a day to shift. Until it is shifted, even a
    // flush has only today and is held.
    stats->bump("launch");
    dev({{"usageFlush", true}});
    EXPECT_TRUE(logged("usage: hold — nothing to send yet (only today)"));

    defaults().set(Usage::lastTryKey, base::Date{base::wallTime() - 60});  // within six hours
    dev({{"usageShiftDay", true}});
    EXPECT_TRUE(logged("usage: shifted 2025-06-15 -> 2025-06-14"));
    // Nothing was counted since the first shift. The repeat logs the same line again, but must not
    // push the 14th further back or create a second day.
    dev({{"usageShiftDay", true}});
    EXPECT_EQ(loggedCount("usage: shifted 2025-06-15 -> 2025-06-14"), 2);
    EXPECT_EQ(stats->days().size(), 1u);

    const std::size_t before = logLines().size();
    dev({{"usageDry", true}});
    // A dry run only reports, so it must not count as an attempt and restart the six-hour wait.
    EXPECT_EQ(defaults().dateValue(Usage::lastTryKey), base::Date{base::wallTime() - 60});
    const auto dry = logLines();
    ASSERT_EQ(dry.size(), before + 2);
    // The clock stands at 12:00 in Berlin, which is 10:00 UTC. A try 60 seconds earlier reads
    // 09:59:00, and six hours on from that gives 15:59:00.
    EXPECT_EQ(
        dry[before],
        "usage: dry enabled=true notice=not shown welcome=done panel=closed lastTry=2025-06-15 "
        "09:59:00 UTC past=[\"2025-06-14\"] → HOLD: last try 2025-06-15 09:59:00 UTC, next not "
        "before 2025-06-15 15:59:00 UTC");
    EXPECT_TRUE(dry[before + 1].starts_with("usage: dry 2025-06-14 (")) << dry[before + 1];

    dev({{"usageFlush", true}});  // before the notice, within six hours: forced all the same
    // The developer flush removes the day just as an accepted report would, though no request is
    // made and the payload goes to a file.
    EXPECT_TRUE(stats->days().empty());
    EXPECT_EQ(
        loggedCount("usage: dev build — NOT sent (a release build sends it now) 2025-06-14 ("), 1);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(std::filesystem::exists(devDir() / "usage_last_payload.json"));
}

TEST_F(UsageDev, TheDumpWritesTheStateAndLogsEachDay) {
    // Stored before makeDev(), since the statistics read the defaults when they are constructed.
    storeDays({{"2025-06-14", dayWith(90)}});
    makeDev();
    dev({{"usageDump", true}});
    EXPECT_TRUE(
        logged(R"(usage: dump enabled=true notice=false visible=true days=["2025-06-14"])"));
    EXPECT_TRUE(logged("usage: 2025-06-14 themes={aiglow:1.5m}"));
    const auto text = base::files::readText(devDir() / "usage_dump.json");
    ASSERT_TRUE(text);
    // The line break and two-space indent show that the dump is laid out over several lines, not
    // packed into one.
    EXPECT_NE(text->find("\n  \"dev\": true,\n"), std::string::npos) << *text;
    auto value = base::readJson(*text);
    ASSERT_TRUE(value) << value.error();
    std::vector<std::string> keys;
    for (const auto& [key, v] : *value->dict()) keys.push_back(key);
    // Compares the whole key list, so a key added to or lost from the dump fails here.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"days", "dev", "enabled", "lastTry", "noticeDone",
                                        "noticeSeen", "panelOpen", "visible", "welcomePending"}));
    const base::Value* report = value->dict()->find("days")->dict()->find("2025-06-14");
    ASSERT_NE(report, nullptr);
    // The same 90 seconds appear as 1.5m in the log line but as the whole number 2 in the report,
    // which counts whole minutes.
    EXPECT_EQ(
        report->dict()->find("usage")->dict()->find("themes")->dict()->find("aiglow")->asInteger(),
        2);
    EXPECT_EQ(value->dict()->find("lastTry")->asString(), "never");
}

}  // namespace
}  // namespace tessaline
