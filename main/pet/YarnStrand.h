// YarnStrand: the thread a yarn ball lays on the bar once it has lost its tip. It remembers the
// points it laid (x in stage points, y the height above the thread's base line), throws in a
// loop now and then and where the cat landed, follows the ball with a loose tail, draws itself
// as six stroked layers in the ball's colourway (a soft shadow, a brown outline, the yarn and
// two thin twisted fibres), shows the pile of yarn a tangle leaves behind, and reels itself in
// from its far end towards the ball when the toy leaves.
//
// Owned and driven frame by frame by the yarn toy (PetToy): per frame `update`, then `lay` and
// `setTail` from the ball's physics, then `render` at drawing time. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline {

class YarnStrand {
  public:
    // Uniform numbers in [0, 1).
    using Random = std::function<double()>;

    // A colourway's three shades, 24-bit RGB.
    struct Colours {
        std::uint32_t base = 0;
        std::uint32_t dark = 0;
        std::uint32_t light = 0;
    };
    // "berry", "teal" and "mustard"; any other name draws in "berry".
    static Colours colours(const std::string& colorway);

    // The pile of yarn a tangle left, in the pet layer's own geometry.
    struct Pile {
        gfx::ImageRef image;
        gfx::Rect bounds;
        gfx::Point anchor;
        gfx::Point position;
        double mirror = 1;
    };

    // A thread starting at x0; its six strokes and then the pile layer go into `into`, bottom
    // to top. `random` draws the noise seed and the loops (the process's own generator when
    // empty).
    YarnStrand(double x0, double k, const std::string& colorway, double scale, layers::Layer& into,
               Random random = {});
    YarnStrand(const YarnStrand&) = delete;
    YarnStrand& operator=(const YarnStrand&) = delete;

    // Value noise in [−1, 1) keyed by the seed: SplitMix64 values at whole x, smoothly
    // blended between. 0 for an x that is not finite or whose floor does not fit 64 bits.
    static double noise(std::uint64_t seed, double x);
    // The thread's resting height at x (about 0 … 1.2 k), the same at the same x for life.
    double Y(double x) const;
    // One loop of 8 points at a, turning against `dir` first, of radius rc.
    std::vector<gfx::Point> curl(double a, double dir, double rc) const;

    // Lays thread from the last laid step towards x in whole steps of 1.5 k (at most 400 per
    // call); thins the older half of the points when there are more than 600.
    void lay(double x);
    // The loose end at the ball: x, lifted by `lift` above the resting height.
    void setTail(double x, double lift);
    // Whether some laid point lies within 3 k of x.
    bool covers(double x) const;
    // `count` loops where the cat landed, at the laid point nearest x.
    void addCurls(double x, int count);
    // The pile shown at the next render (replacing one not yet shown).
    void dropPile(gfx::ImageRef image, const gfx::Rect& bounds, gfx::Point anchor,
                  gfx::Point position, double mirror);
    // Starts reeling in at 2.5 U a second (0.6 … 2.5 s in all); ignored once started.
    void retract(double U);
    void update(double dt);
    // Brings the layers up to date: `baseY` the pet's base line in the owner layer, `bounds`
    // the owner layer's bounds. Once done, the first render takes the layers away.
    void render(double baseY, const gfx::Rect& bounds);

    // ---- What the toy and the cat's game read
    bool retracting() const { return retractT_ >= 0; }
    int count() const { return static_cast<int>(pts_.size()); }
    double laid() const { return laid_; }
    bool done() const { return done_; }
    bool cleared() const { return cleared_; }
    std::uint64_t seed() const { return seed_; }
    const std::vector<gfx::Point>& points() const { return pts_; }
    gfx::Point tail() const { return tail_; }
    double length() const { return length_; }
    double retractDuration() const { return retractDur_; }
    bool pileShown() const { return pileShown_; }
    const std::vector<std::shared_ptr<layers::ShapeLayer>>& strokes() const { return strokes_; }
    const layers::LayerRef& pileLayer() const { return pile_; }

    // The drawn path through the points and the tail, every height raised by `edge`, and its
    // length: a straight line for two points, else a Catmull-Rom spline sampled five times
    // per span.
    static gfx::Path spline(std::vector<gfx::Point> points, double edge, double* length);

  private:
    double uniform();
    void thin();

    const double k_;
    Random random_;
    std::uint64_t seed_ = 1;
    std::vector<gfx::Point> pts_;
    double lastX_;
    double laid_ = 0;
    gfx::Point tail_;
    bool dirty_ = true;
    double builtEdge_ = -1;
    gfx::Size builtSize_{0, 0};
    std::vector<std::shared_ptr<layers::ShapeLayer>> strokes_;
    std::vector<gfx::Point> offsets_;
    layers::LayerRef pile_ = std::make_shared<layers::Layer>();
    std::optional<Pile> pendingPile_;
    bool pileShown_ = false;
    double length_ = 0;
    double retractT_ = -1;
    double retractDur_ = 1;
    bool done_ = false;
    bool cleared_ = false;
};

}  // namespace tessaline
