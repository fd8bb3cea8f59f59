// HangingDecor: the decorations that hang from a string or a branch under the menu bar and the
// things that fall from them. The bunting, the sakura branch and the autumn leaves are sprite-pack
// builders among the shipped ones that `DecorBuild::build` runs by pack id; `faller` is the one
// way a petal or a leaf falls; the pendant and icicle pieces are the small, separately testable
// parts those two builders stand on.
//
// Everything is decided at build time: a builder adds layers and repeating key-frame animations
// to the box and returns, and nothing runs per frame. Layout and steady motion come from the
// seeded generator, in a fixed order of draws, so a decoration looks the same after every
// rebuild; rare-event timing and strip phases come from a `DecorKit::Uniform` (the system's
// generator in a build), so they differ between builds.
//
// Main thread only, inside a decoration build.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/decor/DecorBuild.h"
#include "main/decor/DecorKit.h"
#include "main/decor/DecorPack.h"
#include "main/decor/NotchHug.h"
#include "main/decor/SeededRandom.h"
#include "platform/base/Value.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/Layer.h"

namespace tessaline::DecorBuild {

// ---- The falling sprite
// A distance (points at size factor 1) as a function of seconds into the fall.
using Curve = std::function<double(double)>;

struct Fall {
    DecorKit::RareTiming timing;  // the cycle whose window the fall plays in
    double delay = 0;             // seconds from the window's start to the fall's start
    double life = 1;              // seconds the fall lasts
    double depth = 0;             // start, points below the top line
    double maxDepth = 0;          // the floor, points below the top line
    double k = 1;
    Curve fall;   // drop after t seconds (called first at each sample)
    Curve drift;  // sideways offset after t seconds, positive to the right
    double spinDeg = 0;  // degrees per second
    double fadeIn = 0;   // seconds after the start at which the sprite is opaque
    std::pair<double, double> fadeOut{0, 0};  // seconds after the start: fading starts, ends
    const DecorSprite* strip = nullptr;       // frames stepped while falling; none for a still
};

// Samples the whole fall once into one animation group under "fall" on the layer (which the
// caller has placed at the start point, made invisible and added to its parent). The fall is held
// at max(maxDepth − depth, 2) points; a looping strip starts at a frame drawn from `draw`.
void faller(layers::Layer& layer, const Fall& fall,
            const DecorKit::Uniform& draw = DecorKit::systemUniform());

// ---- The builders (the arguments of `DecorBuild::Builder`)
void bunting(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
             double scale, SeededRandom& rng, double now);
void sakura(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
            double scale, SeededRandom& rng, double now);
void leaves(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
            double scale, SeededRandom& rng, double now);

// ---- The pendants layout: ornaments on threads under the bar, in clusters with a hero now and
// then, swinging, turning, glinting and shedding sequins. Rare-event timings and the swing's
// wobble phase come from `draw`; everything else from `rng`.
void pendants(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
              double scale, SeededRandom& rng, double now, const DecorKit::Uniform& draw);

// ---- The edge layout: clusters of icicles under a band of snow tiles, a light running over
// them in a fixed 24-second cycle, drops forming and falling, icicles breaking and growing back,
// glitter in the snow and clumps of it falling. Ignores the notch; on a pill bar the row stops
// short of the box's right end, the snow is clipped to the straight part and both rounded ends
// get small icicles under slices of snow. Event timings come from `draw`; everything else from
// `rng`.
void edge(const DecorPack& pack, layers::Layer& box, double W, double T, double k, double scale,
          SeededRandom& rng, double now, const DecorKit::Uniform& draw);
// Narrow slices of the cap tile, each 5 points wide (times k), laid round both rounded ends of
// a line at height yL, turned with the arc and shortened towards its top; into `into`. A sprite
// without width lays none (one log line).
void pillArcTiles(const DecorSprite& sprite, const PillCorners& corners, double yL, double k,
                  double scale, layers::Layer& into, SeededRandom& rng);

// A twirl added to a turning strip: due after `every` seconds, `length` seconds long, `steps`
// frames in direction `dir` (+1 or −1).
struct Twirl {
    double every = 0;
    double length = 0;
    int steps = 0;
    int dir = 1;
};
// Steps the layer's contents through the cycle of strip frames (values wrapped into the strip)
// at `fps` for ever under "spin", passes repeated until the twirl is due, then the twirl with
// slow ends and a quick middle. Nothing for fewer than two frames or an empty cycle.
void stripMotion(layers::Layer& layer, int frames, const std::vector<int>& cycle, double fps,
                 const std::optional<Twirl>& twirl, double now, SeededRandom& rng);

// ---- Shared by the builders
// The width factor: max(W / k, 300) / 1440.
double widthFactor(double W, double k);
// Rare-event slots for a manifest interval: round(2 × wf), at least 1, at most `most`, and the
// interval scaled by slots / wf.
struct Slots {
    int count = 0;
    Range every;
};
Slots slots(Range every, double wf, int most);
// A length range read from the manifest that must be at least `minimum` points (at size factor
// 1); a smaller one is replaced by the fallback with one log line naming the pack and the key.
Range lengthRange(const DecorPack& pack, const std::string& where, const base::Value* value,
                  Range fallback, double minimum);
// The dictionary under the key, or an empty one when it is absent or no dictionary.
const base::Dict& dictAt(const base::Dict& dict, std::string_view key);
// The first dictionary of the list whose `key` is a string for which `match` holds.
const base::Dict* entryWhere(const base::Value* list, const std::string& key,
                             const std::function<bool(const std::string&)>& match);
// A uniform index below `count` (one draw): Int(rng.d(0, count − 0.001)).
std::size_t uniformIndex(std::size_t count, SeededRandom& rng);
// True for a sprite whose manifest entry says "class": "main".
bool isMain(const DecorSprite& sprite);
// Degrees to radians.
double radians(double degrees);

// ---- Pendant pieces
namespace PendantKit {
// The "depth_levels" numbers as coordinates, in order; none when an entry is not a number.
std::optional<std::vector<double>> depthLevels(const base::Array& levels);
// The names without every one equal to `excluded` (all of them when none is excluded).
std::vector<std::string> choices(const std::vector<std::string>& names,
                                 const std::optional<std::string>& excluded);
// a + d × i for i = 0 … n − 1 (one turn through a strip, not yet wrapped).
std::vector<int> spinFrames(int n, int a, int d);
// The frame offsets of one back-and-forth twist of A degrees in n steps on a strip of F frames
// that covers half a turn: round(A × d × sin(2π i / n) × F / 180), halves away from zero.
std::vector<int> torsionFrames(int n, double amplitudeDeg, int direction, int frames);
// The first dictionary whose "event" is the string "sequin"; none otherwise.
const base::Dict* sequinEntry(const base::Array& events);
// A glint about `centre`: a warm streak trailing to the left and a white point in a warm halo.
// `s` is the size factor; the halo's blur, 5 × s × scale pixels, is given in points here
// because our contexts scale shadows with the drawing.
void drawGlint(gfx::BitmapContext& context, gfx::Point centre, double s, double scale);
}  // namespace PendantKit

// ---- Icicle pieces
namespace EdgeKit {
// One name, every one equally likely (one draw); none for an empty list.
std::optional<std::string> choose(const std::vector<std::string>& names, SeededRandom& rng);
// (time, value) key frames made fit for a 24-second cycle: sorted by time (stable), times of
// 23.99 or more dropped, each kept time at least 0.005 after the previous one (the first at
// least −0.995), and anything pushed to 23.995 or beyond dropped.
std::vector<std::pair<double, double>> clean(std::vector<std::pair<double, double>> keys);
// One cycle of a drop (period seconds, the event at fraction `start`): it swells at the tip,
// stretches and falls `fall` points in 0.45 s, fading out.
std::shared_ptr<layers::AnimationGroup> drip(double period, double start, double fall);
// One cycle of a breaking icicle: it trembles, tips over while it drops and fades, comes back at
// a quarter of its length and grows back by 14 s.
std::shared_ptr<layers::AnimationGroup> snap(double period, double start, double k);
// One cycle of a snow clump: it falls towards 16 × k points a second, drifts right, fades and
// steps through the sprite's strip.
std::shared_ptr<layers::AnimationGroup> clump(double period, double start, double k,
                                              const DecorSprite& sprite);
}  // namespace EdgeKit

}  // namespace tessaline::DecorBuild
