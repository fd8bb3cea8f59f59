#include "platform/views/TextEngine.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/text/TextDrawing.h"
#include "platform/text/TextLine.h"
#include "platform/text/Unicode.h"

namespace views {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Splits `text` into alternating runs of digits and other characters.
template <class F>
void forEachDigitSplit(std::u16string_view text, F&& f) {
    std::size_t i = 0;
    while (i < text.size()) {
        bool digits = isDigit(text[i]);
        std::size_t j = i;
        while (j < text.size() && isDigit(text[j]) == digits) ++j;
        f(text.substr(i, j - i), digits);
        i = j;
    }
}

class SystemEngine final : public TextEngine {
  public:
    LineMetrics metrics(const FontSpec& spec) const override {
        text::Font f = font(spec);
        auto m = f.metrics();
        return {m.ascent, m.descent, m.leading};
    }

    double width(std::u16string_view s, const RunStyle& style) const override {
        Key key{std::u16string(s), style};
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        double w = measure(s, style);
        if (widths_.size() > 8192) widths_.clear();
        widths_.emplace(std::move(key), w);
        return w;
    }

    void draw(gfx::BitmapContext& ctx, std::u16string_view s, const RunStyle& style, Point origin,
              const gfx::Color& color) const override {
        text::Font f = font(style.font);
        ctx.save();
        ctx.setFillColor(color);
        double x = origin.x;
        auto drawPlain = [&](std::u16string_view part) {
            if (style.tracking == 0) {
                auto line = text::TextLine::make(part, f);
                text::drawLine(ctx, line, {x, origin.y});
                x += line.width();
                return;
            }
            for (auto r : text::graphemeClusters(part)) {
                auto g = part.substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.length));
                auto line = text::TextLine::make(g, f);
                text::drawLine(ctx, line, {x, origin.y});
                x += line.width() + style.tracking;
            }
        };
        if (!style.monospacedDigits) {
            drawPlain(s);
        } else {
            double cell = digitWidth(f);
            forEachDigitSplit(s, [&](std::u16string_view part, bool digits) {
                if (!digits) return drawPlain(part);
                for (char16_t d : part) {
                    auto line = text::TextLine::make(std::u16string_view(&d, 1), f);
                    text::drawLine(ctx, line, {x + (cell - line.width()) / 2, origin.y});
                    x += cell + style.tracking;
                }
            });
        }
        ctx.restore();
    }

  private:
    text::Font font(const FontSpec& spec) const {
        return text::Font::system(spec.size, spec.weight, spec.design);
    }
    double digitWidth(const text::Font& f) const {
        double w = 0;
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            w = std::max(w, text::textWidth(std::u16string_view(&d, 1), f));
        }
        return w;
    }
    double measure(std::u16string_view s, const RunStyle& style) const {
        text::Font f = font(style.font);
        double w = 0;
        auto plain = [&](std::u16string_view part) {
            w += text::textWidth(part, f);
            if (style.tracking != 0) {
                w += style.tracking * static_cast<double>(text::graphemeClusters(part).size());
            }
        };
        if (!style.monospacedDigits) {
            plain(s);
            return w;
        }
        double cell = digitWidth(f);
        forEachDigitSplit(s, [&](std::u16string_view part, bool digits) {
            if (!digits) return plain(part);
            w += static_cast<double>(part.size()) * (cell + style.tracking);
        });
        return w;
    }
    struct Key {
        std::u16string text;
        RunStyle style;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<std::u16string>()(k.text);
            auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
            mix(std::hash<double>()(k.style.font.size));
            mix(static_cast<std::size_t>(k.style.font.weight));
            mix(static_cast<std::size_t>(k.style.font.design));
            mix(k.style.monospacedDigits);
            mix(std::hash<double>()(k.style.tracking));
            return h;
        }
    };
    // Widths of runs already measured (shaping is the costly part of layout).
    mutable std::unordered_map<Key, double, KeyHash> widths_;
};

class FixedEngine final : public TextEngine {
  public:
    LineMetrics metrics(const FontSpec& spec) const override {
        return {0.8 * spec.size, 0.2 * spec.size, 0};
    }
    double width(std::u16string_view s, const RunStyle& style) const override {
        double n = static_cast<double>(text::graphemeClusters(s).size());
        return n * (0.6 * style.font.size + style.tracking);
    }
    void draw(gfx::BitmapContext& ctx, std::u16string_view s, const RunStyle& style, Point origin,
              const gfx::Color& color) const override {
        ctx.save();
        ctx.setFillColor(color);
        double advance = 0.6 * style.font.size + style.tracking;
        double x = origin.x;
        bool bold = style.font.weight >= text::Weight::Semibold;
        for (auto r : text::graphemeClusters(s)) {
            char16_t c = s[static_cast<std::size_t>(r.start)];
            if (c != u' ') {
                double inset = bold ? 0.05 : 0.15;
                ctx.fillRect({x + inset * style.font.size, origin.y - 0.7 * style.font.size,
                              (0.6 - 2 * inset) * style.font.size, 0.7 * style.font.size});
            }
            x += advance;
        }
        ctx.restore();
    }
};

}  // namespace

std::shared_ptr<const TextEngine> TextEngine::system() {
    static auto engine = std::make_shared<SystemEngine>();
    return engine;
}

std::shared_ptr<const TextEngine> TextEngine::fixed() {
    static auto engine = std::make_shared<FixedEngine>();
    return engine;
}

}  // namespace views
