// Fuzzing target: any bytes as Now Playing data on both sides of the script runner: the
// simulated desktop's answer and a player's artwork link as the runner reads them, and the
// runner's output lines as the music monitor reads them, arriving in two pieces.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/RunnerDecode.h"
#include "fuzz/FuzzSupport.h"
#include "main/notch/MusicMonitor.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"

namespace {

void runnerSide(std::string_view text) {
    std::string error;
    (void)runner::trackFromAnswer(text, error);
    if (auto path = runner::fileLinkPath(text)) {
        if (path->find('\0') != std::string::npos || !path->starts_with('/'))
            tessaline::fuzzing::broken("now_playing", "a file link decoded to an unsafe path");
    }
}

void monitorSide(std::string_view text) {
    using namespace tessaline;
    std::vector<std::optional<MusicInfo>> deliveries;
    {
        // Nothing leaves the process: every download answers "no picture".
        MusicMonitor monitor([](const std::string&, bool, auto done) { done(std::nullopt); });
        monitor.onUpdate = [&](std::optional<MusicInfo> info) { deliveries.push_back(info); };
        const std::size_t cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % text.size();
        monitor.receive(text.substr(0, cut));
        monitor.receive(text.substr(cut));
        base::RunLoop::main().drain();
    }
    for (const auto& info : deliveries) {
        if (info && info->title.empty())
            fuzzing::broken("now_playing", "a track without a title was delivered");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        (void)tessaline::fuzzing::scratch();
        base::DispatchQueue::setInlineForTesting(true);
        return true;
    }();
    (void)once;
    const std::string_view text = tessaline::fuzzing::text(data, size);
    runnerSide(text);
    monitorSide(text);
    return 0;
}
