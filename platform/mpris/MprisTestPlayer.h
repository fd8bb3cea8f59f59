// A small MPRIS player of our own for tests: it takes a name on the session bus, shows a track
// and a playback status, and notes every transport method called on it (PlayPause toggles
// between "Playing" and "Paused"). It serves the bus on a thread of its own; its state may be
// read from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/mpris/Mpris.h"

namespace mpris {

class TestPlayer {
  public:
    // Owns "org.mpris.MediaPlayer2." + `name` on the user's session bus.
    static base::Result<std::unique_ptr<TestPlayer>> start(const std::string& name,
                                                           PlayerState state);
    ~TestPlayer();
    TestPlayer(const TestPlayer&) = delete;
    TestPlayer& operator=(const TestPlayer&) = delete;

    PlayerState state() const;
    std::vector<std::string> calls() const;

  private:
    struct Impl;
    explicit TestPlayer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace mpris
