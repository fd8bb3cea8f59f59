#include "app/runner/RunnerSources.h"

#include <cstdlib>

#include "platform/base/Base64.h"
#include "platform/base/JsonReader.h"
#include "platform/desktop/NowPlayingService.h"

namespace runner {
namespace {

// The simulated Mac's Now Playing service.
class DesktopSource final : public Source {
  public:
    explicit DesktopSource(std::string socket) : socket_(std::move(socket)) {}

    std::optional<Track> read(std::string& error) override {
        auto answer = desktop::askNowPlayingService(socket_, "get", 2);
        if (!answer) {
            error = answer.error();
            return std::nullopt;
        }
        auto value = base::readJson(*answer);
        if (!value || !value->dict()) {
            error = "the Now Playing service answered no object";
            return std::nullopt;
        }
        base::JsonReader r(*value, base::JsonRules::lenient());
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

    bool command(int number) override {
        auto answer = desktop::askNowPlayingService(socket_, "command " + std::to_string(number), 2);
        return answer && *answer == "ok true";
    }

  private:
    static void readOptional(base::JsonReader& r, const char* key, std::optional<double>& out) {
        double v = 0;
        if (r.read(key, v)) out = v;
    }
    std::string socket_;
};

class NoSource final : public Source {
  public:
    std::optional<Track> read(std::string&) override { return std::nullopt; }
    bool command(int) override { return false; }
};

}  // namespace

std::unique_ptr<Source> makeMprisSource();

std::unique_ptr<Source> makeSource() {
    if (const char* socket = std::getenv(desktop::kNowPlayingSocketVariable); socket && *socket) {
        return std::make_unique<DesktopSource>(socket);
    }
    if (auto mpris = makeMprisSource()) return mpris;
    return std::make_unique<NoSource>();
}

}  // namespace runner
