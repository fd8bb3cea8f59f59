// SceneSpec: what the bar's scene draws in one frame: colours, render style, speed, effects and
// the live overlays (level, shimmer, flash, veil, day tint, light ramp). The settings model
// computes one per frame; previews and the theme editor build their own for stills. It carries
// no behaviour: the renderers decide what each field looks like. Built with designated
// initialisers; what is not named is the plain scene: the style's own pace, no effects, no
// overlays, a dark veil.
#pragma once

#include <optional>
#include <vector>

#include "main/model/DayHues.h"
#include "main/model/Effect.h"
#include "main/model/LightRamp.h"
#include "main/model/RGB.h"
#include "main/model/RenderStyle.h"

namespace tessaline {

struct SceneSpec {
    // In the order of the source: theme colours, clock palette or battery palette.
    std::vector<RGB> palette;
    RenderStyle style = RenderStyle::liquid;
    // 1 is the style's own pace.
    double speed = 1;
    EffectSet effects;
    // A fill level in 0...1 (battery charge, bar timer); none when nothing is shown.
    std::optional<double> progress;
    // A highlight runs along the bar (while the battery charges).
    bool shimmer = false;
    // Strength of a pulsing flash; 0 for none.
    double flash = 0;
    // The veil behind the menu text is dark (the menu text is light).
    bool veilDark = true;
    std::optional<DayHue> dayHue;
    std::optional<LightRamp> lightRamp;

    friend bool operator==(const SceneSpec&, const SceneSpec&) = default;
};

}  // namespace tessaline
