// The decorative layers the fallback bar lays over its scene: sparkles, the sheen streak, the
// glow line, the top rim and the bezel, the veil behind the menu text, and the progress strip
// with its shimmer. Each is a value of plain inputs that draws the same picture for the same
// inputs; all motion comes from t.
#pragma once

#include <optional>
#include <vector>

#include "main/model/RGB.h"
#include "main/model/SceneDescription.h"
#include "main/model/TextZones.h"
#include "main/render/SceneKit.h"

namespace tessaline {

struct SparklesView {
    double t = 0;
    static int slotCount(double w);
    void draw(const SceneCanvas& c) const;
};

struct SheenView {
    double t = 0;
    // Whether the streak is crossing at t (the first 45 % of each 7 s cycle).
    static bool visible(double t);
    void draw(const SceneCanvas& c) const;
};

struct GlowLine {
    std::vector<RGB> palette;
    double t = 0;
    void draw(const SceneCanvas& c) const;
};

struct TopRim {
    void draw(const SceneCanvas& c) const;
};

// Drawn over the capsule of the pill and islands shapes.
struct Bezel {
    void draw(const SceneCanvas& c) const;
};

struct TextVeil {
    TextZones zones;
    bool dark = false;
    double strength = 0;

    struct Stop {
        double location = 0;
        double opacity = 0;
    };
    std::vector<Stop> stops() const;
    void draw(const SceneCanvas& c) const;
};

struct ShimmerBand {
    double t = 0;
    double width = 0;
    void draw(const SceneCanvas& c) const;
};

struct ProgressLayer {
    SceneSpec spec;
    double t = 0;
    gfx::Size size;
    void draw(const SceneCanvas& c) const;
};

// The superellipse-like capsule the rounded bar shapes use.
gfx::Path capsule(const gfx::Rect& r);

}  // namespace tessaline
