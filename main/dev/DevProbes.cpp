// The system load probes: this process's processor time against the clock, the window
// server's processor time from the process lister, and the graphics utilisation.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "main/dev/DevControl.h"
#include "platform/base/Clock.h"
#include "platform/base/Process.h"
#include "platform/desk/Accelerators.h"
#include "platform/desk/Power.h"

namespace tessaline {

namespace {

// A decimal number with an optional fraction and nothing else; none otherwise.
std::optional<double> decimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    // The fixed format takes no exponent, so for "1e3" parsing stops at the "e" and the end check
    // below refuses the text. The finite check is needed because from_chars also accepts "inf" and
    // "nan".
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The pieces are views into `text`, so the caller's buffer must outlive them. Empty pieces are
// dropped, which lets columns padded with several spaces split like single-spaced ones: "  0:05
// ps" gives "0:05" and "ps".
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const auto at = text.find(separator);
        const std::string_view piece = text.substr(0, at);
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return pieces;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The process lister gets this long; a lister that hangs makes the probe give none.
constexpr double kListerSeconds = 5;

}  // namespace

// One sample pairs both clocks; the load between two samples is the processor time gained divided
// by the wall time gained.
DevControl::CPUSample DevControl::cpuNow() {
    return {.wall = base::mediaTime(), .cpu = desk::processCPUTime()};
}

// Reads "[days-]hours:minutes:seconds", where leading parts may be missing and the seconds may
// have a fraction. "1-02:03:04" gives 86400 + 7384 = 93784.
std::optional<double> DevControl::parsePSTime(std::string_view text) {
    double base = 0;
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        base = decimal(text.substr(0, dash)).value_or(0) * 86400;
        text.remove_prefix(dash + 1);
    }
    double total = 0;
    for (const std::string_view piece : split(text, ':')) {
        const auto value = decimal(piece);
        if (!value) return std::nullopt;
        // Each further piece moves the earlier ones up by a factor of 60, so the number of pieces
        // need not be known: "12:34.5" gives 12, then 12 * 60 + 34.5 = 754.5.
        total = total * 60 + *value;
    }
    return base + total;
}

std::optional<double> DevControl::windowServerSecondsIn(std::string_view listing) {
    for (const std::string_view line : split(listing, '\n')) {
        // The command may be listed with its full path, so the end of the line is compared.
        // Trimming first keeps trailing blanks from hiding the match.
        if (!trimmed(line).ends_with("WindowServer")) continue;
        const auto fields = split(trimmed(line), ' ');
        // The first matching line decides, even when its time cannot be parsed. The time is the
        // first field because windowServerSeconds asks for that column first.
        return parsePSTime(fields.empty() ? std::string_view() : fields.front());
    }
    return std::nullopt;
}

std::optional<double> DevControl::windowServerSeconds() {
    // The "=" after each column name gives it an empty heading, so ps prints no header line.
    const auto output = base::runAndCaptureWithin(
        {.executable = "/bin/ps", .arguments = {"-axo", "time=,comm="}}, kListerSeconds);
    if (!output) return std::nullopt;
    return windowServerSecondsIn(*output);
}

std::optional<int> DevControl::largestUtilization(const std::vector<base::Dict>& statistics) {
    std::optional<int> best;
    for (const base::Dict& stats : statistics) {
        std::optional<std::int64_t> value;
        // The second key is consulted only when the first is absent or holds no integer.
        for (const char* key : {"Device Utilization %", "GPU Activity(%)"}) {
            const base::Value* v = stats.find(key);
            if ((value = v ? v->asInteger() : std::nullopt)) break;
        }
        if (!value) continue;
        // The clamp comes before the cast so that a huge 64-bit reading cannot be cut down to an
        // unrelated int.
        const int percent = static_cast<int>(std::clamp<std::int64_t>(*value, -1000, 1000));
        // Starting from 0 makes a negative reading count as 0. The result stays none only when no
        // accelerator gave a value.
        best = std::max(best.value_or(0), percent);
    }
    return best;
}

std::optional<int> DevControl::gpuUtilization() {
    return largestUtilization(desk::acceleratorStatistics());
}

}  // namespace tessaline
