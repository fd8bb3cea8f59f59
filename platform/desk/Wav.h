// WAV files: 16-bit PCM sounds read from and written to the RIFF "WAVE" format. The reader
// takes untrusted files (the bundle's sounds, anything a user drops in): what it cannot decode
// is an error result naming the fault. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace desk {

// Interleaved 16-bit samples.
struct PcmSound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;

    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double duration() const {
        return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0;
    }
};

// Reads 16-bit (and 8-bit, widened) PCM; chunks other than "fmt " and "data" are skipped.
base::Result<PcmSound> decodeWav(std::span<const std::uint8_t> bytes);
// A canonical 44-byte-header WAV of the sound.
std::vector<std::uint8_t> encodeWav(const PcmSound& sound);
// Mono samples of about −1...1, clamped and rounded to 16 bits.
PcmSound pcmFromSamples(std::span<const double> samples, int sampleRate);

}  // namespace desk
