// TimingFunction: the cubic Bézier easing curve from (0, 0) to (1, 1) that maps an animation's
// elapsed fraction to its progress. The named curves are the platform's standard ones.
#pragma once

namespace layers {

class TimingFunction {
  public:
    // A curve with control points (x1, y1) and (x2, y2); x values are clamped to 0...1 so the
    // curve stays a function of time.
    TimingFunction(double x1, double y1, double x2, double y2);
    TimingFunction() : TimingFunction(0, 0, 1, 1) {}

    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The curve used where a caller asks for the platform default.
    static TimingFunction standard() { return {0.25, 0.1, 0.25, 1}; }

    // Progress at elapsed fraction x (solved to within 1e-6). Outside 0...1 x passes through.
    double operator()(double x) const;

    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }
    bool isLinear() const { return x1_ == y1_ && x2_ == y2_; }

    friend bool operator==(const TimingFunction&, const TimingFunction&) = default;

  private:
    double x1_, y1_, x2_, y2_;
};

}  // namespace layers
