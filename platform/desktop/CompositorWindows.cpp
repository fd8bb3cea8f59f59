// The compositor's windows: each window's picture is drawn by itself and composited with the
// window's opacity. Where the context is a screen's own (the presenter's kept pictures, the
// screenshots), a window's picture is kept on the context's pixel grid between frames and
// redrawn only where the window's own layers changed; a window that shows what lies behind it
// (a visual-effect view) is drawn over the screen directly, every time.
#include <algorithm>
#include <cmath>

#include "platform/desk/VisualEffectView.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/DesktopDamage.h"
#include "platform/desktop/PixelGrid.h"
#include "platform/layers/Renderer.h"

namespace desktop {

using grid::pixelsOver;
using grid::pointsOf;

namespace {

// The pixels of the context under a rectangle of its user space (no rotation or scaling but
// its own), as an image; nullptr when the rectangle lies outside.
gfx::ImageRef pixelsUnder(const gfx::BitmapContext& context, const desk::Rect& local) {
    const double s = context.scale();
    const int x0 = std::max(0, static_cast<int>(std::floor(local.minX() * s)));
    const int x1 = std::min(context.pixelWidth(), static_cast<int>(std::ceil(local.maxX() * s)));
    const double top = context.size().height - local.maxY();
    const int y0 = std::max(0, static_cast<int>(std::floor(top * s)));
    const int y1 = std::min(context.pixelHeight(),
                            static_cast<int>(std::ceil((top + local.height()) * s)));
    if (x1 <= x0 || y1 <= y0) return nullptr;
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    const std::uint8_t* data = context.data();
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* from = data + static_cast<std::size_t>(y0 + row) * context.bytesPerRow() +
                                   static_cast<std::size_t>(x0) * 4;
        std::copy(from, from + static_cast<std::size_t>(w) * 4,
                  bytes.begin() + static_cast<std::ptrdiff_t>(row) * w * 4);
    }
    return gfx::Image::make(w, h, std::move(bytes), w * 4);
}

bool showsWhatIsBehind(const layers::Layer& layer) {
    if (layer.isHidden()) return false;
    if (dynamic_cast<const desk::VisualEffectView*>(&layer)) return true;
    const auto& subs = layer.sublayers();
    return std::any_of(subs.begin(), subs.end(),
                       [](const layers::LayerRef& sub) { return showsWhatIsBehind(*sub); });
}

}  // namespace

// What a window's kept picture shows: where it sits on which pixel grid, and up to which look
// of the desktop's damage at which media time.
struct Compositor::KeptWindow {
    desk::Rect frame;
    gfx::PixelRect pixels;  // in the screen's context, rows from the top
    double scale = 0;
    int contextHeight = 0;
    std::unique_ptr<gfx::BitmapContext> picture;
    std::uint64_t look = 0;
    double mediaTime = std::nan("");
    bool valid = false;
};

void Compositor::drawWindow(gfx::BitmapContext& context, std::size_t index, bool screenSpace,
                            const desk::Window& window, double mediaTime) const {
    if (window.alphaValue() <= 0) return;
    if (screenSpace && drawKeptWindow(context, index, window, mediaTime)) return;
    desk::Rect f = window.frame();
    context.save();
    context.clip(f);
    context.setAlpha(window.alphaValue());
    context.beginTransparencyLayer();
    paintWindow(context, window, mediaTime);
    context.endTransparencyLayer();
    context.restore();
}

// The window's background and layers in global points (the caller clips to its frame). With
// `areas` (the context's base space) the clip is made of them, and the window has no backdrops.
void Compositor::paintWindow(gfx::BitmapContext& context, const desk::Window& window,
                             double mediaTime, std::vector<gfx::Rect> areas) const {
    const desk::Rect f = window.frame();
    context.save();
    desk::Color background = window.backgroundColor();
    if (window.isOpaque() || background.a > 0) {
        context.setFillColor(window.isOpaque() ? background.withAlpha(1) : background);
        context.fillRect(f);
    }
    if (const auto& root = window.rootLayer()) {
        if (areas.empty()) drawBackdrops(context, *root, {f.minX(), f.minY()});
        context.translate(f.minX(), f.minY());
        const layers::RenderOptions options{
            .mediaTime = mediaTime,
            .presentations = damage_ ? damage_->presentations(window, mediaTime) : nullptr,
            .areas = std::move(areas)};
        layers::Renderer::render(*root, context, options);
    }
    context.restore();
}

bool Compositor::drawKeptWindow(gfx::BitmapContext& context, std::size_t index,
                                const desk::Window& window, double mediaTime) const {
    const desk::Rect& screen = desktop_.screenSpecs()[index].frame;
    const desk::Rect f = window.frame();
    const gfx::PixelRect px = pixelsOver(context, screen, f);
    const bool fromDamage = damage_ && damage_->presentations(window, mediaTime);
    const std::uint64_t look = damage_ ? damage_->looks() : 0;
    auto found = windows_.find({&window, index});
    // A picture already brought up to this look was of a window that can be kept.
    const bool current = fromDamage && found != windows_.end() && found->second->valid &&
                         found->second->look == look && found->second->mediaTime == mediaTime;
    if (!current && window.rootLayer() && showsWhatIsBehind(*window.rootLayer())) return false;
    if (px.width <= 0 || px.height <= 0) return true;  // off this context: nothing to draw
    auto& kept = windows_[{&window, index}];
    if (!kept || kept->frame != f || !(kept->pixels == px) || kept->scale != context.scale() ||
        kept->contextHeight != context.pixelHeight()) {
        kept = std::make_shared<KeptWindow>(
            KeptWindow{.frame = f,
                       .pixels = px,
                       .scale = context.scale(),
                       .contextHeight = context.pixelHeight(),
                       .picture = gfx::BitmapContext::makePixels(px.width, px.height, context.scale())});
        if (!kept->picture) {
            windows_.erase({&window, index});
            return false;
        }
        // The same pixel grid as the context's, shifted by whole pixels, in global points.
        const desk::Rect at = pointsOf(context, screen, px);
        kept->picture->translate(-at.minX(), -at.minY());
    }
    // Where the picture must be drawn again: what the window's layers changed since it was
    // kept, or all of it (only the part this drawing shows when it cannot be kept).
    std::optional<std::vector<desk::Rect>> changed;
    if (fromDamage && kept->valid) changed = damage_->windowDamageSince(window, kept->look);
    std::vector<desk::Rect> redraw;
    if (!changed) {
        redraw.push_back(fromDamage ? f : f.intersection(context.clipBoundingBox()));
    } else if (kept->look != look || kept->mediaTime != mediaTime) {
        for (const auto& r : *changed) redraw.push_back(r.offsetBy(f.minX(), f.minY()));
    }
    redrawKept(context, screen, *kept->picture, window, mediaTime, redraw);
    kept->valid = fromDamage;
    kept->look = look;
    kept->mediaTime = mediaTime;
    context.save();
    context.clip(f);
    context.setAlpha(window.alphaValue());
    context.setInterpolation(gfx::Interpolation::None);
    context.drawBitmap(*kept->picture, pointsOf(context, screen, px));
    context.restore();
    return true;
}

// Draws the window again into its kept picture where `areas` (global points) lie, in one walk
// of its layers: the areas, in whole pixels so that their edges blend as a picture drawn at
// once, are cleared and make up the clip, and layers that reach none of them are skipped.
void Compositor::redrawKept(const gfx::BitmapContext& context, const desk::Rect& screen,
                            gfx::BitmapContext& picture, const desk::Window& window,
                            double mediaTime, const std::vector<desk::Rect>& areas) const {
    const desk::Rect f = window.frame();
    gfx::Path region;
    desk::Rect all = desk::Rect::null();
    std::vector<gfx::Rect> onBase;
    for (const desk::Rect& area : areas) {
        const gfx::PixelRect local = pixelsOver(context, screen, area.intersection(f));
        if (local.width <= 0 || local.height <= 0) continue;
        const desk::Rect clip = pointsOf(context, screen, local);
        region.addPath(gfx::Path::rect(clip));
        all = all.unionWith(clip);
        onBase.push_back(picture.transform().apply(clip));
    }
    if (onBase.empty()) return;
    picture.save();
    picture.clip(region);
    picture.clearRect(all);
    picture.clip(f);
    // A kept window shows nothing of what lies behind it: it has no backdrops to draw.
    paintWindow(picture, window, mediaTime, std::move(onBase));
    picture.restore();
}

// Visual-effect views: what the screen shows under each one so far, blurred and tinted, inside
// its rounded rectangle. `origin` is where the layer's parent space starts (global points).
void Compositor::drawBackdrops(gfx::BitmapContext& context, const layers::Layer& layer,
                               desk::Point origin) const {
    if (layer.isHidden()) return;
    const desk::Rect f = layer.frame();
    const desk::Rect global{origin.x + f.minX(), origin.y + f.minY(), f.width(), f.height()};
    if (const auto* effect = dynamic_cast<const desk::VisualEffectView*>(&layer)) {
        // The context's user space is global here; its pixels are the screen's.
        const gfx::AffineTransform ctm = context.transform();
        const desk::Rect local{global.minX() + ctm.tx, global.minY() + ctm.ty, global.width(),
                               global.height()};
        auto under = pixelsUnder(context, local);
        auto blurred = under ? gfx::gaussianBlur(*under, desk::VisualEffectView::kBlurRadius *
                                                            context.scale())
                             : nullptr;
        if (blurred && effect->alphaValue() > 0) {
            const double radius = std::min(effect->cornerRadius(), global.height() / 2);
            context.save();
            context.clip(gfx::Path::roundedRect(global, radius));
            context.setAlpha(effect->alphaValue());
            context.beginTransparencyLayer();
            context.drawImage(*blurred, global);
            context.setFillColor(effect->tint());
            context.fillRect(global);
            context.endTransparencyLayer();
            context.restore();
        }
    }
    for (const auto& sub : layer.sublayers()) drawBackdrops(context, *sub, global.origin);
}

}  // namespace desktop
