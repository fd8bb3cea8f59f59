// JPEG pictures: what we write reads back close to it (JPEG is lossy), readImage finds JPEG by
// its content whatever the file is called, and broken files are errors, never crashes.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace gfx;

// Red on the left, blue on the right.
ImageRef twoHalves(int w, int h) {
    auto ctx = BitmapContext::makePixels(w, h);
    ctx->setFillColor(Color::rgba(0.9, 0.1, 0.1));
    // The halves meet at w / 2, a whole pixel column for the even widths used here: 32 for a width
    // of 64.
    ctx->fillRect({0, 0, w / 2.0, static_cast<double>(h)});
    ctx->setFillColor(Color::rgba(0.1, 0.2, 0.9));
    ctx->fillRect({w / 2.0, 0, w / 2.0, static_cast<double>(h)});
    return ctx->makeImage();
}

// Sum of the three channel differences, from 0 for equal colours to 3 for black against white;
// alpha is left out and checked separately.
double distance(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(JpegTest, WrittenPicturesReadBackCloseToTheOriginal) {
    testing_support::TempDir dir;
    auto original = twoHalves(64, 40);
    ASSERT_TRUE(writeJPEG(*original, dir / "halves.jpg", 92).ok());
    auto read = readJPEG(dir / "halves.jpg");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ((*read)->width(), 64);
    EXPECT_EQ((*read)->height(), 40);
    // Columns 8 and 56 lie 24 pixels from the colour edge at 32, where lossy coding would blur the
    // two halves together. The limit of 0.12 is shared by three channels, about 10 levels of 255
    // each on average.
    EXPECT_LT(distance((*read)->color(8, 20), Color::rgba(0.9, 0.1, 0.1)), 0.12);
    EXPECT_LT(distance((*read)->color(56, 20), Color::rgba(0.1, 0.2, 0.9)), 0.12);
    EXPECT_DOUBLE_EQ((*read)->color(8, 20).a, 1);
    // By content, under any name, and shrunk on request.
    std::filesystem::copy_file(dir / "halves.jpg", dir / "halves.png");
    // The name says PNG but the bytes are JPEG, so a choice made by extension would fail here. The
    // limit applies to the longer side: 64 × 40 shrinks by four to 16 × 10.
    auto any = readImage(dir / "halves.png", 16);
    ASSERT_TRUE(any) << any.error();
    EXPECT_EQ((*any)->width(), 16);
    EXPECT_EQ((*any)->height(), 10);
}

TEST(JpegTest, BrokenFilesAreErrors) {
    testing_support::TempDir dir;
    auto bytes = encodeJPEG(*twoHalves(64, 40));
    ASSERT_TRUE(bytes);
    std::vector<std::uint8_t> truncated(bytes->begin(), bytes->begin() + 20);
    EXPECT_FALSE(decodeJPEG(truncated));
    // The first three bytes still look like a JPEG, so the decoder has to cope with the filler;
    // 0x5a never forms a marker, since those begin with 0xFF.
    std::vector<std::uint8_t> garbage(bytes->begin(), bytes->begin() + 3);
    garbage.resize(400, 0x5a);
    EXPECT_FALSE(decodeJPEG(garbage));
    EXPECT_FALSE(decodeJPEG(std::vector<std::uint8_t>{}));
    // The temporary stream creates the file and closes it at the end of the statement, leaving
    // zero bytes.
    std::ofstream(dir / "empty.jpg");
    EXPECT_FALSE(readImage(dir / "empty.jpg"));
    EXPECT_FALSE(readJPEG(dir / "missing.jpg"));
}

// The bytes with the frame header's size set to width × height.
std::vector<std::uint8_t> declaring(std::vector<std::uint8_t> bytes, unsigned width,
                                    unsigned height) {
    // The search starts after the two-byte start marker, and the bound keeps the furthest write,
    // at i + 8, inside the buffer.
    for (std::size_t i = 2; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // After the marker come a two-byte length and one byte of sample precision, then the
            // height before the width, both high byte first: 9000 is stored as 0x23 0x28.
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

TEST(JpegTest, PicturesDeclaredAboveTheCapsAreRefusedBeforeDecoding) {
    auto bytes = encodeJPEG(*twoHalves(64, 40));
    ASSERT_TRUE(bytes);
    // Each refused case breaks a limit by its header alone: 9000 × 9000 is 81,000,000 pixels
    // against 67,108,864, while 40000 × 8 is a mere 320,000 and fails by its side. The first case
    // shows that patching does no harm in itself.
    const struct {
        const char* name;
        unsigned width, height;
        bool refused;
    } cases[] = {
        {"the picture as written", 64, 40, false},
        {"9000 × 9000: more than 2^26 pixels", 9000, 9000, true},
        {"40000 × 8: a side above 32767", 40000, 8, true},
        {"32768 × 8: one pixel wider than a drawing surface takes", 32768, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decodeJPEG(declaring(*bytes, c.width, c.height));
        if (c.refused) {
            // The compressed data is still that of 64 × 40, so the message must blame the size and
            // not missing data.
            ASSERT_FALSE(decoded);
            EXPECT_NE(decoded.error().find("too large"), std::string::npos) << decoded.error();
        } else {
            EXPECT_TRUE(decoded) << decoded.error();
        }
    }
}

TEST(JpegTest, AFileWhoseDataEndsBeforeItsLastRowIsRefusedNamingTheRow) {
    auto bytes = encodeJPEG(*twoHalves(64, 400), 92);
    ASSERT_TRUE(bytes);
    // The headers have to survive the cut, because the error quotes the declared height.
    const std::vector<std::uint8_t> cut(bytes->begin(), bytes->begin() + bytes->size() / 2);
    auto read = decodeJPEG(cut);
    ASSERT_FALSE(read);
    // The row number is left open, as it depends on how many bytes the encoder spent on each row.
    EXPECT_NE(read.error().find("the data ends at row "), std::string::npos) << read.error();
    EXPECT_NE(read.error().find(" of 400"), std::string::npos) << read.error();
    // The uncut bytes serve as the control: the cut alone causes the error above.
    EXPECT_TRUE(decodeJPEG(*bytes)) << "the whole file reads";
}

}  // namespace
