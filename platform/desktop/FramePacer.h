// FramePacer: when the presenter may start a frame. Frames lie on one grid of the stage's frame
// rate (media time 0, 1/30 s, 2/30 s ...) and at most one starts in each period, whatever
// starts the changes: the pet's frame clock, a bar window's own timer and the layers'
// animations each change the picture at their own moments, and without the grid every one of
// those moments would make a frame of its own. A change that comes in a period already drawn
// waits for the next grid moment; an animation slower than the grid keeps its own rate on
// average, each of its frames at the first grid moment after it is due. The frame itself shows
// the layers as they are at the moment it is made. Owned by the presenter; main thread.
#pragma once

namespace desktop {

class FramePacer {
  public:
    // The stage's frame rate: the pet's frame clock and the decorations' motion run at most at it.
    static constexpr double kStageRate = 30;

    explicit FramePacer(double rate = kStageRate);

    double period() const { return period_; }
    // Whether a frame may start at `now`: none started yet in its period.
    bool mayStart(double now) const;
    // The first grid moment a frame may start at.
    double nextStart() const;
    // A frame started at `now`.
    void started(double now);
    // When to wake for the next change the layers know of, due at `due`, at the `rate` (frames
    // a second) their animations ask for, the layers having been looked at `now`: on the grid,
    // never before nextStart() and always after `now`. A change due at once that showed nothing
    // at this look (a layer fading in from transparent, one moving outside the window) is looked
    // for again at the next grid moment, not over and over at this one.
    double wakeFor(double due, double rate, double now);

  private:
    // The index of the period `t` lies in, and the first grid moment at or after `t`.
    double periodOf(double t) const;
    double gridAtOrAfter(double t) const;

    double period_;
    double lastPeriod_;
    double aim_;   // when the awaited frame was due, before it was put on the grid
    double base_;  // when the last frame was due: the next is one animation frame after it
};

}  // namespace desktop
