// The developer simulation switches: set only by the control file in developer builds, with
// their log lines, and the reduce-motion question.
#include <gtest/gtest.h>

#include <functional>

#include "main/sensing/DevSim.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

using DevSimTest = SensingTest;

const base::Dict kEverything{{"simNotch", 185},          {"notchPeek", 300.5},
                             {"petShotBg", "light"},     {"petAwake", true},
                             {"icons27Preview", true},   {"simReduceTransparency", true},
                             {"simReduceMotion", true},  {"simLowPower", true},
                             {"simMenuEnd", 420},        {"simMenuButton", "hidden"}};

TEST_F(DevSimTest, WithoutADeveloperDirectoryTheControlFileChangesNothing) {
    script();
    DevSim::applyControl(kEverything);
    EXPECT_FALSE(DevSim::notchWidth());
    EXPECT_FALSE(DevSim::notchPeek());
    EXPECT_EQ(DevSim::shotBg(), "dark");
    EXPECT_FALSE(DevSim::awake());
    EXPECT_FALSE(DevSim::icons27());
    EXPECT_FALSE(DevSim::reduceTransparency());
    EXPECT_FALSE(DevSim::reduceMotion());
    EXPECT_FALSE(DevSim::lowPower());
    EXPECT_FALSE(DevSim::menuEnd());
    EXPECT_FALSE(DevSim::menuButton());
    EXPECT_FALSE(Motion::reduced());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(DevSimTest, ControlFileSetsEverySwitchAndLogsItsLines) {
    script();
    useDeveloperDirectory();
    DevSim::applyControl(kEverything);
    EXPECT_EQ(DevSim::notchWidth(), 185);
    EXPECT_EQ(DevSim::notchPeek(), 300.5);
    EXPECT_EQ(DevSim::shotBg(), "light");
    EXPECT_TRUE(DevSim::awake());
    EXPECT_TRUE(DevSim::icons27());
    EXPECT_TRUE(DevSim::reduceTransparency());
    EXPECT_TRUE(DevSim::reduceMotion());
    EXPECT_TRUE(DevSim::lowPower());
    EXPECT_EQ(DevSim::menuEnd(), 420);
    EXPECT_EQ(DevSim::menuButton(), "hidden");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"sim notch: 185.0", "sim menu end: 420.0",
                                                    "sim low power: true",
                                                    "sim menu button: hidden"}));
}

struct ClearCase {
    const char* what;
    base::Dict control;
    const char* line;
    std::function<bool()> isSet;
};

TEST_F(DevSimTest, NumbersAtOrBelowZeroAndAMissingButtonClearTheirSwitch) {
    const std::vector<ClearCase> cases = {
        {"a notch of 0", {{"simNotch", 0}}, "sim notch: 0.0",
         [] { return DevSim::notchWidth().has_value(); }},
        {"a negative notch", {{"simNotch", -3.5}}, "sim notch: -3.5",
         [] { return DevSim::notchWidth().has_value(); }},
        {"a menu end of 0", {{"simMenuEnd", 0}}, "sim menu end: 0.0",
         [] { return DevSim::menuEnd().has_value(); }},
        {"a button that is not a text", {{"simMenuButton", false}}, "sim menu button: off",
         [] { return DevSim::menuButton().has_value(); }},
        {"an empty button", {{"simMenuButton", ""}}, "sim menu button: off",
         [] { return DevSim::menuButton().has_value(); }},
        {"a peek position of −1", {{"notchPeek", -1}}, nullptr,
         [] { return DevSim::notchPeek().has_value(); }},
    };
    script();
    useDeveloperDirectory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DevSim::applyControl(kEverything);
        ASSERT_TRUE(c.isSet());
        const std::size_t before = logLines().size();
        DevSim::applyControl(c.control);
        EXPECT_FALSE(c.isSet());
        auto lines = logLines();
        if (c.line) {
            EXPECT_EQ(lines.back(), c.line);
        } else {
            EXPECT_EQ(lines.size(), before);
        }
    }
}

TEST_F(DevSimTest, KeysOfAnotherTypeLeaveTheirSwitchAlone) {
    script();
    useDeveloperDirectory();
    DevSim::applyControl(kEverything);
    DevSim::applyControl(base::Dict{{"simNotch", "wide"}, {"simLowPower", 1}, {"petShotBg", 2}});
    EXPECT_EQ(DevSim::notchWidth(), 185);
    EXPECT_TRUE(DevSim::lowPower());
    EXPECT_EQ(DevSim::shotBg(), "light");
}

struct MotionCase {
    bool system;
    bool simulated;
    bool reduced;
};

TEST_F(DevSimTest, ReducedMotionIsTheSystemOptionOrItsSimulation) {
    const std::vector<MotionCase> cases = {
        {false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    auto& d = script();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "system " << c.system << ", simulated " << c.simulated);
        d.reduceMotionOption = c.system;
        DevSim::setReduceMotion(c.simulated);
        EXPECT_EQ(Motion::reduced(), c.reduced);
    }
}

}  // namespace
}  // namespace tessaline::testing
