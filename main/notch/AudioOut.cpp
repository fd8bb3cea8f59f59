/*
 * Judges in steps whether the default output sounds: the device must exist, be running, not be
 * muted and have some volume.
 */
#include "main/notch/AudioOut.h"

#include "platform/desk/AudioOutput.h"

namespace tessaline::AudioOut {
namespace {

// Asks for the property's presence first, so a device lacking it gives none.
std::optional<double> readable(std::uint32_t device, desk::AudioPropertyAddress address) {
    if (!desk::audioObjectHasProperty(device, address)) return std::nullopt;
    return desk::audioObjectGetPropertyData(device, address);
}

}  // namespace

std::optional<bool> audible() {
    const auto device = desk::audioObjectGetPropertyData(
        desk::kAudioObjectSystemObject,
        {.selector = desk::kAudioHardwarePropertyDefaultOutputDevice});
    if (!device || *device == 0) return std::nullopt;
    const auto id = static_cast<std::uint32_t>(*device);
    // An empty optional equals no number, so an unreadable property passes this test and the mute
    // test below.
    if (readable(id, {.selector = desk::kAudioDevicePropertyDeviceIsRunningSomewhere}) == 0.0) {
        return false;
    }
    if (readable(id, {.selector = desk::kAudioDevicePropertyMute,
                      .scope = desk::kAudioDevicePropertyScopeOutput}) == 1.0) {
        return false;
    }
    auto volume = readable(id, {.selector = desk::kAudioDevicePropertyVolumeScalar,
                                .scope = desk::kAudioDevicePropertyScopeOutput,
                                .element = 0});
    // Some devices have no volume on the main element 0, so the first channel is asked instead.
    if (!volume) {
        volume = readable(id, {.selector = desk::kAudioDevicePropertyVolumeScalar,
                               .scope = desk::kAudioDevicePropertyScopeOutput,
                               .element = 1});
    }
    if (!volume) return true;
    // A volume of 0.0005 counts as silent, 0.001 as sounding.
    return *volume >= 0.001;
}

}  // namespace tessaline::AudioOut
