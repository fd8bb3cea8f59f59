// System symbol images: small pictures named like "pawprint.fill" or "chevron.down", drawn at
// a point size and weight, tinted or as a template the caller tints. The artwork is ours: one
// SVG per symbol in the bundle's Symbols/ folder, so a symbol is fixed without recompiling.
// Strokes follow the weight; filled shapes grow by an outline of their own colour. An unknown
// name (or a missing file) gives no image, and the caller's fallback applies.
//
// Any thread: the file cache is locked; drawing makes a fresh bitmap per call, which callers
// cache.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace desk {

enum class SymbolWeight { Regular, Medium, Semibold, Bold, Heavy, Black };

struct SymbolConfiguration {
    double pointSize = 13;
    SymbolWeight weight = SymbolWeight::Regular;
    // The colour of the whole symbol; none makes a template image drawn in black.
    std::optional<gfx::Color> tint;
    double scale = 1;  // pixels per point
};

struct SymbolImage {
    gfx::ImageRef image;  // scale × size pixels, premultiplied
    gfx::Size size;       // points
    double scale = 1;
    bool isTemplate = false;
};

// The height of a symbol image, in points, for a point size (the width follows the artwork).
double symbolImageHeight(double pointSize);

// Whether the bundle has artwork for `name`.
bool symbolExists(const std::string& name);
// The symbol drawn as configured; none for an unknown name, a point size or scale that is not
// positive, or artwork that does not draw.
std::optional<SymbolImage> symbolImage(const std::string& name, const SymbolConfiguration& config);
// Every symbol the bundle has, sorted by name.
std::vector<std::string> symbolNames();

}  // namespace desk
