// The pieces the lamp strings share: manifest sections, span fitting and the sagging wire.
#include "main/decor/LightStrings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "main/decor/DecorFX.h"
#include "main/infra/Log.h"

namespace tessaline::DecorBuild {
namespace lamps {
namespace {

void logDefault(std::string_view what) {
    Log::write("decor " + std::string(what) + " is not positive, default used");
}

}  // namespace

// The result refers into `dict` or to the static empty dictionary, so lookups can be chained, but
// it must not outlive `dict`.
const base::Dict& section(const base::Dict& dict, std::string_view key) {
    static const base::Dict empty;
    const base::Value* value = dict.find(key);
    const base::Dict* found = value ? value->dict() : nullptr;
    return found ? *found : empty;
}

double number(const base::Dict& dict, std::string_view key, double fallback) {
    return DecorFX::num(dict.find(key), fallback);
}

Range positiveRange(const base::Dict& dict, std::string_view key, Range fallback,
                    std::string_view what) {
    const Range r = range(dict.find(key), fallback);
    // NaN fails the comparison too. The fallback is returned unchecked, so callers must pass a
    // positive one.
    if (r.lower > 0 && std::isfinite(r.upper)) return r;
    logDefault(what);
    return fallback;
}

double positiveNumber(const base::Dict& dict, std::string_view key, double fallback,
                      std::string_view what) {
    const double v = number(dict, key, fallback);
    if (v > 0 && std::isfinite(v)) return v;
    logDefault(what);
    return fallback;
}

// The entry returned points into the manifest and is valid only as long as that is. `matches` is a
// plain function pointer, so a lambda passed here cannot capture.
const base::Dict* motionEntry(const base::Dict& manifest, std::string_view field,
                              bool (*matches)(std::string_view)) {
    const base::Value* motion = manifest.find("motion");
    const base::Array* list = motion ? motion->array() : nullptr;
    if (list == nullptr) return nullptr;
    for (const base::Value& item : *list) {
        const base::Dict* entry = item.dict();
        const base::Value* value = entry ? entry->find(field) : nullptr;
        const std::string* text = value ? value->string() : nullptr;
        if (text != nullptr && matches(*text)) return entry;
    }
    return nullptr;
}

std::vector<std::string> texts(const base::Value* value) {
    std::vector<std::string> out;
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr) return out;
    for (const base::Value& item : *list)
        if (const std::string* text = item.string()) out.push_back(*text);
    return out;
}

// Scaling keeps the proportions but can push a length outside `span`: draws of 20 and 30 with a
// total of 100 become 40 and 60.
std::vector<double> fillLengths(int n, Range span, double total, SeededRandom& rng) {
    std::vector<double> lengths;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        lengths.push_back(rng.next(span.lower, span.upper));
        sum += lengths.back();
    }
    // The ranges are positive, so the sum is too; an even split guards the arithmetic anyway.
    for (double& w : lengths) w = sum > 0 ? w * total / sum : total / n;
    return lengths;
}

int spanCount(double length, double mean) {
    const double n = std::round(length / std::max(mean, 1e-9));
    // The clamp comes before the cast because an out-of-range double has no defined int value; a
    // quotient that is not finite counts as one span.
    return static_cast<int>(std::clamp(std::isfinite(n) ? n : 1.0, 1.0,
                                       static_cast<double>(DecorKit::maxSpans)));
}

}  // namespace lamps

std::vector<Stretch> fitSpans(double W, double k, Range span, Range margin, SeededRandom& rng) {
    const double left = rng.next(margin.lower, margin.upper) * k;
    const double right = rng.next(margin.lower, margin.upper) * k;
    // On a very narrow bar this minimum wins over the right margin, so the spans may run past it.
    const double L = std::max(W - left - right, 30 * k);
    // With L = 970, k = 1 and a span range of 200 to 300, 970 / 250 = 3.88 gives 4 spans.
    const int n = lamps::spanCount(L, (span.lower + span.upper) / 2 * k);
    std::vector<Stretch> out;
    double x = left;
    for (double w : lamps::fillLengths(n, span, L, rng)) {
        out.push_back({.x0 = x, .x1 = x + w});
        x += w;
    }
    return out;
}

std::vector<Stretch> splitSpans(double lo, double hi, std::pair<double, double> cut,
                                double avg) {
    std::vector<Stretch> out;
    for (const auto& [a, b] : {std::pair{lo, cut.first}, std::pair{cut.second, hi}}) {
        const int n = lamps::spanCount(b - a, avg);
        double sum = 0;
        // Dividing by the sum of the weights, not by n, makes odd counts fit: three spans over 308
        // points weigh 3.08 in all and come out as 108, 92 and 108.
        for (int i = 0; i < n; ++i) sum += i % 2 == 0 ? 1.08 : 0.92;
        double x = a;
        for (int i = 0; i < n; ++i) {
            const double w = (i % 2 == 0 ? 1.08 : 0.92) / sum * (b - a);
            // The last stretch ends at b itself, so rounding in the running x leaves no gap.
            out.push_back({.x0 = x, .x1 = i + 1 == n ? b : x + w});
            x += w;
        }
    }
    return out;
}

namespace lamps {

void addSag(gfx::Path& path, double x0, double x1, double yL, double sag, double k) {
    path.moveTo({x0, yL});
    // A quadratic curve passes halfway between its chord and its control point, so the control
    // point sits at twice the sag: for a sag of 10 it lies 20 × k down and the wire 10 × k.
    path.quadTo({(x0 + x1) / 2, yL - 2 * sag * k}, {x1, yL});
}

Drop dropAt(double x, double x0, double x1, double sag, double rest, double k) {
    // This is the same parabola addSag draws, so change the two together or lamps will leave the
    // wire. x1 must differ from x0.
    const double t = (x - x0) / (x1 - x0);
    return {.d = 4 * sag * t * (1 - t) + rest,
            .angle = std::atan((1 - 2 * t) * (-4 * sag) / ((x1 - x0) / k))};
}

layers::LayerRef plainLayer(layers::Layer& parent, std::string name) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setName(std::move(name));
    parent.addSublayer(layer);
    return layer;
}

layers::LayerRef holder(gfx::Point at, double turn) {
    layers::LayerRef layer = zeroLayer(at);
    if (turn != 0) layer->setTransform(layers::Transform3D::rotationZ(turn));
    return layer;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace lamps

// The result grows as n factorial, 24 orderings for four indices and 720 for six, so keep the
// input short. An empty list gives one empty ordering, and repeated indices give repeated
// orderings.
std::vector<std::vector<int>> perms(const std::vector<int>& indices) {
    if (indices.size() < 2) return {indices};
    std::vector<std::vector<int>> out;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        std::vector<int> rest = indices;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::vector<int>& tail : perms(rest)) {
            tail.insert(tail.begin(), indices[i]);
            out.push_back(std::move(tail));
        }
    }
    return out;
}

}  // namespace tessaline::DecorBuild
