// Sounds the application plays: a WAV file or WAV bytes decoded once, then played, stopped and
// asked whether it still plays (the stand-in for NSSound). Playing hands the decoded sound to
// the desktop: the simulated desktop records it with its duration and, when it is audible,
// plays it on the audio device. System sounds ("Glass" ...) are the bundle's Sounds/ files.
// Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/base/Result.h"
#include "platform/desk/Wav.h"

namespace desk {

// What the desktop is asked to play.
struct SoundPlayback {
    std::uint64_t id = 0;  // unique per play
    std::string name;      // the file name, the system sound's name, or what the caller gave
    std::shared_ptr<const PcmSound> pcm;
    double volume = 1;
};

class Sound {
  public:
    static base::Result<Sound> fromFile(const std::filesystem::path& path);
    static base::Result<Sound> fromData(std::span<const std::uint8_t> bytes, std::string name);
    // The bundle's Sounds/<name>.wav; none when there is no such file or it does not decode.
    static std::optional<Sound> named(const std::string& name);

    const std::string& name() const { return name_; }
    double duration() const { return pcm_->duration(); }
    const PcmSound& pcm() const { return *pcm_; }
    double volume() const { return volume_; }
    void setVolume(double volume);

    // Starts the sound from its beginning; true when the desktop started it.
    bool play();
    // Stops it early; nothing when it is not playing.
    void stop();
    // Whether it started and its duration has not run out (media time).
    bool isPlaying() const;

  private:
    Sound(std::string name, std::shared_ptr<const PcmSound> pcm)
        : name_(std::move(name)), pcm_(std::move(pcm)) {}

    std::string name_;
    std::shared_ptr<const PcmSound> pcm_;
    double volume_ = 1;
    std::uint64_t playing_ = 0;  // the id of the current play, 0 when none
    double startedAt_ = 0;
};

}  // namespace desk
