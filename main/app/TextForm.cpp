/*
 * Filters outside bytes down to a short printable string. cleanPrefix walks the text by position,
 * has decode read the code point there, and copies its original bytes unless isControl rejects it;
 * nothing is re-encoded.
 */
#include "main/app/TextForm.h"

#include <cstdint>
#include <optional>

namespace tessaline {

namespace {

// The code point starting at text[i] and its length; none for a malformed sequence.
std::optional<std::pair<std::uint32_t, std::size_t>> decode(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) return std::pair<std::uint32_t, std::size_t>{lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        n = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + n > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest code point allowed for each length, indexed by n, which refuses overlong forms: C0
    // 80 decodes to 0, below 0x80. Surrogates and values past 0x10FFFF fail here too.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return std::pair<std::uint32_t, std::size_t>{cp, n};
}

bool isControl(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string cleanPrefix(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < limit;) {
        const auto cp = decode(text, i);
        if (!cp) {
            // Moves one byte, not a whole sequence, so a valid character right after a broken lead
            // byte is still found.
            ++i;
            continue;
        }
        if (!isControl(cp->first)) {
            out.append(text.substr(i, cp->second));
            // Dropped characters do not count: a tab followed by "ab" with limit 2 gives "ab".
            ++count;
        }
        i += cp->second;
    }
    return out;
}

}  // namespace tessaline
