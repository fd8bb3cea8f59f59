// MetalBarView: the view that draws the animated bar on the GPU. The overlay controller of each
// screen makes one per overlay window and gives it a closure returning the current
// FrameParams. The view owns its display link, paces and pauses it, fills the uniform block
// every frame and picks the style's pipelines on the main thread, and hands the drawing into an
// offscreen texture and its read-back to the engine's render queue (BarEngine::renderQueue),
// with at most two frames in flight: the main thread never waits for the device. A presented
// frame becomes the contents of the view's layer, which the owner puts into its window. Its
// display link fires on the display's grid, so the views of all screens tick together, and a
// view whose frame would be drawn from the very inputs of a frame another view has queued
// shows that frame instead of drawing its own (SharedBarFrames). It also runs the cross-fade,
// ripples, waves and island spring, and adapts its render scale to GPU time.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "main/model/FrameParams.h"
#include "main/render/BarEngine.h"
#include "main/render/BarFrameState.h"
#include "main/render/CrossFade.h"
#include "main/render/RenderScale.h"
#include "main/render/SharedBarFrames.h"
#include "platform/gfx/Geometry.h"

namespace desk {
class Window;
}
namespace gpu {
class CommandBuffer;
class RenderPipeline;
class Texture;
}  // namespace gpu
namespace layers {
class DisplayLink;
class Layer;
}  // namespace layers

namespace tessaline {

class MetalBarView {
  public:
    // Nothing when the engine has no device or cannot draw (the owner then uses the fallback
    // renderer).
    static std::unique_ptr<MetalBarView> make(gfx::Rect frame, int fps, BarEngine& engine);
    ~MetalBarView();
    MetalBarView(const MetalBarView&) = delete;
    MetalBarView& operator=(const MetalBarView&) = delete;

    // The layer that shows the last presented frame (stretched to the view's bounds).
    const std::shared_ptr<layers::Layer>& layer() const { return layer_; }

    // Entering a window starts the display link and sizes the drawable at the window's
    // backing scale; nullptr (leaving it) drops the link.
    void moveToWindow(desk::Window* window, std::optional<double> backingScale);
    void backingPropertiesChanged(std::optional<double> backingScale);
    void setFrame(gfx::Rect frame);
    gfx::Rect frame() const { return frame_; }

    void setParams(std::function<FrameParams()> params);
    // The global cursor position, when the owner can tell it.
    void setCursorSource(std::function<std::optional<gfx::Point>()> cursor);

    int fps() const { return fps_; }
    void setFps(int fps);
    bool basePaused() const { return basePaused_; }
    void setBasePaused(bool paused);
    double renderScale() const { return renderScale_; }
    void setRenderScale(double scale);

    void refresh();
    void addRipple(double x);
    void notificationWave();
    bool isRunning() const;
    // The owner's first cure of a stalled overlay.
    void kick();
    double lastDrawCall() const { return lastDrawCall_; }

    // One frame at the display's latest refresh (a frame asked for between ticks), and at the
    // time of a display-link tick: the views of all screens draw the same moments, so screens
    // showing one look fill the same blocks.
    void drawFrame();
    void drawFrame(double now);

    // State for the owner's probes and for tests.
    bool linkPaused() const { return paused_; }
    layers::DisplayLink* link() const { return link_.get(); }
    PixelSize drawSize() const { return drawSize_; }
    double dynScale() const { return scale_.dynScale(); }
    const CrossFade& crossFade() const { return fade_; }
    const BarFrameState& frameState() const { return state_; }
    // Frame buffers allocated for read-back so far (a steady bar reuses a few).
    std::size_t frameAllocations() const;
    // The cross-fade factor of the last frame drawn; none when it drew without one.
    std::optional<double> lastFadeFactor() const { return lastFadeFactor_; }

    // Process-wide counters and switches (main thread, except the atomics).
    static int skippedFrames;
    static std::atomic<int> slowDrawables;
    static std::atomic<int> presented;
    static bool holdScale;
    static bool onBattery;
    // When not negative, the GPU time every frame is taken to have cost (milliseconds) instead
    // of the measured one, so the render scale's decisions can be checked on a busy machine.
    static std::atomic<double> assumedGpuMilliseconds;

  private:
    struct Shared;
    struct FrameJob;
    MetalBarView(gfx::Rect frame, int fps, BarEngine& engine);

    void startLink();
    void applyPause();
    void wake(double seconds);
    void requestDraw();
    void applyDrawableSize();
    std::optional<double> backingScale() const;
    // The parts of one frame, in the order drawFrame runs them.
    BarUniforms fillUniforms(const FrameParams& p, double now);
    void planCrossFade(FrameJob& job, double now);
    std::shared_ptr<gpu::RenderPipeline> barPipeline(int style, int layers, const BarUniforms& u);
    bool planFrame(FrameJob& job, bool capsules);
    void adaptScale(int style, double now);
    // Everything the job's pixels are drawn from, for sharing them with other views.
    static SharedBarFrames::Key frameKey(const FrameJob& job);
    // What the animation clock runs for: views of one look keep their clocks in step.
    SharedBarFrames::Key lookKey(const FrameParams& p) const;
    // Makes a delivered picture the contents of `layer` (the run log marks the view's first).
    static SharedBarFrames::Show showIn(const std::shared_ptr<layers::Layer>& layer,
                                       const std::shared_ptr<Shared>& shared);
    // On the render queue: draws the job and reads it back (drawJob), and delivers the picture
    // on the main queue to every view showing the frame.
    static void render(const std::shared_ptr<Shared>& shared, const FrameJob& job,
                       const std::shared_ptr<SharedBarFrames::Frame>& frame);
    static gfx::ImageRef drawJob(const std::shared_ptr<Shared>& shared, const FrameJob& job);

    BarEngine& engine_;
    gfx::Rect frame_;
    std::shared_ptr<layers::Layer> layer_;
    desk::Window* window_ = nullptr;
    std::optional<double> backingScale_;
    std::unique_ptr<layers::DisplayLink> link_;
    bool paused_ = false;
    bool drawRequested_ = false;
    // The last frame was not drawn for want of its pipelines.
    bool awaitingPipeline_ = false;
    std::function<FrameParams()> params_;
    std::function<std::optional<gfx::Point>()> cursor_;
    double wakeUntil_ = 0;
    BarFrameState state_;
    std::string lastTargetSig_;
    double lastDrawCall_ = 0;
    CrossFade fade_;
    std::optional<double> lastFadeFactor_;
    // The size each of the two frame textures (kept on the render queue) was last drawn at.
    PixelSize frameSize_[2];
    // The capsules a frame texture's last frame was drawn in, as the block's lanes they come
    // from (size and scale, islands, shape). None while its pixels outside them are not known
    // to be clear (see encodeFrame).
    struct Capsules {
        Float4 res, islands;
        float shape = 0;
        friend bool operator==(const Capsules&, const Capsules&) = default;
    };
    std::optional<Capsules> frameCapsules_[2];
    int frameSlot_ = 0;
    bool basePaused_ = false;
    int fps_ = 30;
    double renderScale_ = 0;
    PixelSize drawSize_;
    RenderScaleAdapter scale_;
    // What queued work and completion handlers share with the view (outlives it).
    std::shared_ptr<Shared> shared_;
};

}  // namespace tessaline
