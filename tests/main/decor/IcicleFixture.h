// What the icicle tests share: a small "edge" pack (long, short, stub and hero icicles, a snow
// tile, a drop, a glitter strip and a snow clump) whose manifest each test bends to its case,
// and the icicle edge built from it with the scripted event clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main/decor/HangingDecor.h"
#include "platform/layers/AnimationGroup.h"
#include "tests/main/decor/LightStringsFixture.h"
#include "tests/main/decor/RareEventTime.h"

namespace tessaline::testing {

inline constexpr double kIcicleT = 31;

// The pieces of the fixture's manifest a case may replace.
struct IciclePack {
    std::string placement;  // spliced into "placement" after the classes
    double tip = 10;        // the long icicles' deepest tip
    std::string longExtra;  // spliced into the long icicle's entry
    std::string motion = R"([{"sprite": "drop"}, {"sprite": "snow_clump", "every_s": [40, 90]}])";
    std::string tiles = R"(["snow"])";
    bool eventSprites = true;  // the drop, glitter and snow clump sprites
};

inline std::string icicleManifest(const IciclePack& p) {
    const std::string events = p.eventSprites ? R"(,
        "drop": {"file": "drop.png", "anchor": [0.5, 0]},
        "glitter": {"file": "glitter.png", "anchor": [0.5, 0.5], "frames": 6, "fps": 12},
        "snow_clump": {"file": "clump.png", "anchor": [0, 0], "frames": 5, "fps": 8})"
                                              : "";
    return R"({"px_per_pt": 3, "layout": "edge",
      "placement": {"classes": {"main_long": ["long"], "main_short": ["short"],
                                "secondary": ["stub"], "hero": ["hero"]})" +
           p.placement + R"(},
      "cap": {"tiles": )" +
           p.tiles + R"(, "tile_pt": 60},
      "motion": )" +
           p.motion + R"(,
      "sprites": {
        "long": {"file": "long.png", "anchor": [0.5, 0], "frames": 3, "fps": 12, "w_pt": 4,
                 "tips_pt": [[1, 3], [2, )" +
           std::to_string(p.tip) + R"(], [3, 2]])" + p.longExtra + R"(},
        "short": {"file": "short.png", "anchor": [0.5, 0], "frames": 3, "w_pt": 4,
                  "tips_pt": [[2, 6]]},
        "stub": {"file": "short.png", "anchor": [0.5, 0], "w_pt": 3},
        "hero": {"file": "long.png", "anchor": [0.5, 0], "frames": 3, "w_pt": 6,
                 "tips_pt": [[3, 16]]},
        "snow": {"file": "snow.png", "anchor": [0, 0.5]})" +
           events + R"(
      }})";
}

class IcicleEdgeTest : public LightStringsTest {
  protected:
    void TearDown() override {
        DecorBuild::preview = false;
        LightStringsTest::TearDown();
    }
    std::shared_ptr<DecorPack> pack(const IciclePack& p, const std::string& id = "icicles") {
        return fixture(id, icicleManifest(p),
                       {{"long.png", blob(4, 16, 0xd8f0ff, 3)},
                        {"short.png", blob(4, 8, 0xd8f0ff, 3)},
                        {"snow.png", blob(60, 4, 0xffffff)},
                        {"drop.png", blob(2, 3, 0xcfeaff)},
                        {"glitter.png", blob(4, 4, 0xffffff, 6)},
                        {"clump.png", blob(8, 7, 0xf4f8ff, 5)}});
    }
    // The edge built into a fresh box, as `DecorBuild::build` would call it (preview below 200).
    layers::LayerRef edge(const DecorPack& p, double W, double k = 1, std::uint64_t seed = 7) {
        DecorBuild::preview = W / k < 200;
        auto box = build(DecorBuild::edge, p, W, kIcicleT, k, seed);
        DecorBuild::preview = false;
        return box;
    }
    // How many layers of the box carry an animation under `key`.
    static int countKey(const layers::LayerRef& box, const std::string& key) {
        return static_cast<int>(animated(box, key).size());
    }
    // The layers carrying `key` whose animation is a group (icicles, not their shines).
    static std::vector<layers::LayerRef> grouped(const layers::LayerRef& box,
                                                 const std::string& key) {
        std::vector<layers::LayerRef> out;
        for (const auto& layer : animated(box, key))
            if (std::dynamic_pointer_cast<const layers::AnimationGroup>(layer->animation(key)))
                out.push_back(layer);
        return out;
    }
    static double periodOf(const layers::LayerRef& layer, const std::string& key) {
        return layer->animation(key)->duration;
    }
    // The icicles, left to right (their shine silhouettes show other pictures).
    static std::vector<Found> icicles(const layers::Layer& box, const DecorPack& p) {
        return sprites(box, p, [](const std::string& n) {
            return n == "long" || n == "short" || n == "stub" || n == "hero";
        });
    }
};

}  // namespace tessaline::testing
