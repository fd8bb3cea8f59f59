// The picture kinds beyond PNG, JPEG and HEIC (TIFF, WebP, GIF, BMP) and the orientation of
// JPEG and TIFF pictures: each kind decodes to its size and colours and readImage finds it by
// its content, a GIF and an animated WebP give their first frame on their canvas, JPEG and TIFF
// pictures turn upright for all eight orientations, and hostile files (cut short, or declaring
// a picture above the caps) are errors that say why.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/ImageIO.h"
#include "tests/platform/gfx/GfxTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using gfx_test::near;
using gfx_test::rgba;
using Bytes = std::vector<std::uint8_t>;

const gfx::PixelRGBA8 kKindsRed = rgba(220, 30, 30);
const gfx::PixelRGBA8 kKindsGreen = rgba(30, 200, 60);
const gfx::PixelRGBA8 kKindsBlue = rgba(30, 60, 220);
const gfx::PixelRGBA8 kKindsWhite = rgba(250, 250, 250);

// Red top left, green top right, blue bottom left and white bottom right; the white quadrant
// half transparent when asked.
gfx::ImageRef kindsQuadrants(int w, int h, std::uint8_t whiteAlpha = 255) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            gfx::PixelRGBA8 p =
                bottom ? (right ? kKindsWhite : kKindsBlue) : (right ? kKindsGreen : kKindsRed);
            if (bottom && right) p.a = whiteAlpha;
            std::uint8_t* out = &bytes[(static_cast<std::size_t>(y) * w + x) * 4];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    }
    return gfx::Image::fromRGBA(w, h, bytes.data(), w * 4, gfx::AlphaMode::Straight);
}

void kindsPutLE(Bytes& bytes, std::size_t at, std::uint32_t value, int length) {
    for (int i = 0; i < length; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t kindsGetLE(const Bytes& bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value |= std::uint32_t{bytes[at + static_cast<std::size_t>(i)]} << (8 * i);
    return value;
}

struct KindCase {
    const char* name;
    std::function<base::Result<Bytes>(const gfx::Image&)> encode;
    std::function<base::Result<gfx::ImageRef>(std::span<const std::uint8_t>)> decode;
    const char* fileName;
    int tolerance;    // GIF reduces colours to 5 bits a channel
    bool keepsAlpha;  // GIF keeps none
};

std::vector<KindCase> kindCases() {
    return {
        {"a deflated TIFF", gfx::encodeTIFF, gfx::decodeTIFF, "picture.tif", 1, true},
        {"a lossless WebP", gfx::encodeWebP, gfx::decodeWebP, "picture.webp", 1, true},
        {"a GIF of 256 colours", gfx::encodeGIF, gfx::decodeGIF, "picture.gif", 8, false},
        {"a 32-bit BMP", gfx::encodeBMP, gfx::decodeBMP, "picture.bmp", 1, true},
    };
}

TEST(PictureKinds, EachKindDecodesToItsSizeAndColoursAndIsFoundByContent) {
    testing_support::TempDir dir;
    const gfx::ImageRef original = kindsQuadrants(40, 24, 128);
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        auto bytes = c.encode(*original);
        ASSERT_TRUE(bytes) << bytes.error();
        auto image = c.decode(*bytes);
        ASSERT_TRUE(image) << image.error();
        ASSERT_EQ((*image)->width(), 40);
        ASSERT_EQ((*image)->height(), 24);
        EXPECT_TRUE(near((*image)->pixel(3, 3), kKindsRed, c.tolerance));
        EXPECT_TRUE(near((*image)->pixel(36, 3), kKindsGreen, c.tolerance));
        EXPECT_TRUE(near((*image)->pixel(3, 20), kKindsBlue, c.tolerance));
        // Premultiplied in memory: half-transparent white reads as half its value.
        const gfx::PixelRGBA8 corner = c.keepsAlpha ? rgba(125, 125, 125, 128) : kKindsWhite;
        EXPECT_TRUE(near((*image)->pixel(36, 20), corner, c.tolerance));
        // Under a name that says nothing of its kind, and shrunk on request.
        const auto path = dir / c.fileName;
        ASSERT_TRUE(base::files::writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
        auto any = gfx::readImage(path, 20);
        ASSERT_TRUE(any) << any.error();
        EXPECT_EQ((*any)->width(), 20);
        EXPECT_EQ((*any)->height(), 12);
    }
}

// A GIF of two frames: `first`'s file with `second`'s picture appended as a frame with a
// colour table of its own. giflib writes the header, a 256-colour table, then the frame.
Bytes kindsTwoFrameGif(const Bytes& first, const Bytes& second) {
    constexpr std::size_t kTable = 13 + 256 * 3;
    EXPECT_EQ(second[kTable], 0x2C) << "a frame follows the colour table";
    Bytes out(first.begin(), first.end() - 1);  // without the trailer
    const auto frame = second.begin() + static_cast<std::ptrdiff_t>(kTable);
    out.insert(out.end(), frame, frame + 10);
    out.back() = static_cast<std::uint8_t>(out.back() | 0x87);  // a local table of 256
    out.insert(out.end(), second.begin() + 13, frame);
    out.insert(out.end(), frame + 10, second.end());
    return out;
}

TEST(PictureKinds, AnAnimatedGifGivesItsFirstFrame) {
    auto first = gfx::encodeGIF(*kindsQuadrants(16, 8));
    auto second = gfx::encodeGIF(*gfx::Image::filled(16, 8, gfx::Color::hex(0xffcc00)));
    ASSERT_TRUE(first && second);
    auto image = gfx::decodeGIF(kindsTwoFrameGif(*first, *second));
    ASSERT_TRUE(image) << image.error();
    EXPECT_TRUE(near((*image)->pixel(1, 1), kKindsRed, 8));
    EXPECT_TRUE(near((*image)->pixel(14, 6), kKindsWhite, 8));
    // The second picture decodes to its own colour: the first frame above was not it.
    auto yellow = gfx::decodeGIF(*second);
    ASSERT_TRUE(yellow) << yellow.error();
    EXPECT_TRUE(near((*yellow)->pixel(1, 1), rgba(255, 204, 0), 8));
}

struct OrientationCase {
    int orientation;
    const char* shown;
    bool turned;  // width and height swap
    gfx::PixelRGBA8 topLeft, topRight, bottomLeft;
};

// A TIFF written by encodeTIFF with its orientation tag set.
Bytes kindsOrientedTiff(Bytes tiff, int orientation) {
    const std::size_t ifd = kindsGetLE(tiff, 4, 4);
    const std::size_t count = kindsGetLE(tiff, ifd, 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        if (kindsGetLE(tiff, entry, 2) == 274)
            kindsPutLE(tiff, entry + 8, static_cast<std::uint32_t>(orientation), 2);
    }
    return tiff;
}

TEST(PictureKinds, JpegAndTiffPicturesAreTurnedUprightForEachOfTheEightOrientations) {
    // Stored 48 × 32: red top left, green top right, blue bottom left, white bottom right.
    const gfx::ImageRef picture = kindsQuadrants(48, 32);
    auto jpeg = gfx::encodeJPEG(*picture, 95);
    auto tiff = gfx::encodeTIFF(*picture);
    ASSERT_TRUE(jpeg && tiff);
    const struct {
        const char* kind;
        std::function<Bytes(int)> make;
        std::function<base::Result<gfx::ImageRef>(std::span<const std::uint8_t>)> decode;
    } files[] = {
        {"JPEG, EXIF in MM order",
         [&](int o) { return gfx_test::withSegment(*jpeg, gfx_test::exifSegment(o, true)); },
         gfx::decodeJPEG},
        {"JPEG, EXIF in II order",
         [&](int o) { return gfx_test::withSegment(*jpeg, gfx_test::exifSegment(o, false)); },
         gfx::decodeJPEG},
        {"TIFF", [&](int o) { return kindsOrientedTiff(*tiff, o); }, gfx::decodeTIFF},
    };
    const auto R = kKindsRed, G = kKindsGreen, B = kKindsBlue, W = kKindsWhite;
    const OrientationCase cases[] = {
        {1, "as stored", false, R, G, B},
        {2, "mirrored left to right", false, G, R, W},
        {3, "turned half round", false, W, B, G},
        {4, "mirrored top to bottom", false, B, W, R},
        {5, "mirrored along the main diagonal", true, R, B, G},
        {6, "turned a quarter clockwise", true, B, R, W},
        {7, "mirrored along the other diagonal", true, W, G, B},
        {8, "turned a quarter anticlockwise", true, G, W, R},
    };
    for (const auto& file : files) {
        for (const OrientationCase& c : cases) {
            SCOPED_TRACE(std::string(file.kind) + ": " + c.shown);
            auto image = file.decode(file.make(c.orientation));
            ASSERT_TRUE(image) << image.error();
            const int w = c.turned ? 32 : 48, h = c.turned ? 48 : 32;
            ASSERT_EQ((*image)->width(), w);
            ASSERT_EQ((*image)->height(), h);
            EXPECT_TRUE(near((*image)->pixel(3, 3), c.topLeft, 12));
            EXPECT_TRUE(near((*image)->pixel(w - 4, 3), c.topRight, 12));
            EXPECT_TRUE(near((*image)->pixel(3, h - 4), c.bottomLeft, 12));
        }
    }
}

TEST(PictureKinds, AJpegWithABrokenExifBlockIsShownAsStored) {
    auto stored = gfx::encodeJPEG(*kindsQuadrants(48, 32), 95);
    ASSERT_TRUE(stored);
    const Bytes valid = gfx_test::exifSegment(6, true);
    auto broken = [&](std::size_t at, std::uint8_t value) {
        Bytes segment = valid;
        segment[at] = value;
        return segment;
    };
    const struct {
        const char* name;
        Bytes segment;
    } cases[] = {
        {"the directory lies past the block", broken(4 + 6 + 7, 0xF0)},
        {"the directory claims 65535 entries", broken(4 + 6 + 8, 0xFF)},
        {"the orientation is 9", broken(4 + 6 + 19, 9)},
        {"the orientation is no 16-bit value", broken(4 + 6 + 13, 4)},
        {"no TIFF byte order", broken(4 + 6, 'X')},
        {"the block is cut after its header", Bytes(valid.begin(), valid.begin() + 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes segment = c.segment;
        const std::size_t length = segment.size() - 2;
        segment[2] = static_cast<std::uint8_t>(length >> 8);
        segment[3] = static_cast<std::uint8_t>(length);
        auto image = gfx::decodeJPEG(gfx_test::withSegment(*stored, segment));
        ASSERT_TRUE(image) << image.error();
        EXPECT_EQ((*image)->width(), 48);
        EXPECT_TRUE(near((*image)->pixel(3, 3), kKindsRed, 12));
    }
}

// A lossless animation of two 16 × 8 frames: the quadrants, then yellow.
Bytes kindsAnimatedWebP() {
    return base::files::readBytes(testing_support::sourceDir() /
                                  "tests/fixtures/pictures/quadrants-then-yellow.webp")
        .valueOr({});
}

TEST(PictureKinds, AnAnimatedWebPGivesItsFirstFrameOnItsCanvas) {
    Bytes webp = kindsAnimatedWebP();
    ASSERT_GT(webp.size(), 60u);
    auto image = gfx::decodeWebP(webp);
    ASSERT_TRUE(image) << image.error();
    ASSERT_EQ((*image)->width(), 16);
    EXPECT_TRUE(near((*image)->pixel(1, 1), kKindsRed, 1));
    EXPECT_TRUE(near((*image)->pixel(14, 6), kKindsWhite, 1));
    // The canvas made 20 × 12 and the first frame moved to (2, 2): clear round it.
    ASSERT_EQ(std::string(webp.begin() + 44, webp.begin() + 48), "ANMF");
    kindsPutLE(webp, 24, 20 - 1, 3);
    kindsPutLE(webp, 27, 12 - 1, 3);
    kindsPutLE(webp, 52, 1, 3);  // offsets are kept halved
    kindsPutLE(webp, 55, 1, 3);
    image = gfx::decodeWebP(webp);
    ASSERT_TRUE(image) << image.error();
    ASSERT_EQ((*image)->width(), 20);
    ASSERT_EQ((*image)->height(), 12);
    EXPECT_TRUE(near((*image)->pixel(1, 1), rgba(0, 0, 0, 0), 0));
    EXPECT_TRUE(near((*image)->pixel(3, 3), kKindsRed, 1));
    EXPECT_TRUE(near((*image)->pixel(16, 8), kKindsWhite, 1));
    EXPECT_TRUE(near((*image)->pixel(19, 11), rgba(0, 0, 0, 0), 0));
    // A frame moved past the canvas's edge is refused.
    kindsPutLE(webp, 52, 4, 3);
    EXPECT_FALSE(gfx::decodeWebP(webp));
}

// The colour table index of the entry nearest `colour` in a GIF written by encodeGIF.
int kindsGifIndex(const Bytes& gif, gfx::PixelRGBA8 colour) {
    for (int i = 0; i < 256; ++i) {
        const std::size_t at = 13 + static_cast<std::size_t>(i) * 3;
        if (near(rgba(gif[at], gif[at + 1], gif[at + 2]), colour, 8)) return i;
    }
    ADD_FAILURE() << "no such colour in the table";
    return 0;
}

TEST(PictureKinds, AGifFrameLiesOnItsScreenWithItsTransparentColourClear) {
    auto written = gfx::encodeGIF(*kindsQuadrants(16, 8));
    ASSERT_TRUE(written);
    Bytes gif = *written;
    constexpr std::size_t kFrame = 13 + 256 * 3;
    // A screen of 20 × 12 with the frame at (4, 2), and red named transparent.
    kindsPutLE(gif, 6, 20, 2);
    kindsPutLE(gif, 8, 12, 2);
    kindsPutLE(gif, kFrame + 1, 4, 2);
    kindsPutLE(gif, kFrame + 3, 2, 2);
    const auto red = static_cast<std::uint8_t>(kindsGifIndex(gif, kKindsRed));
    const Bytes control = {0x21, 0xF9, 4, 0x01, 0, 0, red, 0};
    gif.insert(gif.begin() + kFrame, control.begin(), control.end());
    auto image = gfx::decodeGIF(gif);
    ASSERT_TRUE(image) << image.error();
    ASSERT_EQ((*image)->width(), 20);
    ASSERT_EQ((*image)->height(), 12);
    EXPECT_TRUE(near((*image)->pixel(1, 1), rgba(0, 0, 0, 0), 0)) << "outside the frame";
    EXPECT_TRUE(near((*image)->pixel(5, 3), rgba(0, 0, 0, 0), 0)) << "the transparent red";
    EXPECT_TRUE(near((*image)->pixel(18, 3), kKindsGreen, 8));
    EXPECT_TRUE(near((*image)->pixel(5, 8), kKindsBlue, 8));
    EXPECT_TRUE(near((*image)->pixel(19, 11), rgba(0, 0, 0, 0), 0)) << "outside the frame";
    // A screen of no size is the frame's own, whatever offset the frame names.
    kindsPutLE(gif, 6, 0, 2);
    kindsPutLE(gif, kFrame + 8 + 3, 30000, 2);
    image = gfx::decodeGIF(gif);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ((*image)->width(), 16);
    EXPECT_EQ((*image)->height(), 8);
    EXPECT_TRUE(near((*image)->pixel(14, 1), kKindsGreen, 8));
}

// Each writer's file with its declared size changed where that kind keeps it.
// For TIFF the rows per strip follow the height, so that the strip tables still agree.
Bytes declaredTIFF(Bytes tiff, std::uint32_t w, std::uint32_t h) {
    const std::size_t ifd = kindsGetLE(tiff, 4, 4);
    const std::size_t count = kindsGetLE(tiff, ifd, 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        const std::uint32_t tag = kindsGetLE(tiff, entry, 2);
        if (tag != 256 && tag != 257 && tag != 278) continue;
        kindsPutLE(tiff, entry + 2, 4, 2);  // a 32-bit value
        kindsPutLE(tiff, entry + 8, tag == 256 ? w : h, 4);
    }
    return tiff;
}

Bytes declaredWebP(Bytes webp, std::uint32_t w, std::uint32_t h) {
    EXPECT_EQ(std::string(webp.begin() + 12, webp.begin() + 16), "VP8L");
    const std::uint32_t bits = kindsGetLE(webp, 21, 4);
    kindsPutLE(webp, 21, (bits & 0xF0000000U) | ((h - 1) << 14) | (w - 1), 4);
    return webp;
}

Bytes declaredGIF(Bytes gif, std::uint32_t w, std::uint32_t h) {
    kindsPutLE(gif, 6, w, 2);
    kindsPutLE(gif, 8, h, 2);
    const std::size_t frame = 13 + 256 * 3;
    kindsPutLE(gif, frame + 5, w, 2);
    kindsPutLE(gif, frame + 7, h, 2);
    return gif;
}

Bytes declaredBMP(Bytes bmp, std::uint32_t w, std::uint32_t h) {
    kindsPutLE(bmp, 18, w, 4);
    kindsPutLE(bmp, 22, h, 4);
    return bmp;
}

struct DeclaredSize {
    std::function<Bytes(Bytes, std::uint32_t, std::uint32_t)> declare;
    std::uint32_t largestSide;  // what the kind's header can hold
};

TEST(PictureKinds, CutShortOrDeclaredAboveTheCapsTheyAreRefusedSayingWhy) {
    // The picture is written in one TIFF strip.
    const gfx::ImageRef original = kindsQuadrants(64, 16);
    const DeclaredSize sizes[] = {{declaredTIFF, 0xFFFFFFFFU},
                                  {declaredWebP, 16384},
                                  {declaredGIF, 65535},
                                  {declaredBMP, 0x7FFFFFFFU}};
    const std::vector<KindCase> kinds = kindCases();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const KindCase& c = kinds[k];
        SCOPED_TRACE(c.name);
        auto bytes = c.encode(*original);
        ASSERT_TRUE(bytes) << bytes.error();
        EXPECT_TRUE(c.decode(sizes[k].declare(*bytes, 64, 16))) << "the size as written reads";
        // 9000 × 9000 is more than 2^26 pixels; 40000 and 32768 are sides above the 32767 a
        // drawing surface takes.
        for (auto [w, h] : {std::pair{9000U, 9000U}, std::pair{40000U, 8U}, std::pair{32768U, 8U}}) {
            if (w > sizes[k].largestSide) continue;
            auto huge = c.decode(sizes[k].declare(*bytes, w, h));
            ASSERT_FALSE(huge) << w << " × " << h;
            EXPECT_NE(huge.error().find("too large"), std::string::npos) << huge.error();
        }
        for (std::size_t keep : {bytes->size() / 2, std::size_t{20}, std::size_t{5}}) {
            auto cut = c.decode(Bytes(bytes->begin(), bytes->begin() + static_cast<long>(keep)));
            ASSERT_FALSE(cut) << "cut to " << keep << " bytes";
            EXPECT_FALSE(cut.error().empty());
        }
        EXPECT_FALSE(c.decode(Bytes{})) << "no bytes";
    }
}

}  // namespace
