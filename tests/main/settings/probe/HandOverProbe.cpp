// A stand-in for the tessaline executable, built twice (PROBE_VERSION 1.0 and 1.1) for the
// tests of the start-up hand-over: it starts the way the executable does (the hand-over first,
// then the run log and the updates checker, which writes what the hand-over decided), then
// prints which version runs with which arguments.
//
// Environment: HANDOVER_PROBE_KEY, the signing key of its information dictionary;
// HANDOVER_PROBE_FAIL, when set, makes it fail before its start is confirmed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/infra/Log.h"
#include "main/settings/UpdateHandOver.h"
#include "main/settings/Updates.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"

int main(int argc, char** argv) {
    if (const char* key = std::getenv("HANDOVER_PROBE_KEY"))
        base::Bundle::main().info.set(tessaline::UpdaterKeys::publicKey, std::string(key));
    (void)tessaline::UpdateHandOver::atProcessStart(argc, argv, PROBE_VERSION);

    tessaline::Log::reset();
    {
        // No key of its own: the checker writes the hand-over's lines and stops there.
        tessaline::Updates updates({.info = base::Dict{},
                                    .devDirSet = true,
                                    .updater = {.currentVersion = PROBE_VERSION}});
        updates.start();
    }
    std::string line = "version " PROBE_VERSION " args:";
    for (int i = 1; i < argc; ++i) line += std::string(i == 1 ? " " : "|") + argv[i];
    std::puts(line.c_str());
    if (std::getenv("HANDOVER_PROBE_FAIL")) return 3;
    // Stands in for having run long enough.
    (void)tessaline::UpdateHandOver::forgetStarts(base::UserDefaults::standard(), PROBE_VERSION);
    return 0;
}
