/*
 * Maps a banner style to its title, size factor and font. The fixed facts sit in one table indexed
 * by the style, and the small accessors read from it. Choosing a font registers the bundled fonts,
 * takes the style's list or a developer override, tests each name against the text, and ends at a
 * system font, so a font request always has a result. The overrides are process-wide and also
 * decide which font counts as having a pixel grid.
 */
#include "main/banner/BannerStyles.h"

#include <array>
#include <cstddef>

#include "main/banner/BundledFonts.h"
#include "main/model/EnumText.h"
#include "platform/base/Bundle.h"
#include "platform/text/Unicode.h"

namespace tessaline::BannerStyles {

namespace {

// One table row: the Russian title, the factor applied to the menu-bar height, and the PostScript
// names in order of preference.
struct StyleLook {
    std::string_view titleRU;
    double sizeK;
    std::vector<std::string> fonts;
};

// The case value is the row index, so rows must follow the declaration order of BannerStyle. A
// missing row would still compile and leave the last style with an empty title, factor 0 and no
// fonts. The table is built on the first call and lives until exit, so references into it stay
// valid.
const StyleLook& look(BannerStyle style) {
    static const std::array<StyleLook, BannerStyle::kCount> looks{{
        {.titleRU = "Неон", .sizeK = 0.66, .fonts = {"TessNeon"}},
        {.titleRU = "Радуга", .sizeK = 0.62, .fonts = {"TessRainbow", "AvenirNext-Heavy"}},
        {.titleRU = "Хром",
         .sizeK = 0.56,
         .fonts = {"TessChrome", "AvenirNext-Heavy", "Arial-BoldMT"}},
        {.titleRU = "Ретро",
         .sizeK = 0.56,
         .fonts = {"TessRetro", "Phosphate-Solid", "AmericanTypewriter-Bold"}},
        {.titleRU = "Мем", .sizeK = 0.66, .fonts = {"TessMeme", "Impact", "Arial-Black"}},
        {.titleRU = "Пиксели", .sizeK = 0.56, .fonts = {"TessPixel", "Menlo-Bold", "Monaco"}},
        {.titleRU = "От руки",
         .sizeK = 0.65,
         .fonts = {"TessHand", "MarkerFelt-Wide", "Noteworthy-Bold"}},
    }};
    return looks[static_cast<std::size_t>(static_cast<BannerStyle::Case>(style))];
}

}  // namespace

std::string title(BannerStyle style) {
    return keyedTitle("banner.", style.rawValue(), titleRU(style));
}

std::string_view titleRU(BannerStyle style) { return look(style).titleRU; }

double sizeK(BannerStyle style) { return look(style).sizeK; }

const std::vector<std::string>& fontNames(BannerStyle style) { return look(style).fonts; }

std::optional<text::Font> firstFitting(const std::vector<std::string>& names, double size,
                                       std::string_view text) {
    for (const std::string& name : names) {
        auto candidate = text::Font::named(name, size);
        if (candidate && covers(*candidate, text)) return candidate;
    }
    return std::nullopt;
}

text::Font fallback(BannerStyle style, double size) {
    switch (style) {
        case BannerStyle::neon:
            return text::Font::system(size, text::Weight::Medium, text::Design::Rounded);
        case BannerStyle::hand:
            return text::Font::system(size, text::Weight::Semibold, text::Design::Rounded);
        default:
            return text::Font::system(size, text::Weight::Heavy);
    }
}

text::Font font(BannerStyle style, double size, std::string_view text) {
    // Must come before any lookup by name, or the shipped fonts could not be found and a later
    // choice would win.
    registerBundledFonts();
    const auto dev = devFont().find(style);
    // An override replaces the whole list with one name. If that font is missing or lacks a
    // letter, the style's own list is not tried and the system fallback is used.
    const std::vector<std::string> names =
        dev != devFont().end() ? std::vector<std::string>{dev->second} : fontNames(style);
    if (auto chosen = firstFitting(names, size, text)) return *chosen;
    return fallback(style, size);
}

bool covers(const text::Font& font, std::string_view text) {
    const std::u16string utf16 = text::toUTF16(text);
    std::u16string kept;
    // nextCodePoint moves i forward, so the loop header has no step. Appending from start to i
    // keeps both halves of a surrogate pair together. For "Hi!" only "Hi" is tested; for "!!"
    // nothing is kept and the font is not asked.
    for (std::size_t i = 0; i < utf16.size();) {
        const std::size_t start = i;
        const char32_t c = text::nextCodePoint(utf16, i);
        if (text::isAlphanumeric(c)) kept.append(utf16, start, i - start);
    }
    return kept.empty() || font.covers(kept);
}

void registerBundledFonts() {
    if (BundledFonts::shared().registered()) return;
    (void)BundledFonts::shared().registerOnce(base::Bundle::main().resourcePath);
}

std::optional<double> pixelGrid(const text::Font& font) {
    const std::string name = font.postScriptName();
    const auto dev = devFont().find(BannerStyle::pixel);
    // Compares the font actually chosen, not the style, so a pixel style that fell back to another
    // face gets no grid. The override counts only when both its size and its name are set, and it
    // is tested first so that it can also change the step of the shipped font.
    if (devPixelSize() && dev != devFont().end() && dev->second == name) return devPixelSize();
    if (name == "TessPixel") return pixelNative;
    return std::nullopt;
}

// Returned by mutable reference: callers set an override by writing into the map, and the next
// font request sees it.
std::map<BannerStyle::Case, std::string>& devFont() {
    static std::map<BannerStyle::Case, std::string> fonts;
    return fonts;
}

std::optional<double>& devPixelSize() {
    static std::optional<double> size;
    return size;
}

}  // namespace tessaline::BannerStyles
