// The small pieces the pendant and icicle builders stand on: list helpers, frame sequences of a
// turning ornament, the glint picture, and the random choice and key-frame clean-up of an icicle.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/HangingDecor.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Path.h"

namespace tessaline::DecorBuild {

namespace PendantKit {

// All or nothing: one entry that is not a number rejects the list. An empty list passes as an
// empty vector, which readLevels then replaces.
std::optional<std::vector<double>> depthLevels(const base::Array& levels) {
    std::vector<double> out;
    out.reserve(levels.size());
    for (const base::Value& level : levels) {
        const auto number = level.asNumber();
        if (!number) return std::nullopt;
        out.push_back(*number);
    }
    return out;
}

// Without an excluded name nothing is dropped, since a string never equals an empty optional.
// Excluding the sole name gives an empty list, which heroStep handles.
std::vector<std::string> choices(const std::vector<std::string>& names,
                                 const std::optional<std::string>& excluded) {
    std::vector<std::string> out;
    for (const std::string& name : names)
        if (name != excluded) out.push_back(name);
    return out;
}

// Values are not wrapped: n = 12, a = 10 and d = 1 run from 10 to 21, and stripMotion brings them
// into the strip.
std::vector<int> spinFrames(int n, int a, int d) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(a + d * i);
    return out;
}

std::vector<int> torsionFrames(int n, double amplitudeDeg, int direction, int frames) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        const double turn = std::sin(2 * std::numbers::pi * i / n);
        // The strip counts as 180 degrees, so 48 degrees on 12 frames is 3.2, a sway of 3 frames
        // to either side of 0. stripMotion wraps the negative ones.
        out.push_back(static_cast<int>(std::round(amplitudeDeg * direction * turn * frames / 180)));
    }
    return out;
}

// Returns the first match as a pointer into events, so the array must outlive its use.
const base::Dict* sequinEntry(const base::Array& events) {
    for (const base::Value& item : events) {
        const base::Dict* entry = item.dict();
        const base::Value* event = entry ? entry->find("event") : nullptr;
        if (event != nullptr && event->string() != nullptr && *event->string() == "sequin")
            return entry;
    }
    return nullptr;
}

void drawGlint(gfx::BitmapContext& context, gfx::Point centre, double s, double /*scale*/) {
    const double cx = centre.x;
    const double cy = centre.y;
    const gfx::Color warm = gfx::Color::hex(0xFFE7A8);
    context.save();
    context.clip(gfx::Path::ellipse({cx - 40 * s, cy - 1.2 * s, 41 * s, 2.4 * s}));
    const gfx::Gradient streak{.stops = {{.location = 0, .color = gfx::Color::rgba(1, 1, 1, 0)},
                                         {.location = 0.8, .color = warm.withAlpha(0.9)},
                                         {.location = 1, .color = gfx::Color::rgba(1, 1, 1, 1)}}};
    context.drawLinearGradient(streak, {cx - 40 * s, cy}, {cx, cy}, gfx::GradientExtend::none());
    // Lifts the clip; left in place, its height of 2.4s would cut the dot, which is 4.4s across.
    context.restore();
    context.setShadow({.offset = {0, 0}, .blur = 5 * s, .color = warm});
    context.setFillColor(gfx::Color::white());
    context.fillEllipse({cx - 2.2 * s, cy - 2.2 * s, 4.4 * s, 4.4 * s});
}

}  // namespace PendantKit

namespace EdgeKit {

std::optional<std::string> choose(const std::vector<std::string>& names, SeededRandom& rng) {
    if (names.empty()) return std::nullopt;
    return names[uniformIndex(names.size(), rng)];
}

// Stable sorting keeps equal times in their given order before they are pushed 0.005 apart: 5, 5
// and 5.002 become 5, 5.005 and 5.01. A push can carry a key past the end, so the limit is tested
// again afterwards.
std::vector<std::pair<double, double>> clean(std::vector<std::pair<double, double>> keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<double, double>> kept;
    for (const auto& [time, value] : keys) {
        if (time >= 23.99) continue;
        const double floor = kept.empty() ? -0.995 : kept.back().first + 0.005;
        const double moved = std::max(time, floor);
        if (moved >= 23.995) continue;
        kept.emplace_back(moved, value);
    }
    return kept;
}

}  // namespace EdgeKit

}  // namespace tessaline::DecorBuild
