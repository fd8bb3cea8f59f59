// The decorative layers the fallback bar lays over its scene: sparkles, the sheen streak, the
// glow line, the top rim and the bezel, the veil behind the menu text, the progress strip
// with its shimmer, and the New Year fireworks. Each is a value of plain inputs that draws the same picture for the same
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

// The fireworks over the bar, as the GPU bar draws them: a burst every 0.6 s for the first
// four, of which the newest two can still be seen, each a ring of sparks that widens to three
// bar heights and fades over 1.8 s. `age` is the show's age in seconds.
struct FireworksLayer {
    std::vector<RGB> palette;
    double age = 0;

    struct Burst {
        gfx::Point centre;
        double radius = 0;
        double alpha = 0;
        RGB colour;
        int seed = 0;
    };
    // The bursts that can be seen at `age` in a bar of w × h points, newest first.
    static std::vector<Burst> bursts(double age, double w, double h,
                                     const std::vector<RGB>& palette);
    void draw(const SceneCanvas& c) const;
};

// The superellipse-like capsule the rounded bar shapes use.
gfx::Path capsule(const gfx::Rect& r);

}  // namespace tessaline
