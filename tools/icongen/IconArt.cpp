/*
 * Paints each small icon in layers on one 36-point canvas: fillBase lays down the shadow and tint,
 * bevel adds light, shade and a rim, and emboss puts the symbol on top. The order matters because
 * each step paints over the last, and all three rely on the same tile rectangle so that their
 * edges agree. A null image reports that the canvas or a symbol couldn't be made. The application
 * icon is drawn separately, with y pointing up and its measures scaled from a 1024-unit design.
 */
#include "tools/icongen/IconArt.h"

#include <algorithm>
#include <cmath>

#include "platform/desk/SymbolImage.h"
#include "platform/gfx/BitmapContext.h"

namespace icongen {

namespace {

using gfx::Color;

// The kit's two-colour tints.
struct Tint {
    // Plain RGB numbers, so the tints can be compile-time constants; spec turns them into Colors.
    // Here `first` is the gradient's upper left end and `second` its lower right.
    std::uint32_t first, second;
};
constexpr Tint kTheme{0x7B6BFF, 0xC04FE0}, kMusic{0xFF5F9E, 0xFF8A4C}, kLook{0x3AA8FF, 0x4A6CFF},
    kLooks{0xFFB347, 0xFF7A59}, kPet{0x2FD39A, 0x2A9DF4}, kReact{0xFF8A4C, 0xFF5F9E},
    kDecor{0xFF5FA2, 0x8E5BFF}, kNotch{0x6C7BFF, 0x22C1C3}, kFestive{0x4FC3FF, 0x6C7BFF},
    kBanner{0xFFC94A, 0xFF7A59}, kGray{0x8E8AA6, 0x5F5A75}, kGreen{0x34C77B, 0x1FA2A8},
    kAbout{0x7B6BFF, 0xE04FB0};

IconSpec spec(const char* name, const char* symbol, Tint tint) {
    return {name, symbol, Color::hex(tint.first), Color::hex(tint.second)};
}

const double kSide = 36;  // points
// Leaves 3 points at the sides, 2 above and 4 below. The extra room below is for the shadow, which
// reaches about 1.3 + 2.6 = 3.9 points down.
const gfx::Rect kTile{3, 2, 30, 30};
const double kCorner = 8.2;

void fillBase(gfx::BitmapContext& c, const gfx::Path& tile, const IconSpec& s, bool dark) {
    // The soft shadow under the tile.
    c.save();
    // The shadow needs a solid shape to cast it, so the tile is first filled with a flat colour
    // that the gradient then covers. Restoring afterwards keeps the shadow off the later layers.
    c.setShadow({.offset = {0, 1.3}, .blur = 2.6, .color = Color::rgba(0, 0, 0, dark ? 0.55 : 0.3)});
    c.setFillColor(s.second);
    c.fill(tile);
    c.restore();
    // The tint: a diagonal gradient, deeper in the dark variant.
    Color a = dark ? s.first.mix(Color::black(), 0.14) : s.first.mix(Color::white(), 0.06);
    Color b = dark ? s.second.mix(Color::black(), 0.22) : s.second;
    c.save();
    c.clip(tile);
    // Runs from corner to corner, (3, 2) to (33, 32), with y pointing down.
    c.drawLinearGradient(gfx::Gradient::evenlySpaced({a, b}), {kTile.minX(), kTile.minY()},
                         {kTile.maxX(), kTile.maxY()});
    c.restore();
}

// The bevel: light falls from above, so the top edge glows and the bottom edge is shaded; a
// glossy ellipse covers the upper half.
void bevel(gfx::BitmapContext& c, const gfx::Path& tile, bool dark) {
    c.save();
    c.clip(tile);
    // White fades out by 0.45 and black starts at 0.7, which leaves the band from y = 15.5 to y =
    // 23 untouched. The change from white to black happens there at zero alpha, so it can't be
    // seen.
    c.drawLinearGradient(gfx::Gradient{{{0, Color::rgba(1, 1, 1, dark ? 0.22 : 0.34)},
                                        {0.45, Color::rgba(1, 1, 1, 0)},
                                        {0.7, Color::rgba(0, 0, 0, 0)},
                                        {1, Color::rgba(0, 0, 0, dark ? 0.3 : 0.2)}}},
                         {0, kTile.minY()}, {0, kTile.maxY()});
    // The ellipse is wider than the tile and ends 29 - 16 = 13 points below its top, where the
    // gloss gradient ends too, so the highlight has a curved lower edge. Its clip adds to the
    // tile's, which keeps the gloss inside the tile.
    gfx::Path gloss = gfx::Path::ellipse({kTile.minX() - 6, kTile.minY() - 16, kTile.width() + 12, 29});
    c.clip(gloss);
    c.drawLinearGradient(gfx::Gradient{{{0, Color::rgba(1, 1, 1, dark ? 0.2 : 0.3)},
                                        {1, Color::rgba(1, 1, 1, 0.03)}}},
                         {0, kTile.minY()}, {0, kTile.minY() + 13});
    c.restore();
    // A fine rim: bright along the top, fading out down the sides.
    c.save();
    c.clip(tile);
    // The rim needs a layer of its own: the DestinationIn pass below fades whatever is already in
    // the target, and without the layer it would erase the tile as well.
    c.beginTransparencyLayer();
    c.setLineWidth(1.1);
    // The inset of 0.55 is half the line width, so the whole stroke falls inside the tile. The
    // corner radius shrinks by the same amount to stay parallel to the tile's corner.
    gfx::Path rim = gfx::Path::roundedRect(
        {kTile.minX() + 0.55, kTile.minY() + 0.55, kTile.width() - 1.1, kTile.height() - 1.1},
        kCorner - 0.55);
    c.setStrokeColor(Color::rgba(1, 1, 1, dark ? 0.28 : 0.5));
    c.stroke(rim);
    c.setBlendMode(gfx::BlendMode::DestinationIn);
    // Used as a mask, so just its alpha counts: the rim is whole at the top, half as strong at y =
    // 11 and gone from y = 20 down. Extending the gradient keeps the rest of the rim erased.
    c.drawLinearGradient(gfx::Gradient{{{0, Color::black()}, {0.6, Color::rgba(0, 0, 0, 0)}}},
                         {0, kTile.minY()}, {0, kTile.maxY()}, gfx::GradientExtend::both());
    c.endTransparencyLayer();
    c.restore();
    if (dark) {
        c.save();
        c.setLineWidth(0.6);
        c.setStrokeColor(Color::rgba(0, 0, 0, 0.45));
        c.stroke(tile);
        c.restore();
    }
}

// The white symbol, pressed into the tile: a darker copy below it and a faint glow above.
bool emboss(gfx::BitmapContext& c, const IconSpec& s, bool dark) {
    // Rendered at twice the canvas's pixel density and scaled down when drawn, for smoother edges:
    // a 2× icon gets its symbol at 4 pixels per point.
    auto symbol = desk::symbolImage(s.symbol, {.pointSize = 14.5,
                                               .weight = desk::SymbolWeight::Semibold,
                                               .tint = Color::white(),
                                               .scale = c.scale() * 2});
    // The same symbol at the same size in a darkened tint, so the copy matches the white one
    // exactly and shows just where it is shifted.
    auto shade = desk::symbolImage(s.symbol, {.pointSize = 14.5,
                                              .weight = desk::SymbolWeight::Semibold,
                                              .tint = s.second.mix(Color::black(), 0.55),
                                              .scale = c.scale() * 2});
    if (!symbol || !shade) return false;
    double w = symbol->size.width, h = symbol->size.height;
    // Wide symbols shrink to fit the tile's face.
    double fit = std::min(1.0, 21.0 / w);
    w *= fit;
    h *= fit;
    gfx::Rect at{kTile.midX() - w / 2, kTile.midY() - h / 2, w, h};
    c.save();
    c.setInterpolation(gfx::Interpolation::High);
    c.setAlpha(dark ? 0.6 : 0.45);
    c.setShadow({.offset = {0, 0}, .blur = 1.2, .color = Color::rgba(0, 0, 0, 0.25)});
    // Drawn before the white symbol and 0.9 points lower, so a dark edge remains visible under it.
    c.drawImage(*shade->image, {at.minX(), at.minY() + 0.9, w, h});
    c.restore();
    c.save();
    c.setInterpolation(gfx::Interpolation::High);
    // With y pointing down, the negative offset lifts the glow above the symbol.
    c.setShadow({.offset = {0, -0.4}, .blur = 0.8, .color = Color::rgba(1, 1, 1, 0.35)});
    c.drawImage(*symbol->image, at);
    c.restore();
    return true;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Names become file names and must be unique; symbols and tints may repeat.
const std::vector<IconSpec>& iconSpecs() {
    static const std::vector<IconSpec> specs = {
        spec("theme", "paintpalette.fill", kTheme),
        spec("music", "music.note", kMusic),
        spec("look", "slider.horizontal.3", kLook),
        spec("looks", "square.stack.3d.up.fill", kLooks),
        spec("pet", "pawprint.fill", kPet),
        spec("react", "bolt.heart.fill", kReact),
        spec("decor", "sparkles", kDecor),
        spec("festive", "snowflake", kFestive),
        spec("banner", "textformat", kBanner),
        spec("notch", "rectangle.topthird.inset.filled", kNotch),
        spec("appearance", "paintbrush.fill", kTheme),
        spec("power", "power", kGreen),
        spec("globe", "globe", kLook),
        spec("menubar", "menubar.rectangle", kNotch),
        spec("leaf", "leaf.fill", kGreen),
        spec("access", "hand.raised.fill", kReact),
        spec("keyboard", "command", kGray),
        spec("info", "info.circle.fill", kAbout),
        spec("mask", "theatermasks.fill", kDecor),
        spec("paw", "pawprint.fill", kLooks),
        spec("mood", "face.smiling", kBanner),
        spec("cursor", "cursorarrow.rays", kLook),
        spec("bell", "bell.fill", kBanner),
        spec("musicchip", "music.note", kDecor),
        spec("moon", "moon.zzz.fill", kTheme),
        spec("battery", "battery.75", kGreen),
        spec("sheen", "sun.max", kLooks),
        spec("rim", "capsule", kNotch),
        spec("glow", "rays", kFestive),
        spec("ripple", "hand.tap", kReact),
        spec("eye", "eye.slash", kGray),
        spec("gear", "gearshape", kGray),
        spec("bar", "menubar.rectangle", kTheme),
        spec("heart", "heart.fill", kMusic),
    };
    return specs;
}

gfx::ImageRef drawIcon(const IconSpec& s, bool dark, double scale) {
    auto c = gfx::BitmapContext::make({kSide, kSide}, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                      gfx::Origin::TopLeft);
    if (!c) return nullptr;
    gfx::Path tile = gfx::Path::roundedRect(kTile, kCorner);
    fillBase(*c, tile, s, dark);
    bevel(*c, tile, dark);
    // A canvas without its symbol is thrown away, so the caller gets null and not a blank tile.
    if (!emboss(*c, s, dark)) return nullptr;
    return c->makeImage();
}

gfx::ImageRef drawAppIcon(int pixels) {
    // Designed on a 1024-unit square, y up: a rounded square of the accent gradient with the
    // status item's arch and base line in white.
    double side = pixels;
    auto c = gfx::BitmapContext::makePixels(pixels, pixels, 1);
    if (!c) return nullptr;
    double u = side / 1024;
    // The 824-unit square is centred in 1024, which leaves 100 units on each side, more than the
    // shadow's reach of about 14 + 30 = 44.
    gfx::Rect square{100 * u, 100 * u, 824 * u, 824 * u};
    gfx::Path body = gfx::Path::roundedRect(square, 185 * u);
    c->save();
    // Here y points up, so the negative offset drops the shadow downwards, the opposite of the
    // small icons.
    c->setShadow({.offset = {0, -14 * u}, .blur = 30 * u, .color = Color::rgba(0, 0, 0, 0.35)});
    c->setFillColor(Color::hex(kTheme.second));
    c->fill(body);
    c->restore();
    c->save();
    c->clip(body);
    // The gradient starts at maxY, the top in this orientation, so the colours run from upper left
    // to lower right as on the small tiles.
    c->drawLinearGradient(gfx::Gradient::evenlySpaced({Color::hex(kTheme.first), Color::hex(kTheme.second)}),
                          {square.minX(), square.maxY()}, {square.maxX(), square.minY()});
    c->drawLinearGradient(gfx::Gradient{{{0, Color::rgba(1, 1, 1, 0.3)}, {0.5, Color::rgba(1, 1, 1, 0)}}},
                          {0, square.maxY()}, {0, square.minY()});
    c->restore();
    // The status item's 18-unit drawing, scaled so its arch spans most of the square.
    double k = 824 * u / 18 * 0.82;
    auto at = [&](double x, double y) {
        // Unit (9, 8.4) lands on the middle of the square.
        return gfx::Point{square.midX() + (x - 9) * k, square.midY() + (y - 8.4) * k};
    };
    gfx::Path arch;
    arch.moveTo(at(2.5, 6.6));
    // Both control points are at 13.4, which puts the top of the arch at 6.6 / 4 + 13.4 × 3 / 4 =
    // 11.7.
    arch.curveTo(at(5.6, 13.4), at(12.4, 13.4), at(15.5, 6.6));
    gfx::Path base;
    base.moveTo(at(4.0, 3.3));
    base.lineTo(at(14.0, 3.3));
    c->setLineCap(gfx::LineCap::Round);
    // The shadow and round caps stay in force for both strokes; nothing is drawn after them, so no
    // restore is needed.
    c->setShadow({.offset = {0, -6 * u}, .blur = 14 * u, .color = Color::rgba(0.2, 0, 0.4, 0.35)});
    c->setStrokeColor(Color::white());
    c->setLineWidth(2.5 * k);
    c->stroke(arch);
    c->setStrokeColor(Color::rgba(1, 1, 1, 0.55));
    c->setLineWidth(1.3 * k);
    c->stroke(base);
    return c->makeImage();
}

}  // namespace icongen
