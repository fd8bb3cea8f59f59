// Fuzzing target: any bytes as the previous run's log, read back at start-up as the launch
// reads it: "runtime.log" moved aside to "runtime.prev.log", read through the one read of files
// from outside, judged, and the verdict written as the first line of a fresh "runtime.log".
// Whatever the old file holds, the new one then holds nothing or exactly that one line: a
// "previous run ..." message on one line, naming the last crash mark of the old file when it
// has one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"

namespace {

namespace fs = std::filesystem;

fs::path setUp() {
    using namespace tessaline;
    base::setClock(std::make_shared<base::ManualClock>());
    (void)fuzzing::scratch();  // the Library goes there
    base::Bundle::main().info.erase("QVDebugLogDir");
    Log::reloadForTesting();
    const auto url = Log::url();
    if (!url) fuzzing::broken("run_log", "no run log location");
    return *url;
}

// The last line of `text` (split at line feeds, empty lines left out) that begins with the
// crash handler's mark.
std::optional<std::string_view> lastCrashLine(std::string_view text) {
    std::optional<std::string_view> found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (line.starts_with("!!! CRASH")) found = line;
        start = end + 1;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    static const fs::path url = setUp();
    const std::string_view previous = fuzzing::text(data, size);
    fuzzing::put(url.lexically_relative(fuzzing::scratch()), previous);
    Log::reset();

    const auto written = base::files::readText(url);
    if (!written) fuzzing::broken("run_log", "no fresh run log: " + written.error());
    const auto verdict = Log::verdict(previous);
    if (!verdict) {
        if (!written->empty()) fuzzing::broken("run_log", "a line without a verdict");
        return 0;
    }
    const std::string stamp = Log::dateText(base::wallTime()) + " ";
    const std::string message = Log::oneLine(*verdict);
    if (*written != stamp + message + "\n")
        fuzzing::broken("run_log", "not the verdict's one line");
    if (!message.starts_with("previous run ")) fuzzing::broken("run_log", "not a verdict");
    if (const auto crash = lastCrashLine(previous);
        crash && message != Log::oneLine("previous run CRASHED: " + std::string(*crash))) {
        fuzzing::broken("run_log", "the last crash mark is not the one reported");
    }
    return 0;
}
