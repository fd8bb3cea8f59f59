// The developer simulation switches and the reduce-motion question. The control file's keys
// that set the switches are tested with the developer control.
#include <gtest/gtest.h>

#include "main/sensing/DevSim.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

using DevSimTest = SensingTest;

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
