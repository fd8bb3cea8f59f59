/*
 * Walks UTF-8 text one code point at a time to trim it or cut it without splitting a character.
 * Both public functions share the same loop: decodeAt gives a code point and its byte length, a
 * classifier judges the code point, and the length moves the index on. They cut the original bytes
 * by offset and never re-encode, so malformed bytes inside the kept range come through unchanged.
 */
#include "main/model/UnicodeText.h"

#include <cstdint>

namespace tessaline {

namespace {

// Decodes the code point at `i` and its length; a malformed byte counts as one code point.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Gives the six payload bits of the byte k places on, or -1 when the text ends first or the
    // byte is no continuation byte.
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            length = 2;
            // For the bytes C3 A9 this is (0x03 << 6) | 0x29 = 0xE9, the letter é.
            return static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1), c2 = cont(2);
        if (c1 >= 0 && c2 >= 0) {
            length = 3;
            return static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
            length = 4;
            return static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
        }
    }
    // A stray continuation byte or a broken sequence ends here. The length of 1 keeps the callers'
    // loops moving and lets the next byte be tried as a fresh start.
    length = 1;
    return 0xFFFD;
}

bool isWhitespaceOrNewline(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Code points that never start a character of their own.
bool extendsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || c == 0x200D;
}

}  // namespace

std::string trimmedWhitespaceAndNewlines(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool seen = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t c = decodeAt(text, i, length);
        if (!isWhitespaceOrNewline(c)) {
            if (!seen) begin = i;
            seen = true;
            // Moves past each visible code point, so after the loop it stands behind the last one,
            // and white space in between is kept.
            end = i + length;
        }
        i += length;
    }
    return seen ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::string prefixCharacters(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    bool joined = false;  // the previous code point was a zero-width joiner
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t c = decodeAt(text, i, length);
        // The code point after a joiner belongs to the same character, whatever it is, so an
        // emoji, a joiner and another emoji count once.
        const bool starts = !extendsPrevious(c) && !joined;
        if (starts) {
            // The cut waits for the start of character count + 1, so marks following the last kept
            // character are still included. With a count of 1, "e", U+0301, "x" is cut before "x".
            if (characters == count) return std::string(text.substr(0, i));
            ++characters;
        }
        joined = c == 0x200D;
        i += length;
    }
    return std::string(text);
}

}  // namespace tessaline
