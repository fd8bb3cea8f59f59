// The desktop's Now Playing service for other processes, its remote commands, and the default
// sound output device.
#include "platform/base/Clock.h"
#include "platform/base/SystemLog.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/NowPlayingService.h"

namespace desktop {
namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
}  // namespace

// The service answers from a copy: the track's position as of the current wall time, so a
// client adds the time since then itself.
void Desktop::feedNowPlayingService() const {
    // The mutex is recursive, so nowPlayingEnvironment can call this while it already holds the
    // lock.
    Lock lock(mutex_);
    if (!nowPlayingService_) return;
    auto info = nowPlaying();
    std::string app;
    // The name stays empty when nothing is playing or no known application has the track's bundle
    // identifier.
    if (info) {
        if (const AppSpec* player = application(info->bundleIdentifier)) app = player->name;
    }
    nowPlayingService_->update(std::move(info), std::move(app), base::wallTime());
}

// Starts the service on first use and keeps it. A failed start leaves nowPlayingService_ null, so
// this call returns no variables and the next one tries again.
std::map<std::string, std::string> Desktop::nowPlayingEnvironment() const {
    Lock lock(mutex_);
    if (!nowPlayingService_) {
        // The callback holds only a weak reference to alive_, so a command that arrives once that
        // flag is gone or false is dropped before `this` is used.
        auto started = NowPlayingService::start([this, alive = std::weak_ptr<bool>(alive_)](
                                                    int number) {
            if (auto live = alive.lock(); live && *live) {
                const_cast<Desktop*>(this)->nowPlayingCommand(number);
            }
        });
        if (!started) {
            base::systemLog("desktop: Now Playing service: " + started.error());
            return {};
        }
        nowPlayingService_ = std::move(*started);
        // Has to follow the assignment above, because feedNowPlayingService does nothing without a
        // service.
        feedNowPlayingService();
    }
    return {{kNowPlayingSocketVariable, nowPlayingService_->socketPath().string()}};
}

// Records each number, even one that changes nothing. Only 2 acts further, and only with a track
// present: it flips `playing` on a copy and hands the whole back through setNowPlaying.
void Desktop::nowPlayingCommand(int number) {
    remoteCommands_.push_back(number);
    if (number != 2 || !nowPlaying_) return;
    auto info = nowPlaying();
    info->playing = !info->playing;
    setNowPlaying(std::move(info));
}

void Desktop::setAudioOutput(std::optional<AudioOutputSpec> output) {
    Lock lock(mutex_);
    audioOutput_ = std::move(output);
}

namespace {

// The value a device property holds, when the device has it.
std::optional<double> deviceProperty(const AudioOutputSpec& out,
                                     const desk::AudioPropertyAddress& a) {
    // An unset flag means the device lacks the property, which differs from a flag that is set and
    // false (0.0).
    const auto flag = [](std::optional<bool> v) -> std::optional<double> {
        if (!v) return std::nullopt;
        return *v ? 1.0 : 0.0;
    };
    if (a.selector == desk::kAudioDevicePropertyDeviceIsRunningSomewhere) {
        return flag(out.runningSomewhere);
    }
    if (a.selector == desk::kAudioDevicePropertyMute &&
        a.scope == desk::kAudioDevicePropertyScopeOutput) {
        return flag(out.muted);
    }
    if (a.selector == desk::kAudioDevicePropertyVolumeScalar &&
        a.scope == desk::kAudioDevicePropertyScopeOutput) {
        return a.element == 0 ? out.volume : a.element == 1 ? out.channelVolume : std::nullopt;
    }
    return std::nullopt;
}

// The id given as the default output device has to be the one audioPropertyData accepts
// afterwards, so both use this constant.
constexpr std::uint32_t kOutputDevice = 73;

}  // namespace

bool Desktop::audioHasProperty(std::uint32_t object,
                               const desk::AudioPropertyAddress& address) const {
    return audioPropertyData(object, address).has_value();
}

// Without an output device even the system object has no answer. Otherwise the system object
// yields only the default device's id, and that id leads to the device's own properties.
std::optional<double> Desktop::audioPropertyData(std::uint32_t object,
                                                 const desk::AudioPropertyAddress& address) const {
    Lock lock(mutex_);
    if (!audioOutput_) return std::nullopt;
    if (object == desk::kAudioObjectSystemObject) {
        if (address.selector != desk::kAudioHardwarePropertyDefaultOutputDevice) return std::nullopt;
        return kOutputDevice;
    }
    if (object != kOutputDevice) return std::nullopt;
    return deviceProperty(*audioOutput_, address);
}

}  // namespace desktop
