// Measuring and drawing runs of text for views. The system engine shapes with platform/text
// (the interface font, monospaced digits by giving every digit the widest digit's advance);
// the fixed engine gives every grapheme 0.6 em and ascent 0.8 em, descent 0.2 em, so layout
// numbers in tests are exact (it draws each grapheme as a box). Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gfx/BitmapContext.h"
#include "platform/views/Environment.h"

namespace views {

struct RunStyle {
    FontSpec font;
    bool monospacedDigits = false;
    double tracking = 0;  // extra advance after every grapheme
    friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

struct LineMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double height() const { return ascent + descent + leading; }
};

class TextEngine {
  public:
    virtual ~TextEngine() = default;
    virtual LineMetrics metrics(const FontSpec& font) const = 0;
    virtual double width(std::u16string_view text, const RunStyle& style) const = 0;
    // Draws with the baseline's left end at `origin` in the context's user space.
    virtual void draw(gfx::BitmapContext& ctx, std::u16string_view text, const RunStyle& style,
                      Point origin, const gfx::Color& color) const = 0;

    static std::shared_ptr<const TextEngine> system();
    static std::shared_ptr<const TextEngine> fixed();
};

}  // namespace views
