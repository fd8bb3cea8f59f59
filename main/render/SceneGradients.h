// The gradient, wave and equaliser scenes: the palette as a scrolling strip (also the glow and
// line layers' light), the deforming mesh of the liquid looks, the intelligence glow, three
// layers of waves, lava blobs and 36 dancing bars over the liquid field.
#pragma once

#include <vector>

#include "main/model/RGB.h"
#include "main/render/SceneKit.h"

namespace tessaline {

// Fills the space it is offered and runs past its right edge unclipped.
struct FlowView {
    std::vector<RGB> palette;
    double t = 0;
    void draw(const SceneCanvas& c) const;
};

struct MeshView {
    std::vector<RGB> palette;
    double t = 0;
    // The 4 × 3 control points (unit coordinates, row by row from the top-left) at time t.
    static std::vector<gfx::Point> points(double t);
    void draw(const SceneCanvas& c) const;
};

// Our platform always has mesh gradients, so the liquid looks are the mesh.
struct LiquidView {
    std::vector<RGB> palette;
    double t = 0;
    void draw(const SceneCanvas& c) const;
};

struct IntelligenceView {
    std::vector<RGB> palette;
    double t = 0;
    void draw(const SceneCanvas& c) const;
};

struct WavesView {
    std::vector<RGB> palette;
    double t = 0;
    void draw(const SceneCanvas& c) const;
};

struct LavaView {
    std::vector<RGB> palette;
    double t = 0;
    static int blobCount(double w);
    void draw(const SceneCanvas& c) const;
};

struct EqualizerView {
    std::vector<RGB> palette;
    double t = 0;
    static constexpr int kBars = 36;
    // Bar i on a w × h canvas at time t.
    static gfx::Rect bar(int i, double w, double h, double t);
    void draw(const SceneCanvas& c) const;
};

}  // namespace tessaline
