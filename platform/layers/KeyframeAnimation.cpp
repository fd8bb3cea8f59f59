/*
 * Turns an animation's progress into a value, either by moving along a path or by interpolating
 * between listed values, and writes it to a layer. applyProgress calls sample, which prefers a
 * non-empty path and otherwise goes to the values. Both routes find their segment with segmentFor,
 * so key times must be in ascending order. The flattened path and the evenly spaced key times are
 * built on first need and kept for later samples. changeInCycle reads the same key times to tell
 * how long the current value will hold.
 */
#include "platform/layers/KeyframeAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/layers/Layer.h"

namespace layers {

// The path as a polyline. Each point carries the arc length up to it and its place in element
// units (element i spans i...i + 1), so linear mode can time by elements and paced mode by length.
struct KeyframeAnimation::PathTrack {
    // The three vectors run in parallel, one entry per point. Neither length nor element ever
    // decreases, which the binary search in samplePath relies on.
    std::vector<gfx::Point> points;
    std::vector<double> length;
    std::vector<double> element;
    double totalLength = 0;
    // Counts lines, curves and closes; a MoveTo adds a point but no element.
    double elements = 0;
};

namespace {

// Chords per curve. More of them follow the curve and its arc length more closely, at the price of
// a longer track.
constexpr int kCurveSteps = 24;

gfx::Point quadAt(gfx::Point a, gfx::Point c, gfx::Point b, double t) {
    const double r = 1 - t;
    return a * (r * r) + c * (2 * r * t) + b * (t * t);
}

gfx::Point cubicAt(gfx::Point a, gfx::Point c1, gfx::Point c2, gfx::Point b, double t) {
    const double r = 1 - t;
    return a * (r * r * r) + c1 * (3 * r * r * t) + c2 * (3 * r * t * t) + b * (t * t * t);
}

// The segment index i with keys[i] ≤ u < keys[i + 1], the largest such (so equal key times are
// stepped over); -1 before the first key.
int segmentFor(const std::vector<double>& keys, double u) {
    // With keys 0, 0.5, 0.5, 1 and u = 0.5, upper_bound stops at index 3, so the result is 2, the
    // later of the equal keys. At u = 1 the result is 3, the last key, which has no segment after
    // it; callers handle that case.
    const auto it = std::upper_bound(keys.begin(), keys.end(), u);
    return static_cast<int>(it - keys.begin()) - 1;
}

}  // namespace

std::shared_ptr<Animation> KeyframeAnimation::clone() const {
    auto copy = std::make_shared<KeyframeAnimation>(*this);
    return copy;
}

// Flattens the path on the first call and returns the stored result afterwards. Curves become
// chords, and each point is pushed with its running length and element position.
const KeyframeAnimation::PathTrack& KeyframeAnimation::track() const {
    if (track_) return *track_;
    auto t = std::make_shared<PathTrack>();
    gfx::Point current, start;
    bool have = false;
    double elementIndex = 0;
    // A jump keeps the previous length, so the gap between two subpaths takes up no distance and
    // paced motion crosses it at once.
    auto push = [&](gfx::Point p, double element, bool jump) {
        const double len =
            t->points.empty() || jump
                ? (t->length.empty() ? 0 : t->length.back())
                : t->length.back() + std::hypot(p.x - t->points.back().x, p.y - t->points.back().y);
        t->points.push_back(p);
        t->length.push_back(len);
        t->element.push_back(element);
    };
    for (const auto& e : path->elements()) {
        using K = gfx::PathElement::Kind;
        switch (e.kind) {
            case K::MoveTo:
                current = start = e.points[0];
                push(current, elementIndex, true);
                have = true;
                break;
            case K::LineTo:
                // A path that draws before any MoveTo still needs a starting point for its first
                // segment.
                if (!have) push(current, elementIndex, true);
                current = e.points[0];
                elementIndex += 1;
                push(current, elementIndex, false);
                have = true;
                break;
            case K::QuadTo:
            case K::CubicTo: {
                if (!have) push(current, elementIndex, true);
                const gfx::Point from = current;
                for (int i = 1; i <= kCurveSteps; ++i) {
                    const double s = static_cast<double>(i) / kCurveSteps;
                    const gfx::Point p =
                        e.kind == K::QuadTo
                            ? quadAt(from, e.points[0], e.points[1], s)
                            : cubicAt(from, e.points[0], e.points[1], e.points[2], s);
                    // The curve's parameter serves as the fraction of the element: halfway through
                    // the third element is 2.5.
                    push(p, elementIndex + s, false);
                }
                current = e.kind == K::QuadTo ? e.points[1] : e.points[2];
                elementIndex += 1;
                have = true;
                break;
            }
            case K::Close:
                if (have) {
                    // Closing counts as an element even when the pen is already at the start, so
                    // it needs its own key time.
                    current = start;
                    elementIndex += 1;
                    push(current, elementIndex, false);
                }
                break;
        }
    }
    t->totalLength = t->length.empty() ? 0 : t->length.back();
    t->elements = elementIndex;
    track_ = t;
    return *track_;
}

// The result may refer to keyTimes, to the cache or to `made`, so the caller must keep `made`
// alive as long as it uses the reference.
const std::vector<double>& KeyframeAnimation::effectiveKeyTimes(std::vector<double>& made) const {
    const std::size_t n = values.size();
    // Given key times that fit the values are used as they stand: sampling a stepped track
    // copies nothing.
    if (calculationMode == CalculationMode::Discrete) {
        // With n + 1 times each value has both a start and an end; with n, the last value holds
        // from its own time on.
        if (keyTimes.size() == n || keyTimes.size() == n + 1) return keyTimes;
    } else if (calculationMode != CalculationMode::Paced && keyTimes.size() == n) {
        return keyTimes;
    }
    // Paced times depend on the values themselves, not just their count, so they are computed on
    // each call and given key times are ignored.
    if (calculationMode == CalculationMode::Paced) {
        made = computedKeyTimes();
        return made;
    }
    // Sampled every frame: made once, not at every sample.
    const auto& even = evenKeyTimes_;
    // Even spacing depends on nothing but the count and the mode, so these two decide whether the
    // stored times still fit.
    if (!even || even->count != n || even->mode != calculationMode) {
        evenKeyTimes_ = std::make_shared<const EvenKeyTimes>(
            EvenKeyTimes{.count = n, .mode = calculationMode, .times = computedKeyTimes()});
    }
    return evenKeyTimes_->times;
}

std::vector<double> KeyframeAnimation::computedKeyTimes() const {
    const std::size_t n = values.size();
    if (calculationMode == CalculationMode::Paced) {
        std::vector<double> keys(n, 0);
        double total = 0;
        for (std::size_t i = 1; i < n; ++i) {
            // Keys are running distances divided by the total: steps of 1 and 3 give 0, 0.25, 1,
            // so speed stays constant.
            total += distance(values[i - 1], values[i]);
            keys[i] = total;
        }
        if (total > 0) {
            for (double& k : keys) k /= total;
            return keys;
        }
        // No distance to pace by: fall back to even spacing.
    } else if (calculationMode == CalculationMode::Discrete) {
        // One more key than values, because every value needs an interval to be shown in: four
        // values get 0, 0.25, 0.5, 0.75, 1.
        std::vector<double> keys(n + 1);
        for (std::size_t i = 0; i <= n; ++i)
            keys[i] = static_cast<double>(i) / static_cast<double>(n);
        return keys;
    }
    std::vector<double> keys(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // The first and last values sit at 0 and 1, so three values get 0, 0.5, 1. A lone value
        // gets 0, avoiding a division by zero.
        keys[i] = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
    }
    return keys;
}

std::optional<KeyframeAnimation::Sample> KeyframeAnimation::sampleValues(double u) const {
    const std::size_t n = values.size();
    if (n == 0) return std::nullopt;
    std::vector<double> made;
    const std::vector<double>& keys = effectiveKeyTimes(made);
    const int i = segmentFor(keys, u);
    if (calculationMode == CalculationMode::Discrete) {
        // The index is -1 before the first key and n at the end of n + 1 keys; clamping shows the
        // first or last value there.
        const auto index = static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(n) - 1));
        return Sample{values[index], std::nullopt};
    }
    if (i < 0) return Sample{values.front(), std::nullopt};
    // At or past the last key there is no next value to blend with. A single value also ends here.
    if (static_cast<std::size_t>(i) >= n - 1) return Sample{values.back(), std::nullopt};
    const auto s = static_cast<std::size_t>(i);
    const double span = keys[s + 1] - keys[s];
    double local = span > 0 ? (u - keys[s]) / span : 1;
    // Each segment has its own easing, and one without an entry stays linear. Paced mode skips
    // easing, which would upset its constant speed.
    if (calculationMode != CalculationMode::Paced && s < timingFunctions.size()) {
        local = timingFunctions[s](local);
    }
    return Sample{interpolate(values[s], values[s + 1], local), std::nullopt};
}

KeyframeAnimation::Sample KeyframeAnimation::samplePath(double u) const {
    const PathTrack& t = track();
    if (t.points.empty()) return {gfx::Point{}, std::nullopt};
    if (t.points.size() == 1) return {t.points.front(), std::nullopt};
    u = std::clamp(u, 0.0, 1.0);
    const bool paced = calculationMode == CalculationMode::Paced && t.totalLength > 0;
    // The target and the search below must use the same unit: arc length when paced, element
    // position otherwise. A path without length can't be paced and goes by elements.
    const std::vector<double>& axis = paced ? t.length : t.element;
    double target = 0;
    if (paced) {
        // Two elements need three key times. With 0, 0.2, 1 and u = 0.6, the segment is 1 and
        // local is 0.5, so an uneased target is 1.5, halfway through the second element.
        target = u * t.totalLength;
    } else if (keyTimes.size() == static_cast<std::size_t>(t.elements) + 1 && t.elements > 0) {
        // Key times place the ends of the path's elements.
        const int seg = segmentFor(keyTimes, u);
        if (seg < 0) {
            target = 0;
        } else if (seg >= static_cast<int>(t.elements)) {
            target = t.elements;
        } else {
            const auto s = static_cast<std::size_t>(seg);
            const double span = keyTimes[s + 1] - keyTimes[s];
            double local = span > 0 ? (u - keyTimes[s]) / span : 1;
            if (s < timingFunctions.size()) local = timingFunctions[s](local);
            target = seg + local;
        }
    } else {
        // Without matching key times every element gets an equal share of the time, whatever its
        // length.
        target = u * t.elements;
    }
    // Discrete motion rests on the ends of elements and leaves out the points between them.
    if (calculationMode == CalculationMode::Discrete && !paced) target = std::floor(target);
    // The last point at or before the target, then towards the next one.
    auto it = std::upper_bound(axis.begin(), axis.end(), target);
    std::size_t hi = static_cast<std::size_t>(it - axis.begin());
    // Keeps a valid pair of neighbours: easing can push the target below 0, and the end of the
    // path leaves no point after it. Clamping f then pins the result to the nearer end.
    if (hi == 0) hi = 1;
    if (hi >= t.points.size()) hi = t.points.size() - 1;
    std::size_t lo = hi - 1;
    const double span = axis[hi] - axis[lo];
    const double f = span > 0 ? std::clamp((target - axis[lo]) / span, 0.0, 1.0) : 1.0;
    const gfx::Point a = t.points[lo], b = t.points[hi];
    const gfx::Point p{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    // Direction of travel: this step, or the nearest step that moves.
    std::optional<double> angle;
    // Repeated points have no direction. Looking ahead first faces the coming move; steps already
    // passed are tried only when nothing further moves.
    for (std::size_t k = hi; k < t.points.size() && !angle; ++k) {
        const gfx::Point d = t.points[k] - t.points[k - 1];
        if (d.x != 0 || d.y != 0) angle = std::atan2(d.y, d.x);
    }
    for (std::size_t k = lo; k > 0 && !angle; --k) {
        const gfx::Point d = t.points[k] - t.points[k - 1];
        if (d.x != 0 || d.y != 0) angle = std::atan2(d.y, d.x);
    }
    return {p, angle};
}

std::optional<KeyframeAnimation::Sample> KeyframeAnimation::sample(double progress) const {
    if (path && !path->isEmpty()) return samplePath(progress);
    return sampleValues(progress);
}

void KeyframeAnimation::applyProgress(Layer& target, double progress, double, double) const {
    const auto s = sample(progress);
    if (!s) return;
    write(target, s->value);
    // The angle is added to the rotation the target already holds, so repeated calls on one target
    // build up unless its rotation is set afresh in between. Samples from values carry no angle
    // and leave rotation alone.
    if (rotationMode != RotationMode::None && s->angle) {
        double angle = *s->angle;
        if (rotationMode == RotationMode::AutoReverse) angle += std::numbers::pi;
        if (auto rotation = target.value("transform.rotation.z")) {
            target.setValue("transform.rotation.z", asNumber(*rotation) + angle);
        }
    }
}

// Returns the time within the cycle at which the value may next change: `seconds` itself while it
// is moving, `cycle` when it holds to the end.
double KeyframeAnimation::changeInCycle(double seconds, double cycle) const {
    // A path, or paced values, keep moving; discrete values and flat linear segments hold still
    // until their next key time, so a resting sprite strip asks for frames at its own rate.
    if ((path && !path->isEmpty()) || calculationMode == CalculationMode::Paced || values.empty()) {
        return seconds;
    }
    const double u = seconds / cycle;
    std::vector<double> made;
    const std::vector<double>& keys = effectiveKeyTimes(made);
    auto after = [&](double k) { return std::max(k, u) * cycle; };
    if (calculationMode == CalculationMode::Discrete) {
        // Key times never decrease: the first one after u.
        const auto next = std::upper_bound(keys.begin(), keys.end(), u);
        // Four evenly spaced values in a 2 second cycle, asked at 0.6: u is 0.3, the next key is
        // 0.5, and the answer is 1.
        return next == keys.end() ? cycle : *next * cycle;
    }
    const int i = segmentFor(keys, u);
    // The first value holds until its key arrives.
    if (i < 0) return after(keys.front());
    const auto s = static_cast<std::size_t>(i);
    // Past the last key the final value holds for the rest of the cycle.
    if (s + 1 >= values.size() || s + 1 >= keys.size()) return cycle;
    // Equal neighbours interpolate to the same value throughout, so nothing changes before the
    // next key.
    if (values[s] == values[s + 1]) return after(keys[s + 1]);
    return seconds;
}

}  // namespace layers
