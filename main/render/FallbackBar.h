// The bar drawn without the GPU: BarContent composes one frame of one bar shape from the style's
// scene and the decorative layers; BarRootView runs it on a timeline of at most 30 frames a
// second inside a layer that draws through a callback, for the overlay controller to host when
// the GPU engine cannot be used. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "main/model/BarShape.h"
#include "main/model/FrameParams.h"
#include "main/model/SceneDescription.h"
#include "main/model/TextZones.h"
#include "main/render/SceneKit.h"
#include "platform/base/Observation.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Geometry.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class BarModel;

// Insets shared by the fallback bar and the overlay controller (points).
namespace BarMetrics {
inline constexpr double pillInsetX = 5;
inline constexpr double pillInsetY = 2.5;
inline constexpr double lineHeight = 2.5;
}  // namespace BarMetrics

// The style's scene, with sparkles over it when the effects ask for them.
struct SceneLayer {
    SceneSpec spec;
    double t = 0;
    void draw(const SceneCanvas& c) const;
};

// The "line" shape: a glowing line of the palette along the bottom, flowing twice as fast.
struct LineBar {
    SceneSpec spec;
    double t = 0;
    gfx::Size size;
    void draw(const SceneCanvas& c) const;
};

struct BarContent {
    SceneSpec spec{.veilDark = false};
    double t = 0;
    BarShape shape = BarShape::full;
    double opacity = 1;
    std::optional<Veil> veil;
    TextZones zones = TextZones::standard();
    std::optional<gfx::Rect> screenFrame;
    std::optional<double> fireworks;  // the running show's age in seconds

    // The rectangle the layer stack fills in a W × H bar.
    static gfx::Rect stackFrame(BarShape shape, gfx::Size bar);
    // The opacity the line shape draws at.
    static double lineOpacity(double opacity) { return std::max(0.8, opacity); }

    // Draws into a canvas of the bar's size (top-left origin). What stays the same from frame to
    // frame (the bezel) comes from pictures kept in the scene cache, and a rounded shape's layers
    // are drawn together on a kept surface and clipped to the capsule once.
    void draw(const SceneCanvas& c) const;
    // The same frame with every layer drawn straight onto the canvas, each clipped on its own: the
    // picture draw() keeps to, for tests and benchmarks to compare with.
    void drawDirect(const SceneCanvas& c) const;
    // A picture of the bar, size points at scale; none for an empty size.
    gfx::ImageRef render(gfx::Size size, double scale) const;

  private:
    void drawShape(const SceneCanvas& c, bool direct) const;
    // `clear`: the canvas is clear and already clipped to the stack's pixels (a kept surface),
    // so the scene needs no layer of its own when it is drawn fully opaque.
    void drawStack(const SceneCanvas& c, bool rounded, bool clear) const;
};

// What the bar root reads of its overlay window.
struct BarPanelState {
    bool visible = true;  // at least partly visible
    std::optional<gfx::Rect> screenFrame;
};

class BarRootView {
  public:
    using PanelSource = std::function<BarPanelState()>;

    BarRootView(const BarModel& model, PanelSource panel);
    ~BarRootView();
    BarRootView(const BarRootView&) = delete;
    BarRootView& operator=(const BarRootView&) = delete;

    // The timeline's shortest interval for a frame rate: never more than 30 redraws a second,
    // and a rate below 5 counts as 5.
    static double minimumInterval(double fps);
    // Seconds since the reference date (2001-01-01 UTC) for a wall time since 1970, times speed.
    static double sceneTime(double wallTime, double speed);

    // The layer that shows the bar; size it to the overlay.
    const layers::LayerRef& layer() const { return layer_; }
    // The content of the frame at a wall time.
    BarContent content(double wallTime) const;
    // Re-reads the model and panel: pauses or resumes the timeline and sets its rate. The root
    // does this itself when a model setting it reads changes (on the next turn of the main
    // queue); hosts call it when the window's visibility changes.
    void update();
    bool isRunning() const;
    double interval() const;
    // One timeline tick at a wall time: the layer redraws with that frame.
    void tick(double wallTime);

    // The timeline as it is set now (for the owner's probes and tests).
    const layers::DisplayLink& link() const { return *link_; }
    // Whether the last picture went through an offscreen composite (the model's gpuComposite);
    // none before the first.
    std::optional<bool> lastDrawComposited() const { return lastDrawComposited_; }

  private:
    void observe();
    void draw(gfx::BitmapContext& ctx, const gfx::Rect& bounds);

    const BarModel& model_;
    PanelSource panel_;
    layers::LayerRef layer_;
    std::unique_ptr<layers::DisplayLink> link_;
    double frameTime_ = 0;
    std::optional<bool> lastDrawComposited_;
    base::TrackingToken tracking_;
    // Cleared when the view goes: a re-evaluation queued after that does nothing.
    base::WeakFactory<BarRootView> weak_{this};
};

}  // namespace tessaline
