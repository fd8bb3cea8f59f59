// The geometry and colour values of the desktop are the drawing layer's: global screen
// coordinates have their origin at the bottom left of the first screen with y growing upwards;
// the window list alone uses a top-left origin with y growing downwards.
#pragma once

#include <string>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace desk {

using gfx::Color;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

// The platform's rectangle text form, "{{x, y}, {w, h}}", used in log lines.
std::string toString(const Rect& r);
std::string toString(Point p);

}  // namespace desk
