// The sky scenes: aurora curtains over a dark ground, a starfield with a drifting glow and a
// shooting star every five seconds, a comet with a wobbling multicoloured tail, and snow.
#pragma once

#include <vector>

#include "main/model/RGB.h"
#include "main/render/SceneKit.h"

namespace tessaline {

struct AuroraView {
    std::vector<RGB> palette;
    double t = 0;
    void draw(const SceneCanvas& c) const;
};

struct StarfieldView {
    std::vector<RGB> palette;
    double t = 0;
    static int starCount(double w);
    void draw(const SceneCanvas& c) const;
};

struct CometView {
    std::vector<RGB> palette;
    double t = 0;
    static int starCount(double w);
    // Where the comet's head is at time t on a w × h canvas.
    static gfx::Point head(double w, double h, double t);
    void draw(const SceneCanvas& c) const;
};

struct SnowView {
    std::vector<RGB> palette;
    double t = 0;
    static int flakeCount(double w);
    void draw(const SceneCanvas& c) const;
};

}  // namespace tessaline
