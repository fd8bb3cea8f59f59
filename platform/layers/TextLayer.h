// TextLayer: one line of text drawn in the layer's bounds, from the top edge, aligned left,
// centred or right.
#pragma once

#include <optional>
#include <string>

#include "platform/layers/Layer.h"
#include "platform/text/Font.h"

namespace layers {

// Natural is drawn like Left: drawContent moves the line only for Center and Right.
enum class TextAlignment { Natural, Left, Center, Right };

class TextLayer : public Layer {
  public:
    TextLayer() = default;
    TextLayer(const TextLayer& other, CloneKey key);

    const std::string& string() const { return string_; }
    // The setters hand the field and the new value to assign instead of storing directly, as
    // setValue does for animated values.
    void setString(std::string s) { assign(string_, std::move(s)); }
    // No font: the system font.
    const std::optional<text::Font>& font() const { return font_; }
    void setFont(std::optional<text::Font> f) { assign(font_, std::move(f)); }
    double fontSize() const { return fontSize_; }
    // Zero or a negative size is stored as it is, and drawContent then draws nothing.
    void setFontSize(double s) { assign(fontSize_, s); }
    gfx::Color foregroundColor() const { return color_; }
    void setForegroundColor(const gfx::Color& c) { assign(color_, c); }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { assign(alignment_, a); }

    // Only fontSize and foregroundColor are answered by this class; string, font and alignment
    // have no key here.
    std::optional<AnimatedValue> value(std::string_view keyPath) const override;
    bool setValue(std::string_view keyPath, const AnimatedValue& v) override;
    void drawContent(gfx::BitmapContext& context, double localTime) const override;
    LayerRef clone() const override { return std::make_shared<TextLayer>(*this, CloneKey{}); }
    bool looksSame(const Layer& other) const override;
    // Matches the early return for an empty string in drawContent.
    bool drawsContent() const override { return !string_.empty(); }

  private:
    std::string string_;
    std::optional<text::Font> font_;
    double fontSize_ = 36;
    gfx::Color color_ = gfx::Color::white();
    TextAlignment alignment_ = TextAlignment::Natural;
};

}  // namespace layers
