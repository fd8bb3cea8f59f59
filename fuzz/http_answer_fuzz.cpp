// Fuzzing target: any bytes as an HTTP answer, read by the three clients that read answers from
// outside: the update checker (feed and archive), the usage reports and the artwork downloads
// (pictures and the catalog's search). The header lines come first, each fed to the header
// reader as it arrives, up to the first empty line that no further status line follows (those
// of a redirect or a 100 do); the rest is the body. The status is that of the last status line
// ("HTTP/1.1 200 …"); without one the transfer failed (status 0).
// The promises: header names are lower case, names and values trimmed; the updater reads a
// 200 answer only, and says why it refuses any other; no failed or 5xx answer drops a usage
// day; a picture is taken only from a 200 answer of an image type; the catalog's artwork link
// is an http(s) link at 400×400 or nothing.
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "main/notch/MusicMonitor.h"
#include "main/settings/UpdateFeed.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Http.h"

namespace {

using tessaline::fuzzing::broken;
constexpr std::string_view kBlank = " \t\r\n";

bool trimmed(std::string_view text) {
    return text.empty() || (kBlank.find(text.front()) == std::string_view::npos &&
                            kBlank.find(text.back()) == std::string_view::npos);
}

bool startsLower(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The answer as libcurl would hand it over: header lines one by one, the status, the body.
base::HttpResponse answer(std::string_view text) {
    base::HttpResponse response;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end == text.npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        // An empty line ends the headers, unless the answer to a redirect or a 100 follows.
        if ((line == "\n" || line == "\r\n") && !text.starts_with("HTTP/")) break;
        base::readHeaderLine(line, response);
        if (const auto space = line.find(' '); line.starts_with("HTTP/") && space != line.npos) {
            const std::string_view code = line.substr(space + 1, 3);
            response.status = 0;
            std::from_chars(code.data(), code.data() + code.size(), response.status);
        }
    }
    response.body = std::string(text);
    if (response.status == 0) response.error = "Could not connect to server";
    return response;
}

void checkHeaders(const base::HttpResponse& response) {
    for (const auto& [name, value] : response.headers) {
        for (const char c : name) {
            if (c >= 'A' && c <= 'Z') broken("http_answer", "a header name kept a capital");
        }
        if (!trimmed(name) || !trimmed(value)) broken("http_answer", "a header was not trimmed");
    }
}

void checkUpdater(const base::HttpResponse& response) {
    const auto usable = tessaline::UpdateChecks::usableAnswer(response);
    if (usable.ok() != (response.status == 200))
        broken("http_answer", "the updater read an answer other than a 200 one");
    if (!usable && usable.error().empty()) broken("http_answer", "a refusal without a reason");
    if (usable) {
        static const base::Bytes key(32, 7);
        (void)tessaline::UpdateChecks::readSignedFeed(response.body, key);
    }
}

void checkArtwork(const base::HttpResponse& response) {
    using tessaline::MusicMonitor;
    const auto type = response.headers.find("content-type");
    const bool picture = response.status == 200 && type != response.headers.end() &&
                         startsLower(type->second, "image/");
    if (MusicMonitor::downloadedBody(response, true).has_value() != picture)
        broken("http_answer", "a picture download was misread");
    const auto catalog = MusicMonitor::downloadedBody(response, false);
    if (catalog.has_value() != (response.status == 200))
        broken("http_answer", "a catalog answer was misread");
    if (!catalog) return;
    const std::string link = MusicMonitor::catalogArtworkLink(*catalog);
    if (link.empty()) return;
    if (!startsLower(link, "http://") && !startsLower(link, "https://"))
        broken("http_answer", "a catalog link of another scheme was taken");
    if (link.find("100x100") != std::string::npos)
        broken("http_answer", "a catalog link was not made 400×400");
    if (link.find_first_of(kBlank) != std::string::npos)
        broken("http_answer", "a catalog link with white space was taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const base::HttpResponse response = answer(tessaline::fuzzing::text(data, size));
    checkHeaders(response);
    checkUpdater(response);
    const int status = response.status;
    if (tessaline::Usage::daySettled(status) && (status == 0 || status >= 500 || status == 429))
        broken("http_answer", "a usage day was dropped on a failed answer");
    checkArtwork(response);
    return 0;
}
