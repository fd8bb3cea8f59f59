// The animation state a bar view carries from frame to frame (clocks, cursor fade, eased
// colours and music energy, island edges, ripples and notification waves) and the filling of
// the shader's uniform block from it and the frame's FrameParams. Time, sizes and the cursor
// are inputs, so a frame can be built and checked at any explicit moment. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/model/FrameParams.h"
#include "main/render/BarUniforms.h"
#include "main/render/IslandSpring.h"
#include "main/render/NotificationWaves.h"
#include "main/render/Ripples.h"
#include "platform/gfx/Geometry.h"

namespace tessaline {

// What one frame knows of the world outside the frame description.
struct FrameInputs {
    // Media time, read once at the start of the frame.
    double now = 0;
    // Wall-clock seconds since 1970, for the time of day, sun and moon.
    double date = 0;
    // The drawable in pixels and the view in points.
    double drawableWidth = 0;
    double drawableHeight = 0;
    double viewWidth = 0;
    double viewHeight = 0;
    // The global cursor position in screen coordinates, when known.
    std::optional<gfx::Point> cursor;
    // Island motion is being traced to the run log.
    bool traceIslands = false;
};

struct FilledFrame {
    BarUniforms uniforms;
    // The island edges or the colours are still easing: a paused bar stays awake a little.
    bool easing = false;
    // A line for the run log while island motion is traced.
    std::optional<std::string> islandTrace;
};

class BarFrameState {
  public:
    // How long unfinished easing keeps a paused bar's display link awake.
    static constexpr double kEasingWake = 0.25;
    // The longest step of the clocks from one frame to the next: a bar that drew nothing for
    // longer (paused, or new) resumes from where it stood.
    static constexpr double kMaxFrameStep = 0.1;

    // Advances the state by one frame and fills the block for it.
    FilledFrame makeUniforms(const FrameParams& params, const FrameInputs& in);

    // The overlay controller's clicks (x from the bar's left edge) and banners.
    void addRipple(double x, double now) { ripples_.add(x, now); }
    void notificationWave(double now) { waves_.fire(now); }

    double animTime() const { return animTime_; }
    // Media time of the last frame (0 before the first).
    double lastTick() const { return lastTick_; }
    // Takes another bar's animation clock as it stood at its frame at `lastTick`: the next
    // frame runs on from there.
    void adoptClock(double animTime, double lastTick) {
        animTime_ = animTime;
        lastTick_ = lastTick;
    }
    double mouseFade() const { return mouseFade_; }
    double lastMouseX() const { return lastMouseX_; }
    double shownEnergy() const { return shownEnergy_; }
    const std::vector<RGB>& shownColors() const { return shownColors_; }
    const IslandSpring& islands() const { return islands_; }
    const Ripples& ripples() const { return ripples_; }
    const NotificationWaves& waves() const { return waves_; }

  private:
    // Eases the shown colours towards the palette; returns whether they are still moving.
    bool easeColors(const std::vector<RGB>& palette, double dt);
    void easeEnergy(double target, double dt);

    double animTime_ = 0;
    double lastTick_ = 0;
    double mouseFade_ = 0;
    double lastMouseX_ = -1000;
    std::vector<RGB> shownColors_;
    double shownEnergy_ = -1;
    IslandSpring islands_;
    Ripples ripples_;
    NotificationWaves waves_;
};

// The fraction word of the beat lane: the track number in the integer part and the phase of
// the four-beat pattern against the animation clock in the fraction; none when the frame has
// no beat to follow.
std::optional<double> beatPhaseWord(const FrameParams& params, double now, double animTime);

}  // namespace tessaline
