// AnimatedValue: the value an animation carries for a key path (a number, point, size,
// rectangle (also the contents rectangle), colour, transform, path, list of numbers or a contents
// image, which steps rather than blends), with the
// arithmetic the animations need: interpolation, addition for additive animations and the
// distance that paced key frames keep constant per unit of time.
#pragma once

#include <variant>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/layers/Transform3D.h"

namespace layers {

using AnimatedValue = std::variant<double, gfx::Point, gfx::Size, gfx::Rect, gfx::Color,
                                   Transform3D, gfx::Path, std::vector<double>, gfx::ImageRef>;

// a + (b − a) × t per component. Values of different kinds, or paths and lists that do not
// match element for element, switch from a to b half way.
AnimatedValue interpolate(const AnimatedValue& a, const AnimatedValue& b, double t);

// a + b per component (transforms concatenate: b applied after a). Mismatched kinds give a.
AnimatedValue add(const AnimatedValue& a, const AnimatedValue& b);

// a − b per component. For transforms only b's translation is taken off (what a "by" value
// ending at a "to" value needs for moves); images and paths give a.
AnimatedValue subtract(const AnimatedValue& a, const AnimatedValue& b);

// The length of the step from a to b (0 for mismatched kinds).
double distance(const AnimatedValue& a, const AnimatedValue& b);

// Shorthands that read one kind, or a fallback.
double asNumber(const AnimatedValue& v, double fallback = 0);

}  // namespace layers
