#include "main/dev/DevControl.h"

#include "platform/base/Clock.h"
#include "platform/desk/Power.h"

namespace tessaline {

DevControl::CPUSample DevControl::cpuNow() {
    return {.wall = base::mediaTime(), .cpu = desk::processCPUTime()};
}

}  // namespace tessaline
