// UI2Sound: the interface's click sounds (tap, select, on, off, open, close, error). Each comes
// from the bundle's Sounds/ui_<kind>.wav when there is one, else from its synthesis (a pitched
// triangle tone with a fast exponential envelope and a filtered noise transient, 16-bit mono at
// 44 100 Hz), is loaded once and played through desk (the simulated desktop records it; a real
// session hears it on the ALSA device). Clicks honour the panel's "panelSounds" switch, the
// global "com.apple.sound.uiaudio.enabled" setting and the snapshot switch, and never come
// closer than 0.03 s. The synthesis is pure (the sound generator of the build uses it too);
// playing is main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::UI2Sound {

enum class Kind { tap, select, on, off, open, close, error };

inline constexpr std::array<Kind, 7> kAllKinds = {Kind::tap,  Kind::select, Kind::on,
                                                  Kind::off,  Kind::open,   Kind::close,
                                                  Kind::error};
inline constexpr int kRate = 44100;
// The user-defaults key of the panel's sound switch.
inline constexpr const char* key = "panelSounds";
// The system's switch of interface sound effects, read from the global domain.
inline constexpr const char* systemKey = "com.apple.sound.uiaudio.enabled";

std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(std::string_view raw);

// The synthesised signal, values about −1...1.
std::vector<double> samples(Kind kind);
// The signal as a 16-bit mono WAV file.
std::vector<std::uint8_t> wav(Kind kind);

// The panel's switch: a stored Bool, on when missing or of another type.
bool userEnabled();
void setUserEnabled(bool on);
// The system's switch: off only when stored as a number that is false.
bool systemAllows();

// The bundle's Sounds/ui_<kind>.wav, when it exists.
std::optional<std::filesystem::path> fileURL(Kind kind);

// Plays the click when the switches and the 0.03 s guard allow it; true when it started.
bool play(Kind kind);
// Plays `on` whatever the panel's switch, the snapshot switch and the guard say (the settings
// page, when the user turns the sounds on); only the system's switch silences it.
void preview();
// Developer command: plays `which` ("all" or a kind's raw value), one every 0.5 s, and logs why
// a click did not play.
void devTest(std::string_view which);

// Tests: forget the loaded sounds, the logged kinds and the last click.
void resetForTesting();

}  // namespace tessaline::UI2Sound
