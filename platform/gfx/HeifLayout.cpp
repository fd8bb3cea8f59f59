/*
 * Walks the box structure of an HEIF file in memory and refuses it if item data would lie outside
 * the file or an announced picture size exceeds the caller's caps, before libheif allocates
 * anything by those numbers. checkHeifLayout finds the meta box and passes its children to the
 * checks for item locations, derived images and HEVC parameter sets. Locations are read first
 * because the derived-image check looks items up in them. Byte fields go through Cursor and bit
 * fields through Bits; both report running out of data, which the checks mostly turn into an
 * error.
 */
#include "platform/gfx/HeifLayout.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace gfx::detail {
namespace {

using base::fail;
using base::Status;
using Bytes = std::span<const std::uint8_t>;

// Packs four letters the way a box type reads as a big-endian number, so "grid" is 0x67726964. The
// array of 5 counts the terminating zero, and the step through uint8_t stops a negative char from
// spreading its sign bits.
constexpr std::uint32_t fourcc(const char (&s)[5]) {
    return (std::uint32_t{static_cast<std::uint8_t>(s[0])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(s[1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(s[2])} << 8) |
           std::uint32_t{static_cast<std::uint8_t>(s[3])};
}

// Reads big-endian fields from [pos, end) and refuses to read past end.
class Cursor {
  public:
    // The range must satisfy begin <= end <= bytes.size(). From then on pos_ never passes end_, so
    // end_ - pos_ cannot wrap below zero.
    Cursor(Bytes bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), pos_(begin), end_(end) {}

    // Bytes 01 02 give 258. A width of 0 succeeds with the value 0 and moves nothing, which the
    // item locations rely on for absent fields; a width above 8 is refused because it would not
    // fit. On failure the position stays where it was.
    std::optional<std::uint64_t> take(std::size_t n) {
        if (n > 8 || n > end_ - pos_) return std::nullopt;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = (v << 8) | bytes_[pos_ + i];
        pos_ += n;
        return v;
    }
    bool skip(std::size_t n) {
        // Compared with what is left instead of adding to pos_, since the sum could overflow for a
        // huge n.
        if (n > end_ - pos_) return false;
        pos_ += n;
        return true;
    }
    std::size_t pos() const { return pos_; }
    std::size_t left() const { return end_ - pos_; }

  private:
    Bytes bytes_;
    std::size_t pos_;
    std::size_t end_;
};

// Offsets count from the start of the file, not of the parent box, and end is one past the last
// byte, so a child can be walked with the same functions.
struct Box {
    std::uint32_t type = 0;
    std::size_t begin = 0;  // the payload, after the header
    std::size_t end = 0;
};

// The boxes in [begin, end), up to and including the first of type `last` when one is given.
base::Result<std::vector<Box>> children(Bytes bytes, std::size_t begin, std::size_t end,
                                        std::uint32_t last = 0) {
    std::vector<Box> out;
    Cursor c(bytes, begin, end);
    while (c.left() > 0) {
        const std::size_t start = c.pos();
        auto size = c.take(4);
        auto type = c.take(4);
        if (!size || !type) return fail("HEIF box header cut short");
        std::uint64_t length = *size;
        // A size of 1 means that the real size follows the type as a 64-bit number, making the
        // header 16 bytes instead of 8.
        if (length == 1) {
            auto large = c.take(8);
            if (!large) return fail("HEIF box header cut short");
            length = *large;
        } else if (length == 0) {
            length = end - start;  // runs to the end of its container
        }
        // The size includes the header, so anything smaller than the bytes just read is refused;
        // this also makes each pass move forward. The upper bound keeps a child inside its
        // container. A box at 0 with size 24 gets the payload 8 to 24.
        if (length < c.pos() - start || length > end - start)
            return fail("HEIF box runs past the end of the file");
        out.push_back({.type = static_cast<std::uint32_t>(*type),
                       .begin = c.pos(),
                       .end = start + static_cast<std::size_t>(length)});
        if (out.back().type == last) break;
        c.skip(out.back().end - c.pos());
    }
    return out;
}

// Gives the first box of the type, or null. The pointer leads into the vector, which must stay
// alive and unchanged while it is used.
const Box* find(const std::vector<Box>& boxes, std::uint32_t type) {
    auto it =
        std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.type == type; });
    return it == boxes.end() ? nullptr : &*it;
}

struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct Location {
    std::uint64_t item = 0;
    std::uint64_t method = 0;  // 0: file offsets, 1: inside "idat", 2: other items
    std::vector<Extent> extents;
};

// Reads the item-location box, checking every extent against the bytes it points into.
base::Result<std::vector<Location>> readLocations(Bytes bytes, const Box& iloc,
                                                  std::uint64_t fileSize, std::uint64_t idatSize) {
    const base::Error cut = fail("HEIF item locations cut short");
    Cursor c(bytes, iloc.begin, iloc.end);
    const auto version = c.take(1);
    const auto sizes = c.skip(3) ? c.take(2) : std::nullopt;
    if (!version || !sizes || *version > 2) return cut;
    // Each nibble is a field width in bytes: 0x4440 means offsets, lengths and bases of 4 bytes
    // and no extent index. The lowest nibble has this meaning from version 1 on, so version 0
    // takes 0.
    const std::size_t offsetSize = (*sizes >> 12) & 15, lengthSize = (*sizes >> 8) & 15;
    const std::size_t baseSize = (*sizes >> 4) & 15, indexSize = *version ? *sizes & 15 : 0;
    const auto count = c.take(*version < 2 ? 2 : 4);
    if (!count) return cut;
    std::vector<Location> out;
    // The count comes from the file and is not used to reserve memory. Each item takes up bytes,
    // so an exaggerated count ends at the end of the box.
    for (std::uint64_t i = 0; i < *count; ++i) {
        Location loc;
        const auto item = c.take(*version < 2 ? 2 : 4);
        // Version 0 has no construction method field; its items use file offsets, which is method
        // 0.
        const auto method = *version ? c.take(2) : std::optional<std::uint64_t>(0);
        const auto base = c.skip(2) ? c.take(baseSize) : std::nullopt;
        const auto extents = c.take(2);
        if (!item || !method || !base || !extents) return cut;
        loc.item = *item;
        loc.method = *method & 15;
        // Offsets of method 1 count from the payload of "idat", so its size is the limit. Without
        // such a box the limit is 0 and an extent with any bytes is refused.
        const std::uint64_t limit = loc.method == 1 ? idatSize : fileSize;
        std::uint64_t total = 0;
        for (std::uint64_t e = 0; e < *extents; ++e) {
            const auto offset = c.skip(indexSize) ? c.take(offsetSize) : std::nullopt;
            const auto length = c.take(lengthSize);
            if (!offset || !length) return cut;
            // base + offset may wrap around, which shows as a start below the base. The length is
            // compared with the room left after start: with a limit of 1000 and a start of 900, a
            // length of 200 is more than 100 and fails. The running total also stops many extents
            // from reusing the same bytes to claim more than the limit.
            const std::uint64_t start = *base + *offset;
            total += *length;
            if (loc.method < 2 &&
                (start < *base || start > limit || *length > limit - start || total > limit))
                return fail("HEIF item " + std::to_string(loc.item) +
                            " claims more bytes than the file holds");
            loc.extents.push_back({.offset = start, .length = *length});
        }
        out.push_back(std::move(loc));
    }
    return out;
}

// The sides are tested first, so the product is formed from two values already within maxSide. The
// caller's word for the picture goes into the message.
Status checkSize(std::uint64_t w, std::uint64_t h, PictureCaps caps, const std::string& what) {
    if (w > caps.maxSide || h > caps.maxSide || w * h > caps.maxPixels)
        return fail("HEIF " + what + " is " + std::to_string(w) + " × " + std::to_string(h) +
                    " pixels, more than allowed");
    return {};
}

// The bit reader for an HEVC parameter set, with the emulation-prevention bytes taken out.
class Bits {
  public:
    explicit Bits(Bytes nal) {
        for (std::size_t i = 0; i < nal.size(); ++i) {
            const std::size_t n = data_.size();
            if (nal[i] == 3 && n >= 2 && data_[n - 1] == 0 && data_[n - 2] == 0) continue;
            data_.push_back(nal[i]);
        }
    }
    // Bits come highest first within each byte, so 0xA0 read with u(3) gives 5. Asking for 0 bits
    // gives 0, which ue needs for its shortest code; asking for more than is left fails without
    // moving.
    std::optional<std::uint64_t> u(std::size_t n) {
        if (n > 64 || n > data_.size() * 8 - bit_) return std::nullopt;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i, ++bit_)
            v = (v << 1) | ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1U);
        return v;
    }
    bool skip(std::size_t n) {
        if (n > data_.size() * 8 - bit_) return false;
        bit_ += n;
        return true;
    }
    // Exp-Golomb unsigned.
    std::optional<std::uint64_t> ue() {
        // Counts zeros up to the first 1, then reads as many bits again: 00101 has two zeros and
        // the rest 01, giving 3 + 1 = 4, and a lone 1 gives 0. The limit of 32 zeros keeps the
        // shift below within 64 bits.
        std::size_t zeros = 0;
        for (;;) {
            auto b = u(1);
            if (!b) return std::nullopt;
            if (*b) break;
            if (++zeros > 32) return std::nullopt;
        }
        auto rest = u(zeros);
        if (!rest) return std::nullopt;
        return ((std::uint64_t{1} << zeros) - 1) + *rest;
    }

  private:
    std::vector<std::uint8_t> data_;
    std::size_t bit_ = 0;
};

// The picture size a sequence parameter set announces; the decoder allocates by it.
Status checkSequenceParameters(Bytes nal, PictureCaps caps) {
    const base::Error bad = fail("HEIF parameter set cut short");
    Bits b(nal);
    if (!b.skip(16 + 4)) return bad;  // NAL header, video parameter set id
    const auto subLayers = b.u(3);
    if (!subLayers || !b.skip(1 + 88 + 8)) return bad;  // general profile, tier and level
    // The flags of all sub-layers come before any of their data, so they are remembered and the
    // data is skipped in a second loop.
    std::vector<std::pair<bool, bool>> present;
    for (std::uint64_t i = 0; i < *subLayers; ++i) {
        const auto profile = b.u(1), level = b.u(1);
        if (!profile || !level) return bad;
        present.emplace_back(*profile != 0, *level != 0);
    }
    // Flags and padding together fill 16 bits when there are sub-layers: two of them use 4 bits of
    // flags and 12 of padding.
    if (*subLayers > 0 && !b.skip(2 * (8 - *subLayers))) return bad;
    for (const auto& [profile, level] : present)
        if ((profile && !b.skip(88)) || (level && !b.skip(8))) return bad;
    const auto id = b.ue(), chroma = b.ue();
    // Chroma format 3 is followed by one extra flag bit; leaving it unread would shift the width
    // and height after it.
    if (!id || !chroma || (*chroma == 3 && !b.u(1))) return bad;
    // Declarators are evaluated from left to right, so the width is read before the height, as
    // they are stored. These are the coded dimensions, before any cropping.
    const auto w = b.ue(), h = b.ue();
    if (!w || !h) return bad;
    return checkSize(*w, *h, caps, "coded picture");
}

// Every HEVC configuration among the item properties: its sequence parameter sets.
Status checkParameterSets(Bytes bytes, const Box& iprp, PictureCaps caps) {
    auto props = children(bytes, iprp.begin, iprp.end);
    if (!props) return fail(props.error());
    const Box* ipco = find(*props, fourcc("ipco"));
    // Without a property container there is no decoder configuration to check, which is no error
    // here.
    if (!ipco) return {};
    auto boxes = children(bytes, ipco->begin, ipco->end);
    if (!boxes) return fail(boxes.error());
    for (const Box& box : *boxes) {
        if (box.type != fourcc("hvcC")) continue;
        const base::Error bad = fail("HEIF decoder configuration cut short");
        Cursor c(bytes, box.begin, box.end);
        // The fixed part of the configuration is 22 bytes long, and the number of arrays follows
        // it.
        const auto arrays = c.skip(22) ? c.take(1) : std::nullopt;
        if (!arrays) return bad;
        for (std::uint64_t a = 0; a < *arrays; ++a) {
            const auto type = c.take(1), units = c.take(2);
            if (!type || !units) return bad;
            for (std::uint64_t u = 0; u < *units; ++u) {
                const auto length = c.take(2);
                // The position is noted before skipping, so the unit can be cut out afterwards.
                // The skip proves that the unit lies inside the box, which subspan itself does not
                // check.
                const std::size_t at = c.pos();
                if (!length || !c.skip(*length)) return bad;
                // The low six bits hold the NAL unit type, and 33 is a sequence parameter set.
                // Other units are still stepped over to reach the next length.
                if ((*type & 0x3F) != 33) continue;
                Status s = checkSequenceParameters(bytes.subspan(at, *length), caps);
                if (!s) return s;
            }
        }
    }
    return {};
}

// The output size of grid and overlay items, which libheif allocates before pasting tiles.
Status checkDerivedImages(Bytes bytes, const Box& iinf, const std::vector<Location>& locations,
                          const Box* idat, PictureCaps caps) {
    Cursor head(bytes, iinf.begin, iinf.end);
    const auto version = head.take(1);
    // The entry count, 2 bytes in version 0 and 4 otherwise, is skipped, because children finds
    // the entries by their own sizes.
    if (!version || !head.skip(3) || !head.skip(*version == 0 ? 2 : 4))
        return fail("HEIF item list cut short");
    auto entries = children(bytes, head.pos(), iinf.end);
    if (!entries) return fail(entries.error());
    for (const Box& infe : *entries) {
        Cursor c(bytes, infe.begin, infe.end);
        const auto v = c.take(1);
        // Entries before version 2 carry no four-letter item type, so they cannot be told to be a
        // grid or overlay here.
        if (!v || *v < 2 || !c.skip(3)) continue;
        const auto id = c.take(*v == 2 ? 2 : 4);
        const auto type = c.skip(2) ? c.take(4) : std::nullopt;
        if (!id || !type) continue;
        const bool grid = *type == fourcc("grid");
        if (!grid && *type != fourcc("iovl")) continue;
        auto loc = std::find_if(locations.begin(), locations.end(),
                                [&](const Location& l) { return l.item == *id; });
        if (loc == locations.end() || loc->extents.empty() || loc->method > 1) continue;
        // Turns the extent's offset into a position in the file. For method 1 it counts from the
        // "idat" payload: a payload at 500 and an offset of 16 give 516.
        const std::size_t base = loc->method == 1 ? (idat ? idat->begin : 0) : 0;
        const std::size_t limit = loc->method == 1 ? (idat ? idat->end : 0) : bytes.size();
        const std::size_t start = base + static_cast<std::size_t>(loc->extents[0].offset);
        // min keeps the cursor's begin from passing its end, which its arithmetic depends on; a
        // start beyond the limit leaves no bytes, and the next read reports the cut.
        Cursor d(bytes, std::min(start, limit), limit);
        const auto flags = d.skip(1) ? d.take(1) : std::nullopt;
        // A grid has its row and column counts before the size, one byte each; an overlay has a
        // background colour of four 16-bit channels.
        if (!flags || !d.skip(grid ? 2 : 8)) return fail("HEIF derived image cut short");
        // The lowest flag bit chooses 32-bit width and height fields over 16-bit ones.
        const std::size_t field = (*flags & 1) ? 4 : 2;
        const auto w = d.take(field), h = d.take(field);
        if (!w || !h) return fail("HEIF derived image cut short");
        Status s = checkSize(*w, *h, caps, grid ? "grid" : "overlay");
        if (!s) return s;
    }
    return {};
}

}  // namespace

Status checkHeifLayout(Bytes bytes, PictureCaps caps) {
    // Top-level boxes after the meta box (the picture data) are read by libheif as needed.
    auto top = children(bytes, 0, bytes.size(), fourcc("meta"));
    if (!top) return fail(top.error());
    const Box* meta = find(*top, fourcc("meta"));
    if (!meta) return {};  // nothing to check; libheif reports the missing box
    // The meta box starts with 4 bytes of version and flags; its children come after them, and the
    // subtraction of positions below needs those bytes to exist.
    if (meta->end - meta->begin < 4) return fail("HEIF meta box cut short");
    auto inside = children(bytes, meta->begin + 4, meta->end);
    if (!inside) return fail(inside.error());
    // Looked up before the locations because its size is the limit for items stored inside it.
    const Box* idat = find(*inside, fourcc("idat"));
    std::vector<Location> locations;
    if (const Box* iloc = find(*inside, fourcc("iloc"))) {
        auto read = readLocations(bytes, *iloc, bytes.size(), idat ? idat->end - idat->begin : 0);
        if (!read) return fail(read.error());
        locations = std::move(*read);
    }
    if (const Box* iinf = find(*inside, fourcc("iinf"))) {
        if (Status s = checkDerivedImages(bytes, *iinf, locations, idat, caps); !s) return s;
    }
    if (const Box* iprp = find(*inside, fourcc("iprp"))) {
        if (Status s = checkParameterSets(bytes, *iprp, caps); !s) return s;
    }
    return {};
}

}  // namespace gfx::detail
