// LightShow: light programmes for strings of lamps (garland bulbs, fairy-light LEDs, edison
// bulbs). A programme is a list of modes (a travelling wave, alternating halves, twinkling, a
// chase ...), each lasting ten-odd seconds, blended into one another, with a short accent in the
// middle of each. The brightness curve of every lamp over the whole programme is computed once
// per build as a list of samples and installed as one repeating opacity animation; lamps that
// share position bucket, pattern and variation share one computed curve.
//
// Owned by no one (free functions); main thread only, like every decoration build.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "main/decor/SeededRandom.h"
#include "platform/layers/Layer.h"

namespace tessaline::LightShow {

// In this order: the mode's number.
enum class Mode { wave, alternate, twinkle, breathe, burst, chase, runner, blackout };

struct Entry {
    Mode mode = Mode::wave;
    double duration = 0;  // seconds
    friend bool operator==(const Entry&, const Entry&) = default;
};
using Plan = std::vector<Entry>;

// A multiplier of the brightness as a function of the programme time; empty for none.
using Multiplier = std::function<double(double t)>;

struct Lamp {
    layers::LayerRef layer;
    double x = 0;  // points along the bar
};

// The modes in order: 4.5 s of blackout, 10 … 14 s (one draw) of any other mode.
Plan plan(const std::vector<Mode>& modes, SeededRandom& rng);

// The brightness 0 … 1 of a lamp at x (index idx from the left, variation `seed` in 0.05 … 0.95)
// t seconds into a mode, on a bar W points wide.
double level(Mode mode, double t, double x, int idx, double seed, double W);

// The brightness after the accent of plan entry i, t seconds after the entry's middle, given
// the base brightness b: a flash, a dip or a sweep by i mod 3.
double accent(int i, double t, double x, double W, double b);

// The lamp's brightness sampled `fps` times a second over the whole plan (N + 1 samples for
// N = fps × length), never below `floor` before the multiplier. Empty for an empty plan or an
// fps that is not above 0.
std::vector<double> values(const Plan& plan, double x, int idx, double seed, double W,
                           double floor, double fps, const Multiplier& mul = nullptr);

// Plans a programme of the modes and installs it on every lamp as one opacity animation under
// "show", removing the animation under `replacing` first. `mul` gives, for a lamp's index in
// `lamps`, its multiplier (or none). Nothing happens, and nothing is drawn, without lamps, without
// modes or with an fps that is not above 0.
void run(const std::vector<Lamp>& lamps, const std::vector<Mode>& modes, double floor, double W,
         double fps, SeededRandom& rng, double now, const std::string& replacing,
         const std::function<Multiplier(std::size_t)>& mul = nullptr);

}  // namespace tessaline::LightShow
