// MPRIS, the media-player interface that Linux players offer on the session bus: which players
// are there, what each one plays, and its transport methods. A session is one connection to
// the user's session bus, used from one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace mpris {

inline constexpr const char* kBusPrefix = "org.mpris.MediaPlayer2.";

struct PlayerState {
    std::string bus;           // the player's bus name
    std::string identity;      // its display name
    std::string desktopEntry;  // its desktop file's name without ".desktop"; may be empty
    std::string status;        // "Playing", "Paused" or "Stopped"
    std::optional<double> rate;
    std::optional<double> position;  // seconds
    std::optional<double> length;    // seconds
    std::string title;
    std::vector<std::string> artists;
    std::string album;
    std::string artUrl;
};

class Session {
  public:
    // The user's session bus; fails when there is none.
    static base::Result<std::unique_ptr<Session>> openUser();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The bus names of the players present, sorted.
    std::vector<std::string> players();
    base::Result<PlayerState> read(const std::string& bus);
    // Calls a method of the player interface without arguments ("PlayPause", "Next",
    // "Previous").
    base::Status call(const std::string& bus, const std::string& method);
    // Brings the player's window up.
    base::Status raise(const std::string& bus);

  private:
    struct Impl;
    explicit Session(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace mpris
