// Click ripples of the bar view: each click on the bar starts a ring that the shader draws for
// 1.3 s. At most four play at once; a fifth click replaces the oldest. Main thread only.
#pragma once

#include <array>
#include <vector>

namespace tessaline {

class Ripples {
  public:
    static constexpr int kMax = 4;
    static constexpr double kLifetime = 1.3;
    // How long a click keeps the bar's display link awake.
    static constexpr double kWake = 1.3;

    struct Ripple {
        double x = 0;      // view points from the bar's left edge
        double start = 0;  // media time of the click
    };

    void add(double x, double now);

    // Drops the expired ripples, then packs the rest, oldest first, as (x, age) pairs for the
    // two ripple lanes of the uniform block; places without a ripple hold −1.
    std::array<float, 8> pack(double now);

    const std::vector<Ripple>& list() const { return ripples_; }

  private:
    std::vector<Ripple> ripples_;
};

}  // namespace tessaline
