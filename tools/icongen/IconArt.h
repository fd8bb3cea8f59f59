// The art of the 3D icons and the application icon: a glossy, bevelled rounded tile in a
// two-colour tint with a white symbol embossed on it, and the status-item arch on the accent
// gradient. Pure drawing into gfx contexts; the generator's main writes the files.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"

namespace icongen {

struct IconSpec {
    std::string name;    // file stem: Icons/<name>-light.png ...
    std::string symbol;  // the symbol embossed on the tile
    gfx::Color first;    // gradient start, top leading
    gfx::Color second;   // gradient end, bottom trailing
};

// The 34 icons.
const std::vector<IconSpec>& iconSpecs();

// One icon: 36 × 36 points at `scale` pixels per point; nullptr when the symbol is missing.
gfx::ImageRef drawIcon(const IconSpec& spec, bool dark, double scale);
// The application icon, `pixels` wide and high.
gfx::ImageRef drawAppIcon(int pixels);

}  // namespace icongen
