#include "platform/layers/KeptStrokes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace layers::detail {

namespace {

// A kept picture is at most this many pixels (a shape larger than that is stroked directly).
constexpr long long kMaxKeptPixels = 1 << 18;
// Pixels of antialiasing past a stroke's reach.
constexpr double kEdge = 1;
// A shift within this of a whole pixel counts as whole.
constexpr double kWholePixel = 1e-6;
// The table is swept of shapes that are gone once it holds this many.
constexpr std::size_t kSweepAt = 64;

// Where a stroke lands on a context: its map into the context's base space (points) and the
// context's pixel grid.
struct Placing {
    gfx::AffineTransform transform;
    double scale = 1;
    gfx::Origin origin = gfx::Origin::BottomLeft;
};

// The same picture, moved by whole pixels.
bool sameGrid(const Placing& a, const Placing& b, int& dx, int& dy) {
    if (a.scale != b.scale || a.origin != b.origin) return false;
    const gfx::AffineTransform& s = a.transform;
    const gfx::AffineTransform& t = b.transform;
    if (s.a != t.a || s.b != t.b || s.c != t.c || s.d != t.d) return false;
    const double x = (t.tx - s.tx) * a.scale;
    const double y = (t.ty - s.ty) * a.scale;
    if (std::abs(x - std::round(x)) > kWholePixel || std::abs(y - std::round(y)) > kWholePixel)
        return false;
    dx = static_cast<int>(std::lround(x));
    dy = static_cast<int>(std::lround(y));
    return true;
}

struct Kept {
    std::weak_ptr<const Layer> layer;
    ShapeProperties shape;
    Placing placing;
    // Made on the second drawing in a row with the same look and grid; null until then.
    std::unique_ptr<gfx::BitmapContext> picture;
    // The picture's lower-left corner in the context's base space, in pixels, where `placing`
    // put it.
    int x0 = 0;
    int y0 = 0;
};

std::unordered_map<const Layer*, Kept>& table() {
    static std::unordered_map<const Layer*, Kept> kept;
    return kept;
}

KeptStrokeCounts& counts() {
    static KeptStrokeCounts c;
    return c;
}

// The entry of `model`, empty when it is new or its address was another layer's.
Kept& entryOf(const Layer& model) {
    auto& kept = table();
    auto it = kept.find(&model);
    if (it != kept.end() && it->second.layer.lock().get() == &model) return it->second;
    if (it == kept.end() && kept.size() >= kSweepAt) {
        std::erase_if(kept, [](const auto& entry) { return entry.second.layer.expired(); });
    }
    Kept& entry = kept[&model];
    entry = Kept{};
    entry.layer = model.weak_from_this();
    return entry;
}

// Where the shape's drawing reaches in its own space: its path, grown by what a stroke adds
// (half its width, a square cap's corner, a mitred join's point).
gfx::Rect strokeReach(const ShapeProperties& shape) {
    const double w = shape.lineWidth;
    const double grow =
        shape.lineJoin == gfx::LineJoin::Miter ? w * std::max(1.0, shape.miterLimit / 2) : w;
    return shape.path.boundingBox().insetBy(-grow, -grow);
}

// Rasterizes the shape into a picture on the context's pixel grid; false when it would be too
// large or cannot be made.
bool rasterize(Kept& kept, const ShapeLayer& shown) {
    const Placing& at = kept.placing;
    const gfx::Rect reach = at.transform.apply(strokeReach(shown.shape()));
    if (reach.isNull() || reach.isEmpty() || !std::isfinite(reach.width()) ||
        !std::isfinite(reach.height()))
        return false;
    const double x0 = std::floor(reach.minX() * at.scale - kEdge);
    const double y0 = std::floor(reach.minY() * at.scale - kEdge);
    const double w = std::ceil(reach.maxX() * at.scale + kEdge) - x0;
    const double h = std::ceil(reach.maxY() * at.scale + kEdge) - y0;
    if (w <= 0 || h <= 0 || w * h > static_cast<double>(kMaxKeptPixels)) return false;
    kept.picture = gfx::BitmapContext::makePixels(static_cast<int>(w), static_cast<int>(h),
                                                  at.scale, gfx::PixelFormat::RGBA8Premultiplied,
                                                  at.origin);
    if (!kept.picture) return false;
    kept.x0 = static_cast<int>(x0);
    kept.y0 = static_cast<int>(y0);
    kept.picture->setTransform(
        at.transform.concat(gfx::AffineTransform::translation(-x0 / at.scale, -y0 / at.scale)));
    shown.drawContent(*kept.picture, 0);
    ++counts().rasterized;
    return true;
}

}  // namespace

bool drawKeptStroke(gfx::BitmapContext& context, const Layer& model, const ShapeLayer& shown) {
    const ShapeProperties& shape = shown.shape();
    if (!shape.strokeColor || shape.strokeColor->a <= 0 || shape.lineWidth <= 0 ||
        shape.path.isEmpty() || context.format() != gfx::PixelFormat::RGBA8Premultiplied)
        return false;
    const Placing now{context.transform(), context.scale(), context.origin()};
    Kept& kept = entryOf(model);
    int dx = 0;
    int dy = 0;
    const bool same = kept.shape == shape && sameGrid(kept.placing, now, dx, dy);
    if (!same) {
        // Seen for the first time like this: stroked directly, remembered for the next drawing.
        kept.shape = shape;
        kept.placing = now;
        kept.picture.reset();
        return false;
    }
    if (!kept.picture) {
        kept.placing = now;
        dx = dy = 0;
        if (!rasterize(kept, shown)) return false;
    }
    const gfx::BitmapContext& picture = *kept.picture;
    const double s = now.scale;
    context.save();
    context.setTransform({});
    context.setInterpolation(gfx::Interpolation::None);
    context.drawBitmap(picture, {(kept.x0 + dx) / s, (kept.y0 + dy) / s, picture.pixelWidth() / s,
                                 picture.pixelHeight() / s});
    context.restore();
    ++counts().copied;
    return true;
}

KeptStrokeCounts keptStrokeCounts() {
    return counts();
}

}  // namespace layers::detail
