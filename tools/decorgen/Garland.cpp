// The garland: classic glass bulbs in three sizes (c6, c7, c9) on a twisted green wire, lit
// and unlit, glittering hero bulbs with their dimmed look, and the wire's clip.
#include <cmath>
#include <map>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

// Sizes are in points. For the entries of kSizes, `cls` starts the sprite's name, is a key of the
// colour table in garlandPack, and decides whether the glass gets ridges.
struct BulbSize {
    const char* cls;
    double width;    // widest glass
    double socket;   // socket height
    double glass;    // glass height
};

const BulbSize kSizes[] = {{"c6", 4.3, 1.9, 5.3}, {"c7", 6.0, 2.3, 6.5}, {"c9", 7.0, 2.6, 7.3}};
// The anchor sits this far below the frame's top edge, so bulbSprite and heroSprite pass kTop / h
// as its height fraction.
constexpr double kTop = 0.5;   // room above the anchor for the socket's rim light
constexpr double kHalo = 2.4;  // room for the glow around the glass

// Looked up with at(), so a colour named in garlandPack but absent here throws std::out_of_range
// instead of drawing something wrong.
const std::map<std::string, Color> kColours{
    {"red", hex(0xe3261f)},  {"green", hex(0x17a84a)}, {"blue", hex(0x2a6ff0)},
    {"gold", hex(0xffa912)}, {"pink", hex(0xf0409c)},
};

void socket(BitmapContext& g, double cx, double top, double w, double h) {
    // Both ends of the gradient share y = 0, so the shading runs only across the socket and makes
    // it look round.
    const gfx::Rect r{cx - w / 2, top, w, h};
    fillLinear(g, Path::roundedRect(r, w * 0.22), {r.minX(), 0}, {r.maxX(), 0},
               {{0, hex(0x0b2613)}, {0.35, hex(0x3b7d49)}, {0.55, hex(0x24593a)},
                {1, hex(0x081d0e)}});
    // The grooves are fractions of the height. On a c9 socket, 2.6 high, they lie 1.04 and 1.82
    // below its top.
    for (double f : {0.4, 0.7}) {
        Path ridge;
        ridge.moveTo({r.minX() + 0.15, top + h * f});
        ridge.lineTo({r.maxX() - 0.15, top + h * f});
        stroke(g, ridge, 0.22, hex(0x061409, 0.7), gfx::LineCap::Butt);
    }
}

// The strawberry-shaped glass under a socket whose lower edge is at y0.
Path glassShape(double cx, double y0, double w, double gh, double neck) {
    // The outline is mirrored about cx. The curves stay inside their control points: the bottom
    // reaches 0.975 of gh, not all of it, and halfway down the side curve, with bulb's neck of
    // 0.23 w, the glass is about 0.43 w from the middle.
    Path p;
    p.moveTo({cx - neck, y0});
    p.curveTo({cx - w * 0.5, y0 + gh * 0.08}, {cx - w * 0.52, y0 + gh * 0.55},
              {cx - w * 0.15, y0 + gh * 0.9});
    p.curveTo({cx - w * 0.07, y0 + gh * 1.0}, {cx + w * 0.07, y0 + gh * 1.0},
              {cx + w * 0.15, y0 + gh * 0.9});
    p.curveTo({cx + w * 0.52, y0 + gh * 0.55}, {cx + w * 0.5, y0 + gh * 0.08},
              {cx + neck, y0});
    p.close();
    return p;
}

// One bulb hanging from (cx, top): glow, glass and socket; `lit` false draws the cold glass.
void bulb(BitmapContext& g, double cx, double top, const BulbSize& s, const Color& c, bool lit,
          bool facets) {
    // The socket is half as wide as the glass. The neck is 0.46 of that on either side of cx,
    // slightly less than the socket's own half, so the socket covers it: on a c7 the neck reaches
    // 1.38 from the middle and the socket 1.5.
    const double sw = s.width * 0.5;
    // The glass starts 0.25 above the socket's lower edge, so no gap shows at the joint.
    const double y0 = top + s.socket - 0.25;
    const Path glass = glassShape(cx, y0, s.width, s.glass, sw * 0.46);
    // Left of the middle and above the glass's half height, so the brightest spot is off centre
    // and the bulb looks rounded.
    const Point centre{cx - s.width * 0.08, y0 + s.glass * 0.42};
    if (lit) {
        // Painted before the glass, so the glow shows around the bulb and does not wash out its
        // colours.
        glowEllipse(g, {cx, y0 + s.glass * 0.48}, s.width * 0.95, s.glass * 0.8,
                    lighter(c, 0.25), 0.7);
        fillRadial(g, glass, centre, s.glass * 0.78,
                   {{0, lighter(c, 0.88)}, {0.3, lighter(c, 0.45)}, {0.72, c},
                    {1, darker(c, 0.3)}});
    } else {
        fillRadial(g, glass, centre, s.glass * 0.78,
                   {{0, darker(c, 0.3)}, {0.6, darker(c, 0.5)}, {1, darker(c, 0.7)}});
    }
    if (facets) {
        // The C9's moulded ridges catch the light as thin bright lines.
        g.save();
        g.clip(glass);
        // Each ridge bows outwards and is pulled in again at the bottom. For f = 0.22 on a c9 it
        // starts 0.77 from the middle, is drawn towards 1.77 and ends at 0.46; f = 0 gives a
        // straight line. The clip trims what would leave the glass.
        for (double f : {-0.22, 0.0, 0.22}) {
            Path ridge;
            ridge.moveTo({cx + f * s.width * 0.5, y0});
            ridge.quadTo({cx + f * s.width * 1.15, y0 + s.glass * 0.5},
                         {cx + f * s.width * 0.3, y0 + s.glass});
            stroke(g, ridge, 0.28, Color::white().withAlpha(lit ? 0.28 : 0.12));
        }
        g.restore();
    }
    stroke(g, glass, 0.22, darker(c, lit ? 0.35 : 0.75).withAlpha(0.6));
    sheen(g, {cx - s.width * 0.2, y0 + s.glass * 0.3}, s.width * 0.11, s.glass * 0.2,
          lit ? 0.8 : 0.45);
    sheen(g, {cx + s.width * 0.18, y0 + s.glass * 0.62}, s.width * 0.05, s.glass * 0.09,
          lit ? 0.45 : 0.2);
    // Drawn last so that it hides the top of the glass, its outline and the ends of the ridges.
    socket(g, cx, top, sw, s.socket);
}

Sprite bulbSprite(const BulbSize& s, const std::string& colour, bool lit) {
    // The halo's room is added on both sides but only once in height, below the glass, because the
    // socket is above. A c7 gets a frame of 10.8 by 11.7.
    const double w = s.width + 2 * kHalo;
    const double h = kTop + s.socket + s.glass + kHalo;
    const Color c = kColours.at(colour);
    // The std::string makes this compare the text; comparing the two char pointers would not.
    const bool facets = std::string(s.cls) == "c9";
    // Lit bulbs are named like c7_red and cold ones like c7_red_dim. The lambda captures copies,
    // so drawing does not depend on this call's arguments still existing.
    Sprite out = sprite(std::string(s.cls) + "_" + colour + (lit ? "" : "_dim"), w, h, 0.5,
                        kTop / h, [=](BitmapContext& g, const Frame&) {
                            bulb(g, w / 2, kTop, s, c, lit, facets);
                        });
    out.depths = true;
    return out;
}

// The hero: a large C9 dusted with glitter that twinkles through the strip.
Sprite heroSprite(const std::string& colour, bool low) {
    // Kept out of kSizes because the hero has its own names, margins and frames. With 2.8 of room
    // at the sides and below, the frame is 13.6 by 15.3.
    const BulbSize s{"hero", 8.0, 3.0, 9.0};
    const double w = s.width + 2 * 2.8;
    const double h = kTop + s.socket + s.glass + 2.8;
    const Color c = kColours.at(colour);
    Sprite out = sprite(
        "hero_" + colour + (low ? "_low" : ""), w, h, 0.5, kTop / h,
        [=](BitmapContext& g, const Frame& f) {
            const double cx = w / 2;
            if (low) {
                // Dimmed, not dark: the filament still shows a little warmth through the glass.
                bulb(g, cx, kTop, s, darker(c, 0.15), false, true);
                // Here the glow goes over the finished bulb, unlike in the lit branch of bulb, so
                // it shows through the front of the dark glass.
                glowEllipse(g, {cx, kTop + s.socket + s.glass * 0.5}, s.width * 0.3,
                            s.glass * 0.3, lighter(c, 0.3), 0.35);
                return;
            }
            bulb(g, cx, kTop, s, c, true, true);
            const double y0 = kTop + s.socket;
            g.save();
            // Must be the same outline that bulb draws: y0 - 0.25 and 0.23 of the width repeat its
            // y0 and neck. If they drift apart, specks spill over the edge or stop short of it.
            g.clip(glassShape(cx, y0 - 0.25, s.width, s.glass, s.width * 0.23));
            for (int i = 0; i < 22; ++i) {
                // Position and moment use separate hash seeds that depend only on i, so a speck
                // stays in place from frame to frame and only its brightness changes.
                const double px = cx + (hash(i * 3 + 1) - 0.5) * s.width * 0.9;
                const double py = y0 + hash(i * 3 + 2) * s.glass * 0.95;
                // Each speck flares once per loop, at its own moment.
                const double t = std::fmod(hash(i * 3 + 3) + f.phase, 1.0);
                // The clamp drops the negative half of the cosine, which an even power would turn
                // into a second flare. The sixth power keeps the flare short: t = 0 gives 1, t =
                // 1/12 about 0.42, and t from 0.25 to 0.75 gives 0.
                const double a = std::pow(std::max(0.0, std::cos(t * 2 * kPi)), 6);
                g.setFillColor(Color::white().withAlpha(0.25 + 0.6 * a));
                g.fillEllipse({px - 0.18, py - 0.18, 0.36, 0.36});
                // Only near the peak, within about 0.065 of a loop on either side, does a speck
                // also get a star.
                if (a > 0.6) sparkle(g, {px, py}, 1.4, lighter(c, 0.6), a * 0.8);
            }
            g.restore();
        });
    if (!low) {
        out.frames = 6;
        out.fps = 8;
    }
    out.depths = true;
    return out;
}

// The clip that holds the wire under the bar: it reaches up to the bar's edge.
Sprite hookSprite() {
    const double w = 3.4, h = 6.0, ay = 0.6;
    return sprite("hook", w, h, 0.5, ay, [=](BitmapContext& g, const Frame&) {
        const double cx = w / 2, yA = h * ay;
        // The anchor is 3.6 below the top. The body ends at 3.4 and the ring starts at 2.7, so the
        // two overlap and read as one piece.
        const gfx::Rect body{cx - 0.75, 0.1, 1.5, yA - 0.3};
        fillLinear(g, Path::roundedRect(body, 0.5), {body.minX(), 0}, {body.maxX(), 0},
                   {{0, hex(0x0c2914)}, {0.4, hex(0x4a8c57)}, {1, hex(0x0b2412)}});
        Path ring;
        ring.addEllipse({cx - 1.2, yA - 0.9, 2.4, 2.0});
        stroke(g, ring, 0.7, hex(0x123d1d));
        // A thin light stroke along the same path as the wide dark one makes the ring look like
        // round wire.
        stroke(g, ring, 0.25, hex(0x5fa56b, 0.8));
    });
}

base::Json strokes() {
    // The dashes lie inside the solid stroke: 0.15 of offset plus half of 0.45 is 0.375, less than
    // its half width of 0.5.
    return base::Json::array({{{"color", "#173a20"}, {"alpha", 1}, {"width_pt", 1.0}},
                              {{"color", "#3f7c4a"}, {"alpha", 0.9}, {"width_pt", 0.45},
                               {"dash_pt", {1.4, 1.0}}, {"offset_pt", -0.15}}});
}

}  // namespace

Pack garlandPack() {
    Pack pack{.id = "garland"};
    // This one table feeds both the "colors" rule and the sprite loops below, so the rules cannot
    // offer a colour that has no sprite.
    const std::map<std::string, std::vector<std::string>> colours{
        {"c6", {"red", "green", "blue", "gold"}},
        {"c7", {"red", "green", "blue", "gold", "pink"}},
        {"c9", {"red", "green", "blue", "gold", "pink"}},
        {"hero", {"gold", "red"}}};
    base::Json& k = pack.keys;
    k["hooks"] = {{"wire_rest_pt", 2.61}, {"margin_pt", {5, 12}}};
    k["wire"] = {{"span_pt", {112, 140}}, {"strokes", strokes()}};
    base::Json colourJson = base::Json::object();
    for (const auto& [cls, list] : colours) colourJson[cls] = list;
    // The half_w_pt values are half the glass widths in kSizes and heroSprite, for example 4.3 / 2
    // = 2.15 for c6, and must be changed with them. The weights add up to 1 and leave the hero
    // out.
    k["item_rules"] = {
        {"weights", {{"c7", 0.5}, {"c9", 0.3}, {"c6", 0.2}}},
        {"colors", colourJson},
        {"half_w_pt", {{"c6", 2.15}, {"c7", 3.0}, {"c9", 3.5}, {"hero", 4.0}}},
        {"solid_max_pt", 20.3},
        {"any_max_pt", 25.6},
        {"hero_first_pt", {40, 150}},
        {"hero_every_pt", {130, 240}},
        {"hero_drop_pt", 1.2},
        {"tilt", {{"jitter_deg", 5.0}, {"k_tangent", 0.4}}},
        {"scale_jitter", {0.95, 1.05}},
        {"first_pt", {6.5, 9.0}},
        {"gap_pt", {5, 10.5}}};
    // The shorter dip periods fit three times and twice into the longest, 10.667 s.
    k["motion"] = base::Json::array(
        {{{"what", "dip"}, {"fraction", 0.15}, {"period_s", {3.556, 5.333, 10.667}}},
         {{"what", "flicker"}, {"every_s", {25, 70}}},
         {{"what", "chase"}, {"every_s", {40, 90}}, {"speed_pt_s", 150}}});
    // Every size in kSizes needs an entry in `colours`, or at() throws. Each colour gives a lit
    // and a dim sprite.
    for (const BulbSize& s : kSizes)
        for (const std::string& colour : colours.at(s.cls))
            for (const bool lit : {true, false}) pack.sprites.push_back(bulbSprite(s, colour, lit));
    for (const std::string& colour : colours.at("hero"))
        for (const bool low : {false, true}) pack.sprites.push_back(heroSprite(colour, low));
    pack.sprites.push_back(hookSprite());
    return pack;
}

}  // namespace decorgen
