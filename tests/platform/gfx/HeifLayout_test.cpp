// The layout check run before libheif reads a file: small files made box by box.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/HeifLayout.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr gfx::detail::PictureCaps kCaps{.maxSide = 1 << 15, .maxPixels = 1 << 26};

void put(Bytes& out, std::uint64_t v, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes box(const char* type, const Bytes& payload) {
    Bytes out;
    put(out, 8 + payload.size(), 4);
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kFullBoxHeader = {0, 0, 0, 0};

Bytes file(std::initializer_list<Bytes> metaChildren, const Bytes& after = {}) {
    Bytes meta = kFullBoxHeader;
    for (const Bytes& child : metaChildren) meta.insert(meta.end(), child.begin(), child.end());
    return join({box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1'}),
                 box("meta", meta), after});
}

// Bits written most significant first; Exp-Golomb for the unsigned fields.
struct BitWriter {
    Bytes bytes;
    int used = 8;
    void bit(unsigned b) {
        if (used == 8) {
            bytes.push_back(0);
            used = 0;
        }
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | (b << (7 - used++)));
    }
    void bits(std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) bit((v >> i) & 1U);
    }
    void ue(std::uint64_t v) {
        int n = 0;
        while ((v + 1) >> (n + 1)) ++n;
        bits(0, n);
        bits(v + 1, n + 1);
    }
};

// A sequence parameter set announcing w × h, with emulation-prevention bytes as stored.
Bytes sequenceParameterSet(std::uint64_t w, std::uint64_t h) {
    BitWriter b;
    b.bits(0x4201, 16);  // NAL header: type 33
    b.bits(0, 4);        // video parameter set id
    b.bits(0, 3);        // one sub-layer
    b.bit(1);
    b.bits(0, 48);  // profile, tier and level: 96 bits
    b.bits(0, 48);
    b.ue(0);  // id
    b.ue(1);  // 4:2:0
    b.ue(w);
    b.ue(h);
    b.bit(1);
    Bytes out;
    for (std::uint8_t byte : b.bytes) {
        const std::size_t n = out.size();
        if (byte <= 3 && n >= 2 && out[n - 1] == 0 && out[n - 2] == 0) out.push_back(3);
        out.push_back(byte);
    }
    return out;
}

Bytes withParameterSet(const Bytes& sps) {
    Bytes config(22, 0);
    config.push_back(1);   // one array
    config.push_back(33);  // of sequence parameter sets
    put(config, 1, 2);     // holding one
    put(config, sps.size(), 2);
    config.insert(config.end(), sps.begin(), sps.end());
    return file({box("iprp", box("ipco", box("hvcC", config)))});
}

TEST(HeifLayout, CodedPicturesBeyondTheCapsAreRefusedBeforeDecoding) {
    const struct {
        std::uint64_t w, h;
        bool allowed;
    } cases[] = {
        {64, 64, true},        {8192, 8192, true},  // exactly the pixel cap
        {8192, 8193, false},                        // one row beyond it
        {40000, 8, false},                          // a side beyond its cap
        {15617, 15617, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " × " + std::to_string(c.h));
        const base::Status status =
            gfx::detail::checkHeifLayout(withParameterSet(sequenceParameterSet(c.w, c.h)), kCaps);
        EXPECT_EQ(status.ok(), c.allowed) << status.error();
        if (!c.allowed) {
            EXPECT_NE(status.error().find("coded picture"), std::string::npos);
        }
    }
    // A parameter set cut before its size is refused, not guessed.
    const Bytes sps = sequenceParameterSet(64, 64);
    const Bytes cut(sps.begin(), sps.begin() + 10);
    EXPECT_FALSE(gfx::detail::checkHeifLayout(withParameterSet(cut), kCaps));
}

// An item-location box (version 1, 4-byte offsets and lengths) with one extent per item.
Bytes locations(std::initializer_list<std::array<std::uint32_t, 4>> items) {
    Bytes out = {1, 0, 0, 0, 0x44, 0x00};
    put(out, items.size(), 2);
    for (const auto& [id, method, offset, length] : items) {
        put(out, id, 2);
        put(out, method, 2);
        put(out, 0, 2);  // this file
        put(out, 1, 2);  // one extent
        put(out, offset, 4);
        put(out, length, 4);
    }
    return box("iloc", out);
}

TEST(HeifLayout, ItemLocationsMustLieInsideTheFileOrItsItemData) {
    const Bytes idat = box("idat", Bytes(16, 0));
    const Bytes picture = box("mdat", Bytes(100, 0));
    const auto size =
        static_cast<std::uint32_t>(file({locations({{0, 0, 0, 0}}), idat}, picture).size());
    const struct {
        const char* name;
        std::array<std::uint32_t, 4> item;  // id, construction method, offset, length
        bool allowed;
    } cases[] = {
        {"the last bytes of the file", {1, 0, size - 100, 100}, true},
        {"to the end of the file (length 0)", {1, 0, size - 100, 0}, true},
        {"one byte past the end", {1, 0, size - 100, 101}, false},
        {"gigabytes", {1, 0, 40, 0x7FFFFFFF}, false},
        {"an offset past the end", {1, 0, size + 1, 1}, false},
        {"the whole item data", {2, 1, 0, 16}, true},
        {"past the item data", {2, 1, 8, 9}, false},
        {"another item's data", {3, 2, 0, 0x7FFFFFFF}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = file({locations({c.item}), idat}, picture);
        ASSERT_EQ(bytes.size(), size);
        const base::Status status = gfx::detail::checkHeifLayout(bytes, kCaps);
        EXPECT_EQ(status.ok(), c.allowed) << status.error();
        if (!c.allowed) {
            EXPECT_NE(status.error().find("claims more bytes than the file holds"),
                      std::string::npos)
                << status.error();
        }
    }
}

TEST(HeifLayout, BoxesInsideTheMetaBoxMustFit) {
    Bytes bytes = file({box("iinf", {0, 0, 0, 0, 0, 0})});
    // Stretch the item list past its container.
    bytes[bytes.size() - 14 + 3] = 0x40;
    const base::Status status = gfx::detail::checkHeifLayout(bytes, kCaps);
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find("runs past the end"), std::string::npos) << status.error();
}

}  // namespace
