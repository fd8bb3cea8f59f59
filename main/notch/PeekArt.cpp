#include "main/notch/PeekArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/text/TextLine.h"

namespace tessaline {

namespace {

// Converts a rectangle measured down from the body's top edge into the bottom-up space.
gfx::Rect up(double h, double x, double y, double w, double height) {
    return {x, h - (y + height), w, height};
}

double textWidthIn(const std::string& s, const text::Font& font) {
    return std::ceil(text::textWidth(s, font));
}

// The layout, measured top-down (y from the body's top), before the flip.
struct TopDown {
    std::optional<gfx::Rect> music;
    std::vector<gfx::Rect> buttons;
    std::optional<gfx::Rect> progress;
    std::optional<gfx::Rect> pet;
    std::optional<gfx::Rect> petButton;
    std::optional<double> divider;
    std::vector<gfx::Rect> tabs;
    std::vector<gfx::Rect> chips;
    std::vector<gfx::Rect> names;
    double h = 0;
};

TopDown measure(const PeekContent& content) {
    TopDown t;
    double y = 12;
    if (content.music) {
        t.music = gfx::Rect{14, 12, 308, 40};
        for (int i = 0; i < 3; ++i) t.buttons.push_back({238.0 + 28 * i, 19, 28, 26});
        if (content.music->hasProgress()) t.progress = gfx::Rect{64, 57, 258, 12};
        y = t.progress ? 74 : 62;
    }
    if (content.pet) {
        t.pet = gfx::Rect{14, y, 308, 30};
        if (!content.pet->action.empty()) {
            const double w = textWidthIn(content.pet->action, PeekArt::petButtonFont()) + 34;
            t.petButton = gfx::Rect{322 - w, y + 4, w, 22};
        }
        y += 40;
    }
    if (content.music || content.pet) {
        t.divider = y;
        y += 9;
    }
    double x = 7;
    for (const auto& title : content.tabTitles) {
        const double w = textWidthIn(title, PeekArt::tabFont()) + 18;
        t.tabs.push_back({x, y, w, 21});
        x += w + 2;
    }
    y += 28;
    const std::size_t n = std::min<std::size_t>(6, content.chips.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double cx = 14 + static_cast<double>(i) * 157.0 / 3;
        t.chips.push_back({cx, y, 139.0 / 3, 25});
        t.names.push_back({cx - 2.5, y + 29, 154.0 / 3, 26});
    }
    t.h = y + 65;
    return t;
}

double maxChannel(const RGB& c) {
    return std::max({c.r, c.g, c.b});
}
double minChannel(const RGB& c) {
    return std::min({c.r, c.g, c.b});
}

RGB scaled(const RGB& c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

double accentScore(const RGB& c) {
    const double v = maxChannel(c);
    const double s = v == 0 ? 0 : (v - minChannel(c)) / v;
    return (v + 0.35) * s;
}

PeekArt::AccentPair& accentRule() {
    static PeekArt::AccentPair rule;
    return rule;
}

}  // namespace

const text::Font& PeekArt::tabFont() {
    static const text::Font font = text::Font::system(11, text::Weight::Semibold);
    return font;
}

const text::Font& PeekArt::petButtonFont() {
    static const text::Font font = text::Font::system(11, text::Weight::Semibold);
    return font;
}

PeekArt::Layout PeekArt::layout(const PeekContent& content) {
    const TopDown t = measure(content);
    const double h = t.h;
    const auto flip = [h](const gfx::Rect& r) {
        return up(h, r.origin.x, r.origin.y, r.size.width, r.size.height);
    };
    const auto flipAll = [&](const std::vector<gfx::Rect>& rs) {
        std::vector<gfx::Rect> out;
        for (const auto& r : rs) out.push_back(flip(r));
        return out;
    };
    Layout l;
    l.h = h;
    if (t.music) l.music = flip(*t.music);
    l.buttons = flipAll(t.buttons);
    if (t.pet) l.pet = flip(*t.pet);
    if (t.divider) l.divider = h - *t.divider;
    l.tabs = flipAll(t.tabs);
    l.chips = flipAll(t.chips);
    l.names = flipAll(t.names);
    if (t.progress) l.progress = flip(*t.progress);
    if (t.petButton) l.petButton = flip(*t.petButton);
    return l;
}

PeekArt::Tint PeekArt::tint(const std::vector<RGB>& given) {
    const std::vector<RGB> palette = given.empty() ? std::vector<RGB>{RGB{0.35, 0.45, 1.0}} : given;
    RGB candidate = palette.front();
    for (const auto& c : palette) {
        if (accentScore(c) > accentScore(candidate)) candidate = c;
    }
    RGB mean;
    for (const auto& c : palette) mean = {mean.r + c.r, mean.g + c.g, mean.b + c.b};
    mean = scaled(mean, 1.0 / static_cast<double>(palette.size()));
    RGB bottom = mean.mix(candidate, 0.55);
    if (const double l = lum(bottom); l > 0.05)
        bottom = scaled(bottom, std::pow(0.05 / l, 1 / 2.2));
    RGB accent = candidate;
    if (const double v = maxChannel(candidate); v > 0.01 && v < 0.85)
        accent = scaled(candidate, 0.85 / v);
    std::vector<RGB> rim;
    for (const auto& c : palette) {
        if (maxChannel(c) > 0.3) rim.push_back(c);
    }
    if (rim.size() < 2) rim = {accent, accent.mix(RGB{1, 1, 1}, 0.35), accent};
    return {.top = RGB{0.01, 0.01, 0.013}, .bottom = bottom, .accent = accent, .rim = rim};
}

gfx::Path PeekArt::bodyPath(double h) {
    constexpr double pi = std::numbers::pi;
    gfx::Path p;
    p.moveTo({-shoulder, h});
    p.quadTo({0, h}, {0, h - shoulder});
    p.lineTo({0, corner});
    p.addArc({corner, corner}, corner, pi, 1.5 * pi);
    p.lineTo({width - corner, 0});
    p.addArc({width - corner, corner}, corner, 1.5 * pi, 2 * pi);
    p.lineTo({width, h - shoulder});
    p.quadTo({width, h}, {width + shoulder, h});
    p.close();
    return p;
}

double PeekArt::lum(const RGB& c) {
    return 0.2126 * std::pow(c.r, 2.2) + 0.7152 * std::pow(c.g, 2.2) + 0.0722 * std::pow(c.b, 2.2);
}

gfx::Color PeekArt::cg(const RGB& c, double alpha) {
    return gfx::Color::rgba(c.r, c.g, c.b, alpha);
}

gfx::ImageRef PeekArt::image(const PeekContent& content, std::optional<PeekHit> hover, double scale,
                             double now) {
    const Layout l = layout(content);
    const int w = static_cast<int>(std::ceil(imageWidth * scale));
    const int h = static_cast<int>(std::ceil(l.h * scale));
    auto context = gfx::BitmapContext::makePixels(w, h, scale);
    if (!context) return nullptr;
    context->translate(shoulder, 0);
    draw(content, l, hover, *context, now);
    return context->makeImage();
}

double PeekArt::nameSize(const std::string& name, double width, text::Weight weight, double base) {
    std::vector<std::string> pieces;
    std::string piece;
    const auto flush = [&] {
        if (!piece.empty()) pieces.push_back(piece);
        piece.clear();
    };
    for (const char c : name) {
        if (c == ' ') {
            flush();
            continue;
        }
        piece += c;
        if (c == '-') flush();
    }
    flush();
    const text::Font font = text::Font::system(base, weight);
    double longest = 0;
    for (const auto& p : pieces) longest = std::max(longest, text::textWidth(p, font));
    const double available = width - 2;
    if (longest <= available) return base;
    return std::max(7.5, std::floor(base * available / longest * 4) / 4);
}

double PeekArt::ease(double x) {
    // The curve from (0, 0) through controls (0.2, 0.9) and (0.3, 1.0) to (1, 1).
    const auto bezier = [](double t, double p1, double p2) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        if (bezier(mid, 0.2, 0.3) < x) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return bezier((lo + hi) / 2, 0.9, 1.0);
}

std::string PeekArt::time(double seconds) {
    const long s =
        std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

std::optional<std::string> PeekArt::progressLabel(const PeekContent::Music& music, double now) {
    if (!music.duration || *music.duration <= 1) return std::nullopt;
    const auto elapsed = music.position(now);
    if (!elapsed) return std::nullopt;
    const double e = std::clamp(*elapsed, 0.0, *music.duration);
    return time(e) + " / " + time(*music.duration);
}

void PeekArt::setAccentPair(AccentPair rule) {
    accentRule() = std::move(rule);
}

std::pair<RGB, RGB> PeekArt::accentPair(const std::vector<RGB>& palette) {
    if (accentRule()) return accentRule()(palette);
    if (palette.empty()) return {RGB::fromHex(0x5B6BFF), RGB::fromHex(0xE04FB0)};
    return {palette.front(), palette.back()};
}

}  // namespace tessaline
