// Preset: one theme, a named look for the bar: a render style with its colours, speed and
// effects. Built-in themes come from `Presets`; user themes are made by the theme editor.
#pragma once

#include <string>
#include <vector>

#include "main/model/Effect.h"
#include "main/model/RGB.h"
#include "main/model/RenderStyle.h"
#include "main/model/ThemeCategory.h"

namespace tessaline {

struct Preset {
    // Lower-case, unique among the built-in and retired themes.
    std::string id;
    // The Russian source name for built-in themes, the user's own text for custom ones.
    std::string name;
    std::vector<RGB> colors;
    RenderStyle style;
    double speed;
    EffectSet effects;
    bool custom;
    ThemeCategory category;

    friend bool operator==(const Preset&, const Preset&) = default;
};

}  // namespace tessaline
