// Fuzzing target: any bytes as a scenario file. A scenario that reads becomes a simulated
// desktop (nothing written: no home folder) and every change of its timeline is applied to it,
// as the desktop's own clock would.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    auto scenario = desktop::parseScenario(fuzzing::text(data, size));
    if (!scenario) return 0;
    auto simulated = desktop::Desktop::fromScenario(*scenario, {});
    if (!simulated) fuzzing::broken("scenario", "a scenario that reads gives no desktop");
    for (const desktop::TimelineEvent& event : scenario->timeline) {
        (void)desktop::applyChange(*simulated, event.change);
    }
    return 0;
}
