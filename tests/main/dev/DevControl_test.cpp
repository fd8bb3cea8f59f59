// The developer control file: when a content is applied (the poll's rule at any moment, and
// the running timer over a real file), broken files, the fixed order of the commands, the
// registry through which other subsystems plug in, and a control without a developer
// directory.
#include <gtest/gtest.h>

#include <fstream>

#include "main/dev/DevCommands.h"
#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

base::Bytes bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// One look of the poll: the file's date and content at a wall time, and whether it applies.
struct Look {
    const char* sentence;
    // No value stands for a file that isn't there.
    std::optional<double> modified;
    std::string body;
    double now;
    bool applied;
};

TEST(ControlPollTest, NewContentIsAppliedOnceTheSameBytesNotWithinThreeSeconds) {
    // The rows build on each other. The bytes applied at 100 are skipped at 102, after 2 s, and
    // applied at 105, after 5 s. The last row has new bytes, but its date, 100, lies before the
    // 105.5 already seen.
    const Look looks[] = {
        {"no file: nothing", std::nullopt, "", 100, false},
        {"a file written 10 s before the first look is applied", 90, "{\"a\":1}", 100, true},
        {"the same date again is not read", 90, "{\"a\":2}", 101, false},
        {"the same bytes with a new date 2 s later are skipped", 102, "{\"a\":1}", 102, false},
        {"the same bytes 5 s after they were applied are applied", 105, "{\"a\":1}", 105, true},
        {"new bytes at once are applied", 105.5, "{\"a\":3}", 105.5, true},
        {"a date older than the last one is not read", 100, "{\"a\":4}", 106, false},
    };
    // One poll for all rows, since the last date and the last applied bytes must carry over from
    // look to look.
    ControlPoll poll;
    for (const Look& look : looks) {
        // The content is handed over through a callback that counts its calls, so a look that read
        // the file twice would show.
        int reads = 0;
        const auto got = poll.look(
            look.modified, [&] { ++reads; return bytes(look.body); }, look.now);
        EXPECT_EQ(got.has_value(), look.applied) << look.sentence;
        if (got) {
            EXPECT_EQ(*got, bytes(look.body)) << look.sentence;
        }
        EXPECT_LE(reads, 1) << look.sentence;
    }
}

TEST(ControlPollTest, AFileOlderThanThirtySecondsAtTheFirstLookWaitsForItsNextChange) {
    ControlPoll poll;
    auto read = [] { return bytes("{\"fps\":24}"); };
    EXPECT_FALSE(poll.look(1000 - 31, read, 1000)) << "31 s old at the first look";
    // Remembering 969 is what makes the next look treat the file as unchanged; the later date 1005
    // then counts as a change.
    EXPECT_EQ(poll.lastStamp, 1000 - 31) << "its date is remembered all the same";
    EXPECT_FALSE(poll.look(1000 - 31, read, 1001)) << "unchanged: still nothing";
    // Touched 5 s later: the same bytes, but no longer within 3 s of the first read.
    EXPECT_TRUE(poll.look(1005, read, 1005)) << "touched afterwards";
    // The age limit concerns only the first look, so the exact boundary needs a poll that hasn't
    // looked yet.
    ControlPoll fresh;
    EXPECT_TRUE(fresh.look(1000 - 30, read, 1000)) << "exactly 30 s old is still applied";
}

class DevControlTest : public DevTest {};

TEST_F(DevControlTest, AFileWrittenWhileRunningIsAppliedWithinASecondAndLogged) {
    control().start();
    ASSERT_TRUE(control().started());
    advance(1.0);
    writeControl(R"({"fps": 24, "simNotch": 180})");
    advance(1.0);
    EXPECT_EQ(model().fpsOverride(), 24);
    // The log shows the parsed object in compact form, without the spaces of the file's text.
    EXPECT_TRUE(logged(R"(control applied: {"fps":24,"simNotch":180})"));
    EXPECT_TRUE(logged("sim notch: 180.0"));
}

// Counted from the start, the text is applied at 1 s. The second writing is seen at 3 s, 2 s
// later, and skipped; the third is seen at 6 s, 5 s later, and applied.
TEST_F(DevControlTest, TheSameBytesTwoSecondsLaterAreSkippedFiveSecondsLaterApplied) {
    control().start();
    const std::string text = R"({"simNotch": 120})";
    writeControl(text);
    advance(1.0);
    EXPECT_EQ(countLogged("sim notch: 120.0"), 1);
    advance(1.0);
    writeControl(text);  // 2 s after it was applied
    advance(1.0);
    EXPECT_EQ(countLogged("sim notch: 120.0"), 1);
    advance(2.0);
    writeControl(text);  // 5 s after
    advance(1.0);
    EXPECT_EQ(countLogged("sim notch: 120.0"), 2);
}

TEST_F(DevControlTest, AFileModifiedThirtyOneSecondsBeforeTheFirstLookIsIgnoredUntilTouched) {
    // Dated 30 s back at the time of writing, so it is 31 s old at the first look, just over the
    // limit of 30.
    writeControl(R"({"fps": 12})", 31 - 1);  // the first look comes 1 s after the start
    control().start();
    advance(1.0);
    // Further looks at an unchanged date must not apply it either. The wait also puts more than 3
    // s between the first look and the touched file, so the rule about equal bytes doesn't hold it
    // back.
    advance(3.0);
    EXPECT_FALSE(model().fpsOverride());
    EXPECT_FALSE(logged(R"(control applied: {"fps":12})"));
    writeControl(R"({"fps": 12})");
    advance(1.0);
    EXPECT_EQ(model().fpsOverride(), 12);
}

TEST_F(DevControlTest, AFileModifiedTenSecondsBeforeTheFirstLookIsApplied) {
    // 9 s old when written and 10 s old at the first look.
    writeControl(R"({"fps": 15})", 10 - 1);
    control().start();
    advance(1.0);
    EXPECT_EQ(model().fpsOverride(), 15);
}

TEST_F(DevControlTest, BrokenFilesGiveBadJsonOnceUntilWrittenAgain) {
    // The array, the number and the text are valid JSON but not objects, so they are refused like
    // the cut-off object and the empty file.
    const char* broken[] = {"[1, 2, 3]", "{\"fps\": ", "42", "\"text\"", ""};
    control().start();
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        const int before = countLogged("control: bad json");
        writeControl(text);
        // Three looks follow each writing. The date stays the same after the first, so the broken
        // content is reported once and not every second.
        advance(1.0);
        advance(1.0);
        advance(1.0);
        EXPECT_EQ(countLogged("control: bad json"), before + 1);
    }
    EXPECT_FALSE(model().fpsOverride());
}

TEST_F(DevControlTest, PresetComesBeforeEnabledWhateverTheOrderOfTheKeys) {
    model().setPresetID("ocean");
    ASSERT_TRUE(model().enabled());
    // A plugged-in command on "mode", which the order puts between the two.
    std::vector<std::string> seen;
    // Works as a probe between the two commands: it notes the preset already changed to aiglow
    // while the bar is still on. If enabled ran first, it would note "off".
    DevCommands::add("mode", DevCommands::Plain([&](const base::Dict&, BarModel& m) {
                         seen.push_back(m.presetID() + (m.enabled() ? " on" : " off"));
                     }));
    apply({{"enabled", false}, {"mode", "theme"}, {"preset", "aiglow"}});
    EXPECT_EQ(seen, std::vector<std::string>{"aiglow on"});
    EXPECT_EQ(model().presetID(), "aiglow");
    EXPECT_FALSE(model().enabled());
}

TEST_F(DevControlTest, HooksSeeEveryObjectPluggedInKeysRunAfterTheFixedOrder) {
    std::vector<std::string> calls;
    // A key starting with "@" is a hook: it runs for every applied object, even an empty one, and
    // before the commands.
    DevCommands::add("@usage", DevCommands::Plain([&](const base::Dict& c, BarModel&) {
                         calls.push_back("hook " + std::to_string(c.size()));
                     }));
    DevCommands::add("letterGame", DevCommands::Plain([&](const base::Dict&, BarModel&) {
                         calls.push_back("letterGame");
                     }));
    DevCommands::add("benchmark", DevCommands::Plain([&](const base::Dict&, BarModel&) {
                         calls.push_back("benchmark");
                     }));
    apply({});
    apply({{"letterGame", true}, {"benchmark", true}});
    // letterGame is registered first and written first, yet benchmark runs before it: benchmark
    // has a place in the fixed order, while a key without one comes after all of that order.
    EXPECT_EQ(calls, (std::vector<std::string>{"hook 0", "hook 2", "benchmark", "letterGame"}));
    const auto keys = DevCommands::registered();
    EXPECT_EQ(keys.back(), "letterGame");
}

TEST_F(DevControlTest, AnEmptyObjectChangesNothingAndIsLoggedAsApplied) {
    // Remembered and not assumed, so the test doesn't depend on the default values.
    const auto fps = model().fpsOverride();
    const auto preset = model().presetID();
    control().start();
    writeControl("{}");
    advance(1.0);
    EXPECT_TRUE(logged("control applied: {}"));
    EXPECT_EQ(model().fpsOverride(), fps);
    EXPECT_EQ(model().presetID(), preset);
}

TEST_F(DevControlTest, WithoutADeveloperDirectoryThereIsNoTimerAndNoFileAccess) {
    // A file that would be applied if anything looked for it, so that the missing override means
    // something.
    writeControl(R"({"fps": 30})");
    base::Bundle::main().info.erase("QVDebugLogDir");
    // The log has to read the bundle's information again, or it would go on using the directory it
    // already knows.
    Log::reloadForTesting();
    // A control of its own, made after the entry was removed, so that it never had a directory.
    DevControl idle(model());
    EXPECT_FALSE(idle.url());
    idle.start();
    EXPECT_FALSE(idle.started());
    advance(3.0);
    EXPECT_FALSE(model().fpsOverride());
}

}  // namespace
}  // namespace tessaline::testing
