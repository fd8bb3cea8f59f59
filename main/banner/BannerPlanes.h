// The looks of the seven banner styles: each style's recipe turns the banner's art (the text
// drawn once in white) into planes, full-size layers stacked bottom to top: rendered images
// (fills, outlines, glows, drop shadows) and gradients shown through the art as a mask. Neon
// and hand also keep a halo maker, which re-renders their glow letter by letter. Part of the
// banner's art (BannerArt); the banner layer runs the recipe at every rebuild, then cuts the
// planes into letters or adds them whole (planeLayers).
//
// Geometry is in art points: the art layer is artW × artH points, origin at its bottom-left,
// y up. The rainbow's drift and the chrome's sheen are installed on the layers made here; the
// neon flicker comes in with the input. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "main/banner/BannerOwners.h"
#include "main/banner/BannerRender.h"
#include "main/model/BannerStyle.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Animation.h"
#include "platform/layers/Layer.h"
#include "platform/text/Font.h"

namespace tessaline::BannerArt {

// A bitmap shown at `frame`, with an optional animation installed under "life".
struct ImagePlane {
    gfx::ImageRef image;
    gfx::Rect frame;
    std::shared_ptr<const layers::Animation> anim;
};

// A holder at `frame` whose mask is the art image and whose sublayers are what `content` makes
// for a rectangle of the plane (in art points), so a gradient continues across every piece the
// plane is cut into.
struct MaskedPlane {
    gfx::ImageRef mask;
    gfx::Rect frame;
    std::function<std::vector<layers::LayerRef>(const gfx::Rect& bounds)> content;
};

using Plane = std::variant<ImagePlane, MaskedPlane>;
gfx::Rect planeFrame(const Plane& plane);

// What a style's recipe needs of the banner's build.
struct StyleInput {
    BannerStyle style = BannerStyle::neon;
    std::string text;  // the text as shown
    text::Font font = text::Font::system(13);
    double kern = 0;
    double scale = 2;   // the screen's backing scale
    gfx::ImageRef art;  // the text in white: the mask of the masked planes
    gfx::Size artSize;  // art points (the pixel style's magnified size)
    double magnification = 1;  // points per drawn pixel: the pixel style's block size, else 1
    bool lightBar = false;     // dark text on a light menu bar
    bool altNeon = false;      // the second neon colour pair
    double barHeight = 24;     // for the neon backing shade:
    double artBottom = 0;      // the art layer's bottom edge within the bar
    // The whole-sign flicker of the two neon planes; none with reduced motion.
    std::shared_ptr<const layers::Animation> signAnimation;
    // Reduced motion leaves the rainbow and the chrome still; otherwise their animations
    // repeat from t0, the banner's epoch.
    bool reduced = false;
    double t0 = 0;
    // The banner that keeps the halo; the halo maker holds it weakly and makes nothing once it
    // is gone.
    std::weak_ptr<const void> owner;
};

struct StyleArt {
    std::vector<Plane> planes;  // bottom to top
    HaloMaker halo;             // neon and hand only; empty otherwise
    layers::LayerRef backing;   // neon on a dark bar: the shade behind the sign, for the art layer
};

// The pad around the text of every image of the style, in points: 12 for neon, else 8.
double padFor(BannerStyle style);
// The size unit of a style's strokes and offsets: min(point size / d, 1.2), d per style.
double sizeUnit(BannerStyle style, double pointSize);

StyleArt styleArt(const StyleInput& input);

// The layer of one plane. A masked plane's content is made for `bounds`, the rectangle in art
// points that the layer stands for (its own frame when none: a letter's slice stands for a part
// of the art elsewhere).
layers::LayerRef planeLayer(const Plane& plane, double scale, bool nearest,
                            std::optional<gfx::Rect> bounds = std::nullopt);

// The layers that show the planes whole, in plane order, for the art layer. The pixel style
// (`nearest`) magnifies without smoothing; the others carry the screen scale.
std::vector<layers::LayerRef> planeLayers(const std::vector<Plane>& planes, double scale,
                                          bool nearest);

}  // namespace tessaline::BannerArt
