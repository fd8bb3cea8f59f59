/*
 * Synthesises a short interface sound from a table of pitch, length and noise settings. For a
 * kind, samples() makes a silent buffer 20 ms longer than the tone, writes the gliding triangle
 * wave, adds the low tone for the error kind and the noise burst, then applies one gain. The tone
 * overwrites the buffer while the other two add to it, so the tone must come first. wav() turns
 * the result into 16-bit PCM, and the names in the same table serve the lookups by raw value.
 */
#include "main/kit/UI2Sound.h"

#include <algorithm>
#include <cmath>

#include "platform/desk/Wav.h"

namespace tessaline::UI2Sound {

namespace {

struct Voice {
    std::string_view raw;
    double startFrequency;  // Hz
    double ratio;           // above 1 rising, below 1 falling
    double length;          // seconds of tone
    double noiseGain;
};

Voice voice(Kind kind) {
    switch (kind) {
        case Kind::tap: return {"tap", 1300, 1.35, 0.07, 0.05};
        case Kind::select: return {"select", 1900, 1.35, 0.07, 0.05};
        case Kind::on: return {"on", 1150, 1.35, 0.07, 0.05};
        case Kind::off: return {"off", 1150, 0.66, 0.07, 0.05};
        case Kind::open: return {"open", 520, 1.35, 0.12, 0.02};
        case Kind::close: return {"close", 520, 0.66, 0.12, 0.02};
        case Kind::error: return {"error", 330, 0.66, 0.16, 0.05};
    }
    return {"tap", 1300, 1.35, 0.07, 0.05};
}

// Phase counts cycles, so the wave repeats every 1.0: phase 0 gives -1, 0.25 gives 0 and 0.5 gives
// 1.
double triangle(double phase) { return std::fabs(phase - std::floor(phase + 0.5)) * 4 - 1; }

// Rises from 0.0001 to 0.035 in 5 ms.
double attack(double t) { return 0.0001 * std::pow(350.0, t / 0.005); }

void addTone(std::vector<double>& out, const Voice& v) {
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch glides over the first 70 % of the tone and then holds: tap goes from 1300 to
        // 1755 Hz in 49 ms.
        double glide = 0.7 * v.length;
        double f = t < glide ? v.startFrequency * std::pow(v.ratio, t / glide)
                             : v.startFrequency * v.ratio;
        // Summing the steps keeps the wave continuous while its frequency changes.
        phase += f / kRate;
        double e = 0;
        if (t < 0.005) {
            e = attack(t);
        } else if (t < v.length) {
            // Falls from 0.035 to 0.0001 at v.length; after that e stays 0, which leaves a silent
            // tail.
            e = 0.035 * std::pow(1 / 350.0, (t - 0.005) / (v.length - 0.005));
        }
        out[i] = triangle(phase) * e;
    }
}

// The error's second, steady 250 Hz tone from 60 ms on.
void addLowTone(std::vector<double>& out) {
    // 60 ms at 44 100 Hz, so it has to change together with kRate.
    const std::size_t start = 2646;
    double phase = 0;
    for (std::size_t i = start; i < out.size(); ++i) {
        double t = static_cast<double>(i - start) / kRate;
        phase += 250.0 / kRate;
        double e = t < 0.005 ? attack(t)
                             : 0.035 * std::pow(1 / 350.0, std::min((t - 0.005) / 0.09, 1.0));
        out[i] += triangle(phase) * e * 0.8;
    }
}

// A decaying burst of noise through a band-pass at 3500 Hz, Q 1.
void addNoise(std::vector<double>& out, const Voice& v) {
    // The fixed seed makes the noise the same on every run; kinds with names of equal length, such
    // as tap and off, share one sequence.
    std::uint32_t seed = static_cast<std::uint32_t>(v.raw.size()) + 0x9E3779B9u;
    // 529 samples (12 ms) of noise, then 200 in which the filter rings out.
    std::size_t count = std::min<std::size_t>(out.size(), 729);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double x = 0;
        if (i < 529) {
            seed = seed * 1664525u + 1013904223u;
            double u = static_cast<double>(seed >> 8) / 16777216.0;
            x = (2 * u - 1) * (1 - static_cast<double>(i) / 529);
        }
        double y = (0.2391269893106591 * (x - x2) + 1.756443146740457 * y1 -
                    0.7608730106893409 * y2) /
                   1.2391269893106591;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[i] += v.noiseGain * y;
    }
}

}  // namespace

std::string_view rawValue(Kind kind) { return voice(kind).raw; }

std::optional<Kind> kindFromRawValue(std::string_view raw) {
    for (Kind kind : kAllKinds) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

std::vector<double> samples(Kind kind) {
    Voice v = voice(kind);
    auto n = static_cast<std::size_t>((v.length + 0.02) * kRate);
    std::vector<double> out(n, 0.0);
    addTone(out, v);
    if (kind == Kind::error) addLowTone(out);
    addNoise(out, v);
    for (double& s : out) s = s * 0.9 * 1.25;
    return out;
}

std::vector<std::uint8_t> wav(Kind kind) {
    // Each sample clamped to −1...1 and scaled to 16 bits, truncated towards zero.
    desk::PcmSound pcm{.sampleRate = kRate, .channels = 1, .samples = {}};
    for (double s : samples(kind)) {
        // Clamping comes first because converting a value outside the 16-bit range is undefined.
        pcm.samples.push_back(static_cast<std::int16_t>(std::clamp(s, -1.0, 1.0) * 32767));
    }
    return desk::encodeWav(pcm);
}

}  // namespace tessaline::UI2Sound
