// The card body, its rim and the drawing primitives every row uses.
#include <algorithm>
#include <cmath>

#include "main/notch/PeekArt.h"
#include "platform/desk/SymbolImage.h"
#include "platform/text/TextDrawing.h"
#include "platform/text/TextLine.h"

namespace tessaline {

namespace {

void drawBody(gfx::BitmapContext& ctx, const PeekArt::Tint& tint, double h) {
    ctx.save();
    ctx.clip(PeekArt::bodyPath(h));
    const gfx::Gradient body{{{0, PeekArt::cg(tint.top)},
                              {0.3, PeekArt::cg(tint.top.mix(tint.bottom, 0.3))},
                              {1, PeekArt::cg(tint.bottom)}}};
    ctx.drawLinearGradient(body, {0, h}, {0, 0}, gfx::GradientExtend::both());
    const gfx::Gradient glow{
        {{0, PeekArt::cg(tint.accent, 0.2)}, {1, PeekArt::cg(tint.accent, 0)}}};
    ctx.drawRadialGradient(glow, {PeekArt::width / 5, -12}, 0, {PeekArt::width / 5, -12},
                           PeekArt::width * 0.62);
    ctx.restore();
    ctx.setStrokeColor(PeekArt::cg(PeekArt::white, 0.07));
    ctx.setLineWidth(1);
    ctx.stroke(PeekArt::bodyPath(h));
}

gfx::Path rimPath() {
    constexpr double pi = 3.14159265358979323846;
    gfx::Path p;
    p.moveTo({0, 22});
    p.lineTo({0, PeekArt::corner});
    p.addArc({PeekArt::corner, PeekArt::corner}, PeekArt::corner, pi, 1.5 * pi);
    p.lineTo({PeekArt::width - PeekArt::corner, 0});
    p.addArc({PeekArt::width - PeekArt::corner, PeekArt::corner}, PeekArt::corner, 1.5 * pi,
             2 * pi);
    p.lineTo({PeekArt::width, 22});
    return p;
}

void drawRim(gfx::BitmapContext& ctx, const PeekArt::Tint& tint, double h) {
    ctx.save();
    ctx.clip(PeekArt::bodyPath(h));
    ctx.save();
    ctx.setShadow({.offset = {0, 0}, .blur = 7, .color = PeekArt::cg(tint.accent, 0.9)});
    ctx.setStrokeColor(PeekArt::cg(tint.accent, 0.45));
    ctx.setLineWidth(2);
    ctx.stroke(rimPath());
    ctx.restore();
    std::vector<gfx::Color> colors;
    for (const auto& c : tint.rim) colors.push_back(PeekArt::cg(c));
    ctx.beginTransparencyLayer();
    ctx.setStrokeColor(gfx::Color::rgba(1, 1, 1, 1));
    ctx.setLineWidth(1.6);
    ctx.stroke(rimPath());
    ctx.setBlendMode(gfx::BlendMode::SourceIn);
    ctx.drawLinearGradient(gfx::Gradient::evenlySpaced(colors), {0, 0}, {PeekArt::width, 0});
    ctx.endTransparencyLayer();
    ctx.restore();
}

// The text cut at its tail, with "…", so that it fits `width`.
std::u16string truncated(const std::u16string& s, const text::Font& font, double width) {
    if (text::textWidth(s, font) <= width) return s;
    std::u16string cut = s;
    while (!cut.empty()) {
        cut.pop_back();
        if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.pop_back();
        while (!cut.empty() && cut.back() == u' ') cut.pop_back();
        if (text::textWidth(cut + u"…", font) <= width) return cut + u"…";
    }
    return u"…";
}

// Greedy lines of whole words, a word also breaking after each of its hyphens; a piece wider
// than the line stands alone.
std::vector<std::u16string> wrapped(const std::u16string& s, const text::Font& font, double width) {
    std::vector<std::u16string> pieces;  // each with the space or hyphen that ends it
    std::u16string piece;
    for (const char16_t c : s) {
        piece += c;
        if (c == u' ' || c == u'-') {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    const auto trimmed = [](std::u16string line) {
        while (!line.empty() && line.back() == u' ') line.pop_back();
        return line;
    };
    std::vector<std::u16string> lines;
    std::u16string line;
    for (const auto& p : pieces) {
        if (!line.empty() && text::textWidth(trimmed(line + p), font) > width) {
            lines.push_back(trimmed(line));
            line.clear();
        }
        line += p;
    }
    if (!trimmed(line).empty() || lines.empty()) lines.push_back(trimmed(line));
    return lines;
}

std::size_t glyphCount(const text::TextLine& line) {
    std::size_t n = 0;
    for (const auto& run : line.runs()) n += run.glyphs.size();
    return n;
}

// The line with `kern` points of extra space after every glyph.
void drawKerned(gfx::BitmapContext& ctx, const text::TextLine& line, gfx::Point origin,
                double kern) {
    if (kern == 0) {
        text::drawLine(ctx, line, origin);
        return;
    }
    double extra = 0;
    for (const auto& run : line.runs()) {
        std::vector<gfx::Point> positions = run.positions;
        for (auto& p : positions) {
            p.x += extra;
            extra += kern;
        }
        text::drawGlyphs(ctx, run.font, run.glyphs, positions, origin);
    }
}

}  // namespace

void PeekArt::text(gfx::BitmapContext& ctx, const std::string& string, const gfx::Rect& rect,
                   const TextStyle& style) {
    if (string.empty() || rect.width() <= 0) return;
    const text::Font font = text::Font::system(style.size, style.weight);
    const std::u16string whole = text::TextLine::make(string, font).text();
    const auto probe = text::TextLine::make(u"Ag", font);
    const double natural = probe.ascent() + probe.descent() + probe.leading();
    const double lineHeight = style.wrap ? std::min(natural, 1.18 * style.size) : natural;
    std::vector<std::u16string> lines =
        style.wrap ? wrapped(whole, font, rect.width()) : std::vector<std::u16string>{whole};
    const auto fitting =
        static_cast<std::size_t>(std::max(1.0, std::floor((rect.height() + 0.5) / lineHeight)));
    const bool cutLast = lines.size() > fitting;
    if (cutLast) lines.resize(fitting);
    ctx.save();
    ctx.setFillColor(gfx::Color::rgba(1, 1, 1, style.alpha));
    double top = rect.maxY();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::u16string shown = lines[i];
        if (cutLast && i + 1 == lines.size()) shown += u"…";
        shown = truncated(shown, font, rect.width());
        const auto line = text::TextLine::make(shown, font);
        const double width = line.width() + style.kern * static_cast<double>(glyphCount(line));
        double x = rect.minX();
        if (style.align == Align::center) x += (rect.width() - width) / 2;
        if (style.align == Align::right) x += rect.width() - width;
        const double baseline =
            top - (style.wrap ? (lineHeight + line.ascent() - line.descent()) / 2 : line.ascent());
        drawKerned(ctx, line, {x, baseline}, style.kern);
        top -= lineHeight;
    }
    ctx.restore();
}

void PeekArt::glyph(gfx::BitmapContext& ctx, const std::string& name, gfx::Point center,
                    double size, text::Weight weight, double alpha) {
    const auto symbolWeight = weight >= text::Weight::Bold       ? desk::SymbolWeight::Bold
                              : weight >= text::Weight::Semibold ? desk::SymbolWeight::Semibold
                              : weight >= text::Weight::Medium   ? desk::SymbolWeight::Medium
                                                                 : desk::SymbolWeight::Regular;
    const auto symbol = desk::symbolImage(name, {.pointSize = size,
                                                 .weight = symbolWeight,
                                                 .tint = gfx::Color::rgba(1, 1, 1, 1),
                                                 .scale = std::max(1.0, ctx.scale())});
    if (!symbol || !symbol->image) return;
    const gfx::Rect r{center.x - symbol->size.width / 2, center.y - symbol->size.height / 2,
                      symbol->size.width, symbol->size.height};
    ctx.save();
    ctx.setAlpha(alpha);
    ctx.setInterpolation(gfx::Interpolation::High);
    ctx.drawImage(*symbol->image, r);
    ctx.restore();
}

namespace {

PeekArt::Icon3DSource& icons3D() {
    static PeekArt::Icon3DSource source;
    return source;
}

}  // namespace

void PeekArt::setIcons3D(Icon3DSource source) {
    icons3D() = std::move(source);
}

bool PeekArt::icon3D(gfx::BitmapContext& ctx, const std::string& name, gfx::Point center,
                     double size) {
    const auto image = icons3D() ? icons3D()(name, ctx.scale()) : nullptr;
    if (!image) return false;
    ctx.save();
    ctx.setInterpolation(gfx::Interpolation::High);
    ctx.drawImage(*image, {center.x - size / 2, center.y - size / 2, size, size});
    ctx.restore();
    return true;
}

void PeekArt::fill(gfx::BitmapContext& ctx, const gfx::Image& image, const gfx::Rect& rect) {
    if (image.width() <= 0 || image.height() <= 0) return;
    const double k = std::max(rect.width() / image.width(), rect.height() / image.height());
    const double w = image.width() * k;
    const double h = image.height() * k;
    ctx.save();
    ctx.setInterpolation(gfx::Interpolation::High);
    ctx.drawImage(image, {rect.midX() - w / 2, rect.midY() - h / 2, w, h});
    ctx.restore();
}

void PeekArt::gradient(gfx::BitmapContext& ctx, std::vector<RGB> colors, const gfx::Rect& rect) {
    if (colors.size() < 2) {
        colors.push_back({0.1, 0.1, 0.15});
        colors.push_back({0.3, 0.3, 0.5});
    }
    std::vector<gfx::Color> cgColors;
    for (const auto& c : colors) cgColors.push_back(cg(c));
    ctx.save();
    ctx.clip(rect);
    ctx.drawLinearGradient(gfx::Gradient::evenlySpaced(cgColors), {rect.minX(), rect.midY()},
                           {rect.maxX(), rect.midY()});
    ctx.restore();
}

void PeekArt::draw(const PeekContent& content, const Layout& l, std::optional<PeekHit> hover,
                   gfx::BitmapContext& ctx, double now) {
    const Tint t = tint(content.palette);
    drawBody(ctx, t, l.h);
    drawRim(ctx, t, l.h);
    if (content.music && l.music) drawMusic(ctx, content, l, hover, t);
    if (content.pet && l.pet) drawPet(ctx, *content.pet, l, hover, t);
    if (content.music && l.progress) drawProgress(ctx, *content.music, *l.progress, t, now);
    if (l.divider) {
        ctx.setFillColor(cg(PeekArt::white, 0.08));
        ctx.fillRect({pad, *l.divider, width - 2 * pad, 0.75});
    }
    drawTabs(ctx, content, l, hover);
    drawChips(ctx, content, l, hover, t);
}

}  // namespace tessaline
