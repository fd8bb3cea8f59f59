// GIF through giflib: the first frame, laid on the file's logical screen (transparent where the
// frame does not reach, and where its graphics control block names a transparent colour); a
// screen of no size is the frame's own. The records are read one by one up to that frame, so
// the rest of an animation is never decoded. Pixels are painted straight into the image's
// premultiplied ARGB32 words (every pixel is clear or opaque), with no pass of conversion.
#include <gif_lib.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gfx/ImageIO.h"
#include "platform/gfx/PictureSupport.h"

namespace gfx {

namespace {

static_assert(std::endian::native == std::endian::little, "ARGB32 words are bytes B, G, R, A");

struct Input {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

int readBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* in = static_cast<Input*>(gif->UserData);
    if (length <= 0 || in->offset >= in->bytes.size()) return 0;
    const std::size_t n = std::min(in->bytes.size() - in->offset, static_cast<std::size_t>(length));
    std::memcpy(out, in->bytes.data() + in->offset, n);
    in->offset += n;
    return static_cast<int>(n);
}

int writeBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

base::Error failure(int code) {
    const char* text = GifErrorString(code);
    return base::fail(std::string("GIF: ") + (text ? text : "unknown error"));
}

// The rows of an interlaced frame in the order the file stores them.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
    return rows;
}

// Decodes the frame whose descriptor was just read onto the canvas (ARGB32 words, which are
// bytes B, G, R, A in memory), its top left corner at (left, top).
base::Status paintFrame(GifFileType* gif, int transparent, std::vector<std::uint8_t>& canvas,
                        int canvasWidth, int canvasHeight, int left, int top) {
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors) return base::fail("GIF: the frame has no colour table");
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (int y : rowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return failure(gif->Error);
        const int cy = top + y;
        if (cy < 0 || cy >= canvasHeight) continue;
        for (int x = 0; x < frame.Width; ++x) {
            const int cx = left + x;
            const int index = line[static_cast<std::size_t>(x)];
            if (cx < 0 || cx >= canvasWidth || index == transparent || index >= colours->ColorCount)
                continue;
            const GifColorType& c = colours->Colors[index];
            std::uint8_t* p = &canvas[(static_cast<std::size_t>(cy) * canvasWidth + cx) * 4];
            p[0] = c.Blue;
            p[1] = c.Green;
            p[2] = c.Red;
            p[3] = 255;
        }
    }
    return {};
}

// Reads the extensions before the first frame (keeping its transparent colour) and the frame.
base::Result<ImageRef> readFirstFrame(GifFileType* gif) {
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return failure(gif->Error);
        if (type == TERMINATE_RECORD_TYPE) return base::fail("GIF: the file holds no picture");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return failure(gif->Error);
            GraphicsControlBlock control{};
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return failure(gif->Error);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return failure(gif->Error);
        const GifImageDesc& frame = gif->Image;
        if (auto size = detail::checkPictureSize("GIF", static_cast<std::uint64_t>(frame.Width),
                                                 static_cast<std::uint64_t>(frame.Height));
            !size)
            return base::fail(size.error());
        // A screen of no size is the frame's own, so far offsets cannot make it large.
        const bool screen = gif->SWidth > 0 && gif->SHeight > 0;
        const int w = screen ? gif->SWidth : frame.Width;
        const int h = screen ? gif->SHeight : frame.Height;
        if (auto size = detail::checkPictureSize("GIF", static_cast<std::uint64_t>(w),
                                                 static_cast<std::uint64_t>(h));
            !size)
            return base::fail(size.error());
        std::vector<std::uint8_t> canvas(static_cast<std::size_t>(w) * h * 4, 0);
        if (auto painted = paintFrame(gif, transparent, canvas, w, h, screen ? frame.Left : 0,
                                      screen ? frame.Top : 0);
            !painted)
            return base::fail(painted.error());
        ImageRef image = Image::make(w, h, std::move(canvas), w * 4);
        if (!image) return base::fail("GIF: cannot make the image");
        return image;
    }
}

}  // namespace

bool looksLikeGIF(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                                 std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

base::Result<ImageRef> decodeGIF(std::span<const std::uint8_t> bytes) {
    if (!looksLikeGIF(bytes)) return base::fail("not a GIF file");
    Input input{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readBytes, &error));
    if (!gif) return failure(error);
    return readFirstFrame(gif.get());
}

base::Result<std::vector<std::uint8_t>> encodeGIF(const Image& image) {
    const detail::RgbaPixels rgba = detail::straightRGBA(image);
    const std::size_t pixels = static_cast<std::size_t>(rgba.width) * rgba.height;
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        red[i] = rgba.bytes[i * 4];
        green[i] = rgba.bytes[i * 4 + 1];
        blue[i] = rgba.bytes[i * 4 + 2];
    }
    int colourCount = 256;
    GifColorType colours[256] = {};
    if (GifQuantizeBuffer(static_cast<unsigned>(rgba.width), static_cast<unsigned>(rgba.height),
                          &colourCount, red.data(), green.data(), blue.data(), indices.data(),
                          colours) == GIF_ERROR)
        return base::fail("GIF: the colours cannot be reduced");
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colours),
                                                                   GifFreeMapObject);
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeBytes, &error);
    if (!gif) return failure(error);
    bool written = EGifPutScreenDesc(gif, rgba.width, rgba.height, 8, 0, map.get()) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, rgba.width, rgba.height, false, nullptr) == GIF_OK;
    for (int y = 0; written && y < rgba.height; ++y)
        written = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * rgba.width,
                              rgba.width) == GIF_OK;
    const int code = gif->Error;
    if (EGifCloseFile(gif, &error) == GIF_ERROR && written) return failure(error);
    if (!written) return failure(code);
    return out;
}

}  // namespace gfx
