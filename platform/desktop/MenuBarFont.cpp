// Menu-bar text widths. Every position in the simulated menu bar derives from this one
// function, so the drawn titles, the accessibility frames and the window list agree.
#include <cstdint>

#include "platform/desktop/MenuBarLayout.h"

namespace desktop {

namespace {

// Advance of one character at the menu font size, in points, for the interface font's
// proportions.
double advance(char32_t c) {
    if (c == ' ') return 3.6;
    if (c >= '0' && c <= '9') return 7.3;
    if (c == 'i' || c == 'l' || c == 'j' || c == 'I' || c == '.' || c == ',' || c == ':')
        return 3.4;
    if (c == 'm' || c == 'w') return 10.4;
    if (c == 'M' || c == 'W') return 11.6;
    if (c >= 'A' && c <= 'Z') return 8.6;
    if (c >= 'a' && c <= 'z') return 6.9;
    if (c >= 0x0400 && c <= 0x04FF) return c < 0x0430 ? 8.8 : 7.2;  // Cyrillic
    if (c >= 0x3000) return 13.0;                                   // CJK: square glyphs
    return 7.4;
}

}  // namespace

double menuTextWidth(const std::string& text, bool bold) {
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        char32_t c = byte;
        int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        if (extra) c = byte & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += 1 + extra;
        width += advance(c);
    }
    return width * (bold ? 1.07 : 1.0) * kMenuFontSize / 13.0;
}

}  // namespace desktop
