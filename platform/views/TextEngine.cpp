/*
 * Measures and draws runs of text through two interchangeable engines, one shaping real fonts and
 * one using fixed proportions of the font size. The system engine remembers widths and, for runs
 * drawn repeatedly, pictures; on a miss it measures or draws directly, splitting off digits the
 * same way in both cases. Its caches change inside const methods and have no lock, so the shared
 * instance has to stay on one thread.
 */
#include "platform/views/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/text/TextDrawing.h"
#include "platform/text/TextLine.h"
#include "platform/text/Unicode.h"

namespace views {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Splits `text` into alternating runs of digits and other characters.
template <class F>
void forEachDigitSplit(std::u16string_view text, F&& f) {
    // Each pass takes the longest run of one kind: "12:30" is passed on as "12", ":" and "30". An
    // empty text makes no call.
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
        // The key holds the text and the whole style, so a change of size, weight, tracking or
        // digit mode is measured afresh.
        Key key{std::u16string(s), style};
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        double w = measure(s, style);
        // The cache is emptied whole instead of entry by entry. Widths can be worked out again at
        // any time, so this costs time but never changes a result.
        if (widths_.size() > 8192) widths_.clear();
        widths_.emplace(std::move(key), w);
        return w;
    }

    void draw(gfx::BitmapContext& ctx, std::u16string_view s, const RunStyle& style, Point origin,
              const gfx::Color& color) const override {
        gfx::AffineTransform t = ctx.transform();
        // A picture suits a context that is merely shifted. Under scaling, rotation or flipping it
        // would have to be resampled, so the glyphs are drawn directly.
        if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1 || s.empty()) {
            drawDirect(ctx, s, style, origin, color);
            return;
        }
        // Texts are kept as pictures at the device scale and placed on whole device pixels:
        // filling glyph outlines is the costly part of drawing a panel.
        double scale = ctx.scale();
        Point base = t.apply(origin);
        // Off the pixel grid the picture would be interpolated and look soft. At scale 2, an x of
        // 10.3 becomes round(20.6) / 2 = 10.5.
        Point snapped{std::round(base.x * scale) / scale, std::round(base.y * scale) / scale};
        PictureKey key{Key{std::u16string(s), style}, color, scale};
        auto it = pictures_.find(key);
        if (it == pictures_.end()) {
            // A text drawn once (a changing count) is not worth a picture; the second time is.
            if (seen_.insert(key).second) {
                // Clearing also forgets the key just inserted, so that text is drawn directly once
                // more before it earns a picture.
                if (seen_.size() > 8192) seen_.clear();
                drawDirect(ctx, s, style, origin, color);
                return;
            }
            // This has to come before the emplace: clearing afterwards would invalidate the
            // iterator that is read below.
            if (pictures_.size() > 2048) pictures_.clear();
            it = pictures_.emplace(std::move(key), picture(s, style, color, scale)).first;
        }
        const Picture& pic = it->second;
        if (!pic.image) return;
        ctx.save();
        // The snapped point already includes the context's translation, which would be applied
        // twice if the transform stayed in force.
        ctx.setTransform({});
        ctx.drawImage(*pic.image, {snapped.x - pic.origin.x, snapped.y - pic.origin.y, pic.size.width, pic.size.height});
        ctx.restore();
    }

  private:
    struct Picture {
        gfx::ImageRef image;
        Point origin;  // the baseline's left end inside the picture
        Size size;
    };
    Picture picture(std::u16string_view s, const RunStyle& style, const gfx::Color& color, double scale) const {
        LineMetrics m = metrics(style.font);
        // Glyphs may reach beyond their advance or the font's ascent and descent, and the margin
        // keeps them from being clipped. At size 13 it is ceil(3.9) + 1 = 5 on every side.
        double margin = std::ceil(style.font.size * 0.3) + 1;
        Size size{std::ceil(width(s, style)) + 2 * margin, std::ceil(m.ascent + m.descent) + 2 * margin};
        auto off = gfx::BitmapContext::make(size, scale, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
        if (!off) return {};
        // The margin is whole and the ascent is rounded to device pixels, so at a whole-number
        // scale the baseline falls on the pixel grid inside the picture, just as the snapped point
        // does outside.
        Point origin{margin, margin + std::round(m.ascent * scale) / scale};
        drawDirect(*off, s, style, origin, color);
        return {off->makeImage(), origin, size};
    }

  public:
    void drawDirect(gfx::BitmapContext& ctx, std::u16string_view s, const RunStyle& style, Point origin,
                    const gfx::Color& color) const {
        text::Font f = font(style.font);
        ctx.save();
        ctx.setFillColor(color);
        // The pen position, carried from part to part by the lambdas below. Each part starts where
        // the one before it ended.
        double x = origin.x;
        auto drawPlain = [&](std::u16string_view part) {
            // Without tracking the part is shaped as a whole, which keeps kerning and ligatures.
            if (style.tracking == 0) {
                auto line = text::TextLine::make(part, f);
                text::drawLine(ctx, line, {x, origin.y});
                x += line.width();
                return;
            }
            // With tracking each grapheme is drawn alone, so a combining mark stays with its base
            // letter and the extra advance falls between whole characters.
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
                    // The digit is centred in its cell: with a cell of 8, a digit 5 wide moves
                    // right by 1.5. The pen then advances by the cell and not by the digit's own
                    // width, so numbers of equal length line up.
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
        // Ten digits are measured on every call; for widths, the cache in front of measure()
        // spares repeated runs this work.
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
                // Tracking counts graphemes, not UTF-16 units, so an emoji stored as a surrogate
                // pair gets one extra advance, as it does when drawn.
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
            // Digits need no shaping here, since each takes the same cell: two digits with a cell
            // of 8 and a tracking of 1 add 18.
            w += static_cast<double>(part.size()) * (cell + style.tracking);
        });
        return w;
    }
    struct Key {
        std::u16string text;
        RunStyle style;
        // The defaulted comparison covers the whole RunStyle, so a field added there tells keys
        // apart by itself. Leaving it out of the hash would cause more collisions, not wrong hits.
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
    // Colour and scale are baked into a picture's pixels but do not affect a width, so they join
    // the key only here.
    struct PictureKey {
        Key run;
        gfx::Color color;
        double scale;
        friend bool operator==(const PictureKey&, const PictureKey&) = default;
    };
    struct PictureHash {
        std::size_t operator()(const PictureKey& k) const {
            std::size_t h = KeyHash()(k.run);
            for (double v : {k.color.r, k.color.g, k.color.b, k.color.a, k.scale}) {
                h ^= std::hash<double>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            }
            return h;
        }
    };
    mutable std::unordered_map<PictureKey, Picture, PictureHash> pictures_;
    mutable std::unordered_set<PictureKey, PictureHash> seen_;
};

class FixedEngine final : public TextEngine {
  public:
    LineMetrics metrics(const FontSpec& spec) const override {
        return {0.8 * spec.size, 0.2 * spec.size, 0};
    }
    double width(std::u16string_view s, const RunStyle& style) const override {
        double n = static_cast<double>(text::graphemeClusters(s).size());
        // Tracking follows the last grapheme too: "abc" at size 10 with a tracking of 1 is 3 * (6
        // + 1) = 21 wide.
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
            // A space leaves its cell empty but still advances x.
            if (c != u' ') {
                // Heavier weights show as wider boxes: at size 10 the 6-wide cell holds a box 5
                // wide when bold and 3 wide otherwise. The advance is the same for both.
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
    // Created on first use and then shared, so all callers profit from the same caches.
    static auto engine = std::make_shared<SystemEngine>();
    return engine;
}

std::shared_ptr<const TextEngine> TextEngine::fixed() {
    static auto engine = std::make_shared<FixedEngine>();
    return engine;
}

}  // namespace views
