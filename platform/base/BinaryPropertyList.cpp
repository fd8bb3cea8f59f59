/*
 * Decodes a binary property list into a `Value` tree. The trailer at the end of the file is read
 * first, because it gives the integer sizes, the top object and the place of the offset table;
 * from the top object, `object` then follows references recursively. A reference is an index into
 * the offset table, which leads to a marker byte telling type and size. Bounds, nesting depth and
 * a memory budget shared by the whole read are checked on the way, and the first failure ends the
 * read. Text is turned into valid UTF-8 before it is stored.
 */
#include "platform/base/BinaryPropertyList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/base/Clock.h"

namespace base::plist {
namespace {

constexpr char kSignature[] = "bplist00";
// Written out because sizeof the array would be 9, counting the terminating zero that the file
// does not contain.
constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kTrailerSize = 32;
// What the decoded values may take in memory: a floor plus a multiple of the file's size.
// Every value, every text and data byte, and the room a container reserves count against it.
// An honest file stays far below; one that points many references at the same large object,
// or whose containers announce counts over the same bytes, would otherwise expand without
// limit.
constexpr std::uint64_t kBudgetFloor = 16ULL << 20;
// A file of 1,000 bytes may thus spend 16,777,216 + 32,000 = 16,809,216.
constexpr std::uint64_t kBudgetPerByte = 32;
constexpr std::uint64_t kValueCost = 128;
// A dictionary entry's room, reserved ahead: the entry and its place in the key index.
constexpr std::uint64_t kEntryCost = sizeof(Dict::Entry) + 64;

// The upper four bits of a marker byte. The lower four hold a size or a length, depending on the
// type: 0x53 is ASCII text of three characters.
enum Marker : std::uint8_t {
    kSimple = 0x0,
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kData = 0x4,
    kAscii = 0x5,
    kUtf16 = 0x6,
    kUtf8 = 0x7,
    kUid = 0x8,
    kArray = 0xA,
    kSet = 0xC,
    kDict = 0xD,
};

Error broken(const std::string& what) {
    return fail("binary property list: " + what);
}

// Expects a code point up to 0x10FFFF that is no surrogate; both callers replace others with
// U+FFFD first. The lead byte tells the length and the following bytes carry six bits each: U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes), budget_(kBudgetFloor + kBudgetPerByte * bytes.size()) {}

    Result<Value> read() {
        // Has to come first: `object` relies on the sizes, the count and the table position that
        // this reads and checks.
        if (Status trailer = readTrailer(); !trailer) return fail(trailer.error());
        return object(top_, 0);
    }

  private:
    // The object table and the layout the trailer announces.
    std::span<const std::uint8_t> bytes_;
    // Only ever goes down. Nothing is given back when a value is finished, so it bounds the whole
    // tree and not just one branch.
    std::uint64_t budget_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t top_ = 0;
    std::size_t table_ = 0;  // where the offset table starts; objects lie before it

    // Big-endian unsigned integer of n ≤ 8 bytes at pos (the caller checked the bounds).
    std::uint64_t be(std::size_t pos, std::size_t n) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = (v << 8) | bytes_[pos + i];
        return v;
    }

    // Whether n bytes from pos lie inside the object area.
    bool fits(std::size_t pos, std::uint64_t n) const { return pos <= table_ && n <= table_ - pos; }

    Status spend(std::uint64_t cost) {
        // Compared before subtracting, since an unsigned budget would wrap round to a huge one.
        if (cost > budget_) return broken("values too large for the file's size");
        budget_ -= cost;
        return {};
    }

    Status readTrailer() {
        const std::size_t size = bytes_.size();
        if (size < kSignatureSize + kTrailerSize) return broken("too short");
        if (!looksBinary(bytes_)) return broken("no signature");
        // Within the trailer, byte 6 is the size of a table entry and byte 7 that of a reference,
        // followed by three 8-byte numbers: object count, top object and table position. The first
        // six bytes are not looked at.
        const std::size_t t = size - kTrailerSize;
        offsetSize_ = bytes_[t + 6];
        refSize_ = bytes_[t + 7];
        count_ = be(t + 8, 8);
        top_ = be(t + 16, 8);
        const std::uint64_t table = be(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return broken("bad integer sizes in the trailer");
        if (count_ == 0 || top_ >= count_) return broken("bad object count");
        // The order matters: once `table` is known not to exceed `t`, the subtraction cannot wrap.
        // Dividing the room by the entry size avoids the product of count and size, which a huge
        // count could overflow.
        if (table < kSignatureSize || table > t || count_ > (t - table) / offsetSize_)
            return broken("offset table outside the file");
        table_ = static_cast<std::size_t>(table);
        return {};
    }

    Result<std::size_t> offsetOf(std::uint64_t ref) const {
        // With the index below `count_`, the entry lies inside the table that `readTrailer`
        // measured, so it can be read without another check.
        if (ref >= count_) return broken("reference to a missing object");
        const std::uint64_t offset =
            be(table_ + static_cast<std::size_t>(ref) * offsetSize_, offsetSize_);
        // Objects lie between the signature and the offset table. This also lets the caller read
        // the marker byte at once.
        if (offset < kSignatureSize || offset >= table_) return broken("object outside the file");
        return static_cast<std::size_t>(offset);
    }

    // The length that follows a marker: its low nibble, or an integer object after it.
    Result<std::uint64_t> length(std::size_t& pos) const {
        // On return `pos` stands at the first content byte. For 5F 10 14 the low nibble is 15, so
        // an integer object follows: 10 announces one byte, 14 is the length 20, and `pos` has
        // moved by three.
        const std::uint8_t low = bytes_[pos] & 0x0F;
        ++pos;
        if (low != 0x0F) return std::uint64_t{low};
        if (!fits(pos, 1) || (bytes_[pos] >> 4) != kInteger) return broken("bad length");
        const std::size_t n = std::size_t{1} << (bytes_[pos] & 0x0F);
        // The nibble could announce up to 32,768 bytes, while `be` holds no more than eight.
        if (n > 8 || !fits(pos + 1, n)) return broken("bad length");
        const std::uint64_t value = be(pos + 1, n);
        pos += 1 + n;
        return value;
    }

    Result<Value> object(std::uint64_t ref, int depth);
    Result<Value> number(std::uint8_t marker, std::size_t pos) const;
    Result<Value> text(std::uint8_t kind, std::size_t pos, std::uint64_t n);
    Result<Value> array(std::size_t pos, std::uint64_t n, int depth);
    Result<Value> dict(std::size_t pos, std::uint64_t n, int depth);
};

Result<Value> Reader::object(std::uint64_t ref, int depth) {
    // Also ends cycles: an array that contains a reference to itself goes one level deeper each
    // time until this refuses it.
    if (depth > kMaxValueDepth) return broken("nested too deeply");
    // Charged per visit, not per object, so an object referred to a thousand times pays a thousand
    // times, just as it is decoded a thousand times.
    if (Status s = spend(kValueCost); !s) return fail(s.error());
    auto start = offsetOf(ref);
    if (!start) return fail(start.error());
    std::size_t pos = *start;
    const std::uint8_t marker = bytes_[pos];
    const std::uint8_t kind = marker >> 4;
    // Of the simple objects only the two booleans have a counterpart here; any other, 0x00
    // included, fails the whole read.
    if (kind == kSimple) {
        if (marker == 0x08) return Value(false);
        if (marker == 0x09) return Value(true);
        return broken("unsupported simple object");
    }
    // For these the low nibble tells the width of the number, not a length, so they must branch
    // off before `length` interprets it.
    if (kind == kInteger || kind == kReal || kind == kDate || kind == kUid)
        return number(marker, pos);
    auto n = length(pos);
    if (!n) return fail(n.error());
    switch (kind) {
        case kData:
        case kAscii:
        case kUtf8:
        case kUtf16:
            return text(kind, pos, *n);
        // A set becomes an array in the order the file lists it.
        case kArray:
        case kSet:
            return array(pos, *n, depth);
        case kDict:
            return dict(pos, *n, depth);
        default:
            return broken("unknown object type");
    }
}

Result<Value> Reader::number(std::uint8_t marker, std::size_t pos) const {
    const std::uint8_t kind = marker >> 4;
    const std::uint8_t low = marker & 0x0F;
    if (kind == kUid) {
        // Identifiers store their byte count less one: 0x80 is followed by one byte, 0x83 by four.
        const std::size_t n = low + 1U;
        if (n > 8 || !fits(pos + 1, n)) return broken("bad identifier");
        return Value(static_cast<std::int64_t>(be(pos + 1, n)));
    }
    if (kind == kInteger) {
        // The width is a power of two: low nibbles 0 to 4 mean 1, 2, 4, 8 and 16 bytes. The range
        // is tested before the shift uses it.
        if (low > 4 || !fits(pos + 1, std::size_t{1} << low)) return broken("bad integer");
        // 8-byte integers are signed; 16-byte ones carry a 64-bit value in their low half.
        const std::size_t n = std::size_t{1} << low;
        // For 16 bytes, `pos + 9` skips the marker and the upper eight bytes. Shorter integers are
        // filled with zeros, so 10 FF is 255 and not -1; only a full eight bytes can come out
        // negative.
        const std::uint64_t v = n == 16 ? be(pos + 9, 8) : be(pos + 1, n);
        return Value(static_cast<std::int64_t>(v));
    }
    const bool isDate = kind == kDate;
    // Dates come only as 8-byte doubles, reals as 4-byte floats or 8-byte doubles.
    if ((isDate && low != 3) || (!isDate && low != 2 && low != 3) ||
        !fits(pos + 1, std::size_t{1} << low))
        return broken("bad number");
    double v = 0;
    if (low == 2)
        v = std::bit_cast<float>(static_cast<std::uint32_t>(be(pos + 1, 4)));
    else
        v = std::bit_cast<double>(be(pos + 1, 8));
    // The stored seconds count from the format's own reference date; the offset moves them to the
    // one `Date` uses.
    if (isDate) return Value(Date{v + kReferenceDateOffset});
    return Value(v);
}

Result<Value> Reader::text(std::uint8_t kind, std::size_t pos, std::uint64_t n) {
    const std::uint64_t size = kind == kUtf16 ? n * 2 : n;
    // `n` is tested by itself because doubling it can wrap: 2^63 UTF-16 units would give a size of
    // 0, which fits anywhere.
    if (n > table_ || !fits(pos, size)) return broken("text or data beyond the file");
    if (Status s = spend(size); !s) return fail(s.error());
    const auto* begin = bytes_.data() + pos;
    if (kind == kData) return Value(Bytes(begin, begin + size));
    if (kind != kUtf16) {
        const auto* chars = reinterpret_cast<const char*>(begin);
        // ASCII takes the same path as UTF-8, so a byte above 0x7F in text marked as ASCII cannot
        // bring invalid UTF-8 into a value.
        return Value(validUtf8({chars, static_cast<std::size_t>(size)}));
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(be(pos + 2 * i, 2));
        const bool high = c >= 0xD800 && c < 0xDC00;
        // At the last unit 0 stands in for the missing one; it is no low surrogate, so a high
        // surrogate at the end counts as unpaired.
        const std::uint32_t next =
            i + 1 < n ? static_cast<std::uint32_t>(be(pos + 2 * i + 2, 2)) : 0;
        if (high && next >= 0xDC00 && next < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step skips the low half just used.
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // an unpaired surrogate
        }
        appendUtf8(out, c);
    }
    return Value(std::move(out));
}

Result<Value> Reader::array(std::size_t pos, std::uint64_t n, int depth) {
    // The division comes first, so the product in the second test can no longer overflow.
    if (n > table_ / refSize_ || !fits(pos, n * refSize_)) return broken("array beyond the file");
    // Paid before `reserve`, so an oversized count is refused before any memory is taken.
    if (Status s = spend(n * sizeof(Value)); !s) return fail(s.error());
    Array out;
    out.reserve(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        auto item = object(be(pos + i * refSize_, refSize_), depth + 1);
        // An element that fails makes the array fail with the same error; no shortened array is
        // returned.
        if (!item) return item;
        out.push_back(std::move(item).value());
    }
    return Value(std::move(out));
}

Result<Value> Reader::dict(std::size_t pos, std::uint64_t n, int depth) {
    // All key references come first, then all value references in the same order. With three
    // entries and 1-byte references, entry 1 has its key at `pos` + 1 and its value at `pos` + 4.
    if (n > table_ / (2 * refSize_) || !fits(pos, 2 * n * refSize_))
        return broken("dictionary beyond the file");
    if (Status s = spend(n * kEntryCost); !s) return fail(s.error());
    Dict out;
    out.reserve(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        auto key = object(be(pos + i * refSize_, refSize_), depth + 1);
        if (!key) return key;
        // Null when the key is of another type. Keys are ordinary objects, decoded and charged
        // like values, so their type is known only now.
        const std::string* name = key->string();
        if (!name) return broken("dictionary key is not text");
        if (name->find('\0') != std::string::npos) return broken("dictionary key holds U+0000");
        auto item = object(be(pos + (n + i) * refSize_, refSize_), depth + 1);
        if (!item) return item;
        // The dictionary entry needs its own copy of the name, which is charged on top of the key
        // object decoded above.
        if (Status s = spend(kValueCost + name->size()); !s) return fail(s.error());
        out.set(*name, std::move(item).value());
    }
    return Value(std::move(out));
}

}  // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
        const std::uint8_t lead = byte(i);
        // The length a lead byte announces, and the smallest code point of that length.
        const std::size_t n = lead < 0x80   ? 1
                              : lead >= 0xF0 ? 4
                              : lead >= 0xE0 ? 3
                              : lead >= 0xC0 ? 2
                                             : 0;
        constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        // Keeps the payload bits of the lead byte, indexed by length. A stray continuation byte
        // has length 0 and fails below.
        std::uint32_t c = lead & kLeadBits[n];
        bool ok = n > 0 && lead < 0xF5 && i + n <= text.size();
        // Each following byte must have the form 10xxxxxx and adds six bits. `ok` is tested before
        // the next read, so a sequence cut off by the end of the text is not read past it.
        for (std::size_t k = 1; ok && k < n; ++k) {
            ok = (byte(i + k) & 0xC0) == 0x80;
            c = (c << 6) | (byte(i + k) & 0x3Fu);
        }
        constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses characters written longer than needed, surrogates and values past Unicode's end.
        // C0 80 would decode to 0, less than the 0x80 that two bytes require, so each of its bytes
        // becomes U+FFFD.
        ok = ok && c >= kLeast[n] && c <= 0x10FFFF && (c < 0xD800 || c >= 0xE000);
        if (ok) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            appendUtf8(out, 0xFFFD);  // one replacement per byte that starts no character
            ++i;
        }
    }
    return out;
}

bool looksBinary(std::span<const std::uint8_t> bytes) {
    // The size is tested first, so a shorter input gives false and memcmp never reads beyond it.
    return bytes.size() >= kSignatureSize &&
           std::memcmp(bytes.data(), kSignature, kSignatureSize) == 0;
}

Result<Value> parseBinary(std::span<const std::uint8_t> bytes) {
    // The reader only views the bytes, which must stay valid during the call; texts and data in
    // the result are copies.
    return Reader(bytes).read();
}

}  // namespace base::plist
