/*
 * Converts text between UTF-8, UTF-16 and code points, splits it into grapheme clusters and
 * classifies characters. nextCodePoint is the UTF-16 decoder under toUTF8, codePoints and
 * graphemeClusters; the last sorts each code point into a Kind and decides from neighbouring kinds
 * whether a cluster goes on. Lowercasing decodes to code points, maps them one by one and encodes
 * them again. General categories come from HarfBuzz and case mappings from the C library, whose
 * locale object is the only state kept between calls.
 */
#include "platform/text/Unicode.h"

#include <hb.h>

#include <locale.h>

#include <algorithm>
#include <cwctype>

namespace text {

std::u16string toUTF16(std::string_view s) {
    std::u16string out;
    // Enough for any input: one to three bytes make at most one unit each, and four bytes make
    // two.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // These defaults stand when no branch below accepts the bytes: one U+FFFD is written and a
        // single byte skipped, so decoding picks up at the very next byte. E2 82 41 gives U+FFFD,
        // U+FFFD, "A".
        char32_t c = 0xFFFD;
        int len = 1;
        auto cont = [&](std::size_t k) {
            return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
        };
        auto bits = [&](std::size_t k) {
            return static_cast<char32_t>(static_cast<unsigned char>(s[k]) & 0x3F);
        };
        // Second-byte ranges that rule out overlong forms, surrogates and values past U+10FFFF.
        auto second = [&](unsigned char lo, unsigned char hi) {
            if (i + 1 >= s.size()) return false;
            const auto b = static_cast<unsigned char>(s[i + 1]);
            return b >= lo && b <= hi;
        };
        // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF are
        // continuation bytes, so no branch takes them.
        if (b0 < 0x80) {
            c = b0;
        } else if (b0 >= 0xC2 && b0 < 0xE0 && cont(i + 1)) {
            c = ((b0 & 0x1F) << 6) | bits(i + 1);
            len = 2;
        } else if (b0 >= 0xE0 && b0 < 0xF0 &&
                   second(b0 == 0xE0 ? 0xA0 : 0x80, b0 == 0xED ? 0x9F : 0xBF) && cont(i + 2)) {
            // For example E2 82 AC: 0x2000 | 0x80 | 0x2C is U+20AC.
            c = ((b0 & 0x0F) << 12) | (bits(i + 1) << 6) | bits(i + 2);
            len = 3;
        } else if (b0 >= 0xF0 && b0 < 0xF5 &&
                   second(b0 == 0xF0 ? 0x90 : 0x80, b0 == 0xF4 ? 0x8F : 0xBF) && cont(i + 2) &&
                   cont(i + 3)) {
            c = ((b0 & 0x07) << 18) | (bits(i + 1) << 12) | (bits(i + 2) << 6) | bits(i + 3);
            len = 4;
        }
        i += static_cast<std::size_t>(len);
        if (c >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

char32_t nextCodePoint(std::u16string_view text, std::size_t& index) {
    // The caller must make sure that index is inside the text; there is no check here. At least
    // one unit is consumed, so loops built on this function end.
    const char32_t c = text[index++];
    // The second unit is consumed only when it completes a pair, so a high surrogate before an
    // ordinary character does not swallow it.
    if (c >= 0xD800 && c < 0xDC00 && index < text.size() && text[index] >= 0xDC00 &&
        text[index] < 0xE000)
        return 0x10000 + ((c - 0xD800) << 10) + (text[index++] - 0xDC00);
    return c;
}

std::string toUTF8(std::u16string_view text) {
    std::string out;
    // Only a starting size: one unit can need up to three bytes, and the string grows when it
    // must.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate
        // The limits follow the payload of each form: 7 bits in one byte, 11 in two, 16 in three,
        // 21 in four.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// L, V and T are Hangul leading consonants, vowels and trailing consonants; LV and LVT are
// precomposed syllables without and with a trailing consonant.
enum class Kind { Other, CR, LF, Control, Extend, ZWJ, Regional, L, V, T, LV, LVT, Pictographic };

// Whole blocks are taken, arrows and other symbols included. That is broad but has a narrow
// effect, as this kind only matters for joining across a zero-width joiner.
bool pictographic(char32_t c) {
    return c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 ||
           (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) || c == 0x3030 ||
           c == 0x303D || c == 0x3297 || c == 0x3299 || (c >= 0x1F000 && c <= 0x1FAFF);
}

Kind kindOf(char32_t c) {
    if (c == '\r') return Kind::CR;
    if (c == '\n') return Kind::LF;
    if (c == 0x200D) return Kind::ZWJ;
    // Regional indicators, and the skin tones further down, lie inside the last range of
    // pictographic(), so they must be tested before it.
    if (c >= 0x1F1E6 && c <= 0x1F1FF) return Kind::Regional;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97F)) return Kind::L;
    if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6)) return Kind::V;
    if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB)) return Kind::T;
    // Syllables come in groups of 28 that open with the one lacking a trailing consonant: U+AC00
    // and U+AC1C are LV, U+AC01 is LVT.
    if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00) % 28 == 0 ? Kind::LV : Kind::LVT;
    // Skin tones, tags and U+200C are not marks by general category, so the switch below would not
    // make them extend a cluster.
    if (c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
        (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F))
        return Kind::Extend;
    if (pictographic(c)) return Kind::Pictographic;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
            return Kind::Extend;
        case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
        case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
            return Kind::Control;
        default:
            return Kind::Other;
    }
}

}  // namespace

std::vector<Range> graphemeClusters(std::u16string_view text) {
    std::vector<Range> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const Kind base = kindOf(nextCodePoint(text, i));
        // CR LF is one cluster of two units; any other control character stands alone and takes no
        // marks.
        if (base == Kind::CR && i < text.size() && text[i] == u'\n') ++i;
        if (base != Kind::CR && base != Kind::LF && base != Kind::Control) {
            Kind prev = base;
            // Remembered from the base because prev is overwritten by each mark or joiner that
            // follows it.
            const bool emoji = base == Kind::Pictographic;
            int regionals = base == Kind::Regional ? 1 : 0;
            while (i < text.size()) {
                // Looks ahead on a copy of the index, so a code point that does not join is still
                // there to start the next cluster.
                std::size_t next = i;
                const Kind k = kindOf(nextCodePoint(text, next));
                bool join = false;
                if (k == Kind::Control || k == Kind::CR || k == Kind::LF) {
                    join = false;
                } else if (k == Kind::Extend || k == Kind::ZWJ) {
                    join = true;
                } else if (prev == Kind::L) {
                    join = k == Kind::L || k == Kind::V || k == Kind::LV || k == Kind::LVT;
                } else if (prev == Kind::LV || prev == Kind::V) {
                    join = k == Kind::V || k == Kind::T;
                } else if (prev == Kind::LVT || prev == Kind::T) {
                    join = k == Kind::T;
                } else if (prev == Kind::ZWJ) {
                    // Man, joiner, woman (2 + 1 + 2 units) becomes one cluster of 5. After a
                    // letter and a joiner, a pictograph starts a new cluster.
                    join = emoji && k == Kind::Pictographic;
                } else if (prev == Kind::Regional && k == Kind::Regional) {
                    // Indicators pair up from the left: the second joins at a count of 1, the
                    // third is refused at 2, so four in a row make two flags.
                    join = regionals % 2 == 1;
                }
                if (!join) break;
                if (k == Kind::Regional) ++regionals;
                prev = k;
                i = next;
            }
        }
        out.push_back({static_cast<int>(start), static_cast<int>(i - start)});
    }
    return out;
}

Range clusterAt(std::u16string_view text, int index) {
    // Must come before the clamp, whose upper bound would otherwise be -1, below its lower bound.
    if (text.empty()) return {0, 0};
    index = std::clamp(index, 0, static_cast<int>(text.size()) - 1);
    // The clusters are in order and without gaps, so the first one ending past the index holds it.
    // The whole text is split on each call, which adds up when done for every index.
    for (const Range& r : graphemeClusters(text))
        if (index < r.start + r.length) return r;
    return {0, 0};
}

bool isWhitespace(char32_t c) {
    // Includes the no-break spaces U+00A0 and U+202F, but not the zero-width space U+200B.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isAlphanumeric(char32_t c) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
        case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_NUMBER:
            return true;
        default:
            return isLetter(c);
    }
}


namespace {

hb_unicode_general_category_t category(char32_t c) {
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
}

// The C library's Unicode case tables, read through the built-in C.UTF-8 locale so the
// process's own locale does not matter; none when the library lacks it.
locale_t unicodeCType() {
    // Created once, on first use, and kept for the process.
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

char32_t lowerOf(char32_t c) {
    // ASCII is mapped without the locale, so it is lowercased even where C.UTF-8 is unavailable;
    // other characters then stay as they are.
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    const locale_t locale = unicodeCType();
    if (locale == locale_t{}) return c;
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), locale));
}

}  // namespace

// Marks count too, so an accented letter written as "e" plus U+0301 passes at both code points.
bool isLetter(char32_t c) {
    switch (category(c)) {
        case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
            return true;
        default:
            return false;
    }
}

bool isDecimalDigit(char32_t c) {
    return category(c) == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER;
}

std::u32string codePoints(std::string_view utf8) {
    const std::u16string units = toUTF16(utf8);
    std::u32string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size();) out.push_back(nextCodePoint(units, i));
    return out;
}

std::string fromCodePoints(std::u32string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (char32_t c : text) {
        // Done before encoding: a larger value would overflow the surrogate arithmetic below, and
        // two separate surrogates could merge into one character in toUTF8.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    return toUTF8(units);
}

std::string lowercased(std::string_view utf8) {
    std::u32string points = codePoints(utf8);
    // One code point maps to one code point, so their number stays the same, though the UTF-8
    // length may change.
    for (char32_t& c : points) c = lowerOf(c);
    return fromCodePoints(points);
}

}  // namespace text
