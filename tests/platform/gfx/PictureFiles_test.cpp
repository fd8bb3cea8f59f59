// PNG and HEIC files: round trips, damaged input, frames and metadata.
#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <fstream>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/platform/gfx/GfxTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace gfx;
using gfx_test::near;
using gfx_test::rgba;
using testing_support::TempDir;

// The system's x265 encoder keeps a few small allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name, hence the C linkage, and ignores leaks whose
    // call stack matches the pattern. Leaks that do not pass through that library are still
    // reported.
    return "leak:libx265.so\n";
}

namespace {

// Every premultiplied value that can occur for a spread of alphas.
ImageRef everyPremultipliedValue() {
    std::vector<std::uint8_t> bytes;
    const int w = 256;
    // One row per alpha, which makes the picture 256 × 11. The values crowd around both ends and
    // the middle, where rounding is most delicate.
    const int alphas[] = {0, 1, 2, 3, 7, 64, 127, 128, 200, 254, 255};
    for (int a : alphas)
        for (int v = 0; v < w; ++v) {
            // Capping at alpha keeps the premultiplied rule that no channel exceeds it. For a = 3
            // and v = 2 the pixel is 2, 1, 2, 3; from v = 3 on the row repeats 3, 0, 3, 3. Green
            // runs against the other two channels, so a swap with either would show.
            const auto c = static_cast<std::uint8_t>(std::min(v, a));
            bytes.insert(bytes.end(),
                         {c, static_cast<std::uint8_t>(a - c), c, static_cast<std::uint8_t>(a)});
        }
    return Image::fromRGBA(w, static_cast<int>(std::size(alphas)), bytes.data(), w * 4,
                           AlphaMode::Premultiplied);
}

void writeBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    // Opening truncates an older file of the same name, and the stream closes on return, so a
    // reader called next sees all the bytes.
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(Png, RoundTripIsLosslessForPremultipliedBytes) {
    TempDir dir;
    ImageRef img = everyPremultipliedValue();
    ASSERT_TRUE(img);
    ASSERT_TRUE(writePNG(*img, dir / "all.png"));
    auto back = readPNG(dir / "all.png");
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ((*back)->width(), img->width());
    ASSERT_EQ((*back)->height(), img->height());
    // PNG stores colours not multiplied by alpha, so writing divides and reading multiplies again,
    // and both roundings must cancel out exactly. For channel 3 at alpha 7, 3 × 255 / 7 rounds to
    // 109, and 109 × 7 / 255 rounds back to 3.
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x)
            ASSERT_EQ((*back)->pixel(x, y), img->pixel(x, y)) << x << "," << y;
}

TEST(Png, DamagedOrForeignFilesReadAsNoImage) {
    TempDir dir;
    auto ctx = BitmapContext::makePixels(64, 64);
    ctx->paint(Color::rgba(0.2, 0.4, 0.6));
    auto bytes = encodePNG(*ctx->makeImage());
    ASSERT_TRUE(bytes);
    // The cases below cut at byte 40 and damage from there on, so the file has to be longer than
    // that.
    ASSERT_GT(bytes->size(), 60u);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> corrupt = *bytes;
    // The signature and header chunk end at byte 33 and stay intact, so the damage is met only
    // after the size has been read. XOR with a non-zero value changes every byte it touches.
    for (std::size_t i = 40; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5a;
    const std::vector<Case> cases = {
        {"truncated after the header", {bytes->begin(), bytes->begin() + 40}},
        {"truncated mid-data",
         {bytes->begin(), bytes->begin() + static_cast<long>(bytes->size() / 2)}},
        {"signature only", {bytes->begin(), bytes->begin() + 8}},
        {"bytes flipped", corrupt},
        {"text file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        const auto path = dir / "bad.png";
        writeBytes(path, c.bytes);
        auto r = readPNG(path);
        EXPECT_FALSE(r) << c.name;
        EXPECT_FALSE(r.error().empty()) << c.name;
        // The general reader has to refuse the same bytes, including the text and the empty file,
        // which match no picture format.
        EXPECT_FALSE(readImage(path)) << c.name;
    }
    EXPECT_FALSE(readPNG(dir / "missing.png"));
}

TEST(Heic, EncodedFixtureReadsWithSizeAndColour) {
    // The encoder depends on the libheif installed, so its absence skips the test instead of
    // failing it.
    if (!canEncodeHEIC()) GTEST_SKIP() << "libheif has no HEVC encoder here";
    TempDir dir;
    auto ctx = BitmapContext::make({64, 48}, 1, PixelFormat::RGBA8Premultiplied, Origin::TopLeft);
    ctx->paint(Color::rgba(0.9, 0.5, 0.1));
    ctx->setFillColor(Color::rgba(0.1, 0.3, 0.9));
    ctx->fillRect({0, 24, 64, 24});  // lower half blue
    ASSERT_TRUE(writeHEIC(*ctx->makeImage(), dir / "two.heic"));

    auto file = HeifFile::open(dir / "two.heic");
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->frameCount(), 1);
    auto img = file->readPrimary();
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ((*img)->width(), 64);
    EXPECT_EQ((*img)->height(), 48);
    // Rows 10 and 38 each lie 14 rows from the colour edge at 24. The expected values are the
    // painted ones times 255, so 0.9 gives 230 and 0.3 gives 77, with a tolerance of 10 because
    // the coding is lossy.
    EXPECT_TRUE(near((*img)->pixel(32, 10), rgba(230, 128, 26), 10));
    EXPECT_TRUE(near((*img)->pixel(32, 38), rgba(26, 77, 230), 10));

    // The limit applies to the longer side, so 64 × 48 halves to 32 × 24.
    auto viaAny = readImage(dir / "two.heic", 32);  // thumbnail of at most 32 px
    ASSERT_TRUE(viaAny) << viaAny.error();
    EXPECT_EQ((*viaAny)->width(), 32);
    EXPECT_EQ((*viaAny)->height(), 24);
}

TEST(Heic, FramesAndMetadataOfAMultiImageFile) {
    if (!canEncodeHEIC()) GTEST_SKIP() << "libheif has no HEVC encoder here";
    TempDir dir;
    // Three clearly different greys, so that frames returned in the wrong order cannot pass within
    // the tolerance of 6 used below.
    std::vector<ImageRef> frames = {Image::filled(32, 32, Color::black()),
                                    Image::filled(32, 32, Color::white()),
                                    Image::filled(32, 32, Color::grey(0.5))};
    HeicWriteOptions options;
    options.xmp =
        "<x:xmpmeta "
        "xmlns:x=\"adobe:ns:meta/\"><apple_desktop:apr>YnBsaXN0</apple_desktop:apr></x:xmpmeta>";
    ASSERT_TRUE(writeHEIC(frames, dir / "day.heic", options));
    auto file = HeifFile::open(dir / "day.heic");
    ASSERT_TRUE(file) << file.error();
    ASSERT_EQ(file->frameCount(), 3);
    EXPECT_EQ(file->primaryFrame(), 0);
    EXPECT_EQ(file->frameSize(2).width, 32);
    const int expected[] = {0, 255, 128};
    for (int i = 0; i < 3; ++i) {
        auto img = file->readFrame(i);
        ASSERT_TRUE(img) << img.error();
        EXPECT_NEAR((*img)->pixel(16, 16).g, expected[i], 6) << "frame " << i;
    }
    // Frames count from 0, so 3 is the first index past the end; both bad indices must give an
    // error.
    EXPECT_FALSE(file->readFrame(3));
    EXPECT_FALSE(file->readFrame(-1));
    const auto meta = file->metadata(0);
    // Stops here on any other count, as the lines below read the first entry.
    ASSERT_EQ(meta.size(), 1u);
    EXPECT_EQ(meta[0].type, "mime");
    EXPECT_EQ(meta[0].contentType, "application/rdf+xml");
    // The text has to come back byte for byte, even though the pictures beside it are coded with
    // loss.
    EXPECT_EQ(std::string(meta[0].bytes.begin(), meta[0].bytes.end()), options.xmp);
}

TEST(Heic, DamagedFilesReadAsNoImage) {
    TempDir dir;
    // A well-formed file type box and nothing after it: the length of 24 is exactly the size of
    // the array. The file is recognised as HEIC but holds no picture.
    const std::vector<std::uint8_t> fake = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c',
                                            0, 0, 0, 0,  'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};
    EXPECT_FALSE(HeifFile::fromBytes(fake));
    EXPECT_FALSE(HeifFile::fromBytes({}));
    writeBytes(dir / "x.heic", fake);
    EXPECT_FALSE(readImage(dir / "x.heic"));
    // A plain return, not a skip: the checks above need no encoder and have already run.
    if (!canEncodeHEIC()) return;
    ASSERT_TRUE(writeHEIC(*Image::filled(40, 40, Color::white()), dir / "ok.heic"));
    std::ifstream in(dir / "ok.heic", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    for (std::size_t cut : {bytes.size() / 4, bytes.size() / 2, bytes.size() - 10}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        auto f = HeifFile::fromBytes(part);
        // A cut file may still open if the part describing the pictures survived. In that case the
        // error has to come at the latest when the pixels are read.
        if (f) {
            EXPECT_FALSE(f->readPrimary()) << "cut at " << cut;
        }
    }
}

namespace {

// Writes a PNG in a layout our own writer never produces, straight through libpng.
std::vector<std::uint8_t> foreignPNG(int colorType, int depth, bool interlaced,
                                     const std::vector<std::uint8_t>& rows, int w, int h,
                                     const std::vector<png_color>& palette = {},
                                     const std::vector<png_byte>& trans = {}) {
    // Collects the output; libpng gets a pointer to it, so it has to outlive the write calls
    // below.
    struct Sink {
        std::vector<std::uint8_t> out;
    } sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // The caller gets an empty vector, which decodePNG should refuse, so the test stops at its
    // ASSERT.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &sink,
        [](png_structp p, png_bytep data, png_size_t n) {
            // libpng hands over the file piece by piece, so each call appends. The second
            // callback, for flushing, has nothing to do because the bytes go straight to memory.
            auto* s = static_cast<Sink*>(png_get_io_ptr(p));
            s->out.insert(s->out.end(), data, data + n);
        },
        [](png_structp) {});
    // The header comes first, since the palette and transparency set next are checked against its
    // colour type and depth, and png_write_info then writes them all out.
    png_set_IHDR(png, info, w, h, depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!trans.empty())
        png_set_tRNS(png, info, trans.data(), static_cast<int>(trans.size()), nullptr);
    png_write_info(png, info);
    // The bytes per row follow from the data, so rows must hold exactly h rows of equal length:
    // the 2-bit palette picture has 1 byte for its four pixels.
    const std::size_t stride = rows.size() / static_cast<std::size_t>(h);
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y)
        pointers.push_back(
            const_cast<png_bytep>(rows.data() + stride * static_cast<std::size_t>(y)));
    // Takes all the rows at once and makes the interlacing passes itself, so callers pass plain
    // rows in either case.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return sink.out;
}

}  // namespace

TEST(Png, OtherLayoutsDecodeToTheSameColours) {
    // 16-bit grey with alpha, interlaced: one pixel of 50% grey at 50% opacity, one opaque white.
    const std::vector<std::uint8_t> grey16 = {0x80, 0x00, 0x80, 0x00, 0xff, 0xff, 0xff, 0xff};
    auto a = decodePNG(foreignPNG(PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, grey16, 2, 1));
    ASSERT_TRUE(a) << a.error();
    // The 16-bit 0x8000 becomes 128 in 8 bits, and premultiplying gives 128 × 128 / 255, about 64.
    EXPECT_TRUE(near((*a)->pixel(0, 0), rgba(64, 64, 64, 128), 1));
    EXPECT_TRUE(near((*a)->pixel(1, 0), rgba(255, 255, 255), 0));

    // A 2-bit palette with a transparent entry.
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    // Two alphas for three palette entries: PNG treats entries beyond the list as opaque, which
    // the green pixel below relies on.
    const std::vector<png_byte> trans = {0, 255};
    // Two bits per pixel, the leftmost pixel in the highest bits: 00 01 10 00.
    const std::vector<std::uint8_t> indices = {0b00011000};  // entries 0, 1, 2, 0
    auto b = decodePNG(foreignPNG(PNG_COLOR_TYPE_PALETTE, 2, false, indices, 4, 1, palette, trans));
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ((*b)->pixel(0, 0).a, 0);
    EXPECT_TRUE(near((*b)->pixel(1, 0), rgba(0, 0, 255), 0));
    EXPECT_TRUE(near((*b)->pixel(2, 0), rgba(0, 255, 0), 0));

    // 8-bit RGB without alpha reads opaque.
    const std::vector<std::uint8_t> rgb = {10, 20, 30};
    auto c = decodePNG(foreignPNG(PNG_COLOR_TYPE_RGB, 8, false, rgb, 1, 1));
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(near((*c)->pixel(0, 0), rgba(10, 20, 30), 0));
}

TEST(Png, GiantDimensionsAreRefusedBeforeDecoding) {
    auto bytes = encodePNG(*Image::filled(4, 4, Color::black()));
    ASSERT_TRUE(bytes);
    // Rewrite the header to announce 20000 × 20000 pixels (400 M) and fix its checksum.
    std::vector<std::uint8_t> b = *bytes;
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // Width and height sit at bytes 16 and 20, after the 8-byte signature, the chunk's length and
    // its type.
    put32(16, 20000);
    put32(20, 20000);
    std::uint32_t crc = 0xffffffffU;
    // Runs over 17 bytes, 4 of type and 13 of data, and only after the new size is in place. With
    // a stale checksum the file could be refused as damaged, and the size limit would go untested.
    for (std::size_t i = 12; i < 29; ++i) {  // chunk type and data of IHDR
        crc ^= b[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    put32(29, crc ^ 0xffffffffU);
    auto image = decodePNG(b);
    ASSERT_FALSE(image);
    // The message shows that the announced size was the reason, and not the pixel data, which
    // still belongs to a 4 × 4 picture.
    EXPECT_NE(image.error().find("too large"), std::string::npos) << image.error();
}
