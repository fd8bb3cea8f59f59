/*
 * Finds, loads and keeps the 3D icon pictures, and holds the tables that lead from symbols to
 * picture names. A lookup goes from symbol to name through a table, then from name and scheme to a
 * file stem in `image`, which is the one place that reads files. Hits and misses are both
 * remembered in one shared store, so asking whether a picture exists also loads it for the drawing
 * that follows.
 */
#include "main/kit/UI2Icons3D.h"

#include <set>

#include "platform/base/Bundle.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Storage.h"

namespace tessaline {

// The first bitmap is taken whatever its density, and later ones replace it only while they do not
// exceed `scale`. With 36 and 72 pixel bitmaps, scale 1.5 gives the first and scale 2 or 3 the
// second. This relies on ascending order; an empty list gives null.
gfx::ImageRef UI2Icon3DImage::best(double scale) const {
    gfx::ImageRef pick;
    for (const auto& rep : representations) {
        // The small tolerance keeps a rounding error in the division from rejecting an exact
        // match.
        const double repScale = rep->width() / size.width;
        if (!pick || repScale <= scale + 1e-9) pick = rep;
    }
    return pick;
}

namespace UI2Icons3D {

namespace {

// A stem such as "theme-dark" is in at most one of the two: `cache` once a bitmap was read,
// `missing` once none could be.
struct Store {
    std::map<std::string, std::shared_ptr<const UI2Icon3DImage>> cache;
    std::set<std::string> missing;
};

Store& store() {
    static Store shared;
    return shared;
}

}  // namespace

std::string moodName() { return moodName(base::UserDefaults::standard()); }

bool shown() { return views::storage<bool>(key, defaultOn).get(); }

const std::map<std::string, std::string>& square() {
    static const std::map<std::string, std::string> table = {
        {"paintpalette.fill", "theme"},
        {"music.note", "music"},
        {"slider.horizontal.3", "look"},
        {"square.stack.3d.up.fill", "looks"},
        {"pawprint.fill", "pet"},
        {"theatermasks.fill", "mood"},
        {"bolt.heart.fill", "react"},
        {"sparkles", "decor"},
        {"snowflake", "festive"},
        {"textformat", "banner"},
        {"rectangle.topthird.inset.filled", "notch"},
        {"paintbrush.fill", "appearance"},
        {"power", "power"},
        {"globe", "globe"},
        {"menubar.rectangle", "menubar"},
        {"leaf.fill", "leaf"},
        {"hand.raised.fill", "access"},
        {"command", "keyboard"},
        {"info.circle.fill", "info"}};
    return table;
}

// The tables are not interchangeable: "music.note" is "musicchip" here but "music" in `square`.
const std::map<std::string, std::string>& chip() {
    static const std::map<std::string, std::string> table = {
        {"cursorarrow.rays", "cursor"}, {"bell.fill", "bell"}, {"music.note", "musicchip"},
        {"moon.zzz.fill", "moon"},      {"cpu", "battery"},    {"sun.max", "sheen"},
        {"capsule", "rim"},             {"rays", "glow"},      {"hand.tap", "ripple"}};
    return table;
}

const std::map<std::string, std::string>& pill() {
    static const std::map<std::string, std::string> table = {{"eye.slash", "eye"},
                                                             {"gearshape", "gear"}};
    return table;
}

const std::map<std::string, std::string>& tabs() {
    static const std::map<std::string, std::string> table = {
        {"looks", "looks"}, {"bar", "bar"}, {"pet", "pet"}, {"extras", "decor"}};
    return table;
}

const std::map<std::string, std::string>& showChip() {
    static const std::map<std::string, std::string> table = {
        {"circle.lefthalf.filled", "theme"}, {"pawprint.fill", "pet"}, {"sparkles", "decor"}};
    return table;
}

std::optional<std::string> squareName(const std::string& symbol) {
    const auto it = square().find(symbol);
    if (it == square().end()) return std::nullopt;
    // "theatermasks.fill" leads to "mood", which becomes "mask", "paw" or "mood" by the stored
    // set. `pictureIn` does not make this replacement, even when given the `square` table.
    return it->second == "mood" ? moodName() : it->second;
}

std::optional<std::string> pictureIn(const std::map<std::string, std::string>& table,
                                     const std::string& symbol, bool dark) {
    const auto found = table.find(symbol);
    if (found == table.end() || !image(found->second, dark)) return std::nullopt;
    return found->second;
}

std::shared_ptr<const UI2Icon3DImage> image(const std::string& name, bool dark) {
    const std::string stem = name + (dark ? "-dark" : "-light");
    Store& s = store();
    if (auto it = s.cache.find(stem); it != s.cache.end()) return it->second;
    if (s.missing.count(stem)) return nullptr;
    auto picture = std::make_shared<UI2Icon3DImage>();
    // The 1× file must come first, because `best` depends on that order. One readable file is
    // enough for a picture.
    for (const char* suffix : {".png", "@2x.png"}) {
        const auto path = base::Bundle::main().resource(std::filesystem::path("Icons") /
                                                        (stem + suffix));
        if (!path) continue;
        if (auto bitmap = gfx::readPNG(*path)) picture->representations.push_back(*bitmap);
    }
    // Light and dark are recorded apart, and a missing dark variant does not fall back to the
    // light one. A file added later stays unseen until the store is reset.
    if (picture->representations.empty()) {
        s.missing.insert(stem);
        return nullptr;
    }
    s.cache[stem] = picture;
    return picture;
}

void resetForTesting() { store() = Store{}; }

}  // namespace UI2Icons3D

}  // namespace tessaline
