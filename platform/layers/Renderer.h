// Renderer: draws a layer tree as it looks at a media time (with its animations applied, or the
// model values alone) into a gfx context or a new image, and tells owners when the next frame is
// needed so they can stop their display link while nothing moves.
//
// The root is drawn in its own bounds space (its position and transform are ignored, as when a
// layer renders itself into a context): the caller's context transform maps that space to pixels.
#pragma once

#include <optional>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/layers/Animation.h"
#include "platform/layers/Layer.h"

namespace layers {

class DamageTracker;

struct RenderOptions {
    double mediaTime = 0;
    // false draws the model values (thumbnails of a resting decoration).
    bool animations = true;
    // A damage tracker whose last update was at this media time: the presentations it made
    // are drawn instead of new ones (layers it did not present are presented afresh).
    const DamageTracker* presentations = nullptr;
    // The parts of the context being drawn, in its base space (points), when its clip is made of
    // several of them: a layer reaching none of them is skipped, as one outside the clip's
    // bounding box is. Empty: the clip's bounding box alone decides.
    std::vector<gfx::Rect> areas;
};

// What a tree needs next: the earliest media time at which its picture changes (kForever: never)
// and the frame rates its running animations ask for (default: the display's rate).
struct FrameNeed {
    double time = kForever;
    FrameRateRange rate;
};

// The rates of two sets of animations together (`first`: `a` holds none yet, `b` alone counts).
// One animation that wants the display's rate decides for all.
FrameRateRange mergeFrameRates(const FrameRateRange& a, const FrameRateRange& b, bool first);

class Renderer {
  public:
    static void render(const Layer& root, gfx::BitmapContext& context,
                       const RenderOptions& options);
    // A new image of the root's bounds at `scale` pixels per point (nullptr for empty bounds).
    static gfx::ImageRef renderImage(const Layer& root, double scale, const RenderOptions& options);
    // Draws a subtree inline (a view hosting a layer tree): `transform` maps the layer's own
    // bounds space into the context's user space, `clip` is in the context's user space.
    static void renderHosted(const Layer& layer, gfx::BitmapContext& context,
                             const RenderOptions& options, const gfx::AffineTransform& transform,
                             std::optional<gfx::Rect> clip = std::nullopt);
    // Walks the whole tree; a damage tracker that just compared it knows the same already.
    static FrameNeed nextFrame(const Layer& root, double mediaTime);
};

}  // namespace layers
