// DisplayLink: a frame clock for one window or view, firing on the main run loop (in every run
// loop mode) at the rate its owner prefers, capped by the display's refresh rate. Owners pause it
// while nothing moves. With the manual clock, advancing time steps frames deterministically.
#pragma once

#include <functional>
#include <memory>

#include "platform/layers/Animation.h"

namespace layers {

class DisplayLink {
  public:
    // `targetTimestamp` is the media time the frame being prepared will be shown at.
    using Callback = std::function<void(DisplayLink& link, double targetTimestamp)>;

    // Starts running at once (not paused) unless `paused`.
    explicit DisplayLink(Callback callback, double displayRate = 60, bool paused = false);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Minimum, maximum and preferred frames a second; all zero: the display's rate.
    void setPreferredFrameRateRange(const FrameRateRange& range);
    FrameRateRange preferredFrameRateRange() const;
    // The rate the link fires at: the preferred rate (else the maximum, else the display's),
    // never above the display's rate nor below the minimum.
    double frameRate() const;
    double displayRate() const;

    void setPaused(bool paused);
    bool isPaused() const;
    // Fires on the display's refresh grid: at media times that are whole multiples of the
    // interval, with that moment as the timestamp, so that every aligned link of one rate
    // fires at the same moments (as the links of one display do) and their owners draw the
    // same instant. Off by default: the first frame comes one interval after the start.
    void setAligned(bool aligned);
    bool isAligned() const;
    // The latest moment of the grid of `rate` ticks a second at or before media time `time`
    // (a few microseconds of slack for times that fall just short of a moment).
    static double gridMoment(double time, double rate);
    // Stops for good.
    void invalidate();
    bool isValid() const;

    // Media time of the last callback and the target time it was given (0 before the first).
    double timestamp() const;
    double targetTimestamp() const;

  private:
    struct State;
    void schedule();
    std::shared_ptr<State> state_;
};

}  // namespace layers
