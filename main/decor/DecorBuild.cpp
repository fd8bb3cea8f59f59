/*
 * Finds the drawing function for a sprite pack, runs it with a size factor taken from the bar's
 * height, and gives it tools for reading manifests and choosing sprites. Control goes from build
 * through the pack's id or layout to a registry that is filled on first use. The drawing function
 * then calls the readers, which answer malformed settings with a default or an empty result
 * instead of failing. Random choices draw from the caller's generator, so the order of calls is
 * part of the layout. The registry and the preview flag are the state shared between calls.
 */
#include "main/decor/DecorBuild.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "main/decor/DecorFX.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline::DecorBuild {

bool preview = false;

namespace {

std::map<std::string, Builder>& registry() {
    // Built on the first call, so registering from another file's static initialiser works
    // whatever the initialisation order.
    static std::map<std::string, Builder> builders = shippedBuilders();
    return builders;
}

// The builders named after their pack; other packs pick theirs by "layout".
constexpr std::array<std::string_view, 6> kOwnBuilders{"garland", "bunting", "sakura",
                                                       "leaves",  "fairy",   "edison"};

std::optional<std::string> builderName(const DecorPack& pack) {
    // The id wins over the manifest: a pack called "garland" uses its own builder even if it also
    // names a layout. Layout names other than the two below are refused here, so registering a
    // builder under a new name isn't enough.
    if (std::find(kOwnBuilders.begin(), kOwnBuilders.end(), pack.id) != kOwnBuilders.end())
        return pack.id;
    const base::Value* layout = pack.manifest.find("layout");
    const std::string* name = layout ? layout->string() : nullptr;
    if (name != nullptr && (*name == "pendants" || *name == "edge")) return *name;
    return std::nullopt;
}

// The first two entries of a list made only of numbers (at least two of them).
std::optional<std::pair<double, double>> firstTwo(const base::Value* value) {
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr || list->size() < 2) return std::nullopt;
    // Every entry must be a number, not just the two used: [1, 2, "x"] counts as malformed.
    for (const base::Value& entry : *list)
        if (!entry.asNumber()) return std::nullopt;
    return std::pair{*(*list)[0].asNumber(), *(*list)[1].asNumber()};
}

std::optional<std::uint32_t> parseHex(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so the 64-bit value can't wrap however long the text is;
        // leading zeros are harmless.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

double numberIn(const base::Dict& dict, std::string_view key, double fallback) {
    const base::Value* value = dict.find(key);
    return DecorFX::num(value, fallback);
}

}  // namespace

void registerBuilder(const std::string& name, Builder builder) {
    registry()[name] = std::move(builder);
}

void unregisterBuilder(const std::string& name) { registry().erase(name); }

void resetBuildersForTesting() { registry() = shippedBuilders(); }

bool build(const DecorPack& pack, layers::Layer& box, double W, double T, double H, double scale,
           SeededRandom& rng, double now) {
    // A bar 31.5 high gives k = 1. A height of 63 would give 2 and is held at 1.2; a height of 10
    // would give 0.32 and is raised to 0.45.
    const double k = std::min(std::max(H / 31.5, 0.45), 1.2);
    const auto name = builderName(pack);
    const auto found = name ? registry().find(*name) : registry().end();
    // An empty std::function may have been registered, and calling it would throw, so it counts as
    // no builder.
    if (found == registry().end() || !found->second) return false;
    // Measured in art units, not points: W = 150 is a preview at k = 1, but at k = 0.45 it is 333
    // units wide and gets the full composition.
    preview = W / k < 200;
    // Clears the flag on every way out, even when the builder throws.
    struct ResetPreview {
        ~ResetPreview() { preview = false; }
    } reset;
    found->second(pack, box, W, T, k, scale, rng, now);
    return true;
}

Range range(const base::Value* value, Range fallback) {
    if (const auto two = firstTwo(value)) return Range::ordered(two->first, two->second);
    if (value != nullptr) {
        if (const auto x = value->asNumber()) return {*x, *x};
    }
    return fallback;
}

Range drange(const base::Value* value, Range fallback) {
    if (const auto two = firstTwo(value)) return Range::ordered(two->first, two->second);
    return fallback;
}

Range evRange(const base::Value* value, Range fallback) {
    const Range r = drange(value, fallback);
    // The fallback is divided as well, so callers pass unboosted seconds: 16 … 32 becomes 5 … 10.
    return {r.lower / eventBoost, r.upper / eventBoost};
}

std::map<std::string, double> weights(const base::Value* value) {
    const base::Dict* dict = value ? value->dict() : nullptr;
    if (dict == nullptr) return {};
    std::map<std::string, double> out;
    for (const auto& [name, weight] : *dict) {
        const auto number = weight.asNumber();
        // One entry that isn't a number discards the whole dictionary, not just that entry.
        if (!number) return {};
        out[name] = *number;
    }
    return out;
}

gfx::Color color(std::string_view hex, double alpha) {
    while (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    while (!hex.empty() && hex.back() == '#') hex.remove_suffix(1);
    const std::uint32_t rgb = parseHex(hex).value_or(0);
    // Only the low 24 bits count: eight digits lose their first two, and the short form isn't
    // expanded, so "F00" reads as 00 0F 00.
    return gfx::Color::rgba(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                            (rgb & 0xFF) / 255.0, alpha);
}

void strokes(const gfx::Path& path, const base::Array& list, double k, double scale,
             bool vertical, double widthFactor, layers::Layer& into) {
    // Each entry adds a layer above the one before, so the list runs from the lowest stroke to the
    // topmost.
    for (const base::Value& item : list) {
        const base::Dict* entry = item.dict();
        if (entry == nullptr) continue;
        auto stroke = std::make_shared<layers::ShapeLayer>();
        stroke->setPath(path);
        stroke->setFillColor(std::nullopt);
        const base::Value* hex = entry->find("color");
        const std::string colour = hex && hex->string() ? *hex->string() : "#555555";
        stroke->setStrokeColor(color(colour, numberIn(*entry, "alpha", 1)));
        stroke->setLineWidth(numberIn(*entry, "width_pt", 0.8) * k * widthFactor);
        stroke->setLineCap(gfx::LineCap::Round);
        stroke->setLineJoin(gfx::LineJoin::Round);
        stroke->setContentsScale(scale);
        const base::Value* dash = entry->find("dash_pt");
        const base::Array* dashes = dash ? dash->array() : nullptr;
        if (dashes != nullptr && dashes->size() >= 2) {
            std::vector<double> pattern;
            for (const base::Value& d : *dashes) pattern.push_back(DecorFX::num(&d, 0) * k);
            stroke->setLineDashPattern(std::move(pattern));
            // Round caps would lengthen each dash by half the line width at both ends and close
            // short gaps.
            stroke->setLineCap(gfx::LineCap::Butt);
        }
        // Offsets are written in the art's downward sense.
        double dx = 0;
        double dy = 0;
        const base::Value* offset = entry->find("offset_pt");
        if (const base::Array* pair = offset ? offset->array() : nullptr; pair && pair->size() >= 2) {
            dx = DecorFX::num(&(*pair)[0], 0) * k;
            dy = -DecorFX::num(&(*pair)[1], 0) * k;
        } else if (const auto o = offset ? offset->asNumber() : std::nullopt) {
            (vertical ? dx : dy) = vertical ? *o * k : -*o * k;
        }
        if (dx != 0 || dy != 0) stroke->setTransform(layers::Transform3D::translation(dx, dy));
        into.addSublayer(stroke);
    }
}

std::optional<std::string> pick(const std::map<std::string, double>& weights,
                                const std::optional<std::string>& not_, SeededRandom& rng) {
    std::map<std::string, double> pool = weights;
    if (not_) pool.erase(*not_);
    // When the avoided name was the only one, it may repeat rather than leave nothing to choose.
    if (pool.empty()) pool = weights;
    double total = 0;
    for (const auto& [name, weight] : pool) total += weight;
    if (total <= 0) return std::nullopt;
    // Walks the names, taking each weight off r until one exceeds what is left. With a = 1 and b =
    // 3, r = 0.5 picks a; r = 2.5 leaves 1.5 after a and picks b.
    double r = rng.d(0, total);
    for (const auto& [name, weight] : pool) {
        if (weight > r) return name;
        r -= weight;
    }
    // Reached when rounding leaves r at or just above the last weight.
    return pool.rbegin()->first;
}

std::optional<std::string> Bag::next(SeededRandom& rng) {
    if (all.empty()) return std::nullopt;
    if (left.empty()) {
        left = all;
        for (std::size_t i = left.size() - 1; i >= 1; --i) {
            // Truncation gives j from 0 to i: for i = 2 the draw runs up to 2.999, so 0, 1 or 2. A
            // single name skips the loop and uses no random number.
            const auto j = static_cast<std::size_t>(rng.d(0, static_cast<double>(i) + 0.999));
            if (j != i) std::swap(left[i], left[j]);
        }
        // A new round could open with the name that closed the last one; swapping it to the back
        // keeps the two apart, provided the names are distinct.
        if (left.size() > 1 && left.front() == last) std::swap(left.front(), left.back());
    }
    last = left.front();
    left.erase(left.begin());
    return last;
}

}  // namespace tessaline::DecorBuild
