/*
 * Lists the installed font families and marks those that can set Russian and Ukrainian text. write
 * asks report for the text, and report reaches fonts only through the Source it is given, passing
 * each character set to mark.
 */
#include "main/dev/CyrillicFonts.h"

#include <algorithm>

#include "platform/base/Files.h"
#include "platform/text/Font.h"
#include "platform/text/FontFamilies.h"

namespace tessaline::CyrillicFonts {

Source installed() {
    return Source{
        .families = [] { return text::installedFontFamilies(); },
        .characters = [](const std::string& family) -> std::optional<CharacterSet> {
            std::optional<text::Font> font = text::Font::named(family, kSize);
            if (!font) font = text::Font::family(family, kSize);
            if (!font) return std::nullopt;
            // The closure holds its own copy of the font, so the character set stays usable after
            // this function returns.
            return CharacterSet([font = *font](char32_t c) { return font.hasGlyph(c); });
        },
    };
}

std::string_view mark(const CharacterSet& characters) {
    const bool all = std::all_of(kLetters.begin(), kLetters.end(),
                                 [&](char32_t letter) { return characters(letter); });
    return all ? "CYR" : "---";
}

std::string report(const Source& source) {
    std::vector<std::string> families = source.families();
    std::sort(families.begin(), families.end());
    std::string out;
    for (const std::string& family : families) {
        const std::optional<CharacterSet> characters = source.characters(family);
        if (!characters) continue;
        // The line feed goes before a line, not after it, and depends on the text so far, so
        // skipped families leave no blank lines.
        if (!out.empty()) out += '\n';
        out += mark(*characters);
        out += ' ';
        out += family;
    }
    return out;
}

base::Status write(const std::filesystem::path& dir, const Source& source) {
    return base::files::writeAtomically(dir / "fonts.txt", report(source));
}

}  // namespace tessaline::CyrillicFonts
