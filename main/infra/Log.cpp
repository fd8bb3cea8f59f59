#include "main/infra/Log.h"

#include <ctime>
#include <mutex>
#include <vector>

#include "main/infra/Diag.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/OutsideFiles.h"
#include "platform/base/Paths.h"
#include "platform/base/SystemLog.h"

namespace tessaline {

namespace {

namespace fs = std::filesystem;
namespace files = base::files;

constexpr std::string_view kCrashMark = "!!! CRASH";
constexpr std::string_view kQuitMark = "quit:";
constexpr std::size_t kStampLength = 25;  // "2025-03-01 14:05:09 +0000"

struct Locations {
    std::optional<fs::path> devDir;
    std::optional<fs::path> url;
};

Locations findLocations() {
    Locations where;
    if (auto value = base::Bundle::main().infoValue("QVDebugLogDir")) {
        if (const std::string* dir = value->string();
            dir && !dir->empty() && !dir->starts_with("__")) {
            where.devDir = fs::path(*dir);
        }
    }
    if (where.devDir) {
        where.url = *where.devDir / "runtime.log";
    } else {
        fs::path library = base::libraryDirectory();
        if (!library.empty()) {
            fs::path folder = library / "Logs" / "Tessaline";
            (void)files::makeDirectories(folder);
            where.url = folder / "runtime.log";
        }
    }
    return where;
}

// The locations are found once, on first use. The lock guards them and serialises every
// append, size check and rotation, so lines from different threads never interleave.
struct LogState {
    std::mutex lock;
    bool found = false;
    Locations where;
    long long writes = 0;
};

LogState& state() {
    static LogState s;
    return s;
}

// Call with the lock held.
const Locations& locationsLocked(LogState& s) {
    if (!s.found) {
        s.where = findLocations();
        s.found = true;
    }
    return s.where;
}

Locations locations() {
    LogState& s = state();
    std::lock_guard guard(s.lock);
    return locationsLocked(s);
}

fs::path previousFile(const fs::path& url) {
    return url.parent_path() / "runtime.prev.log";
}

// Only the raw marks of the signal handlers begin a line with "!!! CRASH"; a time-stamped line
// that merely mentions one (the verdict on an earlier crash) is not a crash.
bool isCrashMark(std::string_view line) {
    return line.starts_with(kCrashMark);
}

bool isStamp(std::string_view text) {
    if (text.size() < kStampLength) return false;
    static constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd +dddd";
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const char c = text[i];
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    return true;
}

// A quit mark is a message that begins with "quit:": the raw termination line, or the
// delegate's time-stamped "quit: normal". Text that only contains "quit:" somewhere (a menu
// title, a file name) does not count.
bool isQuitMark(std::string_view line) {
    if (line.starts_with(kQuitMark)) return true;
    return isStamp(line) && line.size() > kStampLength &&
           line.substr(kStampLength + 1).starts_with(kQuitMark);
}

void rotate(const fs::path& url) {
    // One rename over the previous file: a stop at any moment leaves both files whole.
    (void)files::replace(url, previousFile(url));
    Diag::reopenDescriptor(url);
}

// Appends the line of `text` (one line already) to the run log, rotating it when due.
void appendLine(const std::string& text) {
    std::string line = Log::dateText(base::wallTime());
    line += ' ';
    line += text;
    line += '\n';

    LogState& s = state();
    std::lock_guard guard(s.lock);
    const auto& file = locationsLocked(s).url;
    if (!file) return;
    if (++s.writes % Log::kCheckEvery == 0) {
        if (auto size = files::size(*file); size && *size > Log::kRotateAbove) rotate(*file);
    }
    (void)files::append(*file, line);
}

// The line the launch writes about the previous run's file: its verdict, why it could not be
// read, or nothing when there is no such file. A user or another program may have put anything
// there: a link to an endless device, a named pipe, a folder, a huge file.
std::optional<std::string> previousRunReport(const fs::path& previous) {
    if (!files::exists(previous)) return std::nullopt;  // no run before this one
    auto text = files::readOutsideText(previous, files::OutsideFile::runLog);
    if (!text) return "previous run log not read: " + text.error();
    return Log::verdict(*text);
}

}  // namespace

std::optional<fs::path> Log::devDir() {
    return locations().devDir;
}

std::optional<fs::path> Log::url() {
    return locations().url;
}

std::string Log::oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Log::dateText(double secondsSince1970) {
    const auto seconds = static_cast<std::time_t>(secondsSince1970);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return std::string(buffer, n);
}

std::optional<std::string> Log::verdict(std::string_view previousLog) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= previousLog.size()) {
        std::size_t end = previousLog.find('\n', start);
        if (end == std::string_view::npos) end = previousLog.size();
        if (end > start) lines.push_back(previousLog.substr(start, end - start));
        start = end + 1;
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (isCrashMark(*it)) return "previous run CRASHED: " + std::string(*it);
    }
    if (!lines.empty() && !isQuitMark(lines.back())) {
        return "previous run ended without a quit mark (killed or crashed); last line: " +
               std::string(lines.back());
    }
    return std::nullopt;
}

void Log::reset() {
    const auto file = url();
    if (!file) return;
    const fs::path previous = previousFile(*file);
    if (files::exists(*file)) {
        (void)files::replace(*file, previous);
    } else {
        (void)files::remove(previous);  // no run since: nothing of an older one to judge
    }
    (void)files::writeAtomically(*file, "");
    if (auto line = previousRunReport(previous)) write(*line);
    // The lines of the layers below (base::notice) logged before the file was open, the
    // settings store's load among them, then each later one, follow in the run log.
    base::setNoticeWriter([](std::string_view message) { appendLine(oneLine(message)); });
}

void Log::write(std::string_view message) {
    const std::string text = oneLine(message);
    base::systemLog(text);
    appendLine(text);
}

void Log::reloadForTesting() {
    LogState& s = state();
    std::lock_guard guard(s.lock);
    s.found = false;
    s.writes = 0;
}

}  // namespace tessaline
