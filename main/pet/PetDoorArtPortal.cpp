// The cat's swirling portal, the arched wooden door (the ducks' and any pet's without a door of
// its own) and the capybara's brick garage with its roll-up door.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/pet/PetDoorArt.h"

namespace tessaline {

namespace {

using A = PetDoorArt;
using gfx::Point;
constexpr double kPi = std::numbers::pi;

// Red, green and blue are given on a 0 to 255 scale and divided down to fractions, while alpha is
// already a fraction and passes through unchanged.
gfx::Color rgb255(double r, double g, double b, double a = 1) {
    return gfx::Color::rgba(r / 255, g / 255, b / 255, a);
}

// Sparkles round the portal's rim: white and ice blues, or the festive reds, golds and greens.
void portalSparkles(A::Context& ctx, double rx, double ry, double lw, double turn, bool festive) {
    // Both palettes are built once, on the first call, and reused for later frames.
    static const gfx::Color plain[] = {rgb255(255, 255, 255), rgb255(189, 242, 255),
                                       rgb255(127, 216, 255)};
    static const gfx::Color merry[] = {rgb255(255, 255, 255), rgb255(255, 107, 107),
                                       rgb255(255, 224, 102), rgb255(140, 245, 176)};
    // Twelve divides evenly by both palette sizes, so the three plain colours appear four times
    // each and the four festive ones three times each.
    for (int i = 0; i < 12; ++i) {
        const gfx::Color c = festive ? merry[i % 4] : plain[i % 3];
        // Even sparkles travel with the turn and odd ones run against it at 0.7 of the speed, so
        // neighbours pass one another.
        const double s = i % 2 == 0 ? 1 : -0.7;
        // The even spacing is 30 degrees. The last term shifts a sparkle by up to 0.4 radians, and
        // as it depends on i alone the uneven spacing stays the same from frame to frame.
        const double a = 2 * kPi * i / 12 + s * turn + 0.4 * std::sin(7.3 * i);
        // The distance swings between 1.08 and 1.22 times the rim's radius, which keeps the
        // centres outside the oval.
        const double d = 1.08 + 0.14 * (0.5 + 0.5 * std::sin(2.1 * i + 3 * turn));
        const Point at{rx + d * rx * std::cos(a), ry + d * ry * std::sin(a)};
        // The radius pulses between 0.55 and 0.9 of the rim's line width. The floor of 0.45
        // matters on small portals: at lw 0.7 the smallest value would otherwise be 0.385.
        const double r = std::max(0.45, lw * (0.55 + 0.35 * (0.5 + 0.5 * std::sin(i + 4 * turn))));
        // The halo uses the sparkle's own colour and reaches zero alpha at 3.2 radii, so it ends
        // without an edge. The solid disc is painted over it afterwards.
        const gfx::Gradient g{
            .stops = {{0, c.withAlpha(0.7)}, {0.45, c.withAlpha(0.32 * 0.7)}, {1, c.withAlpha(0)}}};
        ctx.drawRadialGradient(g, at, 0, at, 3.2 * r);
        ctx.setFillColor(c);
        ctx.fillEllipse({at.x - r, at.y - r, 2 * r, 2 * r});
    }
}

}  // namespace

// Paints from back to front: outer glows, the clipped well with its arms, the rim, then the
// sparkles. A phase of 1 is one full turn of the arms. The width must not be zero, because the
// oval scaling divides by half of it.
void PetDoorArt::drawPortal(Context& ctx, double w, double h, double phase, bool festive) {
    const double rx = w / 2;
    const double ry = h / 2;
    const double lw = std::max(0.7, 0.03 * h);
    const double turn = phase * 2 * kPi;
    // Moves the origin to the centre and scales y by ry / rx, so a circle of radius rx drawn
    // afterwards becomes the portal's oval. It changes the context for good, hence the save and
    // restore around each use.
    const auto ovalSpace = [&] {
        ctx.translate(rx, ry);
        ctx.scaleBy(1, ry / rx);
    };
    ctx.save();
    ovalSpace();
    glow(ctx, {0, 0}, 2.1 * rx, 0x3AA8FF, 0.55);
    ctx.restore();
    glow(ctx, {rx, 0.02 * h}, 1.05 * w, 0x7FD8FF, 0.45, 0.16);
    ctx.save();
    // This clip lasts until the outer restore below and trims the well, the thick arms and the
    // pulsing centre to the oval.
    ctx.clip(gfx::Path::ellipse({0, 0, w, h}));
    ctx.save();
    ovalSpace();
    const gfx::Gradient well{
        .stops = {
            {0, rgb(0x061335)}, {0.45, rgb(0x123F9E)}, {0.8, rgb(0x2F8DFF)}, {1, rgb(0x9BE6FF)}}};
    ctx.drawRadialGradient(well, {0, 0}, 0, {0, 0}, rx, {false, true});
    ctx.restore();
    // The three spiral arms start 120 degrees apart. Each is a line of 40 short steps running from
    // 0.08 of the radius to the rim while its angle advances 3.4 radians; halfway, at i = 20, it
    // is at radius 0.54 and 1.7 radians on.
    for (int k = 0; k < 3; ++k) {
        const double base = turn + k * 2 * kPi / 3;
        gfx::Path arm;
        arm.moveTo({rx + 0.08 * rx * std::cos(base), ry + 0.08 * ry * std::sin(base)});
        for (int i = 1; i <= 40; ++i) {
            const double r = 0.08 + 0.92 * i / 40;
            const double a = base + 3.4 * i / 40;
            arm.lineTo({rx + r * rx * std::cos(a), ry + r * ry * std::sin(a)});
        }
        // The same path is stroked twice, first wide and faint, then narrow and bright, which
        // gives the arm a lit core with a soft border.
        ctx.setStrokeColor(rgb(0x7FD8FF, 0.35));
        ctx.setLineWidth(0.42 * rx);
        ctx.stroke(arm);
        ctx.setStrokeColor(rgb(0xE8FBFF, 0.75));
        ctx.setLineWidth(0.12 * rx);
        ctx.stroke(arm);
    }
    ctx.save();
    ovalSpace();
    // The strength runs between 0.4 and 0.8 and peaks twice per turn.
    glow(ctx, {0, 0}, 0.75 * rx, 0xDFF8FF, (0.75 + 0.25 * std::sin(2 * turn)) * 0.8);
    ctx.restore();
    ctx.restore();
    // The blue ring is centred 0.6 lw outside the oval and is 2.6 lw wide, so it spans 0.7 lw
    // inside to 1.9 lw outside. The pale ring covers 0.5 lw either way, which leaves 0.2 lw of
    // blue showing inside and 1.4 lw outside.
    const double g = 0.6 * lw;
    ctx.setStrokeColor(rgb(0x4FC3FF, 0.65));
    ctx.setLineWidth(2.6 * lw);
    ctx.stroke(gfx::Path::ellipse({-g, -g, w + 2 * g, h + 2 * g}));
    ctx.setStrokeColor(rgb(0xEFFDFF));
    ctx.setLineWidth(lw);
    ctx.stroke(gfx::Path::ellipse({0, 0, w, h}));
    // Sparkles come after the clip has been restored, since they lie beyond the oval and would be
    // cut off by it.
    portalSparkles(ctx, rx, ry, lw, turn, festive);
}

namespace {

// The door's geometry: the archway, its opening and the swinging leaf.
struct DoorShape {
    // Heights grow upwards from the threshold at 0. Here t is the opening, rx half the width and
    // the outer arch's radius, hs the height where the arch begins, g the stone's thickness, and
    // wi and ri the opening's width and arch radius.
    double w, h, t, rx, hs, g, wi, ri, lw;
    // The hinge stands at xh, d is 1 when the leaf extends to the right and -1 to the left, and S
    // and C are the sine and cosine of the swing angle.
    double xh, d, S, C;

    // A point of the opening at fraction u from the hinge and height y, as the turned leaf
    // shows it.
    Point leaf(double u, double y) const {
        // C foreshortens the width and S stretches heights about 0.45 h, more so towards the free
        // edge. At a swing of 1.85, C is about -0.28 and S about 0.96: the free edge lies beyond
        // the hinge at 28 percent of the width and is some 19 percent taller.
        return {xh + d * u * wi * C, 0.45 * h + (y - 0.45 * h) * (1 + 0.2 * S * u)};
    }
    // The radius has to equal rx minus the inset, or the arc's ends won't meet the upright sides.
    // Both calls in doorStone keep to this.
    gfx::Path archway(double inset, double radius) const {
        gfx::Path p;
        p.moveTo({inset, 0});
        p.lineTo({inset, hs});
        p.addArc({rx, hs}, radius, kPi, 0, true);
        p.lineTo({w - inset, 0});
        p.close();
        return p;
    }
    gfx::Path leafPath() const {
        gfx::Path p;
        p.moveTo(leaf(0, 0));
        p.lineTo(leaf(1, 0));
        p.lineTo(leaf(1, hs));
        // The arch is sampled point by point because the turned leaf no longer has a circular top.
        // It runs from the free edge, u = 1, back to the hinge, u = 0.
        for (int j = 0; j <= 24; ++j) {
            const double a = j * kPi / 24;
            p.lineTo(leaf(0.5 + 0.5 * std::cos(a), hs + ri * std::sin(a)));
        }
        p.close();
        return p;
    }
};

const gfx::Color kDoorInk = gfx::Color::hex(0x24170E);

void doorStone(A::Context& ctx, const DoorShape& s) {
    // The light inside reaches full strength at an opening of about 0.45, well before the door is
    // wide open.
    const double L = std::min(1.0, 2.2 * s.t);
    if (0.45 * L > 0.001) A::glow(ctx, {s.rx, 0.3 * s.h}, 1.25 * s.w, 0xFFB45C, 0.45 * L);
    const gfx::Path outline = s.archway(0, s.rx);
    const gfx::Path opening = s.archway(s.g, s.ri);
    ctx.save();
    ctx.clip(outline);
    A::vgrad(ctx, {0, 0, s.w, s.h}, A::rgb(0xEFE6D6), A::rgb(0xC8B79B));
    ctx.restore();
    const gfx::Color joint = A::rgb(0x5B4632, 0.45);
    // Radial joints between the inner and outer arch. There is none at 90 degrees, where the
    // keystone sits.
    for (const double deg : {30.0, 60.0, 120.0, 150.0}) {
        const double a = deg * kPi / 180;
        A::line(ctx, {s.rx + s.ri * std::cos(a), s.hs + s.ri * std::sin(a)},
                {s.rx + s.rx * std::cos(a), s.hs + s.rx * std::sin(a)}, joint, 0.55 * s.lw);
    }
    for (const double f : {1.0 / 3, 2.0 / 3}) {
        A::line(ctx, {0.3, f * s.hs}, {s.g, f * s.hs}, joint, 0.55 * s.lw);
        A::line(ctx, {s.w - s.g, f * s.hs}, {s.w - 0.3, f * s.hs}, joint, 0.55 * s.lw);
    }
    // The lit interior is painted across the whole opening; the leaf is drawn later and hides
    // whatever it still covers.
    ctx.save();
    ctx.clip(opening);
    A::vgrad(ctx, {0, 0, s.w, s.h}, A::mixRGB(rgb255(18, 10, 5), rgb255(92, 44, 14), L),
             A::mixRGB(rgb255(27, 16, 9), rgb255(255, 196, 106), L));
    A::glow(ctx, {s.rx, 0}, 0.95 * s.wi, 0xFFE7B0, 0.75 * L, 0.8);
    ctx.restore();
    ctx.setStrokeColor(kDoorInk);
    ctx.setLineWidth(s.lw);
    ctx.stroke(outline);
    ctx.setLineWidth(0.75 * s.lw);
    ctx.stroke(opening);
    gfx::Path key;
    // The keystone runs from 1.05 g below the top of the arch to 0.2 g above it, so it stands
    // slightly proud of the outline.
    key.addRect({s.rx - 0.55 * s.g, s.h - 1.05 * s.g, 1.1 * s.g, 1.25 * s.g});
    A::fillStroke(ctx, key, A::rgb(0xE2D5BE), kDoorInk, 0.6 * s.lw);
    const double matH = std::max(1.3, 0.055 * s.h);
    gfx::Path mat;
    mat.addRect({0.08 * s.w, -0.4, 0.84 * s.w, matH});
    ctx.setFillColor(A::rgb(0xB24A33));
    ctx.fill(mat);
    A::line(ctx, {0.08 * s.w + 0.6, -0.4 + matH / 2}, {0.92 * s.w - 0.6, -0.4 + matH / 2},
            A::rgb(0xF2C14E, 0.85), 0.45 * s.lw);
    ctx.setStrokeColor(kDoorInk);
    ctx.setLineWidth(0.5 * s.lw);
    ctx.stroke(mat);
}

void doorWreath(A::Context& ctx, const DoorShape& s, double xm, double k) {
    // This is the leaf's own height mapping at mid-width, applied to y = hs - 0.15 ri, so the
    // wreath stays fixed to the wood as the door turns.
    const Point c{xm, 0.45 * s.h + k * (s.hs - 0.15 * s.ri - 0.45 * s.h)};
    const double cr = 0.25 * s.wi;
    // The ring narrows with C, which must be positive here; doorLeaf calls in only above 0.18.
    const gfx::Rect ring{c.x - cr * s.C, c.y - cr * k, 2 * cr * s.C, 2 * cr * k};
    ctx.setStrokeColor(A::rgb(0x1E5E2E));
    ctx.setLineWidth(0.62 * cr);
    ctx.stroke(gfx::Path::ellipse(ring));
    ctx.setStrokeColor(A::rgb(0x3FA35A));
    ctx.setLineWidth(0.4 * cr);
    ctx.stroke(gfx::Path::ellipse(ring));
    ctx.setFillColor(rgb255(255, 59, 59));
    // The berries' positions are foreshortened with the ring, but they are drawn as full circles.
    for (const double a : {0.5, 2.2, 3.9}) {
        const Point b{c.x + cr * s.C * std::cos(a), c.y + cr * k * std::sin(a)};
        ctx.fillEllipse({b.x - 0.13 * cr, b.y - 0.13 * cr, 0.26 * cr, 0.26 * cr});
    }
    const Point low{c.x, c.y - cr * k};
    ctx.setFillColor(A::rgb(0xE5262E));
    for (const double side : {-1.0, 1.0}) {
        gfx::Path bow;
        bow.moveTo(low);
        bow.lineTo({low.x + side * 0.55 * cr * s.C, low.y + 0.3 * cr});
        bow.lineTo({low.x + side * 0.55 * cr * s.C, low.y - 0.3 * cr});
        bow.close();
        ctx.fill(bow);
    }
}

void doorFront(A::Context& ctx, const DoorShape& s, bool festive) {
    const double xm = s.xh + 0.5 * s.d * s.wi * s.C;
    // The leaf's stretch at its middle: 1 + 0.2 S u with u = 0.5.
    const double k = 1 + 0.1 * s.S;
    if (festive) {
        doorWreath(ctx, s, xm, k);
    } else {
        const Point c{xm, 0.45 * s.h + k * (s.hs + 0.05 * s.ri - 0.45 * s.h)};
        const double r = 0.2 * s.wi;
        const gfx::Rect pane{c.x - r * s.C, c.y - r * k, 2 * r * s.C, 2 * r * k};
        ctx.setFillColor(A::rgb(0xFFD27A));
        ctx.fillEllipse(pane);
        A::line(ctx, {pane.minX(), c.y}, {pane.maxX(), c.y}, A::rgb(0x3E220E), 0.5 * s.lw);
        A::line(ctx, {c.x, pane.minY()}, {c.x, pane.maxY()}, A::rgb(0x3E220E), 0.5 * s.lw);
        ctx.setStrokeColor(kDoorInk);
        ctx.setLineWidth(0.6 * s.lw);
        ctx.stroke(gfx::Path::ellipse(pane));
    }
    const double o = std::max(0.9, 0.085 * s.wi);
    // The knob sits at u = 0.82 and y = 0.4 h. That is 0.05 h below the fixed height of 0.45 h,
    // and 0.2 times 0.82 gives the 0.164.
    const Point knob{s.xh + 0.82 * s.d * s.wi * s.C, 0.45 * s.h - 0.05 * s.h * (1 + 0.164 * s.S)};
    A::fillStroke(ctx, gfx::Path::ellipse({knob.x - o * s.C, knob.y - o, 2 * o * s.C, 2 * o}),
                  A::rgb(0xF5C64A), kDoorInk, 0.5 * s.lw);
}

void doorLeaf(A::Context& ctx, const DoorShape& s, bool festive) {
    const gfx::Path leaf = s.leafPath();
    ctx.save();
    ctx.clip(leaf);
    // The front shows until the swing passes a right angle, at an opening of about 0.85. After
    // that the darker back is painted.
    const bool front = s.C > 0;
    // The front's last factor falls from 1 when closed to 0.62 edge-on; the back's starts at 0.5
    // and climbs to about 0.56 when fully open.
    const gfx::Gradient wood{.stops = {{0, front ? A::rgb(0xB06A33, 1, 0.62 + 0.38 * s.C)
                                                 : A::rgb(0x7A4520, 1, 0.5 - 0.2 * s.C)},
                                       {1, front ? A::rgb(0x8A4C21, 1, 0.62 + 0.38 * s.C)
                                                 : A::rgb(0x5E3417, 1, 0.5 - 0.2 * s.C)}}};
    ctx.drawLinearGradient(wood, s.leaf(0, 0), s.leaf(1, 0), gfx::GradientExtend::both());
    // The planks meet at thirds of the width, a third of the radius off centre, where the arch is
    // sqrt(1 - 1/9) = 0.9428 of its radius high.
    for (const double u : {1.0 / 3, 2.0 / 3})
        A::line(ctx, s.leaf(u, 0), s.leaf(u, s.hs + 0.9428 * s.ri), A::rgb(0x3E220E, 0.55),
                0.55 * s.lw);
    // Window, wreath and knob are dropped at an opening of about 0.75, before the leaf becomes too
    // thin to show them.
    if (s.C > 0.18) doorFront(ctx, s, festive);
    ctx.restore();
    ctx.setStrokeColor(kDoorInk);
    ctx.setLineWidth(0.85 * s.lw);
    ctx.stroke(leaf);
}

void doorSnowCap(A::Context& ctx, const DoorShape& s) {
    const Point c{s.rx, s.hs};
    const double outer = s.rx + 0.45 * s.g;
    const double inner = s.rx - 0.3 * s.g;
    gfx::Path cap;
    // The outer arc goes over the top from about 155 to 25 degrees and the inner arc returns the
    // other way, so the path closes into a band straddling the stone's outer edge.
    cap.addArc(c, outer, 2.7018, 0.4398, true);
    cap.addArc(c, inner, 0.4398, 2.7018, false);
    cap.close();
    ctx.setFillColor(A::rgb(0xF7FBFF));
    ctx.fill(cap);
    // Unit directions at about 54 and 112 degrees. Each drip overlaps the band by 0.15 g and hangs
    // 0.55 g below its inner edge.
    for (const Point dir : {Point{0.5878, 0.8090}, Point{-0.3681, 0.9298}}) {
        const Point at{c.x + inner * dir.x, c.y + inner * dir.y};
        ctx.fillEllipse({at.x - 0.28 * s.g, at.y - 0.55 * s.g, 0.56 * s.g, 0.7 * s.g});
    }
    ctx.setStrokeColor(A::rgb(0x6F8FB0, 0.8));
    ctx.setLineWidth(0.45 * s.lw);
    ctx.stroke(cap);
}

}  // namespace

void PetDoorArt::drawDoor(Context& ctx, double w, double h, double open, bool hingeRight,
                          bool festive) {
    const double g = std::max(1.6, 0.14 * w);
    const double rx = w / 2;
    // Fully open is 1.85 radians, about 106 degrees, so the leaf swings past edge-on.
    const double swing = 1.85 * open;
    // For w = 20 and h = 40, g is 2.8, the opening is 14.4 wide, the arch begins at 30 and its
    // inner radius is 7.2. The height should be at least half the width, or hs turns negative.
    const DoorShape s{.w = w,
                      .h = h,
                      .t = open,
                      .rx = rx,
                      .hs = h - rx,
                      .g = g,
                      .wi = w - 2 * g,
                      .ri = rx - g,
                      .lw = std::max(0.75, 0.034 * h),
                      .xh = hingeRight ? w - g : g,
                      .d = hingeRight ? -1.0 : 1.0,
                      .S = std::sin(swing),
                      .C = std::cos(swing)};
    doorStone(ctx, s);
    doorLeaf(ctx, s, festive);
    if (festive) doorSnowCap(ctx, s);
}

namespace {

struct GarageShape {
    // f is the frame's thickness, wo and ho the opening's width and height, and L the strength of
    // the light.
    double w, h, f, wo, ho, lw, L;
};

const gfx::Color kGarageInk = gfx::Color::hex(0x221713);

void garageWall(A::Context& ctx, const GarageShape& s) {
    ctx.save();
    ctx.clip(gfx::Rect{0, 0, s.w, s.h});
    A::vgrad(ctx, {0, 0, s.w, s.h}, A::rgb(0xC0613F), A::rgb(0x9A462E));
    const double gb = std::max(1.8, 0.13 * s.h);
    int course = 0;
    for (double y = gb; s.h > gb && y < s.h; y += gb, ++course) {
        A::line(ctx, {0, y}, {s.w, y}, A::rgb(0xF0C9B2, 0.35), 0.4 * s.lw);
        // Upright joints are 2.2 brick heights apart, and odd courses start one brick height
        // further along, so the joints don't line up from one course to the next.
        for (double x = course % 2 == 0 ? gb : 2 * gb; x < s.w; x += 2.2 * gb)
            A::line(ctx, {x, y - gb}, {x, y}, A::rgb(0xF0C9B2, 0.3), 0.4 * s.lw);
    }
    ctx.restore();
}

void garageInside(A::Context& ctx, const GarageShape& s, double t) {
    const gfx::Rect opening{s.f, 0, s.wo, s.ho};
    ctx.save();
    ctx.clip(opening);
    A::vgrad(ctx, opening, A::mixRGB(rgb255(14, 11, 9), rgb255(74, 40, 16), s.L),
             A::mixRGB(rgb255(23, 17, 12), rgb255(255, 196, 106), s.L));
    A::glow(ctx, {s.w / 2, 0}, 0.7 * s.wo, 0xFFE7B0, 0.6 * s.L, 0.6);
    // The door's lower edge, which rises with t. With ho = 20 and t = 0.5 it is at 10, the slats
    // are 2.4 apart and the first groove is at 12.4.
    const double yb = t * s.ho;
    if (yb < s.ho - 0.3) {
        ctx.save();
        ctx.clip(gfx::Rect{s.f, yb, s.wo, s.ho - yb});
        // The shading spans the whole opening and not just the visible door, so the tone at a
        // given height stays put as the door rises.
        A::vgrad(ctx, opening, A::rgb(0xC9D1DA), A::rgb(0x9AA5B2));
        const double p = std::max(1.7, 0.12 * s.ho);
        // Grooves are counted from the moving edge, so they travel up with the door.
        for (double y = yb + p; y < s.ho; y += p) {
            A::line(ctx, {s.f, y}, {s.f + s.wo, y}, rgb255(102, 113, 126), 0.5 * s.lw);
            A::line(ctx, {s.f, y + 0.55 * s.lw}, {s.f + s.wo, y + 0.55 * s.lw},
                    gfx::Color::white().withAlpha(0.45), 0.35 * s.lw);
        }
        ctx.restore();
        ctx.setFillColor(A::rgb(0x58636F));
        // The bottom bar and its handle are drawn outside the door's clip but within the
        // opening's, which trims them at the top when the door is almost up.
        ctx.fillRect({s.f, yb, s.wo, std::max(1.0, 0.5 * p)});
        const double hh = std::max(0.8, 0.3 * p);
        ctx.setFillColor(A::rgb(0x3A434D));
        ctx.fillRect({s.w / 2 - 0.08 * s.wo, yb + std::max(1.0, 0.5 * p), 0.16 * s.wo, hh});
    }
    ctx.restore();
    ctx.setStrokeColor(kGarageInk);
    ctx.setLineWidth(0.8 * s.lw);
    ctx.stroke(gfx::Path::rect(opening));
}

void garageLights(A::Context& ctx, const GarageShape& s) {
    // Bulbs are roughly 1.6 f apart, with at least four gaps. A 40 by 30 garage has f = 3.3 and wo
    // = 33.4, giving six gaps and seven bulbs.
    const int n = std::max(4, static_cast<int>(s.wo / (1.6 * s.f)));
    gfx::Path wire;
    std::vector<Point> points;
    for (int i = 0; i <= n; ++i)
        points.push_back({s.f + s.wo * i / n, i % 2 == 0 ? s.ho + 0.25 * s.f : s.ho});
    wire.addLines(points);
    ctx.setStrokeColor(A::rgb(0x1E3A22));
    ctx.setLineWidth(0.4 * s.lw);
    ctx.stroke(wire);
    static const std::uint32_t colours[] = {0xFF4D4D, 0xFFD84D, 0x4DE38A, 0x4DB8FF};
    const double rb = std::max(0.6, 0.2 * s.f);
    for (int i = 0; i <= n; ++i) {
        const Point b{points[i].x, points[i].y - 0.18 * s.f};
        A::glow(ctx, b, 2.6 * rb, colours[i % 4], 0.6);
        ctx.setFillColor(A::rgb(colours[i % 4]));
        ctx.fillEllipse({b.x - rb, b.y - rb, 2 * rb, 2 * rb});
    }
}

}  // namespace

void PetDoorArt::drawGarage(Context& ctx, double w, double h, double open, bool festive) {
    const double f = std::max(1.6, 0.11 * h);
    const GarageShape s{.w = w,
                        .h = h,
                        .f = f,
                        .wo = w - 2 * f,
                        .ho = h - 1.7 * f,
                        .lw = std::max(0.75, 0.034 * h),
                        .L = std::min(1.0, 2.2 * open)};
    glow(ctx, {w / 2, 0.3 * s.ho}, 0.75 * w, 0xFFB45C, 0.4 * s.L, 0.7);
    garageWall(ctx, s);
    garageInside(ctx, s, open);
    // Overhangs the wall by 0.7 f on both sides and runs from 0.35 f below its top to 0.6 f above.
    const gfx::Rect lintel{-0.7 * f, h - 0.35 * f, w + 1.4 * f, 0.95 * f};
    fillStroke(ctx, gfx::Path::rect(lintel), rgb(0x4B3B36), kGarageInk, 0.7 * s.lw);
    ctx.setStrokeColor(kGarageInk);
    ctx.setLineWidth(s.lw);
    ctx.stroke(gfx::Path::rect({0, 0, w, h}));
    const Point lamp{w / 2, s.ho + 0.85 * f};
    const double rl = std::max(1.1, 0.42 * f);
    glow(ctx, lamp, 4.5 * rl, 0xFFD66B, 0.75 * s.L);
    fillStroke(ctx, gfx::Path::circle(lamp, rl),
               mixRGB(rgb255(138, 126, 108), rgb255(255, 227, 138), s.L), kGarageInk, 0.5 * s.lw);
    if (!festive) return;
    const double top = lintel.maxY();
    gfx::Path snow;
    snow.moveTo({lintel.minX(), top});
    // The curve doesn't reach its control points: at its middle the snow is about 0.94 f deep,
    // with the fuller side on the left.
    snow.curveTo({lintel.minX() + 0.3 * lintel.width(), top + 1.4 * f},
                 {lintel.minX() + 0.7 * lintel.width(), top + 1.1 * f}, {lintel.maxX(), top});
    snow.close();
    fillStroke(ctx, snow, rgb(0xF7FBFF), rgb(0x6F8FB0, 0.8), 0.45 * s.lw);
    garageLights(ctx, s);
}

}  // namespace tessaline
