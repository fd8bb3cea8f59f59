// How many pixels per point the bar is drawn at. The bar view times its frames on the GPU (by
// the processor time they took where the GPU is a software one, so a busy machine does not
// make the bar look dearer than it is) and, every 1.5 s, moves a per-style dynamic scale by
// quarter steps between the owner's base scale and the screen's native scale; the drawable
// size follows from whichever scale caps it.
// Owned by the bar view; everything but GpuTimeTotals runs on the main thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tessaline {

// Milliseconds per frame reported by command-buffer completion handlers (any thread): GPU
// time, or processor time on a software device; taken and emptied by the scale decision on
// the main thread.
class GpuTimeTotals {
  public:
    struct Totals {
        double sumMs = 0;
        int count = 0;
    };

    void add(double milliseconds);
    // Returns the totals so far and starts again from nothing.
    Totals take();

  private:
    std::mutex lock_;
    Totals totals_;
};

// What the decision needs to know about the world outside the view.
struct ScaleEnvironment {
    double nativeScale = 2;  // backing scale of the view's window (2 without one)
    bool holdScale = false;  // the control panel is open
    bool onBattery = false;
};

class RenderScaleAdapter {
  public:
    static constexpr double kGpuBudgetMs = 3;
    static constexpr double kBatteryBudgetMs = 1;
    static constexpr double kDecisionInterval = 1.5;
    static constexpr int kMinTimedFrames = 8;
    static constexpr double kStep = 0.25;

    struct Decision {
        // The drawable size must be worked out again.
        bool applySize = false;
        // A line for the run log when the scale moved.
        std::optional<std::string> logLine;
    };

    // Called once per frame right after its command buffer is committed. `renderScale` is the
    // owner's base scale (0 or less: native scale, no adaptation); `now` is media time.
    Decision adapt(int style, double now, double renderScale, const ScaleEnvironment& env,
                   GpuTimeTotals& gpu);

    // 0 while adaptation is off.
    double dynScale() const { return dynScale_; }
    int lastStyle() const { return lastStyleIdx_; }

  private:
    double dynScale_ = 0;
    std::map<int, double> styleScale_;
    int lastStyleIdx_ = -1;
    double lastAdjust_ = 0;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The drawable's pixel size for a view of the given size in points. `backingScale` is the
// window's (or else the main screen's) scale, absent when there is neither; the dynamic scale,
// else the base render scale, caps it when positive. Each side is at least one pixel.
PixelSize drawableSize(double viewWidth, double viewHeight, std::optional<double> backingScale,
                       double dynScale, double renderScale);

}  // namespace tessaline
