// CyrillicFonts: the developer report of which installed font families can set Russian and
// Ukrainian text ("fontsCyr"). It writes "fonts.txt" into the developer directory: one line per
// family a font can be made of, "CYR <family>" when the font has every letter of "ЖжЁёЇїЄєҐґ"
// and "--- <family>" otherwise, the families in ascending text order, lines separated by a line
// feed with none after the last. No log line.
//
// The font layer is reached through a Source, so the rule can be checked against families and
// character sets of one's own; installed() is the real one. Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace tessaline::CyrillicFonts {

// The letters a family needs for its "CYR" mark.
inline constexpr std::u32string_view kLetters = U"ЖжЁёЇїЄєҐґ";
// The size the report opens each family at, in points.
inline constexpr double kSize = 14;

// Whether a font has a glyph for a character.
using CharacterSet = std::function<bool(char32_t)>;

// What the report asks of the font layer.
struct Source {
    // The installed family names, each once, in any order.
    std::function<std::vector<std::string>()> families;
    // The character set of a font of the family; none when no font of it can be made.
    std::function<std::optional<CharacterSet>(const std::string& family)> characters;
};

// The installed fonts: a family is opened by its name as a font name, else as a family at the
// regular weight; both at kSize.
Source installed();

// "CYR" or "---" for one character set.
std::string_view mark(const CharacterSet& characters);

// The text of "fonts.txt".
std::string report(const Source& source);

// Writes the report to "fonts.txt" in `dir`, replacing the file in one step; why not, when
// that failed.
base::Status write(const std::filesystem::path& dir, const Source& source);

}  // namespace tessaline::CyrillicFonts
