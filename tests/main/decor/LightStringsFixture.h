// What the tests of the lamp strings (garland, fairy lights, Edison bulbs) share: the packs the
// build draws, tiny fixture sprites, a scripted event clock, a readable listing of a built tree
// and sampling of a layer's presentation at set times.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/decor/DecorKit.h"
#include "main/decor/DecorPack.h"
#include "main/decor/SeededRandom.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {

// The signature of the three builders.
using LampBuilder = void (*)(const DecorPack&, layers::Layer&, double, double, double, double,
                             SeededRandom&, double, const DecorKit::Uniform&);

// An event clock that hands out `fraction` of every range asked for.
DecorKit::Uniform fixedUniform(double fraction);

// A layer found in a tree with the sprite it shows.
struct Found {
    layers::LayerRef layer;
    std::string sprite;  // the pack's sprite name, or "" for a layer without a pack sprite
    gfx::Point at;       // its position in the box
};

class LightStringsTest : public DecorTest {
  protected:
    void SetUp() override;

    // The pack the build wrote into Resources/Decor (the test fails when it is missing).
    static std::shared_ptr<DecorPack> shipped(const std::string& id);
    // A pack made of the given manifest and sprites (name → image), read through the pack loader.
    std::shared_ptr<DecorPack> fixture(const std::string& id, const std::string& manifest,
                                       const std::map<std::string, gfx::ImageRef>& files);

    // A box filled by the builder at time `now` with the seed.
    static layers::LayerRef build(LampBuilder builder, const DecorPack& pack, double W, double T,
                                  double k, std::uint64_t seed = 7, double now = 100,
                                  const DecorKit::Uniform& draw = fixedUniform(0.5));

    // One line per layer of the tree, depth first: its sprite, position, rotation, bounds,
    // opacity and animation keys (rare-event timings are left out, and so is "nudge", whose
    // clusters are drawn by the event clock).
    static std::vector<std::string> listing(const layers::Layer& root, const DecorPack& pack);
    // Every layer of the tree showing a pack sprite whose name satisfies `match`, depth first.
    static std::vector<Found> sprites(const layers::Layer& root, const DecorPack& pack,
                                      const std::function<bool(const std::string&)>& match);
    // The sprite a layer shows ("" for none).
    static std::string spriteOf(const layers::Layer& layer, const DecorPack& pack);
    // The direct sublayer of the box with that name.
    static layers::LayerRef child(const layers::Layer& box, const std::string& name);
    // The value of a key path on the layer's presentation at a local time.
    static double sample(const layers::Layer& layer, const std::string& path, double t);
    // What the animation under `key` adds to the key path's presented value at local time t.
    static double contribution(layers::Layer& layer, const std::string& key,
                               const std::string& path, double t);
    // Every layer of the tree carrying an animation under `key`.
    static std::vector<layers::LayerRef> animated(const layers::LayerRef& root,
                                                  const std::string& key);
};

// A solid blob hanging from its top centre: w × h points at 3 px a point.
gfx::ImageRef blob(double w, double h, std::uint32_t rgb, int frames = 1);

}  // namespace tessaline::testing
