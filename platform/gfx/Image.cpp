/*
 * Builds, crops, resamples and blurs bitmaps without changing an existing image: the work goes
 * into a fresh byte buffer that is then moved into Image::make, the one gate that checks size and
 * stride. Resampling hands the pixels to Cairo through wrapImage and copies them back with
 * imageFromSurface. Blurring works in place on raw bytes, which is why gaussianBlur copies first.
 * The only state kept between calls is a pair of per-thread work buffers in the blur. Failures
 * come back as nullptr, so callers have to test the result.
 */
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/CairoSupport.h"

namespace gfx {

namespace {

// 2^28 pixels of four bytes make 2^30 bytes, so width * 4 still fits in an int.
constexpr long long kMaxPixels = 1LL << 28;

// Multiplies in 64 bits so that large sides cannot wrap past the limit; 16384 × 16384 is exactly
// 2^28 and passes. Callers test this before they compute width * 4, which relies on the bound.
bool validSize(int width, int height) {
    return width > 0 && height > 0 &&
           static_cast<long long>(width) * static_cast<long long>(height) <= kMaxPixels;
}

// Native-endian ARGB32 word <-> bytes; the machine is little-endian, so B, G, R, A.
inline PixelRGBA8 readWord(const std::uint8_t* p) {
    return {p[2], p[1], p[0], p[3]};
}
inline void writeWord(std::uint8_t* p, PixelRGBA8 px) {
    p[0] = px.b;
    p[1] = px.g;
    p[2] = px.r;
    p[3] = px.a;
}

// c × a / 255 rounded to nearest without a division, for factors up to 255. With c = 200 and a =
// 128, t is 25728, t >> 8 is 100, and 25828 >> 8 gives 100 (the exact quotient is 100.39).
inline std::uint8_t mulDiv255(unsigned c, unsigned a) {
    const unsigned t = c * a + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// Widths of the three box passes whose sequence best matches a Gaussian of deviation sigma.
void boxesForGauss(double sigma, int boxes[3]) {
    const int n = 3;
    // A box of width w has variance (w² − 1) / 12 and variances of successive passes add up, so n
    // equal boxes would need this width to reach sigma².
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = static_cast<int>(std::floor(ideal));
    // Widths stay odd so that a box centres on its pixel and (w - 1) / 2 is an exact radius.
    if (wl % 2 == 0) --wl;
    wl = std::max(wl, 1);
    const int wu = wl + 2;
    // How many passes take the narrower width for the summed variance to come near sigma². For
    // sigma = 2, ideal is 4.12, wl drops from 4 to 3, wu is 5, mIdeal is 1.5 and m becomes 2,
    // giving boxes 3, 3, 5.
    const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4);
    const int m = static_cast<int>(std::lround(mIdeal));
    for (int i = 0; i < n; ++i) boxes[i] = i < m ? wl : wu;
}

// Division by the box width, done as a multiply: (value × scale) >> 32 rounds like
// (value + window / 2) / window to within one step, and costs a fraction of a division.
struct BoxDivider {
    explicit BoxDivider(int window)
        : scale((std::uint64_t{1} << 32) / static_cast<std::uint64_t>(window)),
          half(static_cast<std::uint64_t>(window / 2)) {}
    std::uint8_t operator()(std::uint32_t sum) const {
        // The scale is rounded down, so an exact quotient can land one lower: for window 5, a sum
        // of 13 gives (15 × 858993459) >> 32 = 2. The product needs the 64-bit operands.
        return static_cast<std::uint8_t>(
            std::min<std::uint64_t>(255, ((sum + half) * scale) >> 32));
    }
    std::uint64_t scale;
    std::uint64_t half;
};

// One horizontal box pass over `channels` interleaved bytes per pixel, zero beyond the edges.
void boxHorizontal(std::uint8_t* data, int width, int height, int stride, int channels, int radius,
                   std::vector<std::uint8_t>& row) {
    const BoxDivider divide(2 * radius + 1);
    row.resize(static_cast<std::size_t>(width) * channels);
    // Room for four channels at most; blurPlanes is called with 1 or 4.
    std::uint32_t sums[4];
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = data + static_cast<std::ptrdiff_t>(y) * stride;
        // The sums must come from unblurred bytes, and line is overwritten as the loop advances.
        std::memcpy(row.data(), line, row.size());
        for (int c = 0; c < channels; ++c) sums[c] = 0;
        // Loads pixel 0's window except its right end, which the main loop adds at x = 0. The min
        // covers rows shorter than the radius.
        for (int x = 0; x <= std::min(radius - 1, width - 1); ++x)
            for (int c = 0; c < channels; ++c) sums[c] += row[x * channels + c];
        for (int x = 0; x < width; ++x) {
            // The window spans x - radius to x + radius: with radius 2, x = 5 adds pixel 7 and
            // drops pixel 2. A dropped value was added earlier, so the unsigned sum cannot go
            // below zero. The divisor stays the full width at the edges, which makes them fade.
            const int add = x + radius;
            const int drop = x - radius - 1;
            for (int c = 0; c < channels; ++c) {
                if (add < width) sums[c] += row[add * channels + c];
                if (drop >= 0) sums[c] -= row[drop * channels + c];
                line[x * channels + c] = divide(sums[c]);
            }
        }
    }
}

// One vertical box pass: running sums per column, walking rows so memory is read in order.
void boxVertical(std::uint8_t* data, int width, int height, int stride, int channels, int radius,
                 std::vector<std::uint8_t>& copy) {
    const BoxDivider divide(2 * radius + 1);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    // The whole plane is copied, packed without row padding, because rows already overwritten
    // still have to be subtracted from the sums later.
    copy.resize(rowBytes * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(copy.data() + rowBytes * y, data + static_cast<std::ptrdiff_t>(y) * stride,
                    rowBytes);
    thread_local std::vector<std::uint32_t> sums;
    // Clears what the previous pass on this thread left behind.
    sums.assign(rowBytes, 0);
    for (int y = 0; y <= std::min(radius - 1, height - 1); ++y)
        for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += copy[rowBytes * y + i];
    for (int y = 0; y < height; ++y) {
        const int add = y + radius;
        const int drop = y - radius - 1;
        if (add < height)
            for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += copy[rowBytes * add + i];
        if (drop >= 0)
            for (std::size_t i = 0; i < rowBytes; ++i) sums[i] -= copy[rowBytes * drop + i];
        std::uint8_t* line = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (std::size_t i = 0; i < rowBytes; ++i) line[i] = divide(sums[i]);
    }
}

void blurPlanes(std::uint8_t* data, int width, int height, int stride, int channels, double sigma) {
    // Written as !(sigma > 0.2) so that NaN is turned away too; the data then stays as it was.
    if (!data || width <= 0 || height <= 0 || !(sigma > 0.2) || !std::isfinite(sigma)) return;
    int boxes[3];
    boxesForGauss(sigma, boxes);
    // Kept between calls: fresh large buffers cost more in page faults than the blur itself.
    thread_local std::vector<std::uint8_t> scratch;
    for (int w : boxes) {
        const int radius = (w - 1) / 2;
        // A box one pixel wide changes nothing. For sigma = 1 the widths are 1, 1, 3, so a single
        // pass per axis runs.
        if (radius <= 0) continue;
        boxHorizontal(data, width, height, stride, channels, radius, scratch);
        boxVertical(data, width, height, stride, channels, radius, scratch);
    }
}

}  // namespace

void blurAlphaPlane(std::uint8_t* data, int width, int height, int stride, double sigma) {
    blurPlanes(data, width, height, stride, 1, sigma);
}

// The four channels share the same windows and rounding, so a colour byte that nowhere exceeded
// its alpha before does not exceed it afterwards.
void blurARGB32(std::uint8_t* data, int width, int height, int stride, double sigma) {
    blurPlanes(data, width, height, stride, 4, sigma);
}

// Takes over the buffer without looking at the pixels, so premultiplied content is up to the
// caller. The buffer must cover bytesPerRow for the last row as well, and may be longer.
ImageRef Image::make(int width, int height, std::vector<std::uint8_t> argb32, int bytesPerRow) {
    if (!validSize(width, height) || bytesPerRow < width * 4) return nullptr;
    if (argb32.size() < static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(height))
        return nullptr;
    return std::make_shared<const Image>(Key{}, width, height, bytesPerRow, std::move(argb32));
}

// No buffer length is passed: rgba must be readable for width * 4 bytes in each of height rows,
// bytesPerRow apart. The result is packed tightly whatever the source stride.
ImageRef Image::fromRGBA(int width, int height, const std::uint8_t* rgba, int bytesPerRow,
                         AlphaMode alpha) {
    if (!rgba || !validSize(width, height) || bytesPerRow < width * 4) return nullptr;
    const int stride = width * 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgba + static_cast<std::ptrdiff_t>(y) * bytesPerRow;
        std::uint8_t* dst = out.data() + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            PixelRGBA8 p{src[0], src[1], src[2], src[3]};
            if (alpha == AlphaMode::Ignored) {
                p.a = 255;
            } else if (alpha == AlphaMode::Straight) {
                p = {mulDiv255(p.r, p.a), mulDiv255(p.g, p.a), mulDiv255(p.b, p.a), p.a};
            } else {
                // Caps colour at alpha to keep the premultiplied rule even for inconsistent input:
                // red 200 with alpha 100 becomes 100.
                p.r = std::min(p.r, p.a);
                p.g = std::min(p.g, p.a);
                p.b = std::min(p.b, p.a);
            }
            writeWord(dst, p);
        }
    }
    return make(width, height, std::move(out), stride);
}

ImageRef Image::filled(int width, int height, const Color& color) {
    if (!validSize(width, height)) return nullptr;
    const PixelRGBA8 p = PixelRGBA8::fromColor(color);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * 4 * height);
    for (std::size_t i = 0; i < out.size(); i += 4) writeWord(out.data() + i, p);
    return make(width, height, std::move(out), width * 4);
}

PixelRGBA8 Image::pixel(int x, int y) const {
    // Tested before the address is formed, so callers may probe beyond the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return readWord(data_.data() + static_cast<std::ptrdiff_t>(y) * bytesPerRow_ + x * 4);
}

// Going through pixel() swaps the bytes into R, G, B, A order and leaves out row padding.
std::vector<std::uint8_t> Image::rgbaBytes() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * 4 * height_);
    std::uint8_t* dst = out.data();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x, dst += 4) {
            const PixelRGBA8 p = pixel(x, y);
            dst[0] = p.r;
            dst[1] = p.g;
            dst[2] = p.b;
            dst[3] = p.a;
        }
    }
    return out;
}

// Stops at the first alpha byte below 255; an opaque image is scanned to the end. Padding bytes
// are not looked at.
bool Image::hasAlpha() const {
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = data_.data() + static_cast<std::ptrdiff_t>(y) * bytesPerRow_;
        for (int x = 0; x < width_; ++x)
            if (row[x * 4 + 3] != 255) return true;
    }
    return false;
}

ImageRef crop(const Image& image, const PixelRect& rect) {
    const int x0 = std::max(0, rect.x);
    const int y0 = std::max(0, rect.y);
    // Added in 64 bits so that x + width cannot overflow. In an image 100 wide, x = -10 with width
    // 30 gives x0 = 0 and x1 = 20, so the part cut off at the left also shortens the result.
    const long long x1 =
        std::min<long long>(image.width(), static_cast<long long>(rect.x) + rect.width);
    const long long y1 =
        std::min<long long>(image.height(), static_cast<long long>(rect.y) + rect.height);
    if (rect.isEmpty() || x1 <= x0 || y1 <= y0) return nullptr;
    const int w = static_cast<int>(x1 - x0);
    const int h = static_cast<int>(y1 - y0);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * 4 * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(
            out.data() + static_cast<std::ptrdiff_t>(y) * w * 4,
            image.data() + static_cast<std::ptrdiff_t>(y0 + y) * image.bytesPerRow() + x0 * 4,
            static_cast<std::size_t>(w) * 4);
    return Image::make(w, h, std::move(out), w * 4);
}

ImageRef scale(const Image& image, int width, int height, Interpolation interpolation) {
    if (!validSize(width, height)) return nullptr;
    // Shrinking further than the sampler goes in one go takes steps.
    const int stepWidth =
        std::max(width, static_cast<int>(std::ceil(image.width() / detail::kMaxShrink)));
    const int stepHeight =
        std::max(height, static_cast<int>(std::ceil(image.height() / detail::kMaxShrink)));
    // An axis already within the limit gets its final size in the first step, and the other comes
    // closer with each round. kMaxShrink has to be above 1, or the recursion would not end.
    if (stepWidth != width || stepHeight != height) {
        const ImageRef step = scale(image, stepWidth, stepHeight, interpolation);
        return step ? scale(*step, width, height, interpolation) : nullptr;
    }
    detail::SurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports a failed allocation through an error surface, not a null pointer, hence the
    // status test.
    if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    detail::SurfacePtr source = detail::wrapImage(image);
    detail::CairoPtr cr(cairo_create(target.get()));
    // Has to come before the source is set, because Cairo fixes the source to the transformation
    // in force at that moment.
    cairo_scale(cr.get(), static_cast<double>(width) / image.width(),
                static_cast<double>(height) / image.height());
    cairo_set_source_surface(cr.get(), source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), detail::filterFor(interpolation));
    // Pad so the edge pixels are not blended with transparency outside the image.
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    // Stores the sampled pixels, alpha included, instead of blending them over the target.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cr.reset();
    return detail::imageFromSurface(target.get());
}

// Derives both sides from one factor: 4000 × 3000 with a limit of 256 gives f = 0.064 and 256 ×
// 192. A very thin picture would round to zero on its short side, so that is held at 1. A picture
// that already fits comes back as a copy.
ImageRef thumbnail(const Image& image, int maxPixelSize) {
    if (maxPixelSize <= 0) return nullptr;
    const int longer = std::max(image.width(), image.height());
    if (longer <= maxPixelSize) return crop(image, {0, 0, image.width(), image.height()});
    const double f = static_cast<double>(maxPixelSize) / longer;
    const int w = std::max(1, static_cast<int>(std::lround(image.width() * f)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height() * f)));
    return scale(image, w, h, Interpolation::Medium);
}

// Copies the buffer with its padding, so the stride stays valid for both the blur and the new
// image.
ImageRef gaussianBlur(const Image& image, double radius) {
    std::vector<std::uint8_t> copy(image.data(), image.data() + image.byteCount());
    blurARGB32(copy.data(), image.width(), image.height(), image.bytesPerRow(), radius);
    return Image::make(image.width(), image.height(), std::move(copy), image.bytesPerRow());
}

namespace detail {

// The surface borrows the image's bytes, so the image must outlive it.
SurfacePtr wrapImage(const Image& image) {
    // Cairo takes a mutable pointer but only reads a surface used as a source.
    auto* bytes =
        const_cast<unsigned char*>(image.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    return SurfacePtr(cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, image.width(),
                                                          image.height(), image.bytesPerRow()));
}

ImageRef imageFromSurface(cairo_surface_t* surface) {
    // Cairo may still hold back drawing, so the flush must precede any direct reading of the
    // pixels.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The data pointer is null for a finished surface or one that is not an image surface.
    if (!data || w <= 0 || h <= 0) return nullptr;
    // Rows are repacked to w * 4 bytes, which presumes a format of four bytes per pixel.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * 4 * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<std::ptrdiff_t>(y) * w * 4,
                    data + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(w) * 4);
    return Image::make(w, h, std::move(out), w * 4);
}

cairo_filter_t filterFor(Interpolation quality) {
    switch (quality) {
        case Interpolation::None:
            return CAIRO_FILTER_NEAREST;
        case Interpolation::Low:
            return CAIRO_FILTER_BILINEAR;
        case Interpolation::Medium:
            return CAIRO_FILTER_GOOD;
        case Interpolation::High:
            return CAIRO_FILTER_BEST;
    }
    // Reached only by a value outside the enumerators, which is treated like Medium.
    return CAIRO_FILTER_GOOD;
}

}  // namespace detail

}  // namespace gfx

#if defined(__SANITIZE_ADDRESS__)
// Leak-checker suppressions for system libraries under platform/: the x265 encoder behind
// libheif and Fontconfig's configuration parser keep allocations they never free. Weak, so a
// test program may supply its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    // LeakSanitizer reads one leak:pattern per line and matches it against the names in an
    // allocation's stack, so the newlines matter.
    return "leak:libx265.so\nleak:libfontconfig.so\n";
}
#endif
