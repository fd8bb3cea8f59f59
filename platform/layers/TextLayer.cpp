/*
 * Draws a single line of text and offers its size and colour as keyed values. The font and the
 * measured line are built anew on each draw, so nothing cached has to follow a property change.
 * Other keys go to Layer.
 */
#include "platform/layers/TextLayer.h"

#include "platform/text/TextDrawing.h"
#include "platform/text/TextLine.h"

namespace layers {

// Fields are listed by hand here and in looksSame. A new one must be added to both, or clones lose
// it and comparisons miss it.
TextLayer::TextLayer(const TextLayer& other, CloneKey key)
    : Layer(other, key),
      string_(other.string_),
      font_(other.font_),
      fontSize_(other.fontSize_),
      color_(other.color_),
      alignment_(other.alignment_) {}

std::optional<AnimatedValue> TextLayer::value(std::string_view k) const {
    if (k == "fontSize") return fontSize_;
    if (k == "foregroundColor") return color_;
    return Layer::value(k);
}

bool TextLayer::setValue(std::string_view k, const AnimatedValue& v) {
    if (k == "fontSize") {
        if (const double* d = std::get_if<double>(&v)) {
            assign(fontSize_, *d);
            return true;
        }
        return false;
    }
    if (k == "foregroundColor") {
        if (const auto* c = std::get_if<gfx::Color>(&v)) {
            assign(color_, *c);
            return true;
        }
        return false;
    }
    return Layer::setValue(k, v);
}

void TextLayer::drawContent(gfx::BitmapContext& context, double) const {
    if (string_.empty() || fontSize_ <= 0) return;
    // fontSize_ replaces whatever size font_ carries.
    const text::Font font = font_ ? font_->withSize(fontSize_) : text::Font::system(fontSize_);
    const text::TextLine line = text::TextLine::make(string_, font);
    const gfx::Rect b = bounds().standardized();
    double x = b.minX();
    if (alignment_ == TextAlignment::Center) x = b.midX() - line.width() / 2;
    if (alignment_ == TextAlignment::Right) x = b.maxX() - line.width();
    context.save();
    context.setFillColor(color_);
    // The y axis points up, so the baseline sits one ascent below the top edge: maxY 50 and ascent
    // 34 give 16.
    text::drawLine(context, line, {x, b.maxY() - line.ascent()});
    context.restore();
}

bool TextLayer::looksSame(const Layer& other) const {
    const auto* o = dynamic_cast<const TextLayer*>(&other);
    return o && o->string_ == string_ && o->font_ == font_ && o->fontSize_ == fontSize_ &&
           o->color_ == color_ && o->alignment_ == alignment_ && Layer::looksSame(other);
}

}  // namespace layers
