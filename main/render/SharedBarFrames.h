// SharedBarFrames: the live bar frames queued for drawing and not yet shown, by everything they
// are drawn from (pipelines, uniform blocks, the old look of a cross-fade, pixel size). Screens
// of one size showing one look at the same moment fill the very same blocks, so their bar views
// would draw the very same picture: the first view to queue a frame draws it, and every other
// view whose frame has the same inputs joins it and shows the same picture instead of drawing
// its own. A frame is drawn once per tick however many screens show it; a ripple, the cursor
// or another size on one screen makes its inputs differ, and that screen draws its own.
//
// Owned by the engine (BarEngine::sharedFrames) for the bar views drawing through it; main
// thread only. The render queue hands each picture back on the main queue (deliver).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"

namespace tessaline {

class SharedBarFrames {
  public:
    // Shows a delivered picture (or nothing, when the frame could not be drawn) in one view.
    using Show = std::function<void(const gfx::ImageRef&)>;
    // One queued frame and the views that show it (`viewers` names them).
    struct Frame {
        std::string key;
        std::vector<Show> shows;
        std::vector<const void*> viewers;
        // What the key names by address (pipelines), held until the frame is delivered so
        // that no other object can take an address of the key meanwhile.
        std::vector<std::shared_ptr<const void>> held;
    };

    // The bytes of everything a frame is drawn from; equal keys draw equal pixels.
    class Key {
      public:
        Key& add(const void* bytes, std::size_t size);
        template <class T>
        Key& add(const T& value) {
            return add(&value, sizeof value);
        }
        const std::string& bytes() const { return bytes_; }

      private:
        std::string bytes_;
    };

    // A frame with this key is queued by another view and not yet delivered: `viewer` joins it
    // with `show` (true). One delivered and still shown by another view is shown at once
    // (true). Otherwise nothing changes (false) and the caller draws its own: a view drawing
    // the same picture twice draws it twice, as it would alone.
    bool join(const Key& key, const void* viewer, Show show);
    // A frame `viewer` is about to queue, shown by `show` when delivered; other views with the
    // same key join it until then.
    std::shared_ptr<Frame> open(const Key& key, const void* viewer, Show show);
    // The picture of a queued frame: every view of it shows it, and it takes no more joiners.
    void deliver(const std::shared_ptr<Frame>& frame, const gfx::ImageRef& image);

    // The animation clock of a view's latest frame of a look (style, speed and size: see
    // MetalBarView::lookKey). A view that resumes after drawing nothing for a while takes the
    // clock of another view running the same look, so that their frames are the same again.
    struct Phase {
        const void* viewer = nullptr;
        double animTime = 0;
        double lastTick = 0;
    };
    void notePhase(const Key& look, const Phase& phase);
    // The clock of another view than `viewer` that drew the look at `now` or at most
    // `maxStep` before; none when no other view is running it.
    std::optional<Phase> runningPhase(const Key& look, const void* viewer, double now,
                                      double maxStep) const;

    // Frames queued for drawing, and views that showed another view's frame, since the start.
    std::size_t drawn() const { return drawn_; }
    std::size_t joined() const { return joined_; }
    std::size_t pending() const { return open_.size(); }

  private:
    std::map<std::string, std::shared_ptr<Frame>> open_;
    bool joinShown(const Key& key, const void* viewer, const Show& show);

    // The latest delivered pictures (while some view still shows them), with the views that
    // drew or joined them; the newest last.
    struct Shown {
        std::string key;
        std::weak_ptr<const gfx::Image> image;
        std::vector<const void*> viewers;
    };
    static constexpr std::size_t kShownKept = 8;
    std::deque<Shown> shown_;
    // The latest frame's clock per look and view.
    std::map<std::string, std::map<const void*, Phase>> phases_;
    std::size_t drawn_ = 0;
    std::size_t joined_ = 0;
};

}  // namespace tessaline
