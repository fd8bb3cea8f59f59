/*
 * Converts bytes to Base64 text and back, in the standard and the URL alphabet. One encoder and
 * one decoder serve both: the public functions choose the alphabet, whether to pad, and the
 * matching reverse table. Decoding fails as a whole on bad input and never returns a partial
 * result.
 */
#include "platform/base/Base64.h"

#include <array>
#include <cstdint>

namespace base {
namespace {

constexpr std::string_view kStandard =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrl =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Goes through unsigned char because plain char may be signed: a byte of 0xFF would otherwise
    // widen to all ones and spoil its neighbours in the group.
    auto byteAt = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four groups of six from the top: "Man" becomes
        // "TWFu".
        const std::uint32_t n = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte fills a character and two bits of the next, the rest being zero: "M" gives "TQ==".
    // Two bytes need three characters: "Ma" gives "TWE=".
    if (rest == 1) {
        const std::uint32_t n = byteAt(i) << 16;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        if (pad) out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = byteAt(i) << 16 | byteAt(i + 1) << 8;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        if (pad) out += '=';
    }
    return out;
}

std::array<std::int8_t, 256> makeTable(std::string_view alphabet) {
    std::array<std::int8_t, 256> table{};
    // 0 is the value of 'A', so characters outside the alphabet need a mark of their own.
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

// Padding is optional, but when present it must sit only at the end and complete a quartet;
// a lone sixth bit group (length % 4 == 1) can never be valid.
std::optional<Bytes> decode(std::string_view text, const std::array<std::int8_t, 256>& table) {
    std::size_t end = text.size();
    std::size_t padding = 0;
    // At most two signs are taken off; a third stays in the text and fails the table lookup, as
    // does one in the middle.
    while (end > 0 && text[end - 1] == '=' && padding < 2) {
        --end;
        ++padding;
    }
    // "TQ" and "TQ==" pass, "TQ=" does not.
    if (padding > 0 && text.size() % 4 != 0) return std::nullopt;
    if (end % 4 == 1) return std::nullopt;

    Bytes out;
    out.reserve(end / 4 * 3 + 2);
    std::uint32_t accum = 0;
    int bits = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const std::int8_t v = table[static_cast<unsigned char>(text[i])];
        if (v < 0) return std::nullopt;
        // Old bits are never cleared; they move up and out of the unsigned value, and the mask
        // below picks only the newest whole byte.
        accum = accum << 6 | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(accum >> bits & 0xFF));
        }
    }
    // Two or four bits may be left over after the last byte; they are the encoder's zero filling
    // and are dropped.
    return out;
}

std::string_view asChars(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    return encode(bytes, kStandard, true);
}

std::string base64Encode(const Bytes& bytes) {
    return base64Encode(asChars(bytes));
}

std::optional<Bytes> base64Decode(std::string_view text) {
    // Built on the first call and shared by later ones; the language makes this initialisation
    // thread-safe.
    static const auto table = makeTable(kStandard);
    return decode(text, table);
}

std::string base64UrlEncode(std::string_view bytes) {
    return encode(bytes, kUrl, false);
}

std::optional<Bytes> base64UrlDecode(std::string_view text) {
    static const auto table = makeTable(kUrl);
    return decode(text, table);
}

}  // namespace base
