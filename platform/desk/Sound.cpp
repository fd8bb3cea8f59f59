/*
 * Decodes WAV data into shared immutable samples and passes them to the backend under a fresh id
 * per play. Whether a sound still plays is worked out from the media clock and the duration, with
 * no report from the backend. play() and stop() both rest on that answer.
 */
#include "platform/desk/Sound.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/desk/Backend.h"

namespace desk {

namespace {

// The name becomes part of a file path, so dots and slashes are refused and the lookup stays
// inside Sounds.
bool validSoundName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

}  // namespace

base::Result<Sound> Sound::fromFile(const std::filesystem::path& path) {
    auto bytes = base::files::readBytes(path);
    if (!bytes) return base::fail(bytes.error());
    auto sound = fromData(*bytes, path.filename().string());
    if (!sound) return base::fail(path.filename().string() + ": " + sound.error());
    return sound;
}

base::Result<Sound> Sound::fromData(std::span<const std::uint8_t> bytes, std::string name) {
    auto pcm = decodeWav(bytes);
    if (!pcm) return base::fail(pcm.error());
    if (pcm->frameCount() == 0) return base::fail("WAV: no samples");
    return Sound(std::move(name), std::make_shared<const PcmSound>(std::move(pcm).value()));
}

std::optional<Sound> Sound::named(const std::string& name) {
    if (!validSoundName(name)) return std::nullopt;
    auto path = base::Bundle::main().resource(std::filesystem::path("Sounds") / (name + ".wav"));
    if (!path) return std::nullopt;
    auto sound = fromFile(*path);
    if (!sound) return std::nullopt;
    sound->name_ = name;
    return std::move(sound).value();
}

void Sound::setVolume(double volume) {
    // NaN and infinities become full volume, and 1.7 becomes 1. The value is copied at play(), so
    // a sound already started keeps its old volume.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
}

bool Sound::play() {
    static std::uint64_t nextId = 0;
    // Ends the current play first, so the object tracks one id at a time; if the backend then
    // refuses, playing_ stays 0.
    stop();
    SoundPlayback playback{.id = ++nextId, .name = name_, .pcm = pcm_, .volume = volume_};
    if (!backend().playSoundBuffer(playback)) return false;
    playing_ = playback.id;
    startedAt_ = base::mediaTime();
    return true;
}

void Sound::stop() {
    if (!isPlaying()) {
        playing_ = 0;
        return;
    }
    backend().stopSoundBuffer(playing_);
    playing_ = 0;
}

bool Sound::isPlaying() const {
    return playing_ != 0 && base::mediaTime() < startedAt_ + duration();
}

}  // namespace desk
