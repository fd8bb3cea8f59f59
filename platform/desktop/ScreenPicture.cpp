#include "platform/desktop/ScreenPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/layers/DamageTracker.h"

namespace desktop {

namespace {

// A pixel edge within this of a whole pixel counts as on it (rounding in the conversions).
constexpr double kPixelSlack = 1e-6;

}  // namespace

std::unique_ptr<ScreenPicture> ScreenPicture::make(const ScreenSpec& screen, int maxWidth) {
    std::unique_ptr<ScreenPicture> p(new ScreenPicture());
    p->screen_ = screen;
    p->scale_ = std::min(1.0, maxWidth / screen.frame.width());
    p->context_ =
        gfx::BitmapContext::make({screen.frame.width(), screen.frame.height()}, p->scale_);
    if (!p->context_) return nullptr;
    p->width_ = std::clamp(static_cast<int>(screen.frame.width() * p->scale_), 1,
                           p->context_->pixelWidth());
    p->height_ = std::clamp(static_cast<int>(screen.frame.height() * p->scale_), 1,
                            p->context_->pixelHeight());
    return p;
}

gfx::Rect ScreenPicture::pixelsOf(const desk::Rect& local) const {
    // The picture's rows run from the top: a point at height y sits at row H − y × scale.
    const double w = context_->pixelWidth();
    const double h = context_->pixelHeight();
    const double x0 = std::clamp(std::floor(local.minX() * scale_ + kPixelSlack), 0.0, w);
    const double x1 = std::clamp(std::ceil(local.maxX() * scale_ - kPixelSlack), 0.0, w);
    const double y0 = std::clamp(std::floor(h - local.maxY() * scale_ + kPixelSlack), 0.0, h);
    const double y1 = std::clamp(std::ceil(h - local.minY() * scale_ - kPixelSlack), 0.0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<gfx::Rect> ScreenPicture::redraw(const Compositor& compositor, std::size_t index,
                                             double mediaTime,
                                             const std::vector<desk::Rect>& damage) {
    const desk::Rect& frame = screen_.frame;
    std::vector<gfx::Rect> pixels;
    for (const auto& area : damage) {
        desk::Rect onScreen = area.intersection(frame);
        if (onScreen.isNull() || onScreen.isEmpty()) continue;
        layers::mergeDamage(pixels, pixelsOf(onScreen.offsetBy(-frame.minX(), -frame.minY())));
    }
    if (pixels.empty()) return pixels;
    // One drawing of the screen under a clip made of every area: what it draws from (the menu
    // bar's layout, the windows and their kept pictures) is looked at once, not once an area.
    const double h = context_->pixelHeight();
    gfx::Path region;
    desk::Rect all = desk::Rect::null();
    for (const gfx::Rect& px : pixels) {
        // Back to the picture's points, exactly on pixel edges.
        const desk::Rect clip{px.minX() / scale_, (h - px.maxY()) / scale_, px.width() / scale_,
                              px.height() / scale_};
        region.addPath(gfx::Path::rect(clip));
        all = all.unionWith(clip);
    }
    context_->save();
    context_->clip(region);
    context_->clearRect(all);
    compositor.drawScreen(*context_, index, mediaTime);
    context_->restore();
    return pixels;
}

}  // namespace desktop
