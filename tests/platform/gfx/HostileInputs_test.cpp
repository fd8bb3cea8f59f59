// Inputs that once crashed a decoder or made it allocate gigabytes: each now gives its error.
// Their time and memory are measured by bench/hostile.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/support/HostileInputs.h"
#include "tests/support/TestSupport.h"

namespace {

// Feeds damaged or misleading pictures to the decoders and checks the outcome: an error that names
// the cause, or a normal picture where the defect is harmless. The first test walks a shared table
// whose entries build their own bytes, decode them and carry the error text to expect. The other
// tests make their input here, by patching a HEIC fixture or by splicing a chunk into a PNG that
// the encoder has just written. The splice goes in at byte 33, so the signature and header chunk
// before it stay valid.
TEST(HostileInputs, EachGivesItsOwnErrorAndNeverACrash) {
    for (const hostile::Input& input : hostile::inputs(testing_support::sourceDir())) {
        SCOPED_TRACE(input.name);
        const base::Bytes bytes = input.make();
        // An empty buffer could be refused for a reason of its own, which would hide that the
        // input was never built.
        ASSERT_FALSE(bytes.empty()) << "fixture missing";
        const base::Status status = input.decode(bytes);
        EXPECT_FALSE(status);
        // Matching the expected text makes an input fail the test when some unrelated check turns
        // it away.
        EXPECT_NE(status.error().find(input.error), std::string::npos) << status.error();
    }
}

// The decoded picture must be the one declared: the same fixture with its grid made 64 × 64
// (inside the caps) still declares 1 × 1.
TEST(HostileInputs, AnHeicDecodedToAnotherSizeThanDeclaredIsRefused) {
    auto bytes =
        base::files::readBytes(testing_support::sourceDir() /
                               "tests/fixtures/hostile/heif-decoded-larger-than-declared.heic");
    ASSERT_TRUE(bytes);
    // Two big-endian 16-bit numbers: 0x3d01 is 61 × 256 + 1 = 15617.
    const std::array<std::uint8_t, 4> gridSize = {0x3d, 0x01, 0x3d, 0x01};  // 15617 × 15617
    auto at = std::search(bytes->begin(), bytes->end(), gridSize.begin(), gridSize.end());
    // Without a match, the copy below would write past the end of the buffer.
    ASSERT_NE(at, bytes->end());
    // Four bytes replace four bytes, so no length or offset stored elsewhere in the file has to
    // change.
    std::copy_n(std::array<std::uint8_t, 4>{0, 64, 0, 64}.begin(), 4, at);
    auto file = gfx::HeifFile::fromBytes(*bytes);
    ASSERT_TRUE(file) << file.error();
    // Opening succeeds and reports the declared size; the mismatch only comes out once the pixels
    // are decoded.
    EXPECT_EQ(file->frameSize(file->primaryFrame()), (gfx::Size{1, 1}));
    auto image = file->readPrimary();
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(), "HEIF image decoded to 64 × 64 pixels, not the declared 1 × 1");
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The subtraction turns the low bit into a mask: 0 - 1 wraps to 0xFFFFFFFF and lets the
        // polynomial through, while 0 - 0 leaves just the shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

void putBE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk with its length and checksum.
std::vector<std::uint8_t> chunk(const char* type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    putBE(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, hence the 4 bytes skipped.
    putBE(out, crc32(out.data() + 4, out.size() - 4));
    return out;
}

// A colour-profile chunk whose profile is a few bytes: zlib-wrapped as one stored block.
std::vector<std::uint8_t> shortProfileChunk() {
    const std::vector<std::uint8_t> profile = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f'};
    // The profile's name and its terminating zero, the compression method, the two zlib header
    // bytes (0x7801 = 31 × 991, as zlib requires a multiple of 31) and the mark of a final stored
    // block.
    std::vector<std::uint8_t> data = {'s', 'R', 'G', 'B', 0, 0, 0x78, 0x01, 0x01};
    const auto n = static_cast<std::uint16_t>(profile.size());
    // A stored block gives its length low byte first, then the complement: 10 becomes 0A 00 F5 FF.
    data.insert(data.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                             static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
    data.insert(data.end(), profile.begin(), profile.end());
    // Adler-32 over the uncompressed profile, which closes the zlib stream; a wrong value would
    // make this a damaged stream instead of a short profile.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : profile) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBE(data, (b << 16) | a);
    return chunk("iCCP", data);
}

TEST(HostileInputs, APngWithAShortColourProfileStillLoads) {
    auto ctx = gfx::BitmapContext::make({3, 2}, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    ctx->setFillColor(gfx::Color::hex(0x336699));
    ctx->fillRect(ctx->bounds());
    auto png = gfx::encodePNG(*ctx->makeImage());
    ASSERT_TRUE(png);
    // The profile goes right after the header chunk (8 signature bytes + 25 for IHDR).
    std::vector<std::uint8_t> bytes = *png;
    const std::vector<std::uint8_t> profile = shortProfileChunk();
    bytes.insert(bytes.begin() + 33, profile.begin(), profile.end());
    auto image = gfx::decodePNG(bytes);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ((*image)->width(), 3);
    const gfx::PixelRGBA8 p = (*image)->pixel(2, 1);
    const std::array<int, 4> got = {p.r, p.g, p.b, p.a};
    EXPECT_EQ(got, (std::array<int, 4>{0x33, 0x66, 0x99, 255}));
}

TEST(HostileInputs, APngChunkLongerThanTheFileIsRefusedWhateverItsType) {
    auto ctx = gfx::BitmapContext::make({2, 2}, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    auto png = gfx::encodePNG(*ctx->makeImage());
    ASSERT_TRUE(png);
    // A lower-case first letter marks a chunk as optional in PNG, so a decoder may skip all four,
    // including the unknown last one.
    for (const char* type : {"tEXt", "zTXt", "iCCP", "abCd"}) {
        SCOPED_TRACE(type);
        std::vector<std::uint8_t> bytes = *png;
        std::vector<std::uint8_t> claim;
        // The length stays below PNG's own limit of 2^31 - 1, so it is wrong only in relation to
        // the file's size.
        putBE(claim, 0x70000000U);  // 1.8 GB announced, a few bytes present
        claim.insert(claim.end(), type, type + 4);
        claim.insert(claim.end(), {1, 2, 3});
        bytes.insert(bytes.begin() + 33, claim.begin(), claim.end());
        auto image = gfx::decodePNG(bytes);
        ASSERT_FALSE(image);
        EXPECT_NE(image.error().find(std::string("\"") + type + "\" claims"), std::string::npos)
            << image.error();
    }
}

}  // namespace
