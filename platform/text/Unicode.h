// Text helpers with no font involved: UTF-8/UTF-16 conversion and grapheme clusters (what a
// user sees as one character: a letter with its accents, an emoji sequence, a flag).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

// Invalid sequences become U+FFFD.
std::u16string toUTF16(std::string_view utf8);
std::string toUTF8(std::u16string_view utf16);
// Decodes the code point at `index` (a lone surrogate reads as itself) and advances `index`.
char32_t nextCodePoint(std::u16string_view text, std::size_t& index);

struct Range {
    int start = 0;   // UTF-16 index
    int length = 0;  // UTF-16 code units

    friend bool operator==(const Range&, const Range&) = default;
};

// The grapheme clusters of a text, in order, covering it without gaps. Follows the extended
// grapheme cluster rules for the cases that matter here: CR LF, combining marks and spacing
// marks, variation selectors, zero-width joiner sequences, emoji modifiers, regional-indicator
// pairs and Hangul syllables.
std::vector<Range> graphemeClusters(std::u16string_view text);
// The cluster that holds a UTF-16 index (clamped to the text); an empty text gives {0, 0}.
Range clusterAt(std::u16string_view text, int index);
bool isWhitespace(char32_t c);
// Whether the character is a letter, a mark or a number of any kind (the general categories
// L*, M* and N*), as the platform's alphanumeric character set counts them.
bool isAlphanumeric(char32_t c);
// Whether the character is a letter or a mark (L*, M*), as the platform's letter set counts them.
bool isLetter(char32_t c);
// Whether the character is a decimal digit of any script (Nd).
bool isDecimalDigit(char32_t c);
// The text in lower case, character by character by the Unicode case mapping (no
// language-specific rules); invalid sequences become U+FFFD.
std::string lowercased(std::string_view utf8);
// The code points of a UTF-8 text; invalid sequences become U+FFFD.
std::u32string codePoints(std::string_view utf8);
std::string fromCodePoints(std::u32string_view text);

}  // namespace text
