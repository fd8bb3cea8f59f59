// StyleRenderer: the bottom layer of the fallback bar. Each of the render styles is drawn by one
// of thirteen scene families, with the palette and time unchanged.
#pragma once

#include <string_view>
#include <vector>

#include "main/model/RGB.h"
#include "main/model/RenderStyle.h"
#include "main/render/SceneKit.h"

namespace tessaline {

enum class SceneFamily {
    liquid,
    flow,
    aurora,
    intelligence,
    waves,
    starfield,
    snow,
    comet,
    lava,
    city,
    sunsetSea,
    fireflies,
    equalizer,
};
inline constexpr int kSceneFamilyCount = 13;

SceneFamily sceneFamily(RenderStyle style);
std::string_view sceneFamilyName(SceneFamily family);

// Draws one family's scene on a canvas; an empty palette draws as a single black colour.
void drawScene(SceneFamily family, const std::vector<RGB>& palette, double t, const SceneCanvas& c);

struct StyleRenderer {
    RenderStyle style;
    std::vector<RGB> palette;
    double t = 0;

    void draw(const SceneCanvas& c) const { drawScene(sceneFamily(style), palette, t, c); }
};

}  // namespace tessaline
