// The robot face's equaliser: eight bars synthesised from the tempo, the beat count and the
// loudness the music monitor hands the pet, shaped like a drum pattern (a kick on every beat,
// accented on the first and third, a snap on the off-beats, a hi-hat every half beat) and
// roughened by value noise. Bars jump up and fall at 20 cells a second, peak markers at 7.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "main/pet/PetBrain.h"
#include "main/pet/RobotFace.h"

namespace tessaline {

namespace RobotEQ {

namespace {

// Has zero slope at both ends of 0..1 but turns back outside that range, so callers clamp or pass
// a fraction.
double smooth(double u) { return u * u * (3 - 2 * u); }
double frac(double v) { return v - std::floor(v); }

// The whole part towards zero, modulo 2^32; 0 for what has no 64-bit whole part.
std::uint32_t word(double v) {
    constexpr double kLimit = 9.2233720368547758e18;  // 2^63
    if (!std::isfinite(v) || v >= kLimit || v < -kLimit) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
}

}  // namespace

// Hashes a grid point without any state, so neighbouring noise cells agree on the corners they
// share. The xor of the shifted parts stays below 2^24, so the result is at least 0 and below 1.
double hcell(double x, double y) {
    std::uint32_t h = word(x) * 0x8DA6B343u + word(y) * 0xD8163841u + 0x9E3779B9u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    return static_cast<double>((h >> 8) ^ (h >> 24)) * 0x1p-24;
}

double vnoise(double x, double y) {
    const double x0 = std::floor(x), y0 = std::floor(y);
    const double sx = smooth(x - x0), sy = smooth(y - y0);
    const double a = hcell(x0, y0), b = hcell(x0 + 1, y0);
    const double c = hcell(x0, y0 + 1), d = hcell(x0 + 1, y0 + 1);
    const double bottom = a + (b - a) * sx;
    const double top = c + (d - c) * sx;
    return bottom + (top - bottom) * sy;
}

double period(double bpm) { return 60 / std::clamp(bpm, 60.0, 140.0); }

double level(double x, double t, double tb, double per, double energy, double seed) {
    const double b = std::floor(tb);
    const double beat = std::fmod(b, 4.0);
    const double accent = beat < 0.5 ? 1.0 : std::abs(beat - 2) < 0.5 ? 0.85 : 0.24;
    // Seconds since the beat began, so kick and snap fade equally fast whatever the tempo: with
    // per at 0.5 the kick is down to about 0.12 when the next beat lands. The hat fades over the
    // fraction of a half beat instead.
    const double ph = per * (tb - b);
    const double kick = std::exp(-4.2 * ph);
    const double snap = std::exp(-6 * ph);
    const double hat = std::exp(-6 * frac(2 * tb));
    const bool odd = std::fmod(beat, 2.0) >= 1;
    // Bar centres lie 0.125 apart, so 8 * x puts neighbouring bars one noise cell apart and they
    // move independently.
    const double noiseA = vnoise(8 * x + seed, 0.45 * tb);
    const double noiseB = vnoise(21 * x - seed, 1.1 * t);
    // The 35 ms ramp starts each hit from zero, which hides the jump of the decays back to 1 at a
    // new beat.
    const double attack = smooth(std::clamp(ph / 0.035, 0.0, 1.0));
    const double kickA = kick * attack * accent;
    const double snapA = snap * attack * (odd ? 0.6 : 0.15);
    // A window over the middle bars: it opens between x 0.15 and 0.4 and closes between 0.6 and
    // 0.85.
    const double mid = smooth(std::clamp(4 * (x - 0.15), 0.0, 1.0)) *
                       (1 - smooth(std::clamp(4 * (x - 0.6), 0.0, 1.0)));
    const double high = smooth(std::clamp((x - 0.55) / 0.4, 0.0, 1.0));
    const double drift = 0.85 + 0.15 * std::sin(0.19 * t + seed);
    const double body = (0.35 + 0.8 * noiseA) * (0.14 + 0.95 * kickA * (1 - 0.2 * x)) * drift;
    return std::clamp(energy * (0.04 + (1.1 - 0.25 * x) * body + 0.12 * snapA * mid +
                                high * (0.04 * noiseB + 0.035 * hat)),
                      0.0, 1.0);
}

}  // namespace RobotEQ

RobotFace::Choice RobotFace::equalizer(double now, double dt) {
    const PetEnv& env = brain_->env;
    // A long gap between frames counts as 0.1 s at most, so bars and peaks do not drop all at
    // once.
    const double dtc = std::clamp(dt, 0.0, 0.1);
    const bool live = env.beat[0] > 0.001 && env.music && env.audible;
    const bool dancing = brain_->body->clip().starts_with("dance") || devMusicUntil > now;
    const double target = live ? env.beat[0] : dancing ? 0.85 : 0;
    // Loudness rises fast and fades slowly. The step is capped at the whole gap, since 40 * 0.1
    // would overshoot the target four times over.
    const double rate = target > energy_ ? 40 : 2.5;
    energy_ += std::min(rate * dtc, 1.0) * (target - energy_);
    const double per = live ? RobotEQ::period(env.beat[1]) : 60.0 / 112;
    const double seed = live ? std::floor(env.beat[2]) : 17;
    const double tb = (env.beatStart ? now - *env.beatStart : now) / per;

    std::array<int, 8> bars{};
    std::string heights, peakText;
    for (std::size_t i = 0; i < 8; ++i) {
        const double lv = RobotEQ::level((static_cast<double>(i) + 0.5) * 0.125, now, tb, per,
                                         energy_, seed);
        // The power lifts quiet levels: 0.1 gives about 6 cells, and from about 0.51 the bar is at
        // its full 16.
        const double h = std::min(16 * 1.5 * std::pow(lv, 0.6), 16.0);
        // The height is kept as a fraction because one frame's fall is often less than a cell and
        // rounding would lose it.
        shown_[i] = std::max(h, shown_[i] - 20 * dtc);
        bars[i] = std::max(static_cast<int>(std::round(shown_[i])), 1);
        peaks_[i] = std::max(static_cast<double>(bars[i]), peaks_[i] - 7 * dtc);
        heights += (i ? "," : "") + std::to_string(bars[i]);
        peakText += (i ? "," : "") + std::to_string(static_cast<long long>(peaks_[i]));
    }
    const auto peaks = peaks_;
    const RGB a = colA_, b = colB_;
    // The key holds whole cells only, so render makes a new picture only when a bar or marker
    // crosses a cell.
    return {"eq" + heights + "|" + peakText,
            [=](gfx::BitmapContext& g) { drawEqualizer(g, bars, peaks, a, b); }};
}

}  // namespace tessaline
