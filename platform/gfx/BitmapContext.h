// BitmapContext: an offscreen drawing surface with a graphics state, the stand-in for a Core
// Graphics bitmap context. Whoever makes one owns it; pictures leave it through makeImage().
//
// Coordinates: the context's user space is measured in points; pixels = points × scale. By
// default the origin is the bottom-left corner with y growing upwards (the application's
// convention); Origin::TopLeft gives y growing downwards, which view code prefers. Images and
// text always come out upright in either kind.
//
// Shadow offsets and blur radii are in the context's base space (points, unaffected by the
// current transform); the offset's y follows the context's origin (y up for BottomLeft).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"

namespace gfx {

enum class PixelFormat {
    RGBA8Premultiplied,  // premultiplied ARGB32 in memory, starts fully clear
    Grey8,  // grey without alpha: drawn in colour, read back as luminance; starts black
};

enum class Origin { BottomLeft, TopLeft };

enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    PlusLighter,  // adds and saturates
    Copy,         // replaces the destination inside the shape
    Clear,
    SourceIn,  // fills and images keep it inside their shape; a stroke reaches the whole clip
    SourceAtop,
    DestinationIn,  // as SourceIn
    DestinationOut,
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct Shadow {
    Size offset;
    double blur = 0;  // CG's blur: the Gaussian's standard deviation is blur / 2
    Color color = Color::rgba(0, 0, 0, 1.0 / 3.0);
};

class BitmapContext {
  public:
    // A context of `size` points at `scale` pixels per point; the pixel size is each product
    // rounded up. A non-positive or non-finite size or scale, or more than 2^28 pixels: nullptr.
    static std::unique_ptr<BitmapContext> make(Size size, double scale = 1,
                                               PixelFormat format = PixelFormat::RGBA8Premultiplied,
                                               Origin origin = Origin::BottomLeft);
    // A context of exactly width × height pixels; its size in points is pixels / scale.
    static std::unique_ptr<BitmapContext> makePixels(
        int width, int height, double scale = 1,
        PixelFormat format = PixelFormat::RGBA8Premultiplied, Origin origin = Origin::BottomLeft);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    Size size() const;  // points
    double scale() const;
    int pixelWidth() const;
    int pixelHeight() const;
    PixelFormat format() const;
    // The kind of user space pictures, text and shadow offsets are made upright for: the
    // origin the context was made with, unless code that flips the transform itself (a y-up
    // layer tree drawn into a top-left context) has said what its user space now is. The base
    // space does not change; set it back when done.
    Origin origin() const;
    void setOrigin(Origin origin);
    Rect bounds() const { return {{0, 0}, size()}; }

    // The pixels (premultiplied ARGB32 for both formats; a grey context holds what was drawn in
    // colour and converts when read through greyBytes() and makeImage()), rows top to bottom.
    // Finishes pending drawing first. After writing through
    // mutableData() call markDirty().
    const std::uint8_t* data() const;
    std::uint8_t* mutableData();
    void markDirty();
    int bytesPerRow() const;
    // The pixel at column x, row y from the top; outside: clear.
    PixelRGBA8 pixel(int x, int y) const;
    // One luminance byte per pixel (width bytes per row), for grey contexts and masks.
    std::vector<std::uint8_t> greyBytes() const;
    // A copy of the current pixels; a grey context gives an opaque grey image.
    ImageRef makeImage() const;

    // Graphics state. save/restore cover the transform, clip, colours, line settings, alpha,
    // blend mode, shadow, antialiasing and interpolation.
    void save();
    void restore();
    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);  // counter-clockwise in a y-up space
    void concat(const AffineTransform& t);
    // The current transform from user space to the context's base space (points, base origin).
    AffineTransform transform() const;
    void setTransform(const AffineTransform& t);
    // The current transform from user space to device pixels (rows counted from the top), for
    // pictures made once and laid back on the same pixels.
    AffineTransform deviceTransform() const;

    void clip(const Rect& r);
    void clip(const Path& path, FillRule rule = FillRule::NonZero);
    // The clip's bounding box in user space.
    Rect clipBoundingBox() const;

    void setAntialias(bool on);
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setShadow(const Shadow& shadow);
    void clearShadow();
    void setInterpolation(Interpolation quality);

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Alternating on/off lengths starting `phase` into the pattern; empty turns dashing off.
    void setLineDash(double phase, const std::vector<double>& lengths);

    // Everything drawn until the matching end is composited as one picture, with the alpha,
    // blend mode and shadow in effect at begin (which are reset inside the layer).
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // Painting. Every call honours clip, alpha, blend mode and shadow.
    void fill(const Path& path, FillRule rule = FillRule::NonZero);
    void stroke(const Path& path);
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void fillEllipse(const Rect& r);
    // Makes the rectangle fully clear, ignoring alpha, blend mode and shadow.
    void clearRect(const Rect& r);
    // Fill the whole clip area.
    void paint(const Color& c);

    // Linear and radial gradients paint the clip area (clip first to limit them).
    void drawLinearGradient(const Gradient& g, Point start, Point end,
                            GradientExtend extend = GradientExtend::none());
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius,
                            Point endCenter, double endRadius,
                            GradientExtend extend = GradientExtend::none());
    // Paints the patches; outside them nothing is drawn. A `detail` below 1 computes the colour
    // field at that fraction of the pixel resolution and scales it up smoothly: many times
    // faster, and indistinguishable for soft fields that fill their area (the bar's liquid
    // scenes), though patch outlines soften.
    void drawMeshGradient(const MeshGradient& mesh, double detail = 1);

    // Draws the image (or the part of it in `source`, pixels from its top-left) stretched
    // into `rect`, upright.
    void drawImage(const Image& image, const Rect& rect);
    void drawImage(const Image& image, const Rect& rect, const PixelRect& source);
    // Draws another context's current pixels as drawImage draws its picture, without copying
    // them first (a context kept as a picture and composited often).
    void drawBitmap(const BitmapContext& source, const Rect& rect);
    // Uses the image's alpha as a mask: paints the fill colour where the image is opaque.
    void fillMask(const Image& mask, const Rect& rect);

  private:
    struct Impl;
    explicit BitmapContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
