// Two landscape scenes: a striped retro sun setting into a glittering sea with a sailing boat,
// and a moonlit pine forest with blinking fireflies. The forest outlines depend only on the
// canvas size and are cached.
#pragma once

#include <utility>
#include <vector>

#include "main/model/RGB.h"
#include "main/render/SceneKit.h"
#include "platform/gfx/Path.h"

namespace tessaline {

struct SunsetSeaView {
    std::vector<RGB> palette;
    double t = 0;

    struct GlintRow {
        double y = 0;
        double halfSpread = 0;
    };
    static double horizon(double h);
    // The rows of glints below the horizon for a canvas of height h.
    static std::vector<GlintRow> glintRows(double h);

    void draw(const SceneCanvas& c) const;
};

struct FirefliesView {
    std::vector<RGB> palette;
    double t = 0;

    struct Trees {
        gfx::Path back;
        gfx::Path front;
    };
    static Trees trees(double w, double h);
    static int fireflyCount(double w);

    void draw(const SceneCanvas& c) const;
};

}  // namespace tessaline
