/*
 * Chooses the Now Playing source at each makeSource call: the desktop service when its environment
 * variable is set and not empty, else the MPRIS players, else NoSource, so callers get a source to
 * use without a null check.
 */
#include "app/runner/RunnerSources.h"

#include <cstdlib>

#include "app/runner/RunnerDecode.h"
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
        return trackFromAnswer(*answer, error);
    }

    bool command(int number) override {
        auto answer = desktop::askNowPlayingService(socket_, "command " + std::to_string(number), 2);
        // A failed request and any answer other than exactly this text both count as not taken.
        return answer && *answer == "ok true";
    }

  private:
    std::string socket_;
};

class NoSource final : public Source {
  public:
    std::optional<Track> read(std::string&) override { return std::nullopt; }
    bool command(int) override { return false; }
};

}  // namespace

// Defined in RunnerMpris.cpp, so its signature must be changed in both places.
std::unique_ptr<Source> makeMprisSource();

std::unique_ptr<Source> makeSource() {
    if (const char* socket = std::getenv(desktop::kNowPlayingSocketVariable); socket && *socket) {
        return std::make_unique<DesktopSource>(socket);
    }
    if (auto mpris = makeMprisSource()) return mpris;
    return std::make_unique<NoSource>();
}

}  // namespace runner
