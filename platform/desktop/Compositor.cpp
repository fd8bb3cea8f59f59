/*
 * Paints one simulated screen from the state of the desktop it is given, back to front: wallpaper,
 * menu bar strip, lower windows, bar items, higher windows, banners, notch and open menus.
 * writeScreenshots goes through renderScreen, which makes a context for drawScreen, where the
 * painting order is set. When the context is in the screen's own points, the placed wallpaper, bar
 * items and banners come from kept pictures, each stored with the inputs it was drawn from and
 * redrawn when one of them differs. Const drawing methods write these shared caches, so two draws
 * on one Compositor must not overlap.
 */
#include "platform/desktop/Compositor.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/base/Files.h"
#include "platform/desk/Menu.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/SymbolImage.h"
#include "platform/desk/Window.h"
#include "platform/desktop/PixelGrid.h"
#include "platform/desktop/StatusGlyphs.h"
#include "platform/desktop/WallpaperArt.h"
#include "platform/gfx/ImageIO.h"
#include "platform/text/TextDrawing.h"

namespace desktop {

using grid::pixelsOver;
using grid::pointsOf;

namespace {

// How far a banner's shadow reaches past it (a 12-point blur, 2 points down).
constexpr double kBannerShadowReach = 40;

// `light` describes the text, not the bar: true gives white ink, which drawMenuBarStrip matches
// with a dark tint.
gfx::Color textColor(bool light) {
    return light ? gfx::Color::white() : gfx::Color::grey(0.05);
}

// The baseline that centres capital letters of `font` in a strip.
double baselineIn(const desk::Rect& strip, const text::Font& font) {
    // With y growing upwards the baseline lies half a capital's height below the middle, rounded
    // to a whole point. A strip centred at 12 with capitals 9 points high gives 12 - 4.5 = 7.5, so
    // 8.
    return std::round(strip.midY() - font.metrics().capHeight / 2);
}

}  // namespace

void Compositor::drawSystemLogo(gfx::BitmapContext& context, const desk::Rect& box,
                                double height, const gfx::Color& color) {
    // The system's own symbol "apple.logo" is our neutral round mark: a ring around a dot.
    double pointSize = height / desk::symbolImageHeight(1);
    // The point size is the wanted height divided by the height of a one-point symbol, which
    // relies on symbol height growing in proportion to point size. The context's scale goes along
    // so that the artwork is made for its pixel density.
    auto symbol = desk::symbolImage(
        "apple.logo", {.pointSize = pointSize, .tint = color, .scale = context.scale()});
    if (symbol) {
        context.drawImage(*symbol->image, {box.midX() - symbol->size.width / 2,
                                           box.midY() - symbol->size.height / 2,
                                           symbol->size.width, symbol->size.height});
        return;
    }
    // Without the bundle's artwork: the same mark from paths (24-unit artwork: ring radius 8.3,
    // stroke 1.9, dot radius 3.3).
    double unit = height / 24;
    gfx::Point c{box.midX(), box.midY()};
    context.save();
    context.setStrokeColor(color);
    context.setFillColor(color);
    context.setLineWidth(1.9 * unit);
    // An ellipse takes its bounding box, hence 16.6 as twice the radius. The stroke lies half on
    // each side of that radius, so the ring reaches 8.3 + 0.95 = 9.25 units from the centre: the
    // mark fills 18.5 of the 24 units of `height`.
    context.stroke(gfx::Path::ellipse({c.x - 8.3 * unit, c.y - 8.3 * unit, 16.6 * unit,
                                       16.6 * unit}));
    context.fillEllipse({c.x - 3.3 * unit, c.y - 3.3 * unit, 6.6 * unit, 6.6 * unit});
    context.restore();
}

gfx::ImageRef Compositor::renderScreen(std::size_t index, double mediaTime, double scale) const {
    const auto& specs = desktop_.screenSpecs();
    if (index >= specs.size()) return nullptr;
    const ScreenSpec& s = specs[index];
    // A negative scale counts as 0 and also selects the screen's backing scale.
    if (scale <= 0) scale = s.scale;
    auto context = gfx::BitmapContext::make({s.frame.width(), s.frame.height()}, scale);
    // So nullptr can also mean that no bitmap of this size could be made, not just a wrong index.
    if (!context) return nullptr;
    drawScreen(*context, index, mediaTime);
    return context->makeImage();
}

void Compositor::drawScreen(gfx::BitmapContext& context, std::size_t index,
                            double mediaTime) const {
    const auto& specs = desktop_.screenSpecs();
    if (index >= specs.size()) return;
    const ScreenSpec& s = specs[index];
    // A context in the screen's own points can take the kept menu-bar picture.
    const bool screenSpace = context.transform() == gfx::AffineTransform::identity();
    // The transform was tested before this point because the translation below would hide the
    // answer for a screen whose origin is not zero. The matching restore at the end gives the
    // caller back its transform and clip.
    context.save();
    // From here on, global coordinates.
    context.translate(-s.frame.minX(), -s.frame.minY());
    // The wallpaper ready placed holds the frame's edges as drawn inside the clip below.
    const bool placed = screenSpace && drawPlacedWallpaper(context, index);
    // Windows and menus use global coordinates and may reach onto a neighbouring screen; the clip
    // cuts off what lies outside this one.
    context.clip(s.frame);
    if (!placed) {
        if (auto picture = wallpaper(s, context.scale())) {
            context.drawImage(*picture, s.frame);
        } else {
            // Without a wallpaper picture the wallpaper is painted straight into the context, so
            // the screen still gets a background.
            drawWallpaper(context, s.wallpaper, s.frame);
        }
    }

    MenuBarLayout layout = desktop_.menuBarLayout(index);
    bool light = desktop_.menuBarTextLight(index);
    auto windows = desktop_.orderedWindows();
    // Kept pictures of windows that are gone.
    std::erase_if(windows_, [&](const auto& entry) {
        // The window pointer in the key is compared but not followed, since its window may no
        // longer exist. The screen index in the key plays no part: a window still in the list
        // keeps its pictures for other screens too.
        return std::find(windows.begin(), windows.end(), entry.first.first) == windows.end();
    });
    bool hasBar = !layout.bar.isEmpty();
    if (hasBar) drawMenuBarStrip(context, layout, light);
    // Windows below the menu bar's own level sit between its strip and its text.
    for (auto* w : windows) {
        // Both window loops walk the same list, so its order holds within each group. A window
        // exactly at the main menu level belongs to the second group and covers the bar's text.
        if (w->level() < desk::level::kMainMenu) drawWindow(context, index, screenSpace, *w, mediaTime);
    }
    // The kept picture is tried first; when it cannot be used, the items are drawn directly, so
    // the bar has its text either way.
    if (hasBar && !(screenSpace && drawKeptMenuBarItems(context, index, layout, light))) {
        drawMenuBarItems(context, layout, light);
    }
    for (auto* w : windows) {
        if (w->level() >= desk::level::kMainMenu) drawWindow(context, index, screenSpace, *w, mediaTime);
    }
    // Kept banners are keyed by banner id without a screen index. Drawing them on a second screen
    // as well would make the two screens replace each other's pictures.
    if (index == 0) drawBanners(context, index, screenSpace);
    if (layout.notch) {
        // The camera housing: black, with rounded lower corners.
        context.setFillColor(gfx::Color::black());
        gfx::Path notch;
        const desk::Rect& n = *layout.notch;
        // The radius is at most 8 points and shrinks with a low notch: a height of 32 gives 8, a
        // height of 18 gives 6.
        double r = std::min(8.0, n.height() / 3);
        // The outline starts one point outside the notch at the left, top and right, so no thin
        // line of wallpaper or bar shows along those edges. The lower edge, at minY, is exact.
        notch.moveTo({n.minX() - 1, n.maxY() + 1});
        notch.lineTo({n.minX() - 1, n.minY() + r});
        notch.quadTo({n.minX() - 1, n.minY()}, {n.minX() - 1 + r, n.minY()});
        notch.lineTo({n.maxX() + 1 - r, n.minY()});
        notch.quadTo({n.maxX() + 1, n.minY()}, {n.maxX() + 1, n.minY() + r});
        notch.lineTo({n.maxX() + 1, n.maxY() + 1});
        notch.close();
        context.fill(notch);
    }
    // The menus come last so that they lie over the bar, the windows, the banners and the notch.
    // Each of the two calls returns at once when its menu is not open.
    drawForeignMenu(context);
    drawOpenMenu(context);
    context.restore();
}

// Another application's open menu: its title highlighted and the menu hanging below it, its
// items drawn as grey lines (the simulated applications have titles, not items).
void Compositor::drawForeignMenu(gfx::BitmapContext& context) const {
    const auto& menu = desktop_.foreignMenu();
    if (!menu) return;
    const bool dark = desktop_.darkAppearance();
    const desk::Rect& t = menu->titleFrame;
    // The highlight is a translucent white laid over the title that was already drawn with the bar
    // items, so this must run after them. The title stays readable through it.
    context.setFillColor(gfx::Color::rgba(1, 1, 1, dark ? 0.25 : 0.35));
    context.fill(gfx::Path::roundedRect({t.minX(), t.minY() + 3, t.width(), t.height() - 6}, 5));
    const desk::Rect f = desktop_.foreignMenuFrame();
    // The shadow is set between save and restore so that the panel casts one and the grey lines
    // drawn afterwards do not.
    context.save();
    context.setShadow({{0, -4}, 16, gfx::Color::rgba(0, 0, 0, 0.3)});
    context.setFillColor(dark ? gfx::Color::rgba(0.2, 0.2, 0.22, 0.97)
                              : gfx::Color::rgba(0.97, 0.97, 0.97, 0.97));
    context.fill(gfx::Path::roundedRect(f, 8));
    context.restore();
    const gfx::Color ink = dark ? gfx::Color::white() : gfx::Color::grey(0.08);
    for (int i = 0; i < 6; ++i) {
        // Rows are 22 points high and start 5 below the top; adding 8 centres a 6-point line in
        // its row. The first line spans maxY - 19 to maxY - 13. The row count is fixed, so the
        // frame must be taller than 129 points to hold the sixth line.
        const double y = f.maxY() - 5 - 22 * (i + 1) + 8;
        context.setFillColor(ink.withAlpha(0.28));
        // The remainder varies the widths without randomness, so every frame looks the same: 60,
        // 106, 152, 83, 129 and 60 points.
        context.fill(gfx::Path::roundedRect({f.minX() + 24, y, 60.0 + 23 * ((i * 7) % 5), 6}, 3));
    }
}

gfx::ImageRef Compositor::wallpaper(const ScreenSpec& screen, double scale) const {
    // Rounded up so that a part pixel at the edge is still covered: 100.25 points at scale 2 gives
    // 201 pixels.
    int width = static_cast<int>(std::ceil(screen.frame.width() * scale));
    int height = static_cast<int>(std::ceil(screen.frame.height() * scale));
    auto hex = [](const gfx::Color& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    const WallpaperSpec& w = screen.wallpaper;
    // The key holds the look and the pixel size but no screen, so screens with the same wallpaper
    // and size share one picture. A new wallpaper property that changes the drawing must be added
    // here, or an outdated picture would be returned.
    std::string key = w.name + "|" + w.style + "|" + hex(w.top) + "|" + hex(w.bottom) + "|" +
                      std::to_string(width) + "x" + std::to_string(height);
    if (auto it = wallpapers_.find(key); it != wallpapers_.end()) return it->second;
    auto image = makeWallpaper(w, width, height);
    // The check comes before the insertion, so the map can reach nine pictures; the next new one
    // empties it and starts again with one.
    if (wallpapers_.size() > 8) wallpapers_.clear();
    wallpapers_[key] = image;
    return image;
}

// The wallpaper as it lands on a context in the screen's own points (its picture seldom fits
// that pixel grid exactly, and smoothing it for every frame costs): drawn once per picture and
// grid, clipped to the screen's frame as drawScreen draws it, then only copied.
struct Compositor::PlacedWallpaper {
    // Compared as a pointer, not by content: a wallpaper made again counts as a new source and is
    // placed again.
    gfx::ImageRef source;
    int width = 0;
    int height = 0;
    double scale = 0;
    std::unique_ptr<gfx::BitmapContext> picture;
};

bool Compositor::drawPlacedWallpaper(gfx::BitmapContext& context, std::size_t index) const {
    const ScreenSpec& s = desktop_.screenSpecs()[index];
    // Another origin or pixel format is refused here, and drawScreen then draws the wallpaper the
    // ordinary way.
    if (context.origin() != gfx::Origin::BottomLeft ||
        context.format() != gfx::PixelFormat::RGBA8Premultiplied)
        return false;
    gfx::ImageRef source = wallpaper(s, context.scale());
    if (!source) return false;
    auto& placed = placedWallpapers_[index];
    if (!placed || placed->source != source || placed->width != context.pixelWidth() ||
        placed->height != context.pixelHeight() || placed->scale != context.scale()) {
        placed = std::make_shared<PlacedWallpaper>(PlacedWallpaper{
            .source = source,
            .width = context.pixelWidth(),
            .height = context.pixelHeight(),
            .scale = context.scale(),
            .picture = gfx::BitmapContext::makePixels(context.pixelWidth(), context.pixelHeight(),
                                                      context.scale())});
        if (!placed->picture) {
            // An entry without a picture must not stay: the next call would find its source and
            // sizes matching and follow a null pointer. `placed` refers into the map and is
            // invalid after the erase, hence the immediate return.
            placedWallpapers_.erase(index);
            return false;
        }
        placed->picture->translate(-s.frame.minX(), -s.frame.minY());
        placed->picture->clip(s.frame);
        placed->picture->drawImage(*source, s.frame);
    }
    // The context's whole pixel grid, in its user space (global points).
    const double scale = context.scale();
    context.save();
    // Source and target share one pixel grid, so interpolation would cost time and could soften
    // the picture without any gain.
    context.setInterpolation(gfx::Interpolation::None);
    // The size comes from the pixel count, not the frame, to keep one pixel to one pixel. 201
    // pixels at scale 2 cover 100.5 points even if the frame is 100.25 wide.
    context.drawBitmap(*placed->picture, {s.frame.minX(), s.frame.minY(),
                                          context.pixelWidth() / scale,
                                          context.pixelHeight() / scale});
    context.restore();
    return true;
}

void Compositor::drawMenuBarStrip(gfx::BitmapContext& context, const MenuBarLayout& layout,
                                  bool light) const {
    // Translucent over the wallpaper; solid when transparency is reduced.
    bool solid = desktop_.options().reduceTransparency;
    // Light text gets a dark tint and dark text a white one, so the contrast holds in both cases;
    // reduced transparency changes just the alpha to 1.
    gfx::Color tint = light ? gfx::Color::rgba(0.05, 0.06, 0.1, solid ? 1 : 0.28)
                            : gfx::Color::rgba(1, 1, 1, solid ? 1 : 0.42);
    context.setFillColor(tint);
    context.fillRect(layout.bar);
}

void Compositor::drawMenuBarItems(gfx::BitmapContext& context, const MenuBarLayout& layout,
                                  bool light) const {
    gfx::Color ink = textColor(light);
    // The logo takes 55% of the bar's height up to 16 points: a 24-point bar gives 13.2, and from
    // about 29 points on the limit applies.
    drawSystemLogo(context, layout.appleItem, std::min(16.0, layout.bar.height() * 0.55), ink);

    for (const auto& menu : layout.menus) {
        text::Font font = menuBarFont(menu.bold);
        text::drawText(context, menu.title, font, {menu.textX, baselineIn(menu.frame, font)}, ink);
    }
    text::Font font = menuBarFont(false);
    // The clock is aligned to the right, so its width must be measured in the same regular face it
    // is drawn in, here `false` for not bold.
    double clockX =
        layout.clock.maxX() - kMenuTitlePadding - menuTextWidth(layout.clockText, false);
    text::drawText(context, layout.clockText, font, {clockX, baselineIn(layout.clock, font)}, ink);

    for (const auto& slot : layout.statusItems) {
        if (slot.item) {
            const desk::StatusButton* button = slot.item->button();
            const auto& image = button->image();
            // An item without an image leaves its slot empty; the other slots keep the places the
            // layout gave them.
            if (!image) continue;
            desk::Size size = button->imageSize();
            // The position is rounded to whole points while the size is left alone, so centring
            // does not put the icon at a fractional place.
            desk::Rect r{std::round(slot.frame.midX() - size.width / 2),
                         std::round(slot.frame.midY() - size.height / 2), size.width, size.height};
            if (button->imageIsTemplate()) {
                // A template image serves as a mask filled with the bar's ink, so it follows light
                // and dark text; other images keep their own colours.
                context.setFillColor(ink);
                context.fillMask(*image, r);
            } else {
                context.drawImage(*image, r);
            }
            continue;
        }
        drawStatusGlyph(context, slot.glyph, slot.frame, ink, desktop_.power());
    }
}

// What the menu bar's items are drawn from, and where their picture sits in the context.
struct Compositor::KeptBarItems {
    // Everything drawMenuBarItems reads has to be in here, since equality of two looks decides
    // whether the old picture is shown again. An input added there but not here would leave an
    // outdated bar on screen.
    struct Look {
        MenuBarLayout layout;
        bool light = false;
        PowerSpec power;
        // Image, size and template flag are read from each button, so a change to one of them is
        // noticed even when the layout is the same.
        std::vector<std::tuple<gfx::ImageRef, desk::Size, bool>> images;
        double scale = 0;
        // Rows are counted from the top while points are counted from the bottom, so the same bar
        // lies on other rows in a context of another height.
        int contextHeight = 0;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look;
    gfx::ImageRef picture;
    gfx::PixelRect pixels;  // in the context, rows from the top
};

bool Compositor::drawKeptMenuBarItems(gfx::BitmapContext& context, std::size_t index,
                                      const MenuBarLayout& layout, bool light) const {
    const desk::Rect& frame = desktop_.screenSpecs()[index].frame;
    const double scale = context.scale();
    const int height = context.pixelHeight();
    KeptBarItems::Look look{.layout = layout,
                            .light = light,
                            .power = desktop_.power(),
                            .images = {},
                            .scale = scale,
                            .contextHeight = height};
    for (const auto& slot : layout.statusItems) {
        if (!slot.item) continue;
        const desk::StatusButton* button = slot.item->button();
        look.images.emplace_back(button->image(), button->imageSize(), button->imageIsTemplate());
    }
    // One look is kept per screen, so drawing a screen at two scales in turn redraws the items
    // each time.
    auto& kept = barItems_[index];
    if (!kept || !(kept->look == look)) {
        // The bar's pixels in the context: a point at height y sits at row H − y × scale.
        const desk::Rect bar = layout.bar.offsetBy(-frame.minX(), -frame.minY());
        const int x0 = std::max(0, static_cast<int>(std::floor(bar.minX() * scale)));
        const int x1 =
            std::min(context.pixelWidth(), static_cast<int>(std::ceil(bar.maxX() * scale)));
        // Edges are rounded outwards to whole pixels and limited to the context. For a 600-point
        // screen at scale 2, H is 1200; a bar from y 576 to 600 gives y0 = 1200 - 1200 = 0 and y1
        // = 1200 - 1152 = 48.
        const int y0 = std::max(0, static_cast<int>(std::floor(height - bar.maxY() * scale)));
        const int y1 = std::min(height, static_cast<int>(std::ceil(height - bar.minY() * scale)));
        // The picture covers just the bar, so its origin has to move to the bar's lower left
        // pixel. In the example above that is (1200 - 0 - 48) / 2 = 576 points up, which the
        // translation below takes off before the screen's own origin.
        auto items = gfx::BitmapContext::makePixels(x1 - x0, y1 - y0, scale);
        if (!items) return false;
        // The same pixel grid as the context's, shifted by whole pixels.
        items->translate(-x0 / scale - frame.minX(),
                         -(height - y0 - (y1 - y0)) / scale - frame.minY());
        drawMenuBarItems(*items, layout, light);
        kept = std::make_shared<KeptBarItems>(KeptBarItems{.look = std::move(look),
                                                           .picture = items->makeImage(),
                                                           .pixels = {x0, y0, x1 - x0, y1 - y0}});
    }
    // A picture that could not be made stays recorded with its look: later calls return false here
    // and the items are drawn directly, with no new attempt until the look changes.
    if (!kept->picture) return false;
    const gfx::PixelRect& px = kept->pixels;
    context.save();
    context.setInterpolation(gfx::Interpolation::None);
    // Turns the pixel rows back into global points. Rows 0 to 48 of 1200 at scale 2 give y = 576
    // and a height of 24, exactly the pixels the picture was made for.
    context.drawImage(*kept->picture, {px.x / scale + frame.minX(),
                                       (height - px.y - px.height) / scale + frame.minY(),
                                       px.width / scale, px.height / scale});
    context.restore();
    return true;
}

// A banner's picture with its shadow, and what it was drawn from.
struct Compositor::KeptBanner {
    Banner banner;
    desk::Rect frame;
    bool dark = false;
    gfx::PixelRect pixels;  // in the screen's context, rows from the top
    double scale = 0;
    int contextHeight = 0;
    gfx::ImageRef image;
};

void Compositor::drawBanners(gfx::BitmapContext& context, std::size_t index,
                             bool screenSpace) const {
    const bool dark = desktop_.darkAppearance();
    // The banners shown now are gathered in a new map that replaces the old one at the end, which
    // drops the pictures of banners that have gone.
    std::map<std::uint64_t, std::shared_ptr<KeptBanner>> kept;
    for (const auto& banner : desktop_.banners()) {
        const desk::Rect f = desktop_.bannerFrame(banner);
        // A context with its own transform has no matching pixel grid, so the banner is drawn
        // afresh and the kept pictures are left as they are.
        if (!screenSpace) {
            drawBanner(context, banner, f, dark);
            continue;
        }
        // Its shadow is blurred once per look, then the picture only composited.
        const desk::Rect& screen = desktop_.screenSpecs()[index].frame;
        // A negative inset grows the rectangle by 40 points on each side, so the picture has room
        // for the shadow: a 340 by 60 banner gets a 420 by 140 area.
        const desk::Rect reach = f.insetBy(-kBannerShadowReach, -kBannerShadowReach);
        const gfx::PixelRect px = pixelsOver(context, screen, reach);
        // No pixel of the banner falls on the context. It is skipped before it enters the new map,
        // so an earlier picture of it is dropped as well.
        if (px.width <= 0 || px.height <= 0) continue;
        auto& picture = banners_[banner.id];
        if (!picture || !(picture->banner == banner) || picture->frame != f || picture->dark != dark ||
            !(picture->pixels == px) || picture->scale != context.scale() ||
            picture->contextHeight != context.pixelHeight()) {
            auto drawn = gfx::BitmapContext::makePixels(px.width, px.height, context.scale());
            if (!drawn) continue;
            const desk::Rect at = pointsOf(context, screen, px);
            // Moves the origin to the corner of the banner's pixel area, so that drawBanner can go
            // on using global coordinates in the small picture.
            drawn->translate(-at.minX(), -at.minY());
            drawBanner(*drawn, banner, f, dark);
            picture = std::make_shared<KeptBanner>(KeptBanner{.banner = banner,
                                                              .frame = f,
                                                              .dark = dark,
                                                              .pixels = px,
                                                              .scale = context.scale(),
                                                              .contextHeight = context.pixelHeight(),
                                                              .image = drawn->makeImage()});
        }
        kept[banner.id] = picture;
        if (!picture->image) continue;
        context.save();
        context.setInterpolation(gfx::Interpolation::None);
        context.drawImage(*picture->image, pointsOf(context, screen, px));
        context.restore();
    }
    // Replaced only after a draw in screen points; otherwise the new map is empty and would throw
    // away pictures that are still good.
    if (screenSpace) banners_ = std::move(kept);
}

void Compositor::drawBanner(gfx::BitmapContext& context, const Banner& banner, const desk::Rect& f,
                            bool dark) {
    context.save();
    // The restore after the panel ends the shadow, so the icon and the texts are drawn without
    // one.
    context.setShadow({{0, -2}, 12, gfx::Color::rgba(0, 0, 0, 0.25)});
    context.setFillColor(dark ? gfx::Color::rgba(0.16, 0.16, 0.18, 0.94)
                              : gfx::Color::rgba(0.96, 0.96, 0.97, 0.94));
    context.fill(gfx::Path::roundedRect(f, 16));
    context.restore();
    // The sender's icon: a rounded square in a colour of its name.
    std::size_t hash = std::hash<std::string>{}(banner.appName);
    // The same name gives the same colour throughout a run. Hash 10 gives red 0.2 + 3 × 0.1 = 0.5,
    // green 0.45 + 0.15 = 0.6 and blue 0.85. The remainders keep red within 0.2 to 0.8, green
    // within 0.45 to 0.75 and blue within 0.45 to 0.85.
    gfx::Color iconColor = gfx::Color::rgba(0.2 + (hash % 7) * 0.1, 0.45 + (hash % 3) * 0.15,
                                            0.85 - (hash % 5) * 0.1);
    desk::Rect icon{f.minX() + 12, f.midY() - 16, 32, 32};
    context.setFillColor(iconColor);
    context.fill(gfx::Path::roundedRect(icon, 8));
    gfx::Color ink = dark ? gfx::Color::white() : gfx::Color::grey(0.08);
    text::Font bold = text::Font::system(13, text::Weight::Semibold);
    text::Font regular = text::Font::system(13);
    double x = icon.maxX() + 10;
    text::drawText(context, banner.title, bold, {x, f.midY() + 4}, ink);
    text::drawText(context, banner.body, regular, {x, f.midY() - 13}, ink.withAlpha(0.8));
}

void Compositor::drawOpenMenu(gfx::BitmapContext& context) const {
    const auto& menu = desktop_.openMenu();
    if (!menu) return;
    bool dark = desktop_.darkAppearance();
    desk::Rect f = desktop_.openMenuFrame();
    context.save();
    context.setShadow({{0, -4}, 16, gfx::Color::rgba(0, 0, 0, 0.3)});
    context.setFillColor(dark ? gfx::Color::rgba(0.2, 0.2, 0.22, 0.97)
                              : gfx::Color::rgba(0.97, 0.97, 0.97, 0.97));
    context.fill(gfx::Path::roundedRect(f, 8));
    context.restore();
    gfx::Color ink = dark ? gfx::Color::white() : gfx::Color::grey(0.08);
    text::Font font = menuBarFont(false);
    auto rows = desktop_.openMenuItemFrames();
    // Row frames and menu items come from two separate calls, so the loop stops at the shorter
    // list.
    for (std::size_t i = 0; i < rows.size() && i < menu->items().size(); ++i) {
        const desk::MenuItem& item = menu->items()[i];
        if (item.separator) {
            context.setFillColor(ink.withAlpha(0.15));
            context.fillRect({rows[i].minX() + 10, rows[i].midY(), rows[i].width() - 20, 1});
            continue;
        }
        gfx::Color itemInk = item.enabled ? ink : ink.withAlpha(0.35);
        double baseline = baselineIn(rows[i], font);
        // The tick has a column of its own 8 points in; titles start at 24 whether ticked or not,
        // so they stay aligned.
        if (item.checked)
            text::drawText(context, "\u2713", font, {rows[i].minX() + 8, baseline}, itemInk);
        text::drawText(context, item.title, font, {rows[i].minX() + 24, baseline}, itemInk);
        if (!item.keyEquivalent.empty()) {
            std::string key = "\u2318" + item.keyEquivalent;
            // Works byte by byte, so "s" becomes "S" while the bytes of the command sign are left
            // alone in the C locale. The cast to unsigned char is required: toupper is undefined
            // for negative values other than EOF.
            for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Measured after the change to capitals, because the width sets where the
            // right-aligned text starts.
            double w = text::textWidth(key, font);
            text::drawText(context, key, font, {rows[i].maxX() - 14 - w, baseline},
                           itemInk.withAlpha(0.6));
        }
    }
}

base::Result<std::vector<std::filesystem::path>> Compositor::writeScreenshots(
    const std::filesystem::path& folder, double mediaTime, double scale) const {
    if (auto made = base::files::makeDirectories(folder); !made) {
        return base::fail("screenshots: " + made.error());
    }
    std::vector<std::filesystem::path> written;
    for (std::size_t i = 0; i < desktop_.screenSpecs().size(); ++i) {
        // A scale of 0 is passed on, so each screen is written at its own backing scale.
        auto image = renderScreen(i, mediaTime, scale);
        // The first failure ends the run. Files of earlier screens stay in the folder, but the
        // caller gets the error instead of their paths.
        if (!image) return base::fail("screenshots: cannot draw screen " + std::to_string(i + 1));
        auto path = folder / ("screen-" + std::to_string(i + 1) + ".png");
        if (auto status = gfx::writePNG(*image, path); !status) {
            return base::fail("screenshots: " + status.error());
        }
        written.push_back(path);
    }
    return written;
}

}  // namespace desktop
