// Internal to the renderer: stroked shapes kept as pictures. Stroking a long path (a dashed
// twine across a whole bar) costs far more than copying its pixels, and such a shape usually
// sits still while what lies around it moves, so that every frame draws it again under the
// damage of its neighbours. A stroked shape layer seen twice in a row with the same look and
// the same place on the context's pixel grid (up to whole pixels) is rasterized once into a
// picture on that grid, and from then on only that picture is composited: a copy at a whole
// pixel offset, which gives the pixels stroking it directly gives. A shape that changes at
// every drawing is stroked directly, as before.
//
// One table for the process, like the renderer's other picture caches: used by the thread that
// renders layer trees (the main thread).
#pragma once

#include "platform/gfx/BitmapContext.h"
#include "platform/layers/ShapeLayer.h"

namespace layers::detail {

// Draws `shown` (the presentation of `model`, or `model` itself) into `context` from its kept
// picture when it has one for this look and pixel grid (making it on the second drawing in a
// row with both the same). False when the shape is not kept: the caller strokes it directly.
bool drawKeptStroke(gfx::BitmapContext& context, const Layer& model, const ShapeLayer& shown);

// How many strokes were rasterized into kept pictures and how many drawings copied one, since
// the process started (for tests and benchmarks).
struct KeptStrokeCounts {
    std::uint64_t rasterized = 0;
    std::uint64_t copied = 0;
};
KeptStrokeCounts keptStrokeCounts();

}  // namespace layers::detail
