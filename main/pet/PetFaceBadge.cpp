/*
 * Draws the two small emote faces, hushing and tongue out, as vector shapes and keeps the finished
 * images. A request passes through badge(), which forms a key from face, size and scale, returns
 * the stored image if there is one and otherwise has draw() paint a new one. Painting starts with
 * a shadowed silhouette and lays the features over it, with all positions given in head radii
 * through Frame. The cache is shared, unlocked state, so calls must not overlap on different
 * threads.
 */
#include "main/pet/PetFaceBadge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/gfx/BitmapContext.h"

namespace tessaline::PetFaceBadge {

namespace {

// Entries are not removed, so the map grows by one image for each distinct face, size and scale
// asked for.
std::map<std::string, gfx::ImageRef>& cache() {
    static std::map<std::string, gfx::ImageRef> faces;
    return faces;
}

gfx::Color rgb(double r, double g, double b, double a = 1) { return gfx::Color::rgba(r, g, b, a); }

const gfx::Color kFace = rgb(1.0, 0.85, 0.30);
const gfx::Color kHand = rgb(1.0, 0.72, 0.32);
const gfx::Color kInk = rgb(0.28, 0.16, 0.04);

// The badge's measures, in points, y up.
struct Frame {
    // h is the head's radius and the unit of all coordinates, (cx, B) the head's centre and lw the
    // basic line width. at(0, 1) is thus the top of the head, and the hand and tongue reach below
    // it with negative y.
    double h, cx, B, lw;
    gfx::Rect box(double x, double y, double w, double hh) const {
        return {{cx + x * h, B + y * h}, {w * h, hh * h}};
    }
    gfx::Point at(double x, double y) const { return {cx + x * h, B + y * h}; }
};

void strokeLine(gfx::BitmapContext& g, gfx::Point a, gfx::Point b, const gfx::Color& c,
                double width) {
    gfx::Path path;
    path.moveTo(a);
    path.lineTo(b);
    g.setStrokeColor(c);
    g.setLineWidth(width);
    g.stroke(path);
}

void fillStroke(gfx::BitmapContext& g, const gfx::Path& path, const gfx::Color& fill,
                const gfx::Color& edge, double width) {
    g.setFillColor(fill);
    g.fill(path);
    g.setStrokeColor(edge);
    g.setLineWidth(width);
    g.stroke(path);
}

gfx::Path head(const Frame& f) { return gfx::Path::circle({f.cx, f.B}, f.h); }
gfx::Path finger(const Frame& f) { return gfx::Path::roundedRect(f.box(-0.17, -1.12, 0.30, 1.20), 0.15 * f.h); }
gfx::Path fist(const Frame& f) { return gfx::Path::roundedRect(f.box(-0.24, -1.60, 0.86, 0.62), 0.26 * f.h); }
gfx::Path tonguePath(const Frame& f) { return gfx::Path::roundedRect(f.box(-0.20, -1.55, 0.56, 0.95), 0.28 * f.h); }

void silhouette(gfx::BitmapContext& g, const Frame& f, bool tongue, double pt) {
    g.save();
    g.setShadow({.offset = {0, 0}, .blur = std::max(1.2, 0.2 * pt), .color = rgb(0, 0, 0, 0.95)});
    // The layer merges head and hand or tongue into one shape that casts a single shadow; without
    // it each part would throw its own shadow on the part beneath. The second pass lays the same
    // shadow over the first and makes it denser.
    for (int pass = 0; pass < 2; ++pass) {
        g.beginTransparencyLayer();
        g.setFillColor(kFace);
        g.fill(head(f));
        if (tongue) {
            g.fill(tonguePath(f));
        } else {
            g.fill(fist(f));
            g.fill(finger(f));
        }
        g.endTransparencyLayer();
    }
    // Drops the shadow again, so that the features drawn next have none.
    g.restore();
}

void shhFace(gfx::BitmapContext& g, const Frame& f) {
    g.setFillColor(kInk);
    g.fillEllipse(f.box(-0.39, 0.12, 0.18, 0.30));
    g.fillEllipse(f.box(0.33, 0.12, 0.18, 0.30));
    strokeLine(g, f.at(-0.52, 0.56), f.at(-0.20, 0.64), kInk, 0.8 * f.lw);
    strokeLine(g, f.at(0.52, 0.56), f.at(0.20, 0.64), kInk, 0.8 * f.lw);
    fillStroke(g, gfx::Path::ellipse(f.box(-0.42, -0.58, 0.84, 0.40)), rgb(0.80, 0.16, 0.28),
               rgb(0.45, 0.05, 0.12), 0.45 * f.lw);
    g.setStrokeColor(kInk);
    g.setLineWidth(0.6 * f.lw);
    g.stroke(head(f));
    // Order matters from here: the fist covers the lower edge of the head's outline, the finger
    // covers the fist and crosses the lips, and the light oval near the fingertip comes last.
    fillStroke(g, fist(f), kHand, kInk, 0.7 * f.lw);
    for (double x : {0.22, 0.44}) strokeLine(g, f.at(x, -1.0), f.at(x, -1.18), kInk, 0.5 * f.lw);
    fillStroke(g, finger(f), kHand, kInk, 0.7 * f.lw);
    g.setFillColor(rgb(1.0, 0.95, 0.85));
    g.fillEllipse(f.box(-0.11, -0.20, 0.18, 0.20));
}

void tongueFace(gfx::BitmapContext& g, const Frame& f) {
    gfx::Path chevron;
    chevron.moveTo(f.at(-0.56, 0.38));
    chevron.lineTo(f.at(-0.30, 0.24));
    chevron.lineTo(f.at(-0.56, 0.10));
    g.setStrokeColor(kInk);
    g.setLineWidth(f.lw);
    g.stroke(chevron);
    g.setFillColor(kInk);
    g.fillEllipse(f.box(0.24, 0.08, 0.20, 0.32));
    gfx::Path mouth;
    mouth.moveTo(f.at(-0.50, -0.22));
    mouth.curveTo(f.at(-0.40, -0.72), f.at(0.40, -0.72), f.at(0.50, -0.22));
    // Closing draws the straight upper lip from the right corner back to the left one.
    mouth.close();
    g.setFillColor(rgb(0.42, 0.08, 0.10));
    g.fill(mouth);
    g.setStrokeColor(kInk);
    g.setLineWidth(0.6 * f.lw);
    g.stroke(head(f));
    const gfx::Color edge = rgb(0.55, 0.10, 0.18);
    // Drawn after the head's outline because the tongue, from -0.60 down to -1.55, hangs over the
    // edge at -1 and must hide the line there.
    fillStroke(g, tonguePath(f), rgb(1.0, 0.42, 0.55), edge, 0.6 * f.lw);
    strokeLine(g, f.at(0.08, -0.75), f.at(0.08, -1.20), edge, 0.5 * f.lw);
}

gfx::ImageRef draw(bool tongue, double pt, double scale) {
    const double h = 0.62 * pt;
    // The margin leaves room for the shadow, whose blur is 0.2 pt; the floor of 2 points applies
    // below a size of about 6.7.
    const double m = std::max(2.0, 0.3 * pt);
    // For pt 20, h is 12.4 and m is 6, which makes the canvas 36.8 by about 44.5. The height of
    // 2.62 h is one radius above the head's centre and 1.62 below, just enough for the fist's
    // lower edge at -1.60.
    const gfx::Size size{2 * h + 2 * m, 2.62 * h + 2 * m};
    auto g = gfx::BitmapContext::make(size, scale);
    if (!g) return nullptr;
    const Frame f{.h = h, .cx = size.width / 2, .B = m + 1.62 * h, .lw = std::max(0.8, 0.09 * pt)};
    silhouette(*g, f, tongue, pt);
    g->setLineCap(gfx::LineCap::Round);
    g->setLineJoin(gfx::LineJoin::Round);
    if (tongue) {
        tongueFace(*g, f);
    } else {
        shhFace(*g, f);
    }
    return g->makeImage();
}

gfx::ImageRef badge(bool tongue, double pt, double scale) {
    const auto name = key(tongue, pt, scale);
    if (!name) return nullptr;
    if (auto found = cache().find(*name); found != cache().end()) return found->second;
    gfx::ImageRef made = draw(tongue, pt, scale);
    // A failed drawing is not stored, so the next request tries again.
    if (made) cache()[*name] = made;
    return made;
}

}  // namespace

std::optional<std::string> key(bool tongue, double pt, double scale) {
    // Sizes are told apart by whole tenths of a point: 16.0 and 16.04 both give 160 and share
    // whichever image was drawn first.
    const double tenths = std::trunc(10 * pt);
    // Written as !(pt > 0) so that NaN is refused as well; the upper bound keeps the cast to long
    // long in range.
    if (!(pt > 0) || !std::isfinite(tenths) || tenths > 1e15 || !(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, scale);
    std::string scaleText(buffer, end);
    // A whole scale is written without a point, so 2 becomes "2.0". The hush at 16 points and
    // scale 2 has the key "s|160|2.0".
    if (scaleText.find_first_of(".e") == std::string::npos) scaleText += ".0";
    return std::string(tongue ? "t" : "s") + "|" + std::to_string(static_cast<long long>(tenths)) +
           "|" + scaleText;
}

// Repeats the width formula of draw(), so the two must be changed together; it needs no image to
// be made.
double canvasWidth(double pt) { return 2 * 0.62 * pt + 2 * std::max(2.0, 0.3 * pt); }

std::size_t cachedCount() { return cache().size(); }

gfx::ImageRef shh(double pt, double scale) { return badge(false, pt, scale); }
gfx::ImageRef tongue(double pt, double scale) { return badge(true, pt, scale); }

}  // namespace tessaline::PetFaceBadge
