// DamageTracker: remembers where each layer of a tree was drawn and how it looked, and tells on
// each update which rectangles now show something else: a property, a running animation's
// value, a layer joining, leaving or changing places among its siblings, a moving ancestor.
// It draws nothing itself: a damage renderer repaints its backing store from it, the desktop's
// presenter repaints the parts of a screen a window's tree changed. Main thread, like the tree.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/layers/Renderer.h"

namespace layers {

// Adds `r` to a short list of damaged rectangles: it merges with any it overlaps, and past eight
// rectangles the two whose union adds the least area merge (a few redraws, none of them much
// larger than what changed).
void mergeDamage(std::vector<gfx::Rect>& rects, gfx::Rect r);

class DamageTracker {
  public:
    DamageTracker();
    ~DamageTracker();
    DamageTracker(const DamageTracker&) = delete;
    DamageTracker& operator=(const DamageTracker&) = delete;

    // Compares the tree at `options.mediaTime` with the previous update and returns the changed
    // rectangles in the root's bounds space, clipped to `shown` (the part of that space that is
    // on view; a layer whose reach is unknown damages all of it). The first update, and the one
    // after invalidate(), returns `shown` whole. With `pixelScale` > 0 the rectangles are
    // snapped outwards to whole pixels of that scale, so redrawn edges blend as a full render.
    // At most eight rectangles: many small ones merge pairwise, neighbours first.
    std::vector<gfx::Rect> update(const Layer& root, const RenderOptions& options,
                                  const gfx::Rect& shown, double pixelScale = 0);
    void invalidate();

    // The presentation the last update drew an animated layer with (nullptr: its model values),
    // so that a painter shows exactly what was compared.
    const Layer* presentationOf(const Layer& model) const;

    // What the tree needs next, as seen by the last update (at its media time): the earliest
    // change of a layer that shows, and the rates its running animations ask for. Layers under
    // a hidden, transparent or stopped ancestor ask for nothing, since nothing of theirs shows
    // until that ancestor changes.
    const FrameNeed& nextFrame() const { return need_; }

  private:
    struct Record;
    struct Walk;
    void collect(Walk& walk, const Layer& model, double parentTime,
                 const gfx::AffineTransform& parentSpace, double opacity, const gfx::Rect& clip,
                 bool placed);
    const Record* steadyRecord(const Layer& model, double local) const;
    void compare(Walk& walk);
    void reordered(Walk& walk, const std::vector<const Layer*>& before,
                   const std::vector<const Layer*>& after);

    bool full_ = true;
    FrameNeed need_;
    std::unordered_map<const Layer*, Record> previous_;
    std::unordered_map<const Layer*, Record> current_;
};

}  // namespace layers
