/*
 * Passes the delay flag and its value as two separate arguments.
 */
#include "main/infra/Relaunch.h"

namespace tessaline::Relaunch {

base::ProcessOptions command(const std::string& program) {
    return {.executable = program, .arguments = {kDelayFlag, kDelay}};
}

}  // namespace tessaline::Relaunch
