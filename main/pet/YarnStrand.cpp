/*
 * Keeps a yarn thread as a list of points, x along the ground and y as height above it, and draws
 * it as one smooth path shared by six stacked strokes. `lay` and `addCurls` add points and
 * `setTail` moves the loose end; they only mark the path dirty, and `render` rebuilds it.
 * `retract` starts the removal, `update` runs its clock and `render` shows the progress, then
 * takes the layers away. Randomness picks the seed and the loops, while the resting height is a
 * fixed function of seed and x, so laid yarn does not wobble.
 */
#include "main/pet/YarnStrand.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace tessaline {

namespace {

constexpr int kStrokes = 6;

// One of the six strokes, bottom to top: colour, width and dash in units of k.
struct StrokeLook {
    enum class Shade { black, brown, base, dark, light };
    Shade shade;
    double alpha;
    double width;
    // Unlike the width, this is not multiplied by k: `render` shifts the stroke's whole frame by
    // it, which lets all six share one path.
    gfx::Point offset;
    bool dashed;
};

constexpr StrokeLook kLooks[kStrokes] = {
    {.shade = StrokeLook::Shade::black,
     .alpha = 0.10,
     .width = 2.4,
     .offset = {0.25, -0.4},
     .dashed = false},
    {.shade = StrokeLook::Shade::black,
     .alpha = 0.12,
     .width = 1.6,
     .offset = {0.25, -0.4},
     .dashed = false},
    {.shade = StrokeLook::Shade::brown,
     .alpha = 0.78,
     .width = 1.6,
     .offset = {0, 0},
     .dashed = false},
    {.shade = StrokeLook::Shade::base,
     .alpha = 1.0,
     .width = 0.8,
     .offset = {0, 0},
     .dashed = false},
    {.shade = StrokeLook::Shade::dark,
     .alpha = 0.82,
     .width = 0.38,
     .offset = {0.05, -0.2},
     .dashed = false},
    {.shade = StrokeLook::Shade::light,
     .alpha = 0.9,
     .width = 0.26,
     .offset = {-0.05, 0.2},
     .dashed = true},
};

gfx::Color shadeColour(StrokeLook::Shade shade, const YarnStrand::Colours& c, double alpha) {
    switch (shade) {
        case StrokeLook::Shade::black:
            return gfx::Color::rgba(0, 0, 0, alpha);
        case StrokeLook::Shade::brown:
            return gfx::Color::rgba(40 / 255.0, 26 / 255.0, 22 / 255.0, alpha);
        case StrokeLook::Shade::base:
            return gfx::Color::hex(c.base, alpha);
        case StrokeLook::Shade::dark:
            return gfx::Color::hex(c.dark, alpha);
        case StrokeLook::Shade::light:
            return gfx::Color::hex(c.light, alpha);
    }
    return gfx::Color::black();
}

// The SplitMix64 mix of seed + n × golden gamma as a number in [−1, 1).
double hash(std::uint64_t seed, std::int64_t n) {
    std::uint64_t z = seed + static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z = z ^ (z >> 31);
    // The top 53 bits fit a double exactly, so u stays below 1.
    const double u = static_cast<double>(z >> 11) * 0x1p-53;
    return 2 * u - 1;
}

}  // namespace

YarnStrand::Colours YarnStrand::colours(const std::string& colorway) {
    if (colorway == "teal") return {.base = 0x1EB2A8, .dark = 0x0C6E68, .light = 0x8EE6DC};
    if (colorway == "mustard") return {.base = 0xF0B02A, .dark = 0xA36C0E, .light = 0xFFE08A};
    return {.base = 0xE83A5E, .dark = 0xA01E3E, .light = 0xFF9AAE};
}

YarnStrand::YarnStrand(double x0, double k, const std::string& colorway, double scale,
                       layers::Layer& into, Random random)
    : k_(k), random_(std::move(random)), lastX_(x0) {
    // 1 … 2^64 − 1 from two draws (a double carries only 53 random bits).
    const auto hi = static_cast<std::uint64_t>(uniform() * 0x1p32);
    const auto lo = static_cast<std::uint64_t>(uniform() * 0x1p32);
    seed_ = (hi << 32 | lo) == 0 ? 1 : (hi << 32 | lo);
    // Needs `seed_`, which `Y` reads. This first point also means the list is never empty, which
    // `addCurls` and `spline` rely on.
    pts_.push_back({x0, Y(x0)});
    tail_ = pts_.front();
    const Colours c = colours(colorway);
    // Sublayers stack in the order they are added: shadows first, the dashed light strand last,
    // and the pile above them all.
    for (const StrokeLook& look : kLooks) {
        auto stroke = std::make_shared<layers::ShapeLayer>();
        stroke->setFillColor(std::nullopt);
        stroke->setStrokeColor(shadeColour(look.shade, c, look.alpha));
        stroke->setLineWidth(look.width * k);
        stroke->setLineCap(gfx::LineCap::Round);
        stroke->setLineJoin(gfx::LineJoin::Round);
        stroke->setContentsScale(scale);
        if (look.dashed) stroke->setLineDashPattern({0.55 * k, 0.85 * k});
        into.addSublayer(stroke);
        strokes_.push_back(std::move(stroke));
        offsets_.push_back(look.offset);
    }
    pile_->setContentsGravity(layers::ContentsGravity::Resize);
    pile_->setContentsScale(scale);
    pile_->setHidden(true);
    into.addSublayer(pile_);
}

double YarnStrand::uniform() {
    if (random_) return random_();
    // One engine shared by all strands that were given no random source of their own.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(engine);
}

double YarnStrand::noise(std::uint64_t seed, double x) {
    if (!std::isfinite(x)) return 0;
    const double fl = std::floor(x);
    // −2^63 is exact and fits; 2^63 does not.
    if (fl < -0x1p63 || fl >= 0x1p63) return 0;
    const auto i = static_cast<std::int64_t>(fl);
    const double f = x - fl;
    // Smoothstep weight, flat at both ends so that the curve has no kinks at whole x. For x =
    // 2.25, f = 0.25 and s = 0.15625: about 16 % of the way from the value at 2 to the one at 3.
    const double s = f * f * (3 - 2 * f);
    const double a = hash(seed, i);
    // i + 1 wraps at the top, as the arithmetic modulo 2^64 does.
    const auto next = static_cast<std::int64_t>(static_cast<std::uint64_t>(i) + 1);
    return a + s * (hash(seed, next) - a);
}

// A slow and a faster wave. The weights 0.42 and 0.18 add up to the 0.6 offset, so the height
// stays between 0 and 1.2 k. The + 40 reads the second wave from other lattice points, otherwise
// both would coincide around x = 0.
double YarnStrand::Y(double x) const {
    return k_ *
           (0.6 + 0.42 * noise(seed_, x / (8 * k_)) + 0.18 * noise(seed_, x / (2.6 * k_) + 40));
}

// One loop in eight steps of 45°, starting backwards against `dir` (1 or −1). It peaks 1.4 rc
// above the resting height and ends at that height again, 0.55 rc further along. The starting
// point itself is not in the result.
std::vector<gfx::Point> YarnStrand::curl(double a, double dir, double rc) const {
    std::vector<gfx::Point> out;
    out.reserve(8);
    const double rest = Y(a);
    for (int j = 1; j <= 8; ++j) {
        const double th = j * std::numbers::pi / 4;
        out.push_back({a - dir * rc * std::sin(th) + 0.55 * dir * rc * th / (2 * std::numbers::pi),
                       rest + 0.7 * rc * (1 - std::cos(th))});
    }
    return out;
}

void YarnStrand::lay(double x) {
    const double step = 1.5 * k_;
    // Whatever is shorter than a step waits for a later call: with k = 2 the step is 3, so going
    // from 0 to 10 lays points at 3, 6 and 9. The limit of 400 steps bounds the work of one far
    // jump; the next call carries on from `lastX_`.
    for (int n = 0; n < 400 && std::fabs(x - lastX_) >= step; ++n) {
        const double d = x > lastX_ ? 1 : -1;
        const double nx = lastX_ + d * step;
        laid_ += step;
        // On average one step in twelve gets a loop, with a radius of 1.3 to 2.2 k. The radius is
        // drawn only then, so the number of random draws varies with the outcome.
        if (uniform() < 1.0 / 12) {
            const double r = k_ * (1.3 + 0.9 * uniform());
            const auto loop = curl(nx, d, r);
            pts_.insert(pts_.end(), loop.begin(), loop.end());
        }
        pts_.push_back({nx, Y(nx)});
        lastX_ = nx;
        dirty_ = true;
    }
    if (pts_.size() > 600) thin();
}

// The older half keeps every second point; the newer half stays whole.
void YarnStrand::thin() {
    // With 601 points, half is 300: 150 of those stay and 301 follow untouched, 451 in all. Index
    // 0 is kept, so the thread's start does not move. Each later pass coarsens the oldest part
    // further.
    const std::size_t half = pts_.size() / 2;
    std::vector<gfx::Point> kept;
    kept.reserve(half / 2 + pts_.size() - half + 1);
    for (std::size_t i = 0; i < half; i += 2) kept.push_back(pts_[i]);
    kept.insert(kept.end(), pts_.begin() + static_cast<std::ptrdiff_t>(half), pts_.end());
    pts_ = std::move(kept);
    dirty_ = true;
}

void YarnStrand::setTail(double x, double lift) {
    const double y = Y(x) + lift;
    // Tiny movements do not trigger a new path. The comparison is with the stored tail, not the
    // last request, so a slow drift still gets through once it adds up to more than 0.02.
    if (std::fabs(x - tail_.x) > 0.02 || std::fabs(y - tail_.y) > 0.02) {
        tail_ = {x, y};
        dirty_ = true;
    }
}

// Looks at laid points only; the loose tail does not count.
bool YarnStrand::covers(double x) const {
    return std::any_of(pts_.begin(), pts_.end(),
                       [&](const gfx::Point& p) { return std::fabs(p.x - x) <= 3 * k_; });
}

void YarnStrand::addCurls(double x, int count) {
    // Searches from the newest point back, so where the thread crosses itself the latest pass gets
    // the curls. With no point within 2 k they go to the end of the thread.
    std::size_t i = pts_.size() - 1;
    for (std::size_t j = pts_.size(); j-- > 0;) {
        if (std::fabs(pts_[j].x - x) <= 2 * k_) {
            i = j;
            break;
        }
    }
    // Curls run the way the thread does at that spot, judged by the next point; the last point has
    // none and counts as rightward.
    const double d = i + 1 < pts_.size() && pts_[i].x > pts_[i + 1].x ? -1 : 1;
    double c = pts_[i].x;
    std::vector<gfx::Point> added;
    for (int n = 0; n < count; ++n) {
        const double r = k_ * (1.8 + 0.6 * uniform());
        const auto loop = curl(c, d, r);
        added.insert(added.end(), loop.begin(), loop.end());
        // The same 0.55 r by which `curl` drifts, so the next loop starts where this one ended: r
        // = 4 moves c by 2.2.
        c += 0.55 * r * d;
        added.push_back({c, Y(c)});
    }
    // Inserted in the middle of the list as a rule, and `lastX_` is left alone, so `lay` goes on
    // from where it was.
    pts_.insert(pts_.begin() + static_cast<std::ptrdiff_t>(i + 1), added.begin(), added.end());
    dirty_ = true;
}

// Only stores the pile; the next `render` puts it on its layer. A second call before that replaces
// the first.
void YarnStrand::dropPile(gfx::ImageRef image, const gfx::Rect& bounds, gfx::Point anchor,
                          gfx::Point position, double mirror) {
    pendingPile_ = Pile{.image = std::move(image),
                        .bounds = bounds,
                        .anchor = anchor,
                        .position = position,
                        .mirror = mirror};
}

void YarnStrand::retract(double U) {
    // A negative `retractT_` means not retracting, so a repeated call cannot restart the clock.
    if (retractT_ >= 0) return;
    retractT_ = 0;
    // `length_` is what the last path build measured. With U = 100, a length of 400 takes 1.6 s;
    // very short and very long threads are held to 0.6 and 2.5 s.
    retractDur_ = std::clamp(length_ / (2.5 * U), 0.6, 2.5);
}

void YarnStrand::update(double dt) {
    if (retractT_ < 0 || done_) return;
    retractT_ += dt;
    if (retractT_ >= retractDur_) done_ = true;
}

// A Catmull-Rom curve through every point, flattened to straight pieces whose lengths are summed
// for `length`. Takes the points by value because it raises them by `edge`, and needs at least
// one. Two points give a plain line.
gfx::Path YarnStrand::spline(std::vector<gfx::Point> points, double edge, double* length) {
    for (gfx::Point& p : points) p.y += edge;
    gfx::Path path;
    double total = 0;
    gfx::Point at = points.front();
    path.moveTo(at);
    const auto to = [&](gfx::Point p) {
        total += std::hypot(p.x - at.x, p.y - at.y);
        path.lineTo(p);
        at = p;
    };
    if (points.size() > 2) {
        // The list padded with a copy of its first and of its last point.
        const auto n = static_cast<std::ptrdiff_t>(points.size());
        const auto P = [&](std::ptrdiff_t i) {
            return points[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, n - 1))];
        };
        for (std::ptrdiff_t i = 0; i + 1 < n; ++i) {
            const gfx::Point p0 = P(i - 1), p1 = P(i), p2 = P(i + 1), p3 = P(i + 2);
            // Each segment leaves out its end, which the next one draws as its s = 0; the final
            // point is added after the loop. The first segment skips s = 0 because the path
            // already starts there.
            for (int s = i == 0 ? 1 : 0; s < 5; ++s) {
                const double t = s * 0.2, t2 = t * t, t3 = t2 * t;
                const auto axis = [&](double a0, double a1, double a2, double a3) {
                    return 0.5 * (2 * a1 + (a2 - a0) * t + (2 * a0 - 5 * a1 + 4 * a2 - a3) * t2 +
                                  (3 * a1 - a0 - 3 * a2 + a3) * t3);
                };
                to({axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)});
            }
        }
    }
    to(points.back());
    if (length) *length = total;
    return path;
}

void YarnStrand::render(double baseY, const gfx::Rect& bounds) {
    if (done_) {
        // The layers are removed once; later calls do nothing.
        if (cleared_) return;
        for (const auto& stroke : strokes_) stroke->removeFromSuperlayer();
        pile_->removeFromSuperlayer();
        cleared_ = true;
        return;
    }
    if (bounds.size != builtSize_) {
        builtSize_ = bounds.size;
        for (std::size_t i = 0; i < strokes_.size(); ++i)
            strokes_[i]->setFrame(bounds.offsetBy(offsets_[i].x, offsets_[i].y));
    }
    const double edge = baseY - 0.5;
    if (dirty_ || edge != builtEdge_) {
        dirty_ = false;
        builtEdge_ = edge;
        std::vector<gfx::Point> through = pts_;
        // The tail goes on the copy only, so moving it leaves no trail in the laid points.
        through.push_back(tail_);
        const gfx::Path path = spline(std::move(through), edge, &length_);
        for (const auto& stroke : strokes_) stroke->setPath(path);
    }
    if (pendingPile_) {
        const Pile pile = std::move(*pendingPile_);
        pendingPile_.reset();
        pile_->setContents(pile.image);
        pile_->setBounds(pile.bounds);
        pile_->setAnchorPoint(pile.anchor);
        pile_->setPosition(pile.position);
        pile_->setTransform(layers::Transform3D::scale(pile.mirror, 1));
        pile_->setHidden(false);
        pileShown_ = true;
    }
    if (retractT_ >= 0) {
        const double p = std::min(retractT_ / retractDur_, 1.0);
        // Erases from the end laid first, slowly at the start: halfway through the time, p² = 0.25
        // of the path is gone.
        for (const auto& stroke : strokes_) stroke->setStrokeStart(p * p);
        // Follows p rather than p², so the pile has vanished at 40 % of the time, well before the
        // thread.
        if (pileShown_) pile_->setOpacity(std::max(0.0, 1 - 2.5 * p));
    }
}

}  // namespace tessaline
