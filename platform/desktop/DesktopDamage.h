// DesktopDamage: what changed on the simulated desktop's screens since the previous look, and
// when the picture next changes by itself. The presenter redraws and sends only those areas,
// and sleeps until the next change instead of drawing at a fixed rate.
//
// A look compares what the compositor draws from: each screen (frame, wallpaper, bar colour),
// its menu bar (layout, clock text, status images, power), the banners, the open menu, and each
// window (frame, level, order, opacity, background) with its layer tree (through a layer damage
// tracker). Owned by the presenter; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/layers/Renderer.h"

namespace desk {
class Window;
}

namespace desktop {

class DesktopDamage {
  public:
    explicit DesktopDamage(const Desktop& desktop);
    ~DesktopDamage();
    DesktopDamage(const DesktopDamage&) = delete;
    DesktopDamage& operator=(const DesktopDamage&) = delete;

    // The areas (global points, y up) whose picture at `mediaTime` differs from the one at the
    // previous call; the first call, and the first after invalidate(), gives every screen whole.
    std::vector<desk::Rect> collect(double mediaTime);
    void invalidate();

    // The earliest media time ≥ `mediaTime` at which the picture changes with nothing else
    // happening (an animation of a window's layers, the menu-bar clock turning to the next
    // minute; kForever: never), with the frame rate the running animations ask for.
    layers::FrameNeed nextChange(double mediaTime) const;

    // The tracker that compared `window`'s layers at `mediaTime` in the last collect, so that the
    // compositor draws the presentations it made; nullptr for another moment or window.
    const layers::DamageTracker* presentations(const desk::Window& window,
                                               double mediaTime) const;

    // How many looks there have been: a mark for windowDamageSince.
    std::uint64_t looks() const;
    // Where `window`'s own picture (its root's bounds space) changed in the looks after `mark`,
    // so that a picture of the window kept since then can be brought up to date; nullopt when
    // that is no longer known (the window is new or changed whole since, or `mark` is too old).
    std::optional<std::vector<desk::Rect>> windowDamageSince(const desk::Window& window,
                                                             std::uint64_t mark) const;

  private:
    struct State;
    const Desktop& desktop_;
    std::unique_ptr<State> state_;
};

}  // namespace desktop
