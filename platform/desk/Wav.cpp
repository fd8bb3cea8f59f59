/*
 * Converts between WAV bytes and interleaved 16-bit samples. Decoding walks the RIFF chunks in
 * file order: the format chunk is checked and remembered, and the first data chunk after it is
 * turned into samples and ends the walk. Encoding writes a fixed header followed by the samples,
 * and a separate path turns floating-point mono samples into the same sound structure. No state is
 * kept between calls.
 */
#include "platform/desk/Wav.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace desk {

namespace {

// Does no bounds check: the caller must know that four bytes exist at `at`. The top byte is
// widened to unsigned before the shift, so a value of 0x80 or more never lands in the sign bit of
// an int.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool tagAt(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    return at + 4 <= b.size() && std::equal(tag.begin(), tag.end(), b.begin() + at);
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

struct Format {
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

base::Result<Format> readFormat(std::span<const std::uint8_t> chunk) {
    // The reads below reach byte 15, so this check must come first.
    if (chunk.size() < 16) return base::fail("WAV: fmt chunk is too short");
    std::uint16_t tag = le16(chunk, 0);
    if (tag != 1) return base::fail("WAV: only PCM is supported (format " + std::to_string(tag) + ")");
    Format f{.channels = le16(chunk, 2), .rate = static_cast<int>(le32(chunk, 4)),
             .bits = le16(chunk, 14)};
    if (f.channels < 1 || f.channels > 8) return base::fail("WAV: bad channel count");
    // A stored rate too large for an int turns negative in the cast and is refused here too.
    if (f.rate < 1000 || f.rate > 384000) return base::fail("WAV: bad sample rate");
    // Besides limiting the formats, this keeps the frame size in readSamples above zero, which its
    // division relies on.
    if (f.bits != 16 && f.bits != 8) {
        return base::fail("WAV: " + std::to_string(f.bits) + "-bit samples are not supported");
    }
    return f;
}

std::vector<std::int16_t> readSamples(std::span<const std::uint8_t> data, const Format& f) {
    std::vector<std::int16_t> samples;
    std::size_t frameBytes = static_cast<std::size_t>(f.channels) * (f.bits / 8);
    // Ten bytes of 16-bit stereo have 4-byte frames: 10 / 4 gives 2 frames, so 4 samples, and the
    // last 2 bytes are dropped.
    std::size_t count = data.size() / frameBytes * f.channels;  // whole frames only
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (f.bits == 16) {
            samples.push_back(static_cast<std::int16_t>(le16(data, i * 2)));
        } else {
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            samples.push_back(static_cast<std::int16_t>((data[i] - 128) * 256));
        }
    }
    return samples;
}

}  // namespace

base::Result<PcmSound> decodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "WAVE")) {
        return base::fail("WAV: not a RIFF WAVE file");
    }
    std::optional<Format> format;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::size_t size = le32(bytes, at + 4);
        std::size_t body = at + 8;
        // A chunk may claim more bytes than the file holds. It is cut to what is there, so a
        // truncated data chunk still yields its whole frames.
        std::size_t available = std::min(size, bytes.size() - body);
        auto chunk = bytes.subspan(body, available);
        if (tagAt(bytes, at, "fmt ")) {
            auto f = readFormat(chunk);
            if (!f) return base::fail(f.error());
            format = *f;
        } else if (tagAt(bytes, at, "data")) {
            if (!format) return base::fail("WAV: data before the fmt chunk");
            return PcmSound{.sampleRate = format->rate,
                            .channels = format->channels,
                            .samples = readSamples(chunk, *format)};
        }
        // A chunk that ran past the end has nothing after it, so the walk stops and the error
        // below tells which chunk was not found.
        if (size > bytes.size() - body) break;
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return base::fail(format ? "WAV: no data chunk" : "WAV: no fmt chunk");
}

std::vector<std::uint8_t> encodeWav(const PcmSound& sound) {
    std::vector<std::uint8_t> out;
    auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    auto channels = static_cast<std::uint16_t>(sound.channels);
    auto rate = static_cast<std::uint32_t>(sound.sampleRate);
    out.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF")) out.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36, plus the samples.
    put32(out, 36 + dataBytes);
    for (char c : std::string_view("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    for (char c : std::string_view("data")) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, dataBytes);
    for (auto s : sound.samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

PcmSound pcmFromSamples(std::span<const double> samples, int sampleRate) {
    PcmSound sound{.sampleRate = sampleRate, .channels = 1, .samples = {}};
    sound.samples.reserve(samples.size());
    for (double s : samples) {
        // NaN and both infinities become silence; clamping alone would turn an infinity into full
        // volume.
        double v = std::isfinite(s) ? std::clamp(s, -1.0, 1.0) : 0.0;
        // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5
        // (16383.5) rounds to 16384.
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
    }
    return sound;
}

}  // namespace desk
