// The rows inside the card: music with its transport buttons, progress, the pet with its
// button, the tabs and the chips.
#include <algorithm>
#include <cmath>

#include "main/notch/PeekArt.h"
#include "platform/text/TextLine.h"

namespace tessaline {

namespace {

bool hovered(std::optional<PeekHit> hover, PeekHit what) {
    return hover && *hover == what;
}

// A gradient of the pair from the rectangle's top-left to its bottom-right corner, inside the
// current clip.
void accentGradient(gfx::BitmapContext& ctx, std::pair<RGB, RGB> pair, const gfx::Rect& r,
                    double alpha) {
    const gfx::Gradient g{
        {{0, PeekArt::cg(pair.first, alpha)}, {1, PeekArt::cg(pair.second, alpha)}}};
    ctx.drawLinearGradient(g, {r.minX(), r.maxY()}, {r.maxX(), r.minY()});
}

std::pair<RGB, RGB> cardAccent(const PeekArt::Tint& tint) {
    std::vector<RGB> colors = tint.rim;
    colors.push_back(tint.accent);
    return PeekArt::accentPair(colors);
}

void drawButton(gfx::BitmapContext& ctx, int i, const gfx::Rect& b, bool playing, bool hot,
                const PeekArt::Tint& tint) {
    const gfx::Point c = b.center();
    if (i == 1) {
        const auto circle = gfx::Path::circle(c, 12.5);
        ctx.save();
        ctx.clip(circle);
        accentGradient(ctx, cardAccent(tint), circle.boundingBox(), hot ? 1.0 : 0.85);
        ctx.restore();
        ctx.setStrokeColor(PeekArt::cg(PeekArt::white, 0.18));
        ctx.setLineWidth(0.75);
        ctx.stroke(circle);
    } else if (hot) {
        ctx.setFillColor(PeekArt::cg(PeekArt::white, 0.12));
        ctx.fill(gfx::Path::circle(c, 12));
    }
    static const char* const names[] = {"backward.fill", "pause.fill", "forward.fill"};
    const std::string name = i == 1 && !playing ? "play.fill" : names[i];
    PeekArt::glyph(ctx, name, c, i == 1 ? 12 : 10.5, text::Weight::Bold,
                   hot || i == 1 ? 1.0 : 0.78);
}

}  // namespace

void PeekArt::drawMusic(gfx::BitmapContext& ctx, const PeekContent& content, const Layout& l,
                        std::optional<PeekHit> hover, const Tint& tint) {
    const auto& music = *content.music;
    const gfx::Rect r = *l.music;
    const gfx::Rect square{r.minX(), r.minY(), 40, 40};
    const auto rounded = gfx::Path::roundedRect(square, 8);
    ctx.save();
    ctx.clip(rounded);
    if (music.art) {
        fill(ctx, *music.art, square);
    } else {
        gradient(ctx, tint.rim, square);
    }
    ctx.restore();
    if (!music.art) icon3D(ctx, "musicchip", square.center(), 28);
    ctx.setStrokeColor(cg(PeekArt::white, 0.12));
    ctx.setLineWidth(0.8);
    ctx.stroke(rounded);
    const double x = square.maxX() + 10;
    const double limit = l.buttons.empty() ? r.maxX() : l.buttons.front().minX();
    const double w = limit - x;
    text(ctx, music.title, {x, r.minY() + 20, w - 4, 18},
         {.size = 13, .weight = text::Weight::Semibold, .alpha = 0.96});
    text(ctx, music.artist, {x, r.minY() + 3, w - 4, 16}, {.size = 11.5, .alpha = 0.6});
    for (std::size_t i = 0; i < std::min<std::size_t>(3, l.buttons.size()); ++i) {
        const int n = static_cast<int>(i);
        drawButton(ctx, n, l.buttons[i], music.playing, hovered(hover, PeekHit::button(n)), tint);
    }
}

void PeekArt::drawProgress(gfx::BitmapContext& ctx, const PeekContent::Music& music,
                           const gfx::Rect& p, const Tint& tint, double now) {
    const auto label = progressLabel(music, now);
    if (!label) return;
    const double e = std::clamp(*music.position(now), 0.0, *music.duration);
    const text::Font font = text::Font::system(9.5, text::Weight::Medium);
    const double labelWidth = std::ceil(text::textWidth(*label, font));
    const double trackWidth = std::max(20.0, p.width() - labelWidth - 10);
    const gfx::Rect track{p.minX(), p.midY() - 1.5, trackWidth, 3};
    ctx.setFillColor(cg(PeekArt::white, 0.16));
    ctx.fill(gfx::Path::roundedRect(track, 1.5));
    const gfx::Rect done{track.minX(), track.minY(),
                         std::max(3.0, e / *music.duration * trackWidth), 3};
    ctx.setFillColor(cg(tint.accent.mix(PeekArt::white, 0.25), 0.95));
    ctx.fill(gfx::Path::roundedRect(done, 1.5));
    text(ctx, *label, {p.maxX() - labelWidth - 2, p.midY() - 6.5, labelWidth + 2, 13},
         {.size = 9.5, .weight = text::Weight::Medium, .alpha = 0.6, .align = Align::right});
}

namespace {

void drawPetButton(gfx::BitmapContext& ctx, const PeekContent::Pet& pet, const gfx::Rect& b,
                   bool hot, const PeekArt::Tint& tint) {
    const auto capsule = gfx::Path::roundedRect(b, b.height() / 2);
    ctx.save();
    ctx.clip(capsule);
    accentGradient(ctx, cardAccent(tint), b, hot ? 1.0 : 0.8);
    ctx.restore();
    ctx.setStrokeColor(PeekArt::cg(PeekArt::white, hot ? 0.3 : 0.16));
    ctx.setLineWidth(0.75);
    ctx.stroke(capsule);
    if (!PeekArt::icon3D(ctx, pet.play ? "paw" : "heart", {b.minX() + 13, b.midY() + 0.5}, 15)) {
        PeekArt::glyph(ctx, pet.play ? "pawprint.fill" : "heart.fill", {b.minX() + 13, b.midY()},
                       9.5, text::Weight::Bold, 0.95);
    }
    PeekArt::text(ctx, pet.action, {b.minX() + 22, b.midY() - 7.5, b.width() - 26, 15},
                  {.size = 11, .weight = text::Weight::Semibold, .alpha = 0.95});
}

// The name, with "  ·  mood" beside it when it fits.
void drawPetLine(gfx::BitmapContext& ctx, const PeekContent::Pet& pet, const gfx::Rect& line) {
    PeekArt::text(ctx, pet.name, line,
                  {.size = 12.5, .weight = text::Weight::Semibold, .alpha = 0.95});
    const auto size = PeekArt::moodSize(pet.name, pet.mood, line.width());
    if (!size) return;
    const double x =
        line.minX() + text::textWidth(pet.name, text::Font::system(12.5, text::Weight::Semibold));
    // Both parts share the name's baseline.
    const double drop = (12.5 - *size) * 0.8;
    PeekArt::text(ctx, "  ·  " + pet.mood, {x, line.minY() - drop, line.maxX() - x, line.height()},
                  {.size = *size, .alpha = 0.7});
}

}  // namespace

std::optional<double> PeekArt::moodSize(const std::string& name, const std::string& mood,
                                        double width) {
    if (mood.empty()) return std::nullopt;
    const double nameWidth =
        text::textWidth(name, text::Font::system(12.5, text::Weight::Semibold));
    for (const double size : {12.0, 11.0, 10.0}) {
        const double suffix = text::textWidth("  ·  " + mood, text::Font::system(size));
        if (std::ceil(nameWidth + suffix) <= width) return size;
    }
    return std::nullopt;
}

void PeekArt::drawPet(gfx::BitmapContext& ctx, const PeekContent::Pet& pet, const Layout& l,
                      std::optional<PeekHit> hover, const Tint& tint) {
    const gfx::Rect r = *l.pet;
    if (l.petButton) drawPetButton(ctx, pet, *l.petButton, hovered(hover, PeekHit::pet()), tint);
    const double right = l.petButton ? l.petButton->minX() - 6 : r.maxX();
    const gfx::Rect a{r.minX() + 2, r.minY(), 36, r.height()};
    ctx.setFillColor(gfx::Color::rgba(0, 0, 0, 0.35));
    ctx.fillEllipse({a.midX() - 13, a.minY() - 1.5, 26, 5});
    if (pet.portrait && pet.portrait->width() > 0 && pet.portrait->height() > 0) {
        const auto& img = *pet.portrait;
        const double k = std::min(a.width() / img.width(), a.height() / img.height());
        const double w = img.width() * k;
        ctx.save();
        ctx.setInterpolation(gfx::Interpolation::High);
        ctx.drawImage(img, {a.midX() - w / 2, a.minY() + 1, w, img.height() * k});
        ctx.restore();
    }
    drawPetLine(ctx, pet, {a.maxX() + 10, r.midY() - 8.5, right - a.maxX() - 10, 17});
}

void PeekArt::drawTabs(gfx::BitmapContext& ctx, const PeekContent& content, const Layout& l,
                       std::optional<PeekHit> hover) {
    const std::size_t n = std::min(l.tabs.size(), content.tabTitles.size());
    for (std::size_t i = 0; i < n; ++i) {
        const gfx::Rect r = l.tabs[i];
        const bool selected = static_cast<int>(content.tab) == static_cast<int>(i);
        const bool hot = hovered(hover, PeekHit::tab(static_cast<int>(i)));
        const auto capsule = gfx::Path::roundedRect(r, 10.5);
        if (selected) {
            ctx.save();
            ctx.clip(capsule);
            accentGradient(ctx, accentPair(content.palette), r, 0.95);
            ctx.restore();
        } else if (hot) {
            ctx.setFillColor(cg(PeekArt::white, 0.07));
            ctx.fill(capsule);
        }
        text(ctx, content.tabTitles[i], {r.minX(), r.minY() + 3, r.width(), 15},
             {.size = 11,
              .weight = text::Weight::Semibold,
              .alpha = selected ? 0.97
                       : hot    ? 0.82
                                : 0.5,
              .align = Align::center,
              .kern = 0.2});
    }
}

namespace {

void drawChipFace(gfx::BitmapContext& ctx, const PeekContent::Chip& chip, const gfx::Rect& c) {
    const auto rounded = gfx::Path::roundedRect(c, 6);
    ctx.save();
    ctx.clip(rounded);
    if (chip.none) {
        ctx.setFillColor(PeekArt::cg(PeekArt::white, 0.07));
        ctx.fillRect(c);
    } else if (chip.thumb) {
        PeekArt::fill(ctx, *chip.thumb, c);
    } else {
        PeekArt::gradient(ctx, chip.colors, c);
    }
    ctx.restore();
    if (chip.none) PeekArt::glyph(ctx, "nosign", c.center(), 11, text::Weight::Medium, 0.6);
    ctx.setStrokeColor(PeekArt::cg(PeekArt::white, 0.14));
    ctx.setLineWidth(0.75);
    ctx.stroke(rounded);
}

void drawCurrentRing(gfx::BitmapContext& ctx, const gfx::Rect& c, std::pair<RGB, RGB> pair) {
    const auto ring = gfx::Path::roundedRect(c.insetBy(-2.5, -2.5), 8.5);
    ctx.save();
    ctx.setShadow({.offset = {0, 0}, .blur = 6, .color = PeekArt::cg(pair.first, 0.85)});
    ctx.setStrokeColor(PeekArt::cg(pair.first, 0.9));
    ctx.setLineWidth(1.8);
    ctx.stroke(ring);
    ctx.restore();
    ctx.beginTransparencyLayer();
    ctx.setStrokeColor(gfx::Color::rgba(1, 1, 1, 1));
    ctx.setLineWidth(1.8);
    ctx.stroke(ring);
    ctx.setBlendMode(gfx::BlendMode::SourceIn);
    accentGradient(ctx, pair, c, 1);
    ctx.endTransparencyLayer();
}

}  // namespace

void PeekArt::drawChips(gfx::BitmapContext& ctx, const PeekContent& content, const Layout& l,
                        std::optional<PeekHit> hover, const Tint&) {
    const std::size_t n = std::min({l.chips.size(), l.names.size(), content.chips.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const auto& chip = content.chips[i];
        const gfx::Rect c = l.chips[i];
        const bool current = chip.id == content.currentID;
        const bool hot = hovered(hover, PeekHit::chip(static_cast<int>(i)));
        drawChipFace(ctx, chip, c);
        if (current) {
            drawCurrentRing(ctx, c, accentPair(content.palette));
        } else if (hot) {
            ctx.setStrokeColor(cg(PeekArt::white, 0.5));
            ctx.setLineWidth(1.2);
            ctx.stroke(gfx::Path::roundedRect(c.insetBy(-2.5, -2.5), 8.5));
        }
        const auto weight = current ? text::Weight::Semibold : text::Weight::Regular;
        const gfx::Rect name = l.names[i];
        text(ctx, chip.title, name,
             {.size = nameSize(chip.title, name.width(), weight),
              .weight = weight,
              .alpha = current ? 1.0
                       : hot   ? 0.9
                               : 0.62,
              .align = Align::center,
              .wrap = true});
    }
}

}  // namespace tessaline
