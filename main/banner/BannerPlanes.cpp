/*
 * Turns a style and its text into a stack of planes, and planes into layers. styleArt runs one
 * recipe function, whose calls to image and masked append planes from the bottom up, so the order
 * of those calls is the drawing order. Image planes are rendered at once; a masked plane keeps a
 * function that makes its gradients later, when planeLayer knows which rectangle of the art the
 * layer stands for. That function and the halo maker outlive the input, so they capture copies of
 * what they need.
 */
#include "main/banner/BannerPlanes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "main/banner/BannerLife.h"
#include "main/model/RGB.h"
#include "platform/layers/GradientLayer.h"

namespace tessaline::BannerArt {

namespace {

using gfx::Color;

// A gradient layer placed in a holder whose rectangle in art points is `bounds`.
std::shared_ptr<layers::GradientLayer> gradient(const std::string& name, const gfx::Rect& frame,
                                                const gfx::Rect& bounds) {
    auto layer = std::make_shared<layers::GradientLayer>();
    layer->setName(name);
    // Moves the frame from art points into the holder's own space. For a slice that starts at x =
    // 30 a gradient at x = 0 is placed at -30, so its colours line up with the neighbouring
    // slices.
    layer->setFrame(frame.offsetBy(-bounds.minX(), -bounds.minY()));
    return layer;
}

// The rendered images of one style, each over the whole art unless it is offset.
class Recipe {
  public:
    // Keeps a reference to the input, which must outlive the recipe; styleArt uses the recipe
    // within a single call.
    explicit Recipe(const StyleInput& in) : in_(in), u_(sizeUnit(in.style, in.font.size())) {}

    double u() const { return u_; }

    void image(TextPaint paint, gfx::Size offset = {},
               std::shared_ptr<const layers::Animation> anim = nullptr) {
        const bool pixel = in_.style == BannerStyle::pixel;
        // Pad, kerning and antialiasing are set here for each image, whatever the caller put in
        // the paint, so that the images of a style line up with one another.
        paint.pad = padFor(in_.style);
        paint.kern = in_.kern;
        paint.antialias = !pixel;
        // The pixel style is drawn at one pixel per point without smoothing, and its frame of
        // artSize then stretches it into blocks. A failed rendering just leaves its plane out of
        // the stack.
        gfx::ImageRef picture = render(in_.text, in_.font, pixel ? 1 : in_.scale, paint);
        if (!picture) return;
        art_.planes.push_back(ImagePlane{
            .image = std::move(picture),
            .frame = {offset.width, offset.height, in_.artSize.width, in_.artSize.height},
            .anim = std::move(anim)});
    }

    void masked(std::function<std::vector<layers::LayerRef>(const gfx::Rect&)> content) {
        if (!in_.art) return;
        art_.planes.push_back(MaskedPlane{.mask = in_.art,
                                          .frame = {0, 0, in_.artSize.width, in_.artSize.height},
                                          .content = std::move(content)});
    }

    void halo(std::vector<HaloPlane> planes) {
        // Copies the values rather than in_, since the maker is called after the build's input may
        // be gone. The weak owner keeps the maker from holding the banner alive, and once the
        // banner has gone the result is an empty list.
        art_.halo = [text = in_.text, font = in_.font, scale = in_.scale,
                     pad = padFor(in_.style), kern = in_.kern, owner = in_.owner,
                     planes = std::move(planes)](GlyphSubset subset) {
            if (owner.expired()) return std::vector<gfx::ImageRef>{};
            return renderSubset(text, font, scale, pad, kern, planes, subset);
        };
    }

    StyleArt& art() { return art_; }

  private:
    const StyleInput& in_;
    double u_;
    StyleArt art_;
};

struct NeonColours {
    Color tube;
    Color core;
};

NeonColours neonColours(bool lightBar, bool alt) {
    // The combined case has to come first, or the plain light-bar pair would answer for the
    // alternative one too.
    if (lightBar && alt) return {Color::rgba(0.04, 0.44, 0.66), Color::rgba(0.02, 0.3, 0.48)};
    if (lightBar) return {Color::rgba(0.76, 0.09, 0.61), Color::rgba(0.55, 0.04, 0.42)};
    if (alt) return {Color::rgba(0.3, 0.9, 1), Color::rgba(0.88, 0.99, 1)};
    return {Color::rgba(1, 0.32, 0.82), Color::rgba(1, 0.9, 0.97)};
}

// A soft dark pool behind a neon sign on a dark bar, as high as the bar.
layers::LayerRef neonBacking(const StyleInput& in) {
    auto shade = std::make_shared<layers::Layer>();
    shade->setName("backing");
    shade->setZPosition(-1);
    shade->setMasksToBounds(true);
    // In art coordinates the bar's bottom edge lies at -artBottom, so this frame covers the height
    // of the bar even where the art is shorter.
    shade->setFrame({0, -in.artBottom, in.artSize.width, in.barHeight});
    auto pool = std::make_shared<layers::GradientLayer>();
    pool->setKind(layers::GradientKind::Radial);
    pool->setColors({Color::rgba(0, 0, 0, 0.25), Color::clear()});
    pool->setStartPoint({0.5, 0.5});
    pool->setEndPoint({1, 1});
    // Adding artBottom undoes the shade's own offset and brings the pool back level with the art.
    // It reaches 6 points past either side, where the shade's bounds clip it.
    pool->setFrame({-6, in.artBottom, in.artSize.width + 12, in.artSize.height});
    shade->addSublayer(pool);
    return shade;
}

void neon(Recipe& r, const StyleInput& in) {
    const NeonColours c = neonColours(in.lightBar, in.altNeon);
    const Glow tubeGlow{.color = c.tube, .radius = in.lightBar ? 3.0 : 6.0};
    const Glow coreGlow{.color = c.tube, .radius = 1.5};
    // The pale core lies over the coloured tube, and both take the same animation so that they
    // flicker as one sign.
    r.image({.fill = c.tube, .glow = tubeGlow}, {}, in.signAnimation);
    r.image({.fill = c.core, .glow = coreGlow}, {}, in.signAnimation);
    // Repeats the two paints in plane order; a change to either image above must be made here as
    // well, or a detached letter's glow would differ from the sign's.
    r.halo({{.fill = c.tube, .glow = tubeGlow}, {.fill = c.core, .glow = coreGlow}});
    if (!in.lightBar) r.art().backing = neonBacking(in);
}

// When the style's animations start: none with reduced motion.
std::optional<double> motion(const StyleInput& in) {
    return in.reduced ? std::nullopt : std::optional<double>(in.t0);
}

// Two hue cycles over three art widths, so the drift can slide it by one cycle and loop.
std::vector<layers::LayerRef> rainbowContent(gfx::Size art, const gfx::Rect& bounds,
                                             std::optional<double> t0) {
    const double hues[] = {0, 0.08, 0.16, 0.33, 0.5, 0.62, 0.78, 0.9, 1.0};
    std::vector<Color> colors;
    for (double h : hues) colors.push_back(RGB::fromHSV(h, 0.78, 1).color());
    // Starts at 1 because hue 1.0 is the same red as hue 0, and repeating it would leave a flat
    // stretch at the join. That makes 9 + 8 = 17 colours with 16 steps between them, 8 to a cycle.
    for (std::size_t i = 1; i < std::size(hues); ++i)
        colors.push_back(RGB::fromHSV(hues[i], 0.78, 1).color());
    // A cycle is 1.5 art widths long, so a slide of that length ends on the same colours, and 1.5
    // + 1 widths still fit within the 3.
    auto layer = gradient("rainbow", {0, 0, 3 * art.width, art.height}, bounds);
    layer->setStartPoint({0, 0.5});
    layer->setEndPoint({1, 0.5});
    layer->setColors(std::move(colors));
    // The drift is told where the slice begins because the layer's place in its holder was shifted
    // by the same amount.
    if (t0) layer->add(rainbowDrift(art.width, bounds.minX(), *t0), "run");
    return {layer};
}

void rainbow(Recipe& r, const StyleInput& in) {
    r.image({.stroke = Stroke{.color = Color::rgba(0, 0, 0, 0.55), .width = 3 * r.u()},
             .holes = 1});
    // Captures by value, since the content is made after this function has returned, possibly once
    // per slice. The shared t0 gives the slices one common start.
    r.masked([art = in.artSize, t0 = motion(in)](const gfx::Rect& b) {
        return rainbowContent(art, b, t0);
    });
}

// The chrome bands follow the letters: bright above the caps, dark at the middle of the
// x-height, bright again below the baseline.
std::vector<double> chromeLocations(const StyleInput& in) {
    const double descent = attributed(in.text, in.font, in.kern).descent();
    const text::FontMetrics m = in.font.metrics();
    // The 8 is the pad below the text and has to agree with padFor for this style.
    const double base = descent + 8;
    // The floor of 1 also keeps the stops in order: the dark edge at 0.47x - 0.35 must stay above
    // the next stop at 0.08x, which needs x of about 0.9 or more.
    const double x = std::max(m.xHeight, 1.0);
    const double top = std::max(x, m.capHeight);
    const double h = in.artSize.height;
    std::vector<double> locations;
    // Heights run from top to bottom, as the gradient does, and become fractions from the top.
    // With descent 4, x-height 8, cap height 11 and h = 30, base is 12 and the stops are 0.2,
    // 0.33, 0.475, 0.486, 0.58 and 0.68. The third and fourth lie 0.35 points apart, which draws
    // the sharp horizon line.
    for (double y : {base + top + 1, base + x, base + 0.47 * x, base + 0.47 * x - 0.35,
                     base + 0.08 * x, base - 0.6 * descent})
        locations.push_back(std::clamp((h - y) / h, 0.0, 1.0));
    return locations;
}

std::vector<layers::LayerRef> chromeContent(gfx::Size art, bool lightBar,
                                            const std::vector<double>& locations,
                                            std::optional<double> t0, const gfx::Rect& bounds) {
    auto metal = gradient("chrome", {0, 0, art.width, art.height}, bounds);
    metal->setStartPoint({0.5, 1});
    metal->setEndPoint({0.5, 0});
    // Six colours for the six stops of chromeLocations; the two lists have to keep the same
    // length.
    metal->setColors(lightBar ? std::vector<Color>{Color::rgba(0.8, 0.84, 0.91),
                                                   Color::rgba(0.56, 0.62, 0.72),
                                                   Color::rgba(0.32, 0.37, 0.48),
                                                   Color::rgba(0.1, 0.12, 0.19),
                                                   Color::rgba(0.38, 0.45, 0.6),
                                                   Color::rgba(0.7, 0.77, 0.88)}
                              : std::vector<Color>{Color::white(), Color::rgba(0.86, 0.9, 0.96),
                                                   Color::rgba(0.62, 0.68, 0.78),
                                                   Color::rgba(0.42, 0.48, 0.6),
                                                   Color::rgba(0.74, 0.82, 0.94), Color::white()});
    metal->setLocations(locations);
    // The sheen rests left of the letters until its sweep moves it across.
    auto sheen = gradient("sheen", {-0.5 * art.width, 0, 0.35 * art.width, art.height}, bounds);
    // A slanted white streak that is clear at both ends. It spans -0.5 to -0.15 of the art width,
    // so without motion it stays outside the mask and does not show.
    sheen->setColors({Color::grey(1, 0), Color::grey(1, 0.9), Color::grey(1, 0)});
    sheen->setStartPoint({0, 0.3});
    sheen->setEndPoint({1, 0.7});
    if (t0) sheen->add(chromeSheen(art.width, bounds.minX(), *t0), "sheen");
    return {metal, sheen};
}

void chrome(Recipe& r, const StyleInput& in) {
    if (in.lightBar) {
        r.image({.stroke = Stroke{.color = Color::rgba(0.06, 0.07, 0.12, 0.95), .width = 1.3 * r.u()},
                 .holes = 0.6});
    } else {
        r.image({.stroke = Stroke{.color = Color::rgba(0.05, 0.06, 0.1, 0.75), .width = 1.6 * r.u()},
                 .holes = 0.4});
    }
    // The stops are measured once here and shared by all slices, so the horizon runs level through
    // the whole word.
    r.masked([art = in.artSize, light = in.lightBar, at = chromeLocations(in), t0 = motion(in)](
                 const gfx::Rect& b) { return chromeContent(art, light, at, t0, b); });
}

// Three flat bands (sun yellow, orange, red) with thin blends between them.
std::vector<layers::LayerRef> retroContent(gfx::Size art, const gfx::Rect& bounds) {
    auto bands = gradient("retro", {0, 0, art.width, art.height}, bounds);
    bands->setStartPoint({0.5, 1});
    bands->setEndPoint({0.5, 0});
    const Color yellow = Color::rgba(1, 0.85, 0.36);
    const Color orange = Color::rgba(0.97, 0.55, 0.16);
    const Color red = Color::rgba(0.9, 0.25, 0.2);
    bands->setColors({yellow, yellow, orange, orange, red, red});
    // Equal colours at both ends of a band keep it flat, and the blends take 0.02 of the height:
    // half a point in art 25 points high.
    bands->setLocations({0, 0.4, 0.42, 0.66, 0.68, 1});
    return {bands};
}

void retro(Recipe& r, const StyleInput& in) {
    // Rounds the shadow's offset to half points. At 13 points u is 0.77, so 3u = 2.32 rounds to 2
    // and the shadow falls 1 point right and down; at the cap of 1.2 it falls 2 points.
    const double s = std::round(3 * r.u()) * 0.5;
    r.image({.fill = Color::rgba(0.25, 0.1, 0.05, 0.95)}, {s, -s});
    r.masked([art = in.artSize](const gfx::Rect& b) { return retroContent(art, b); });
}

void meme(Recipe& r, const StyleInput& in) {
    // Scales with the font size directly instead of with u, so it has no upper cap: 1.43 points at
    // size 13, and at least 1 for small text.
    const double width = std::max(in.font.size() * 0.11, 1.0);
    r.image({.fill = Color::white(), .stroke = Stroke{.color = Color::black(), .width = width}});
}

void pixel(Recipe& r, const StyleInput& in) {
    const Color shadow = in.lightBar ? Color::rgba(0.98, 0.58, 0.22, 0.9) : Color::rgba(0, 0, 0, 0.8);
    const Color face = in.lightBar ? Color::rgba(0.17, 0.13, 0.32) : Color::rgba(1, 0.95, 0.75);
    // One drawn pixel's size in points, so the shadow falls exactly one block right and down and
    // stays on the face's grid.
    const double b = in.magnification;
    r.image({.fill = shadow}, {b, -b});
    r.image({.fill = face});
}

void hand(Recipe& r, const StyleInput& in) {
    const Color fill = in.lightBar ? Color::rgba(0.1, 0.11, 0.18) : Color::white();
    const Glow glow = in.lightBar ? Glow{.color = Color::grey(1, 0.75), .radius = 2}
                                  : Glow{.color = Color::rgba(0, 0, 0, 0.55), .radius = 2.5};
    r.image({.fill = fill, .glow = glow});
    // Takes the same fill and glow as the image above, so that a letter rendered alone matches its
    // look in the whole text.
    r.halo({{.fill = fill, .glow = glow}});
}

}  // namespace

gfx::Rect planeFrame(const Plane& plane) {
    return std::visit([](const auto& p) { return p.frame; }, plane);
}

double padFor(BannerStyle style) { return style == BannerStyle::neon ? 12 : 8; }

double sizeUnit(BannerStyle style, double pointSize) {
    double d = 16.8;  // chrome, retro, pixel
    switch (style) {
        case BannerStyle::neon:
        case BannerStyle::meme:
            d = 19.8;
            break;
        case BannerStyle::rainbow:
            d = 18.6;
            break;
        case BannerStyle::hand:
            d = 19.5;
            break;
        default:
            break;
    }
    // The cap stops strokes from thickening with large text: for chrome 13 points give 0.77, while
    // 24 points would give 1.43 and are held at 1.2.
    return std::min(pointSize / d, 1.2);
}

StyleArt styleArt(const StyleInput& input) {
    Recipe recipe(input);
    switch (input.style) {
        case BannerStyle::neon: neon(recipe, input); break;
        case BannerStyle::rainbow: rainbow(recipe, input); break;
        case BannerStyle::chrome: chrome(recipe, input); break;
        case BannerStyle::retro: retro(recipe, input); break;
        case BannerStyle::meme: meme(recipe, input); break;
        case BannerStyle::pixel: pixel(recipe, input); break;
        case BannerStyle::hand: hand(recipe, input); break;
    }
    // art() returns a reference, so the move is needed to hand the planes over without copying
    // them.
    return std::move(recipe.art());
}

namespace {

layers::LayerRef imageLayer(const ImagePlane& plane, double scale, bool nearest) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setContents(plane.image);
    layer->setFrame(plane.frame);
    layer->setContentsGravity(layers::ContentsGravity::Resize);
    // Smoothing would blur the magnified blocks. The other styles tell the layer how many pixels
    // of the image make up a point instead.
    if (nearest) {
        layer->setMagnificationFilter(layers::ContentsFilter::Nearest);
    } else {
        layer->setContentsScale(scale);
    }
    if (plane.anim) layer->add(*plane.anim, "life");
    return layer;
}

layers::LayerRef maskedLayer(const MaskedPlane& plane, bool nearest, const gfx::Rect& bounds) {
    auto holder = std::make_shared<layers::Layer>();
    holder->setFrame(plane.frame);
    auto mask = std::make_shared<layers::Layer>();
    mask->setContents(plane.mask);
    // A mask is placed in its holder's own space, so it starts at 0, 0 even when the plane's frame
    // lies elsewhere.
    mask->setFrame({0, 0, plane.frame.width(), plane.frame.height()});
    mask->setContentsGravity(layers::ContentsGravity::Resize);
    if (nearest) mask->setMagnificationFilter(layers::ContentsFilter::Nearest);
    holder->setMask(mask);
    // Gets the bounds rather than the holder's frame, since a slice's frame need not say which
    // part of the art it shows.
    if (plane.content)
        for (const layers::LayerRef& layer : plane.content(bounds)) holder->addSublayer(layer);
    return holder;
}

}  // namespace

layers::LayerRef planeLayer(const Plane& plane, double scale, bool nearest,
                            std::optional<gfx::Rect> bounds) {
    // Image planes ignore `bounds`: their picture fills the frame whatever part of the art it
    // stands for.
    if (const auto* image = std::get_if<ImagePlane>(&plane)) return imageLayer(*image, scale, nearest);
    const auto& masked = std::get<MaskedPlane>(plane);
    return maskedLayer(masked, nearest, bounds.value_or(masked.frame));
}

std::vector<layers::LayerRef> planeLayers(const std::vector<Plane>& planes, double scale,
                                          bool nearest) {
    std::vector<layers::LayerRef> out;
    // Passes no bounds, so a masked plane's gradients are made for its full frame.
    for (const Plane& plane : planes) out.push_back(planeLayer(plane, scale, nearest));
    return out;
}

}  // namespace tessaline::BannerArt
