// The interface sounds' synthesis: each of the seven clicks as a pitched triangle tone with a
// fast exponential envelope and a filtered noise transient, 16-bit mono at 44 100 Hz. The kit
// plays it when a sound has no file among the resources; the build writes the same signals as
// the shipped files, so a file and its synthesis never differ. Pure functions, any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::ui2sound {

enum class Kind { tap, select, on, off, open, close, error };

inline constexpr std::array<Kind, 7> kAllKinds = {Kind::tap,  Kind::select, Kind::on,
                                                  Kind::off,  Kind::open,   Kind::close,
                                                  Kind::error};
inline constexpr int kRate = 44100;

std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(std::string_view raw);

// The synthesised signal, values about −1...1.
std::vector<double> samples(Kind kind);
// The signal as a WAV file.
std::vector<std::uint8_t> wav(Kind kind);

}  // namespace tessaline::ui2sound
