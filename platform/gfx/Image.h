// Image: an immutable bitmap shared by whoever draws it (layers, caches, sprite atlases), held as
// ImageRef = std::shared_ptr<const Image>. Pixels are premultiplied RGBA, 8 bits per channel, in
// Cairo's ARGB32 memory order (a native-endian 32-bit word 0xAARRGGBB, that is bytes B, G, R, A
// on this little-endian machine), rows top to bottom, so contexts draw it without copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace gfx {

class Image;
using ImageRef = std::shared_ptr<const Image>;

enum class Interpolation {
    None,    // nearest pixel: pixel art, sprite strips
    Low,     // bilinear
    Medium,  // bilinear with box averaging when shrinking (the default)
    High,    // the best filter Cairo has
};

// How the bytes handed to Image::fromRGBA store alpha.
enum class AlphaMode { Premultiplied, Straight, Ignored };

class Image {
  public:
    // Wraps premultiplied ARGB32 words (see above). bytesPerRow must be at least width × 4 and
    // data must hold height rows; otherwise, or for a non-positive size, nullptr.
    static ImageRef make(int width, int height, std::vector<std::uint8_t> argb32, int bytesPerRow);
    // From bytes in R, G, B, A order (CG's "alpha last" layout), converting as needed.
    static ImageRef fromRGBA(int width, int height, const std::uint8_t* rgba, int bytesPerRow,
                             AlphaMode alpha);
    // One colour everywhere.
    static ImageRef filled(int width, int height, const Color& color);

    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerRow() const { return bytesPerRow_; }
    const std::uint8_t* data() const { return data_.data(); }
    std::size_t byteCount() const { return data_.size(); }

    // The pixel at column x, row y (row 0 at the top). Outside the image: clear.
    PixelRGBA8 pixel(int x, int y) const;
    // The same pixel as a straight colour.
    Color color(int x, int y) const { return pixel(x, y).toColor(); }
    // Bytes in R, G, B, A order, premultiplied, width × 4 per row (CG's premultiplied-last form).
    std::vector<std::uint8_t> rgbaBytes() const;
    // Whether any pixel is not fully opaque.
    bool hasAlpha() const;

  private:
    friend class PixelPool;
    // Only the factories above make images (they check the sizes).
    struct Key {
        explicit Key() = default;
    };

  public:
    Image(Key, int width, int height, int bytesPerRow, std::vector<std::uint8_t> data)
        : width_(width), height_(height), bytesPerRow_(bytesPerRow), data_(std::move(data)) {}

  private:
    int width_;
    int height_;
    int bytesPerRow_;
    // Mutable only so that a pool's deleter can take the bytes back from a dying image.
    mutable std::vector<std::uint8_t> data_;
};

// A part of an image; the rectangle is clipped to the image first. Empty: nullptr.
ImageRef crop(const Image& image, const PixelRect& rect);
// The image resampled to width × height pixels, shrunk however far.
ImageRef scale(const Image& image, int width, int height,
               Interpolation interpolation = Interpolation::Medium);
// The image shrunk (never enlarged) so that its longer side is at most maxPixelSize, keeping the
// aspect ratio; each side at least one pixel.
ImageRef thumbnail(const Image& image, int maxPixelSize);
// A Gaussian blur with standard deviation `radius` pixels (the same size and transparent
// edges: colour spreads out into clear pixels). Radius ≤ 0 returns an equal copy.
ImageRef gaussianBlur(const Image& image, double radius);

// In-place blurs of raw planes, shared by images and context shadows. Three box passes per axis
// approximate the Gaussian of standard deviation `sigma` pixels.
void blurAlphaPlane(std::uint8_t* data, int width, int height, int stride, double sigma);
void blurARGB32(std::uint8_t* data, int width, int height, int stride, double sigma);

}  // namespace gfx
