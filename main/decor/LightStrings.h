// LightStrings: the three decorations made of lamps on a wire or a cord. The garland hangs glass
// bulbs on a sagging wire with hooks and a hero bulb now and then; the fairy lights hang two
// strings of small LED beads with jars and escaping fireflies; the Edison bulbs hang clusters of
// big lamps on staggered cords. Each builder lays its tree out from the seeded generator, so a
// kind looks the same on every build, and then leaves it to repeating animations: a light
// programme, dips, flickers, chases, sparkles, swings and nudges. Only the moments of the rare
// events come from `draw` (the system's generator when the decoration engine runs them).
//
// The shared pieces (manifest sections, span fitting, the sagging wire) sit here too. A manifest
// value that would stop a layout loop or divide by zero (a non-positive span or step, an empty
// period list) is replaced by its default with one log line; every advance along the bar is at
// least 1 pt × k.
//
// Called by DecorBuild::build on the main thread, once per build; nothing is kept afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/decor/DecorBuild.h"
#include "main/decor/DecorKit.h"
#include "main/decor/DecorPack.h"
#include "main/decor/SeededRandom.h"
#include "platform/base/Value.h"
#include "platform/gfx/Path.h"
#include "platform/layers/Layer.h"

namespace tessaline::DecorBuild {

// ---- The builders (the arguments of DecorBuild::Builder, plus the rare events' randomness).
void garland(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
             double scale, SeededRandom& rng, double now,
             const DecorKit::Uniform& draw = DecorKit::systemUniform());
void fairy(const DecorPack& pack, layers::Layer& box, double W, double T, double k, double scale,
           SeededRandom& rng, double now,
           const DecorKit::Uniform& draw = DecorKit::systemUniform());
void edison(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
            double scale, SeededRandom& rng, double now,
            const DecorKit::Uniform& draw = DecorKit::systemUniform());

// ---- Spans along the bar
struct Stretch {
    double x0 = 0;
    double x1 = 0;
    friend bool operator==(const Stretch&, const Stretch&) = default;
};
// Spans filling the bar between two drawn margins (left first), end to end; the usable length
// is at least 30 × k. `span` and `margin` are in pt.
std::vector<Stretch> fitSpans(double W, double k, Range span, Range margin, SeededRandom& rng);
// Spans filling lo … cut.first and cut.second … hi, in that order, about `avg` long, alternately
// 8 % longer and shorter (the first of each piece the longer). No draws.
std::vector<Stretch> splitSpans(double lo, double hi, std::pair<double, double> cut, double avg);

// Every ordering of the indices: each element in turn followed by every ordering of the others
// (the Edison clusters try them all).
std::vector<std::vector<int>> perms(const std::vector<int>& indices);

// The helpers the lamp strings share, kept apart from the other builders' names.
namespace lamps {

// ---- Manifest sections
// The dictionary under `key`, or an empty one.
const base::Dict& section(const base::Dict& dict, std::string_view key);
// The number under `key`, or the fallback.
double number(const base::Dict& dict, std::string_view key, double fallback);
// The range under `key` when both ends are above 0; otherwise the fallback, with one log line
// naming `what` (the pack and the key path).
Range positiveRange(const base::Dict& dict, std::string_view key, Range fallback,
                    std::string_view what);
// The number under `key` when it is above 0; otherwise the fallback, with one log line.
double positiveNumber(const base::Dict& dict, std::string_view key, double fallback,
                      std::string_view what);
// The first dictionary of the "motion" list whose `field` is text that `matches` accepts.
const base::Dict* motionEntry(const base::Dict& manifest, std::string_view field,
                              bool (*matches)(std::string_view));
// The texts of a list (anything else in it is skipped).
std::vector<std::string> texts(const base::Value* value);

// ---- Spans
// n lengths drawn over `span` (one draw each), scaled so that they sum to `total`.
std::vector<double> fillLengths(int n, Range span, double total, SeededRandom& rng);
// How many spans of about `mean` fill `length`: rounded half away from zero, 1 … 4096.
int spanCount(double length, double mean);
// One span of wire from (x0, yL) to (x1, yL) hanging `sag` × k low in its middle.
void addSag(gfx::Path& path, double x0, double x1, double yL, double sag, double k);
// Where the wire of a span hangs at x: its drop below T in pt (the rest drop included) and its
// slope angle in radians.
struct Drop {
    double d = 0;
    double angle = 0;
};
Drop dropAt(double x, double x0, double x1, double sag, double rest, double k);

// ---- Layers
// An empty layer added to `parent`.
layers::LayerRef plainLayer(layers::Layer& parent, std::string name);
// A zero-sized holder at `at` turned by `radians`.
layers::LayerRef holder(gfx::Point at, double radians);
double radians(double degrees);

// ---- Fairy-light pieces
// The step to the next bead round a pill end: one draw over the strand's bead step range, × k,
// and × 1.5 on the back strand, whose beads are sparser round the ends.
double pillBeadStep(Range step, double k, bool front, SeededRandom& rng);
// One escape of a firefly starting f × k below the top line, drifting towards `dir` (±1): 3.6 s
// of sideways drift, a rise held between 1.5 and 22 k below the line, and a flickering glow,
// as key frames placed at `start` within a cycle of `period` seconds.
std::shared_ptr<layers::Animation> fireflyFlight(double dir, double f, double k, double start,
                                                 double period);

}  // namespace lamps
}  // namespace tessaline::DecorBuild
