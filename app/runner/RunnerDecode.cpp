#include "app/runner/RunnerDecode.h"

#include "platform/base/Base64.h"
#include "platform/base/JsonReader.h"

namespace runner {
namespace {

void readOptional(base::JsonReader& r, const char* key, std::optional<double>& out) {
    double v = 0;
    if (r.read(key, v)) out = v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Track> trackFromAnswer(std::string_view answer, std::string& error) {
    auto value = base::readJson(answer);
    if (!value || !value->dict()) {
        error = "the Now Playing service answered no object";
        return std::nullopt;
    }
    base::JsonReader r(*value, base::JsonRules::lenient());
    // Without a title nothing plays; error is left alone, so the caller can tell this from a
    // failed read.
    if (!r.has("title")) return std::nullopt;
    Track t;
    r.read("title", t.title);
    r.read("artist", t.artist);
    r.read("album", t.album);
    r.read("app", t.app);
    r.read("bundle", t.bundle);
    readOptional(r, "rate", t.rate);
    readOptional(r, "elapsed", t.elapsed);
    readOptional(r, "timestamp", t.timestamp);
    readOptional(r, "duration", t.duration);
    bool playing = false;
    if (r.read("playing", playing)) t.playing = playing;
    std::string art;
    if (r.read("artwork", art)) {
        if (auto bytes = base::base64Decode(art)) t.artwork = std::move(*bytes);
    }
    return t;
}

std::optional<std::string> fileLinkPath(std::string_view url) {
    if (!url.starts_with("file:///")) return std::nullopt;
    std::string path;
    for (std::size_t i = 7; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && hexDigit(url[i + 1]) >= 0 &&
            hexDigit(url[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hexDigit(url[i + 1]) * 16 + hexDigit(url[i + 2])));
            i += 2;
        } else {
            path.push_back(url[i]);
        }
    }
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

}  // namespace runner
