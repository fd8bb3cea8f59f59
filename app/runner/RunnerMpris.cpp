// The runner's Now Playing on a Linux session: the MPRIS players on the session bus. The
// player shown is the first one playing, else the first one paused, else the first one there.
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/runner/RunnerDecode.h"
#include "app/runner/RunnerSources.h"
#include "platform/base/Files.h"
#include "platform/mpris/Mpris.h"

namespace runner {
namespace {

constexpr std::size_t kMaxArtworkBytes = 5 * 1024 * 1024;

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A picture a player names by a file link: a regular file only, and not a large one.
base::Bytes localArtwork(const std::string& url) {
    const auto path = fileLinkPath(url);
    if (!path) return {};
    const std::filesystem::path file(*path);
    if (!file.is_absolute() || !base::files::isRegularFileIn(file, file.parent_path())) return {};
    auto bytes = base::files::readBytes(file, kMaxArtworkBytes);
    return bytes ? std::move(*bytes) : base::Bytes{};
}

// An empty part at the front adds no separator: A and B give "A, B", an empty part and B give "B".
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// Holds the bus session but remembers no player: read and command each choose afresh, so a command
// goes to the player that ranks first at that moment, which need not be the one last shown.
class MprisSource final : public Source {
  public:
    explicit MprisSource(std::unique_ptr<mpris::Session> session) : session_(std::move(session)) {}

    std::optional<Track> read(std::string& error) override {
        auto state = choose(error);
        if (!state) return std::nullopt;
        const bool playing = state->status == "Playing";
        // A player that is not playing gets rate 0, which makes putTrack print a fixed position
        // instead of a start moment. The timestamp is the time of this read and belongs to the
        // position beside it. Without a desktop entry the bundle is the bus name less its prefix;
        // substr throws if the name is shorter than that.
        Track t{.title = state->title,
                .artist = join(state->artists),
                .album = state->album,
                .rate = playing ? state->rate.value_or(1) : 0.0,
                .elapsed = state->position,
                .timestamp = nowSeconds(),
                .duration = state->length,
                .playing = playing,
                .app = state->identity,
                .bundle = state->desktopEntry.empty()
                              ? state->bus.substr(std::string(mpris::kBusPrefix).size())
                              : state->desktopEntry};
        // A web link is passed on unfetched; anything else is tried as a local file, and an empty
        // link yields no bytes.
        if (state->artUrl.starts_with("https://") || state->artUrl.starts_with("http://")) {
            t.artURL = state->artUrl;
        } else {
            t.artwork = localArtwork(state->artUrl);
        }
        return t;
    }

    bool command(int number) override {
        std::string error;
        auto state = choose(error);
        if (!state) return false;
        // Any number but 2 and 4 ends up as Previous, so the caller must let only known commands
        // through, as the runner's main does.
        const char* method = number == 2 ? "PlayPause" : number == 4 ? "Next" : "Previous";
        return session_->call(state->bus, method).ok();
    }

  private:
    std::optional<mpris::PlayerState> choose(std::string& error) {
        std::optional<mpris::PlayerState> paused, any;
        for (const auto& bus : session_->players()) {
            auto state = session_->read(bus);
            if (!state) {
                error = state.error();
                continue;
            }
            if (state->status == "Playing") return *state;
            if (state->status == "Paused" && !paused) paused = *state;
            if (!any) any = *state;
        }
        // With no player read, the last failure's message stays in error.
        if (paused || any) error.clear();
        return paused ? paused : any;
    }

    std::unique_ptr<mpris::Session> session_;
};

}  // namespace

// Null when the session bus cannot be opened; makeSource then falls back to NoSource.
std::unique_ptr<Source> makeMprisSource() {
    auto session = mpris::Session::openUser();
    if (!session) return nullptr;
    return std::make_unique<MprisSource>(std::move(*session));
}

}  // namespace runner
