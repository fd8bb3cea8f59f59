// The machine's sound output as the system's audio property interface describes it: the default
// output device, and a device's properties read by selector, scope and element (4-byte values).
// Callable from any thread; the backend answers.
#pragma once

#include <cstdint>
#include <optional>

namespace desk {

constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

inline constexpr std::uint32_t kAudioHardwarePropertyDefaultOutputDevice = fourCharCode("dOut");
inline constexpr std::uint32_t kAudioDevicePropertyDeviceIsRunningSomewhere = fourCharCode("gone");
inline constexpr std::uint32_t kAudioDevicePropertyMute = fourCharCode("mute");
inline constexpr std::uint32_t kAudioDevicePropertyVolumeScalar = fourCharCode("volm");
inline constexpr std::uint32_t kAudioObjectPropertyScopeGlobal = fourCharCode("glob");
inline constexpr std::uint32_t kAudioDevicePropertyScopeOutput = fourCharCode("outp");
inline constexpr std::uint32_t kAudioObjectPropertyElementMain = 0;
// The system audio object, whose properties name the default devices.
inline constexpr std::uint32_t kAudioObjectSystemObject = 1;

struct AudioPropertyAddress {
    std::uint32_t selector = 0;
    std::uint32_t scope = kAudioObjectPropertyScopeGlobal;
    std::uint32_t element = kAudioObjectPropertyElementMain;
};

// Whether the object has the property.
bool audioObjectHasProperty(std::uint32_t object, const AudioPropertyAddress& address);
// The property's 4-byte value as a number (an integer property as its value, a scalar as the
// float it holds); none when the read fails.
std::optional<double> audioObjectGetPropertyData(std::uint32_t object,
                                                 const AudioPropertyAddress& address);

}  // namespace desk
