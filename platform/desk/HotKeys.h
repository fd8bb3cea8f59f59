// System-wide hot keys: a key code (ANSI layout position) with modifier keys, pressed while
// any application is in front. Another application may already hold a combination; the
// registration then answers "taken" and the key never fires.
#pragma once

#include <cstdint>
#include <functional>

namespace desk {

// Modifier masks of hot-key registrations (the event manager's values, not event flags).
inline constexpr std::uint32_t kHotKeyCommand = 256;
inline constexpr std::uint32_t kHotKeyShift = 512;
inline constexpr std::uint32_t kHotKeyOption = 2048;
inline constexpr std::uint32_t kHotKeyControl = 4096;

// The status the event manager gives a combination that another application holds.
inline constexpr int kHotKeyExistsError = -9878;

struct HotKeyRegistration {
    bool registered = false;
    int status = 0;  // 0, or the error status when taken
    std::uint64_t reference = 0;
};

// Registers the combination; `pressed` runs on the main thread at each press.
HotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                  std::function<void()> pressed);

}  // namespace desk
