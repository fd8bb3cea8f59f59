// Text and symbol views: plain, localised, markdown and composed texts (words with symbol
// images on their baseline), and symbol images on their own; the host's cache of symbol
// pictures.
#include <algorithm>
#include <set>

#include "platform/base/SystemLog.h"
#include "platform/text/Unicode.h"
#include "platform/views/AxBuilder.h"
#include "platform/views/Host.h"
#include "platform/views/Painter.h"
#include "platform/views/Primitives.h"
#include "platform/views/TextLayout.h"

namespace views {

namespace {

// Text and symbols are leaves here, so a hit adds just this node to the path, and a miss leaves
// the path as it was.
bool frameHit(const Node& node, Point p, std::vector<const Node*>& path) {
    if (!node.frame().contains(p)) return false;
    path.push_back(&node);
    return true;
}

// Text takes one colour: a gradient gives its first.
gfx::Color solid(const Paint& p, const Environment& env) {
    // The paint is resolved against the environment before its kind is tested; a result that is
    // neither a colour nor one of these two gradients falls back to black.
    Paint r = resolve(p, env);
    if (auto* c = std::get_if<gfx::Color>(&r)) return *c;
    if (auto* l = std::get_if<LinearGradient>(&r)) return l->gradient.colorAt(0);
    if (auto* g = std::get_if<RadialGradient>(&r)) return g->gradient.colorAt(0);
    return gfx::Color::black();
}

// Paints the symbol `name` for `font` with its box's left end on `baseline` (host space);
// returns the box, empty when there is no such symbol.
Rect drawSymbol(const Node& node, Painter& painter, const std::string& name, const FontSpec& font,
                Point baseline, const Paint& paint, double opacity) {
    Host& host = node.host();
    auto& ctx = painter.context();
    const SymbolPicture* picture = host.symbol(
        {.name = name, .pointSize = font.size, .weight = font.weight, .scale = ctx.scale()});
    if (!picture) return Rect::null();
    Size size = picture->size;
    // The box hangs from the baseline: for a 20 point high picture and a 16 point font,
    // symbolBaseline gives 10 + 5.6 = 15.6, so the box starts 15.6 above the baseline and ends 4.4
    // below it.
    Rect box{baseline.x, baseline.y - symbolBaseline(size.height, font.size), size.width,
             size.height};
    // The picture serves only as a mask: its shape comes from the image, its colour from the
    // paint. Saving and restoring the context keeps the fill colour from leaking into later
    // drawing.
    paintThrough(ctx, paint, node.environment(), box, opacity, 0, [&](const gfx::Color& c) {
        ctx.save();
        ctx.setFillColor(c);
        ctx.fillMask(*picture->image, box);
        ctx.restore();
    });
    return box;
}

// Measuring and baseline queries lay the text out afresh from the node's environment; placing does
// so once more and leaves the result in the node's storage, where drawing picks it up. The element
// itself stays unchanged.
class TextElement final : public Element {
  public:
    enum class Source { Verbatim, Localized, Markdown, Composed };
    TextElement(std::string s, Source source) : s_(std::move(s)), source_(source) {}
    explicit TextElement(std::vector<TextSegment> segments)
        : source_(Source::Composed), segments_(std::move(segments)) {}
    // The cast is unchecked, so the caller must pass another TextElement. Segment counts are
    // compared first because std::equal reads as many segments from the other element as this one
    // has.
    bool same(const Element& o) const override {
        auto& t = static_cast<const TextElement&>(o);
        if (t.source_ != source_ || t.s_ != s_ || t.segments_.size() != segments_.size())
            return false;
        return std::equal(segments_.begin(), segments_.end(), t.segments_.begin(),
                          [](const TextSegment& a, const TextSegment& b) {
                              return a.words == b.words && a.symbol == b.symbol && a.bold == b.bold;
                          });
    }

    StyledText styled(const Node& node) const {
        switch (source_) {
            case Source::Verbatim:
                return StyledText::plain(s_);
            case Source::Markdown:
                return StyledText::markdown(s_);
            case Source::Localized: {
                // Without a localizer the key itself is the text. Either way the result is parsed
                // as markdown, so the key "**Hi**" shows a bold Hi.
                auto loc = node.environment().get(env::localizer);
                return StyledText::markdown(loc && *loc ? (*loc)(s_) : s_);
            }
            case Source::Composed: {
                StyledText t;
                for (const TextSegment& part : segments_) {
                    // A segment that names a symbol contributes only the symbol; its words are
                    // ignored.
                    t.append(part.symbol.empty() ? StyledText::plain(part.words, part.bold)
                                                 : StyledText::symbol(part.symbol, part.bold));
                }
                return t;
            }
        }
        return {};
    }
    // Shared by layout and drawing, so the font and tracking drawn are those that were measured.
    static TextParams params(const Node& node) {
        const Environment& e = node.environment();
        return {.style = {.font = e.get(env::font),
                          .monospacedDigits = e.get(env::monospacedDigits),
                          .tracking = e.get(env::tracking)},
                .lineLimit = e.get(env::lineLimit),
                .minimumScaleFactor = e.get(env::minimumScaleFactor)};
    }
    TextLayout layout(const Node& node, std::optional<double> width) const {
        // Only composed texts build symbol runs, so the other sources pass an empty sizer.
        SymbolSizer sizer = source_ == Source::Composed
                                ? node.host().symbolSizer(node.environment().get(env::displayScale))
                                : SymbolSizer{};
        return layoutText(styled(node), params(node), width, node.host().textEngine(), sizer);
    }
    Size measure(Node& node, const Proposal& p) const override {
        // The proposed height plays no part: width, line limit and minimum scale decide the size.
        return layout(node, p.width).size();
    }
    void place(Node& node, const Rect& frame) const override {
        // The final width may differ from the proposed one, so the lines are broken again for it.
        // The stored type must stay the one draw casts to; with another type the cast gives null
        // and nothing is drawn.
        node.storage() = std::make_shared<TextLayout>(layout(node, frame.size.width));
    }
    double baseline(Node& node, Size size, bool first) const override {
        return layout(node, size.width).baseline(first);
    }
    void draw(const Node& node, Painter& painter) const override {
        auto* lp = std::any_cast<std::shared_ptr<TextLayout>>(&node.storage());
        if (!lp || !*lp) return;
        const TextLayout& l = **lp;
        const Environment& e = node.environment();
        gfx::Color color = solid(e.get(env::foregroundStyle), e);
        if (!e.get(env::isEnabled)) color = color.multipliedAlpha(0.5);
        RunStyle base = params(node).style;
        // The layout may have shrunk the text to fit. The environment still holds the full font
        // size, so a 20 point font with scale 0.8 has to be drawn at 16.
        base.font.size *= l.scale;
        TextAlignment align = e.get(env::textAlignment);
        const Rect& f = node.frame();
        double y = f.origin.y;
        for (const LaidLine& line : l.lines) {
            double x = f.origin.x;
            // In a 200 point frame, a 120 point line starts 40 in when centred and 80 in when
            // trailing; otherwise it starts at the left edge.
            if (align == TextAlignment::Center) x += (f.size.width - line.width) / 2;
            if (align == TextAlignment::Trailing) x += f.size.width - line.width;
            // Here y is the top of the line, while drawLine expects the baseline, hence the added
            // ascent.
            drawLine(node, painter, line, base, {x, y + line.ascent}, color);
            y += l.lineHeight(line);
        }
    }
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        return frameHit(node, p, path);
    }
    void accessibility(const Node& node, AxBuilder& b) const override {
        // The label comes from the full text, not the stored layout, so it stays whole when the
        // drawn text is cut.
        b.add({.role = AxRole::StaticText, .label = styled(node).words(), .frame = node.frame()});
    }

  private:
    static void drawLine(const Node& node, Painter& painter, const LaidLine& line,
                         const RunStyle& base, Point origin, const gfx::Color& color) {
        const TextEngine& engine = node.host().textEngine();
        double x = origin.x;
        for (const StyledRun& r : line.content.runs) {
            RunStyle s = base;
            // A bold run is raised to at least Bold; a base weight that ranks higher is kept.
            if (r.bold) s.font.weight = std::max(s.font.weight, text::Weight::Bold);
            if (!r.symbol.empty()) {
                Rect box = drawSymbol(node, painter, r.symbol, s.font, {x, origin.y}, color, 1);
                // An unknown symbol takes no room, not even tracking, so the next run starts at
                // the same x.
                if (!box.isNull()) x += box.width() + s.tracking;
                continue;
            }
            auto part =
                std::u16string_view(line.content.text)
                    .substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.length));
            engine.draw(painter.context(), part, s, {x, origin.y}, color);
            x += engine.width(part, s);
        }
    }

    // The text, key or markdown, as source_ tells; empty for Composed, which keeps its content in
    // segments_.
    std::string s_;
    Source source_;
    std::vector<TextSegment> segments_;
};

// Keeps nothing in the node: each step asks the host's cache for the picture again.
class SymbolElement final : public Element {
  public:
    explicit SymbolElement(std::string name) : name_(std::move(name)) {}
    bool same(const Element& o) const override {
        return static_cast<const SymbolElement&>(o).name_ == name_;
    }
    Size measure(Node& node, const Proposal&) const override {
        const SymbolPicture* picture = atDisplayScale(node);
        // The picture's own size is used whatever is proposed; an unknown symbol measures zero.
        return picture ? picture->size : Size{0, 0};
    }
    double baseline(Node& node, Size size, bool) const override {
        const SymbolPicture* picture = atDisplayScale(node);
        double height = picture ? picture->size.height : 0;
        // Centres the picture vertically: in a 30 point high frame, a 20 point picture with a 16
        // point font has its baseline at 5 + 15.6 = 20.6, which puts its top 5 below the frame's.
        return (size.height - height) / 2 +
               symbolBaseline(height, node.environment().get(env::font).size);
    }
    void draw(const Node& node, Painter& painter) const override {
        const Environment& e = node.environment();
        FontSpec font = e.get(env::font);
        const Rect& f = node.frame();
        // The cast is needed because baseline takes a mutable node, though this override only
        // reads it. Horizontally the symbol stays at the frame's left edge.
        Point left{f.minX(), f.origin.y + baseline(const_cast<Node&>(node), f.size, true)};
        // The paint may be a gradient, so dimming for the disabled state goes through the opacity
        // and not through a colour's alpha.
        drawSymbol(node, painter, name_, font, left, e.get(env::foregroundStyle),
                   e.get(env::isEnabled) ? 1 : 0.5);
    }
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        return frameHit(node, p, path);
    }
    void accessibility(const Node& node, AxBuilder& b) const override {
        b.add({.role = AxRole::Image, .label = name_, .frame = node.frame()});
    }

  private:
    const SymbolPicture* atDisplayScale(Node& node) const {
        const Environment& e = node.environment();
        FontSpec font = e.get(env::font);
        return node.host().symbol({.name = name_,
                                   .pointSize = font.size,
                                   .weight = font.weight,
                                   .scale = e.get(env::displayScale)});
    }

    std::string name_;
};

}  // namespace

// The result points into the cache and is valid only until a later miss empties it, so use it at
// once and don't keep it.
const SymbolPicture* Host::symbol(const SymbolRequest& request) {
    auto it = symbols_.find(request);
    if (it == symbols_.end()) {
        // Clearing comes before the insertion, so the new entry survives. The cache can reach 513
        // entries; the next miss then starts it again with one.
        if (symbols_.size() > 512) symbols_.clear();
        std::optional<SymbolPicture> picture;
        if (options_.services.symbolImage) picture = options_.services.symbolImage(request);
        // A picture without an image counts as missing, since drawSymbol dereferences the image.
        if (picture && !picture->image) picture.reset();
        // Shared by all hosts, so a missing name is logged once, even if asked for again at other
        // sizes or after the cache was cleared.
        static std::set<std::string> reported;
        if (!picture && reported.insert(request.name).second) {
            base::systemLog("views: no symbol image \"" + request.name + "\"");
        }
        // Failures are stored too, as an empty optional, so the service isn't asked again on every
        // layout.
        it = symbols_.emplace(request, std::move(picture)).first;
    }
    return it->second ? &*it->second : nullptr;
}

SymbolSizer Host::symbolSizer(double scale) {
    // The sizer captures the host and must not outlive it. It returns the size by value, so no
    // pointer into the cache escapes.
    return [this, scale](const std::string& name, const FontSpec& font) -> std::optional<Size> {
        const SymbolPicture* picture =
            symbol({.name = name, .pointSize = font.size, .weight = font.weight, .scale = scale});
        if (!picture) return std::nullopt;
        return picture->size;
    };
}

View Text(std::string verbatim) {
    return View(std::make_shared<TextElement>(std::move(verbatim), TextElement::Source::Verbatim));
}
View LocalizedText(std::string key) {
    // The key is looked up only when a node uses the text, so one view can read differently under
    // different environments.
    return View(std::make_shared<TextElement>(std::move(key), TextElement::Source::Localized));
}
View MarkdownText(std::string text) {
    return View(std::make_shared<TextElement>(std::move(text), TextElement::Source::Markdown));
}
View RichText(std::vector<TextSegment> segments) {
    return View(std::make_shared<TextElement>(std::move(segments)));
}
View SystemImage(std::string name) {
    return View(std::make_shared<SymbolElement>(std::move(name)));
}

}  // namespace views
