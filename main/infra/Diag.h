// Crash and hang diagnostics of the main thread, written into the run log (Log.h):
// - the step mark (crumb): what the main thread is doing, set by cheap Diag::step calls;
// - handlers for the six crash signals that write "!!! CRASH signal NN at step: <crumb>" by
//   raw writes, and a SIGTERM handler that writes the quit mark, each then letting the signal
//   take its default action;
// - the watchdog thread "tessaline.watchdog" (Watchdog.h) and its fine probe;
// - in developer builds, main-thread stack samples for stall reports.
// Owned by infra; the launch calls Log::reset() and then Diag::install() before anything else.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tessaline {

class Diag {
  public:
    // Opens the crash descriptor on the run log, installs the signal handlers (and, in
    // developer builds, the stack sampler on the calling thread) and starts the watchdog.
    // Call once, on the main thread, right after Log::reset(). Later calls do nothing.
    static void install();

    // Makes `name` the current step. `name` must be a literal (static storage); at most
    // kCrumbSize - 1 bytes of it are kept. No lock, no allocation: safe several times a frame.
    static void step(const char* name) noexcept;
    // The current step as text.
    static std::string crumb();

    // Fine probe: 0.05 s pings, worst lag recorded per step; the summary is at most eight
    // "step NNNms" entries, worst first, joined by ", ". Empty when nothing was recorded.
    static void startFineProbe();
    static std::string endFineProbe();

    // The descriptor the signal handlers write to; -1 when there is no run log.
    static int descriptor();
    // Points the crash descriptor at `path` (created when missing), storing the new one before
    // closing the old, so a handler never sees a closed descriptor. Used by log rotation.
    static void reopenDescriptor(const std::filesystem::path& path);

    // Developer builds: records the calling thread as the one to sample and installs the
    // SIGUSR2 stack sampler. Diag::install calls it when there is a developer directory.
    static void installStackSampler();
    // Asks the recorded thread for a stack sample (waiting about 60 ms at most) and returns
    // its symbolised frames; empty when no thread is recorded or it did not answer in time.
    static std::vector<std::string> sampleMainStack();

    static constexpr std::size_t kCrumbSize = 128;
    static constexpr int kStackDepth = 96;
};

}  // namespace tessaline
