/*
 * Keeps a layer-backed view in step with the decoration, edge, motion and size asked of it. `make`
 * and `update` copy the values in; entering a window, a layout or an update then leads to `apply`,
 * which compares them with `shown` and calls `rebuild` at once or after a delay. `rebuild` either
 * builds the live layer or sets `wantedStill` and asks the cache. A still that is not stored yet
 * arrives later through the notification, which is matched against `wantedStill`.
 */
#include "main/panel/DecorStripOverlay.h"

#include <algorithm>
#include <cmath>

#include "main/decor/Decor.h"
#include "main/sensing/DevSim.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

constexpr double kMinWidth = 20;
constexpr double kMinHeight = 12;
constexpr double kResizeDelay = 0.25;

}  // namespace

// Measured from the bottom: a 38-point strip without an edge puts the line round(15.2) = 15 points
// down, so top is 23.5 and hang 23. A negative edge leaves the line at the very top.
DecorStripOverlay::Hanging DecorStripOverlay::hanging(double height, std::optional<double> edge) {
    const double e = edge ? *edge : std::round(0.4 * height);
    double f = height;
    // Keeps 10 points below the line: at height 12 the default edge of 5 is cut to 2. The inner
    // maximum stops the limit from going negative on strips lower than 10 points.
    if (e >= 0) f = height - std::min(e, std::max(height - 10, 0.0));
    return {.top = f + 0.5, .hang = std::clamp(f, 8.0, 30.0)};
}

DecorStripOverlay::V::V(DecorOverlayCache& cache)
    : still(std::make_shared<layers::Layer>()), cache_(cache) {
    layer()->setMasksToBounds(true);
    layer()->addSublayer(still);
    obs_ = base::NotificationCenter::shared().addObserver(DecorOverlayCache::ready,
                                                          [this](const base::Notification& n) {
                                                              // The cache announces stills for other views too, so
                                                              // a key other than the wanted one is ignored.
                                                              const auto key = UI2Live::object(n);
                                                              if (key && key == wantedStill)
                                                                  showStill(*key);
                                                          });
}

DecorStripOverlay::V::~V() {
    if (resizeWork) resizeWork->cancel();
}

double DecorStripOverlay::V::scale() const {
    const auto w = window();
    return w ? w->backingScale : 2;
}

void DecorStripOverlay::V::layout() {
    if (!noteWindow()) apply();  // entering applies
}

void DecorStripOverlay::V::apply() {
    const gfx::Rect b = bounds();
    {
        layers::TransactionScope tx;
        layer()->setCornerRadius(radius);
        // Set before `showStill`, which divides the bitmap's pixels by this scale to get its size
        // in points.
        still->setContentsScale(scale());
        // The frame depends on the view's height, so the still is placed again at each pass to
        // stay at the top during a resize.
        showStill(wantedStill.value_or(""));
    }
    if (!inWindow() || b.size.width < kMinWidth || b.size.height < kMinHeight) return;
    const bool moving = animate && !Motion::reduced() && decor != BarDecor::none;
    // Whole points, so a change from 199.6 to 200.3 does not count as a new size.
    const gfx::Size size{std::round(b.size.width), std::round(b.size.height)};
    // A change of content replaces any pending resize, since the rebuild already uses the current
    // size.
    if (!shown || shown->decor != decor || shown->moving != moving || shown->edge != edge) {
        if (resizeWork) resizeWork->cancel();
        rebuild(moving, size);
    } else if (shown->size != size) {
        // Each pass that still finds a different size restarts the wait, so a drag through many
        // widths ends in one rebuild.
        if (resizeWork) resizeWork->cancel();
        std::weak_ptr<V> weak = weak_from_this();
        resizeWork = base::DispatchQueue::main().asyncAfter(kResizeDelay, [weak, moving, size] {
            if (auto v = weak.lock()) v->rebuild(moving, size);
        });
    }
}

void DecorStripOverlay::V::rebuild(bool moving, gfx::Size size) {
    // The delayed call can come after the view has left its window. `shown` stays as it was, so
    // `apply` sees the difference on the next entry.
    if (!inWindow()) return;
    // Recorded before any picture exists: it holds what was asked for, which keeps `apply` from
    // asking again while a still is pending.
    shown = Shown{.decor = decor, .moving = moving, .size = size, .edge = edge};
    const Hanging h = hanging(size.height, edge);
    if (moving) {
        // Otherwise a late announcement would put the still back beneath the live layer.
        wantedStill.reset();
        {
            layers::TransactionScope tx;
            still->setContents(nullptr);
            if (!live) {
                live = std::make_shared<layers::Layer>();
                layer()->addSublayer(live);
            }
            live->setFrame({0, 0, size.width, size.height});
        }
        Decor::build(decor, live, size.width, h.top, h.hang, scale(), std::nullopt, std::nullopt);
        setNeedsDisplay();
        return;
    }
    {
        layers::TransactionScope tx;
        if (live) live->removeFromSuperlayer();
        live.reset();
        // Only none clears the picture; for another decoration the old still remains until the new
        // one arrives.
        if (decor == BarDecor::none) still->setContents(nullptr);
    }
    setNeedsDisplay();
    if (decor == BarDecor::none) {
        wantedStill.reset();
        return;
    }
    const std::string key = DecorOverlayCache::key(decor, size, h.top, h.hang, scale());
    // Set before the request, because the observer accepts only this key.
    wantedStill = key;
    if (cache_.image(key))
        showStill(key);
    else
        cache_.request(decor, key, size, h.top, h.hang, scale());
}

// The still at its own size, its top-left corner at the view's (the y axis points up), so a
// view being resized keeps the old still unscaled until the new one is there.
void DecorStripOverlay::V::showStill(const std::string& key) {
    const gfx::ImageRef image = cache_.image(key);
    if (!image) return;
    // At scale 2 a bitmap of 272 × 76 pixels gets a frame of 136 × 38 points.
    const double s = std::max(still->contentsScale(), 1.0);
    const gfx::Size natural{image->width() / s, image->height() / s};
    {
        layers::TransactionScope tx;
        still->setContents(image);
        still->setFrame({0, bounds().size.height - natural.height, natural.width, natural.height});
    }
    setNeedsDisplay();
}

void DecorStripOverlay::configure(V& view) const {
    view.decor = decor;
    view.edge = edge;
    view.animate = animate;
    view.radius = radius;
}

std::shared_ptr<DecorStripOverlay::V> DecorStripOverlay::make() const {
    auto view = std::make_shared<V>(cache ? *cache : DecorOverlayCache::shared());
    configure(*view);
    return view;
}

void DecorStripOverlay::update(V& view) const {
    configure(view);
    // `apply` has already run through `didEnterWindow` in this case, with the values just copied.
    if (view.noteWindow()) return;  // entering applies
    view.apply();
}

}  // namespace tessaline
