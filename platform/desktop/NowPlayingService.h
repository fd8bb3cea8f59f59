// The simulated Mac's Now Playing service as other processes reach it: a Unix socket in a
// private folder of the desktop (mode 0700), named to children by the environment variable
// kNowPlayingSocketVariable. A script runner started by the application connects, sends one
// request line and reads one answer line:
//   "get"        → a JSON object: "title", "artist", "album", "bundle", "app", "playing",
//                  "rate", "elapsed" (seconds into the track at "timestamp"), "timestamp"
//                  (seconds since 1970), "duration" (when known), "artwork" (base64, when any);
//                  "{}" when nothing plays
//   "command N"  → "ok true" when a player took the remote command N (2 play/pause,
//                  4 next, 5 previous), else "ok false"
// The desktop owns the service and feeds it every change (main thread); the service answers on
// a thread of its own from that copy and hands commands to the desktop on the main queue.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/desk/NowPlaying.h"

namespace desktop {

inline constexpr const char* kNowPlayingSocketVariable = "TESSALINE_NOWPLAYING_SOCKET";

class NowPlayingService {
  public:
    // Listens in a new private folder; `onCommand` runs on the main queue with each command
    // number a client sent while a track is known.
    static base::Result<std::unique_ptr<NowPlayingService>> start(
        std::function<void(int)> onCommand);
    ~NowPlayingService();  // stops listening and removes the folder
    NowPlayingService(const NowPlayingService&) = delete;
    NowPlayingService& operator=(const NowPlayingService&) = delete;

    const std::filesystem::path& socketPath() const;
    // The track as of wall time `wall` (seconds since 1970), with its player's display name.
    void update(std::optional<desk::NowPlayingInfo> info, std::string app, double wall);

  private:
    struct Impl;
    explicit NowPlayingService(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Client side: sends `request` to the service at `socketPath` and returns its answer line,
// failing after `timeout` seconds.
base::Result<std::string> askNowPlayingService(const std::filesystem::path& socketPath,
                                               const std::string& request, double timeout);

}  // namespace desktop
