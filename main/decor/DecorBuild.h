// DecorBuild: the sprite-pack decorations. `build` picks the builder a pack asks for and runs
// it; the manifest readers turn the loosely typed values of a pack manifest into ranges,
// weights, colours and strokes with compiled defaults, so a manifest may leave any setting
// out; `pick` and `Bag` choose sprite names with the seeded generator.
//
// The builders themselves (garland, bunting, sakura, leaves, fairy, edison, and those of the
// "pendants" and "edge" layouts) live with the decorations they draw; the registry starts with
// the shipped ones (DecorBuilders.cpp). Main thread only: the registry and `preview` are plain
// process state.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/decor/DecorKit.h"
#include "main/decor/DecorPack.h"
#include "main/decor/SeededRandom.h"
#include "main/model/BarGeometry.h"
#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Path.h"
#include "platform/layers/Layer.h"

namespace tessaline::DecorBuild {

// A closed range of doubles, lower ≤ upper.
using Range = BarGeometry::Range;

// Events come this many times as often as the manifests' intervals say.
inline constexpr double eventBoost = 3.2;

// True only while a builder runs for a small picture (a bar too short for the full
// composition): thumbnails and narrow previews.
extern bool preview;

// Builds one decoration into `box` from its pack: x runs from 0 to W, T is the y of the
// decoration's upper line, k the art's size factor (0.45 to 1.2), `now` the media time at which
// every animation begins. Takes every layout choice from `rng`.
using Builder = std::function<void(const DecorPack& pack, layers::Layer& box, double W, double T,
                                   double k, double scale, SeededRandom& rng, double now)>;

// Registers the builder run for packs of that identifier ("garland", "bunting", "sakura",
// "leaves", "fairy", "edison") or of that manifest "layout" ("pendants", "edge").
void registerBuilder(const std::string& name, Builder builder);
void unregisterBuilder(const std::string& name);
// The builders the application ships; the registry starts with them.
std::map<std::string, Builder> shippedBuilders();
// Tests: the registry holds the shipped builders only.
void resetBuildersForTesting();

// Runs the pack's builder; false when the pack names none (or none is registered for it).
bool build(const DecorPack& pack, layers::Layer& box, double W, double T, double H, double scale,
           SeededRandom& rng, double now);

// ---- Manifest readers (the value may be absent: nullptr)
// A list of ≥ 2 numbers: smaller … larger of the first two; a single number x: x … x.
Range range(const base::Value* value, Range fallback);
// As range, without the single-number form.
Range drange(const base::Value* value, Range fallback);
// An event interval in seconds, shortened by eventBoost (the default too).
Range evRange(const base::Value* value, Range fallback);
// The value when it is a dictionary of numbers; otherwise empty.
std::map<std::string, double> weights(const base::Value* value);
// "#RRGGBB" with any number of leading and trailing "#"; unparsable text gives black.
gfx::Color color(std::string_view hex, double alpha = 1);
// One stroke layer of `path` added to `into` for every dictionary of the list ("color",
// "alpha", "width_pt", "dash_pt", "offset_pt").
void strokes(const gfx::Path& path, const base::Array& list, double k, double scale,
             bool vertical, double widthFactor, layers::Layer& into);

// A name drawn by weight (names in ascending order), avoiding `not` when anything else is
// left; none when the weights sum to nothing.
std::optional<std::string> pick(const std::map<std::string, double>& weights,
                                 const std::optional<std::string>& not_, SeededRandom& rng);

// Hands out every name once per round in a shuffled order, never the same name twice in a row.
struct Bag {
    std::vector<std::string> all;
    std::vector<std::string> left;
    std::optional<std::string> last;

    explicit Bag(std::vector<std::string> names) : all(std::move(names)) {}
    std::optional<std::string> next(SeededRandom& rng);
};

// ---- Motion helpers
// A pendant swinging about restDeg by ampDeg with a slower wobble (`mod` its share, at a random
// phase) under "swing": 8 swings and 5 wobbles per loop, so the loop joins without a jump.
void swing(layers::Layer& layer, double restDeg, double ampDeg, double period, double phase,
           double mod, double now, const DecorKit::Uniform& draw);
// An additive rotation pulse of `shape` (seconds → degrees) under "gust", sweeping along the bar
// at `speed` pt/s once per period; the pulse is cut to 60 % of the period.
void gust(layers::Layer& layer, double x, double period, double offset, double speed,
          double length, const std::function<double(double)>& shape, double now);
// `DecorFX::loop` with the additive and discrete flags off.
void loop(layers::Layer& layer, const std::string& key, const std::string& path,
          const std::vector<double>& values, double period, double phase, double now);
// A slow breath under "sway": a whole number of breaths per loop, swelling between 40 % and
// 100 % of `deg` once per loop.
void breathe(layers::Layer& layer, double deg, double period, double loop, double phase,
             double envPhase, double now);
// Opacity key frames evenly spaced over the loop, for ever, under `key`.
void loopOpacity(layers::Layer& layer, const std::vector<double>& values, double loop,
                 double now, const std::string& key);
// Makes the layer a clip of the bar's straight part: only x 0 … W and 80 points above and below
// T show, while sublayers keep the parent's coordinates.
void clipStraight(layers::Layer& layer, double W, double T);
// An empty anchor layer at `at`: sublayers are placed, and turned, about it.
layers::LayerRef zeroLayer(gfx::Point at);

}  // namespace tessaline::DecorBuild
