// A child process for the infra tests: starts the run log and the diagnostics the way the
// launch does, then crashes, waits for a signal or blocks its main thread. The run log lands
// under $TESSALINE_HOME/Library/Logs/Tessaline.
//
//   infra_child signal <number> <step>   mark <step>, then raise the signal
//   infra_child abort                     mark "metal: encode", then abort()
//   infra_child wait                      log "child: ready", then wait for signals
//   infra_child stall <seconds>           answer the watchdog, block the main thread for
//                                         <seconds>, answer again, quit normally
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "platform/base/RunLoop.h"

using tessaline::Diag;
using tessaline::Log;

int main(int argc, char** argv) {
    // The crashes are on purpose: no core files.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);

    if (argc < 2) return 2;
    const std::string mode = argv[1];
    Log::reset();
    Diag::install();

    if (mode == "signal" && argc >= 4) {
        Diag::step(argv[3]);  // argv lives as long as the process
        std::raise(std::atoi(argv[2]));
        return 3;
    }
    if (mode == "abort") {
        Diag::step("metal: encode");
        std::abort();
    }
    if (mode == "wait") {
        Diag::step("idle (after launch)");
        Log::write("child: ready");
        for (;;) pause();
    }
    if (mode == "stall" && argc >= 3) {
        auto& loop = base::RunLoop::main();
        Diag::step("launch: overlays");
        loop.runFor(1.5);
        Diag::step("zones: refresh geometry");
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
        Diag::step("idle (after zones)");
        loop.runFor(2.5);
        Log::write("quit: normal");
        return 0;
    }
    return 2;
}
