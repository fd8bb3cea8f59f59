// The two notification-wave slots of the bar view: a banner appearing sends a wave along the
// bar for 2 s. A new wave takes a slot whose wave is at least 1.9 s old, the first one first;
// when both are busy it restarts the first. Main thread only.
#pragma once

namespace tessaline {

class NotificationWaves {
  public:
    static constexpr double kFreeAfter = 1.9;
    static constexpr double kShownFor = 2.0;
    // How long a wave keeps the bar's display link awake.
    static constexpr double kWake = 2.2;

    void fire(double now);

    // Age of each slot's wave while it is shown, else −1.
    double firstAge(double now) const { return ageOf(waveStart_, now); }
    double secondAge(double now) const { return ageOf(waveStart2_, now); }

    double firstStart() const { return waveStart_; }
    double secondStart() const { return waveStart2_; }

  private:
    static double ageOf(double start, double now) {
        const double age = now - start;
        return age < kShownFor ? age : -1;
    }

    // Far in the past, so both slots start free.
    double waveStart_ = -100;
    double waveStart2_ = -100;
};

}  // namespace tessaline
