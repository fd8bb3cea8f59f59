/*
 * Turns an emote name into a bitmap. image() tries the cache, then the hook badges, then the
 * counted bell, and last the symbol table, whose rows drawSymbolBadge() renders. Only the badges
 * drawn from the table are stored in the cache. bellBadge() calls image() again for the plain
 * bell, so its base comes from that cache while the bubble is painted anew.
 */
#include "main/stage/PetEmote.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "main/stage/PetHooks.h"
#include "platform/desk/SymbolImage.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/text/TextDrawing.h"
#include "platform/text/TextLine.h"

namespace tessaline {

namespace {

// The colon keeps plain "bell" out of the counted branch of image(). Without it, bellBadge()
// asking for "bell" would recurse without end.
constexpr std::string_view kBellPrefix = "bell:";

// The name is a view and must point at text that outlives the table, as the string literals below
// do.
struct Row {
    std::string_view name;
    gfx::Color tint;
    std::vector<std::string> symbols;
};

const std::vector<Row>& table() {
    // Row order is the order names() returns. Within a row the symbols are alternatives, preferred
    // one first.
    static const std::vector<Row> rows{
        {"heart", gfx::Color::rgba(1, 0.38, 0.56), {"heart.fill"}},
        {"zz", gfx::Color::rgba(0.8, 0.86, 1), {"zzz"}},
        {"note", gfx::Color::rgba(1, 0.86, 0.32), {"music.note"}},
        {"bang", gfx::Color::rgba(1, 0.84, 0.2), {"exclamationmark"}},
        {"question", gfx::Color::rgba(1, 1, 1), {"questionmark"}},
        {"battery", gfx::Color::rgba(1, 0.36, 0.32), {"battery.0percent", "battery.0"}},
        {"sweat", gfx::Color::rgba(0.5, 0.82, 1), {"drop.fill"}},
        {"beep", gfx::Color::rgba(1, 0.86, 0.3),
         {"horn.blast.fill", "horn.fill", "speaker.wave.2.fill"}},
        {"quack", gfx::Color::rgba(1, 0.7, 0.25), {"speaker.wave.2.fill"}},
        {"sparkle", gfx::Color::rgba(1, 0.9, 0.45), {"sparkles"}},
        {"food", gfx::Color::rgba(1, 1, 1), {"fork.knife"}},
        {"bell", gfx::Color::rgba(1, 0.84, 0.25), {"bell.fill"}},
        {"snow", gfx::Color::rgba(0.72, 0.9, 1), {"snowflake"}},
        {"fire", gfx::Color::rgba(1, 0.55, 0.2), {"flame.fill"}},
        {"gift", gfx::Color::rgba(1, 0.36, 0.4), {"gift.fill"}},
        {"angry", gfx::Color::rgba(1, 0.42, 0.3), {"bolt.fill"}},
    };
    return rows;
}

// The decimal form of a scale, always with a fraction: 2 → "2.0", 1.5 → "1.5".
std::string scaleText(double scale) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, scale);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    // The letters catch exponents as well as "nan" and "inf", so those forms get no ".0" appended.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

gfx::ImageRef drawSymbolBadge(const PetEmote::Look& look, double pt, double scale) {
    auto name = std::find_if(look.symbols.begin(), look.symbols.end(),
                             [](const std::string& s) { return desk::symbolExists(s); });
    if (name == look.symbols.end()) return nullptr;
    auto symbol = desk::symbolImage(*name, {.pointSize = pt,
                                            .weight = desk::SymbolWeight::Heavy,
                                            .tint = look.tint,
                                            .scale = scale});
    if (!symbol || !symbol->image) return nullptr;
    // The padding leaves room for the halo, which would otherwise be cut at the bitmap's edge. At
    // pt = 20 a 20 × 18 symbol gets 6 points on each side, making 32 × 30 points, or 64 × 60
    // pixels at scale 2.
    const double pad = PetEmote::pad(pt);
    const double width = std::ceil(symbol->size.width + 2 * pad);
    const double height = std::ceil(symbol->size.height + 2 * pad);
    auto context = gfx::BitmapContext::makePixels(static_cast<int>(scale * width),
                                                  static_cast<int>(scale * height), scale);
    if (!context) return nullptr;
    context->setShadow({.offset = {0, 0},
                        .blur = PetEmote::haloBlur(pt),
                        .color = gfx::Color::rgba(0, 0, 0, 0.95)});
    const gfx::Rect at{pad, pad, symbol->size.width, symbol->size.height};
    // The second pass strengthens the halo.
    context->drawImage(*symbol->image, at);
    context->drawImage(*symbol->image, at);
    return context->makeImage();
}

}  // namespace

const std::vector<std::string>& PetEmote::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> n;
        for (const Row& row : table()) n.emplace_back(row.name);
        return n;
    }();
    return all;
}

std::optional<PetEmote::Look> PetEmote::look(std::string_view name) {
    for (const Row& row : table())
        if (row.name == name) return Look{.tint = row.tint, .symbols = row.symbols};
    return std::nullopt;
}

std::map<std::string, gfx::ImageRef>& PetEmote::cache() {
    static std::map<std::string, gfx::ImageRef> images;
    return images;
}

double PetEmote::pad(double pt) {
    // For a finite pt this stays larger than haloBlur(): 6 against 4 at pt = 20, and 2 against 1.2
    // at pt = 5, where both minimums apply.
    return std::max(0.3 * pt, 2.0);
}

double PetEmote::haloBlur(double pt) {
    return std::max(0.2 * pt, 1.2);
}

std::string PetEmote::cacheKey(std::string_view name, double pt, double scale) {
    // Sizes within the same tenth of a point share one bitmap: 18.25 and 18.29 at scale 2 both
    // give "heart|182|2.0", drawn at whichever size was asked for first.
    const double tenths = std::trunc(10 * pt);
    // image() builds the key before it checks pt, so a size that is not finite or is too large for
    // the integer cast must still produce a key.
    const std::string size = std::isfinite(tenths) && std::fabs(tenths) < 1e15
                                 ? std::to_string(static_cast<long long>(tenths))
                                 : std::string("nan");
    return std::string(name) + "|" + size + "|" + scaleText(scale);
}

int PetEmote::bellCount(std::string_view rest) {
    int count = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
    // The whole rest must parse: "12" gives 12, while "3x", "+3" and a number too large for int
    // give 2.
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) return 2;
    return count;
}

std::string PetEmote::bellText(int count) {
    return count < 10 ? std::to_string(count) : std::string("9+");
}

gfx::ImageRef PetEmote::image(std::string_view name, double pt, double scale) {
    const std::string key = cacheKey(name, pt, scale);
    // Null badges are not stored, so a hit here is a real image unless a caller put something else
    // in the cache.
    if (auto cached = cache().find(key); cached != cache().end()) return cached->second;
    const PetHooks& hooks = PetHooks::shared();
    // Checked ahead of the table because these names have no row there. The hook receives pt and
    // scale unchecked.
    if (name == "shh") return hooks.shhBadge ? hooks.shhBadge(pt, scale) : nullptr;
    if (name == "tongue") return hooks.tongueBadge ? hooks.tongueBadge(pt, scale) : nullptr;
    if (name.starts_with(kBellPrefix))
        return bellBadge(pt, scale, bellCount(name.substr(kBellPrefix.size())));
    const auto emote = look(name);
    // The negated comparisons also reject NaN. Zero, negative or infinite values stop here, before
    // they reach the bitmap's pixel size.
    if (!emote || !(pt > 0) || !(scale > 0) || !std::isfinite(pt) || !std::isfinite(scale))
        return nullptr;
    gfx::ImageRef badge = drawSymbolBadge(*emote, pt, scale);
    // A failed drawing is not remembered, so the next request tries again.
    if (badge) cache()[key] = badge;
    return badge;
}

gfx::ImageRef PetEmote::bellBadge(double pt, double scale, int count) {
    const gfx::ImageRef base = image("bell", pt, scale);
    if (!base) return nullptr;
    // The bubble's radius in points, at least 4.5 to keep the digits legible. At pt = 20 it is
    // 8.4, so a 32 × 30 point base grows to 39.56 × 34.2, and at scale 2 the bitmap is rounded up
    // to 80 × 69 pixels.
    const double r = std::max(0.42 * pt, 4.5);
    // Image sizes are in pixels, while the context draws in points.
    const double baseWidth = base->width() / scale;
    const double baseHeight = base->height() / scale;
    const double width = baseWidth + 0.9 * r;
    const double height = baseHeight + 0.5 * r;
    auto context = gfx::BitmapContext::makePixels(static_cast<int>(std::ceil(scale * width)),
                                                  static_cast<int>(std::ceil(scale * height)),
                                                  scale);
    if (!context) return nullptr;
    // Drawn before the shadow is set, because the base already carries its own halo.
    context->drawImage(*base, {0, 0, baseWidth, baseHeight});
    // The bubble touches the two edges farthest from the origin and overlaps the bell: for the
    // sizes above its centre is (31.16, 25.8).
    const gfx::Point centre{width - r, height - r};
    context->setShadow({.offset = {0, 0}, .blur = 1.2, .color = gfx::Color::rgba(0, 0, 0, 0.9)});
    context->setFillColor(gfx::Color::rgba(1, 0.23, 0.19));
    context->fillEllipse({centre.x - r, centre.y - r, 2 * r, 2 * r});
    // The digits are drawn without a shadow, which would darken the red around them.
    context->clearShadow();
    const text::TextLine line =
        text::TextLine::make(bellText(count), text::Font::system(1.25 * r, text::Weight::Heavy));
    // Centring uses the ink, not the advance width, and subtracts the ink's origin because glyphs
    // need not start at the pen position. A 6 × 9 ink box at (1, −0.5) puts the pen 4 left of the
    // centre and 4 below it.
    const gfx::Rect ink = line.inkBounds();
    context->setFillColor(gfx::Color::white());
    text::drawLine(*context, line,
                   {centre.x - ink.size.width / 2 - ink.origin.x,
                    centre.y - ink.size.height / 2 - ink.origin.y});
    return context->makeImage();
}

}  // namespace tessaline
