// The cables decoration's layout: connector ports along the bar, three families of cables
// sagging from port to port (round the notch and the pill's ends when there are any), all
// painted into one bitmap, blinking LEDs, packets running along the cables and plugs swaying
// on short cords. The rare events follow in CablesEvents.cpp.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "main/decor/CablesParts.h"
#include "main/decor/Decor.h"
#include "main/decor/DecorBuild.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline::DecorFX::CablesParts {

// Row 1 is the braided family and row 2 the glowing fibre. A row outside 0 to 2 is clamped to the
// nearest one. The table is static, so the returned reference stays valid.
const Style& style(int row) {
    static const Style kStyles[3] = {
        {3.4, RGB::hex(0x101216), RGB::hex(0x4C5562), RGB::hex(0xC9D3E3), false, false,
         RGB::hex(0x2BE7FF), 0.12},
        {2.9, RGB::hex(0x1B1313), RGB::hex(0x9A3E2C), RGB::hex(0xF0C9BC), true, false,
         RGB::hex(0xFFB12E), 0.095},
        {2.5, RGB::hex(0x0C3440), RGB::hex(0x1D6E7E), RGB::hex(0xDDFBFF), false, true,
         RGB::hex(0x9DFF4A), 0.15}};
    return kStyles[std::clamp(row, 0, 2)];
}

// `n` counts the LEDs found on the port so far, not the key they came from: a port_b with just
// "led2" still gets the amber one.
RGB ledColor(const std::string& portName, int n) {
    const RGB green = RGB::hex(0x46FF7E);
    if (portName == "port_b") return n == 0 ? RGB::hex(0xFFB12E) : green;
    return green;
}

namespace {

void ports(Build& b, const DecorPack& pack) {
    const double k = b.k;
    const auto& hug = Decor::hugging();
    const bool notch = !b.narrow && hug.has_value();
    double x = b.narrow ? 9 * k : b.rng.next(10, 22) * k;
    DecorBuild::Bag bag({"port_a", "port_b", "port_c"});
    while (x < b.W - 9 * k) {
        // Ports keep 34 points away from the notch. The jump lands on or beyond the right limit,
        // and since the comparison is strict, even a draw of 0 passes the next check and the loop
        // moves on.
        if (notch && x > hug->x0 - 34 * k && x < hug->x1 + 34 * k) {
            x = hug->x1 + 34 * k + b.rng.next(0, 10) * k;
            continue;
        }
        const std::string name = bag.next(b.rng).value_or("");
        // A name without a sprite leaves a hole in the row, but x still advances below, so the
        // loop always gets on.
        if (const DecorSprite* s = pack.sprite(name)) {
            const auto edge = s->info.find("bar_edge");
            const double barEdge = edge != nullptr ? edge->asNumber().value_or(0.25) : 0.25;
            // Puts the sprite's bar_edge, a fraction of its height counted downwards, on T. With a
            // height of 20, an anchor at 0.75 and the edge at 0.25, the exit lies 0.5 × 20 × 1.4 =
            // 14 points under T. The 1.4 must match the scale at which portsAndLeds() draws the
            // port.
            const double y = b.T - (s->anchor.y - barEdge) * s->sizePt.height * 1.4 * k;
            b.ports.push_back({.exit = {x, y}, .s = s, .name = name});
        }
        x += (b.narrow ? b.rng.next(30, 36) : b.rng.next(48, 92)) * k;
    }
}

// Samples the curve at 25 points, both ends included. segment() uses them to measure its length,
// which later sets the speed of packets and surges.
std::vector<gfx::Point> cubicPoints(gfx::Point p, gfx::Point c1, gfx::Point c2, gfx::Point q) {
    std::vector<gfx::Point> out;
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0, m = 1 - t;
        const double a = m * m * m, bb = 3 * m * m * t, c = 3 * m * t * t, d = t * t * t;
        out.push_back({a * p.x + bb * c1.x + c * c2.x + d * q.x, a * p.y + bb * c1.y + c * c2.y + d * q.y});
    }
    return out;
}

Cable segment(Build& b, int row, int i, int j) {
    const double k = b.k;
    const Style& st = style(row);
    // Families that share a port leave it side by side: row 0 a little to the left, row 1 to the
    // right, row 2 in the middle. `from` and `to` below keep the exit without this shift, so
    // backward() has to add it again.
    const double off = row == 0 ? -0.7 * k : row == 1 ? 0.7 * k : 0;
    const gfx::Point P{b.ports[static_cast<std::size_t>(i)].exit.x + off, b.ports[static_cast<std::size_t>(i)].exit.y};
    const gfx::Point Q{b.ports[static_cast<std::size_t>(j)].exit.x + off, b.ports[static_cast<std::size_t>(j)].exit.y};
    Cable out{.row = row, .a = i, .b = j, .from = b.ports[static_cast<std::size_t>(i)].exit,
              .to = b.ports[static_cast<std::size_t>(j)].exit};
    const auto& hug = Decor::hugging();
    // A cable with its ends on opposite sides of the notch goes round it. The gap differs by row,
    // 2.6, 5.8 and 9 points, so that the families run beside each other instead of overlapping.
    if (!b.narrow && hug && P.x < hug->x0 && Q.x > hug->x1) {
        const double gap = row == 0 ? 5.8 : row == 1 ? 9.0 : 2.6;
        std::vector<gfx::Point> line{P};
        for (const gfx::Point& p : hug->detour(std::min(P.y, Q.y), gap, 10)) line.push_back(p);
        line.push_back(Q);
        out.path = polyPath(line, false);
        out.length = length(line);
        // Reversed only after the forward path and the length are taken. The polyline is kept in
        // both directions because backward() can rebuild just the simple sagging curve.
        std::reverse(line.begin(), line.end());
        out.reversed = polyPath(line, false);
        return out;
    }
    const double dx = Q.x - P.x;
    // The sag grows with the distance: 150 points in row 0 give 18, give or take 1.5. Short cables
    // still hang at least 7.
    double s = std::max(dx / k * st.sag + b.rng.next(-1.5, 1.5), 7.0);
    // What is left under the exit down to 19.5 points below T, less half the cable's width. An
    // exit 5 points down in row 0 leaves 19.5 - 5 - 1.7 = 12.8. This limit is applied last, so it
    // wins over the minimum of 7.
    const double room = 19.5 - (b.T - P.y) / k - st.w / 2;
    // A cubic whose control points lie equally deep reaches three quarters of their depth, between
    // ends of equal height. The factor 1.25 makes up most of that: 12.8 becomes 16, and the curve
    // sinks 12, still within the room.
    s = std::min(s, room) * 1.25;
    const gfx::Point c1{P.x + 0.08 * dx, P.y - s * k}, c2{Q.x - 0.08 * dx, Q.y - s * k};
    out.path.moveTo(P);
    out.path.curveTo(c1, c2, Q);
    out.length = length(cubicPoints(P, c1, c2, Q));
    return out;
}

void cablesOf(Build& b) {
    struct Chain {
        int row, first, step;
    };
    // Row, first port and step. Seven ports on a wide bar give row 2 the links 0-3 and 3-6, row 0
    // the links 0-2, 2-4 and 4-6, and row 1 the links 1-3 and 3-5. A narrow bar has no row 1.
    const std::vector<Chain> chains = b.narrow ? std::vector<Chain>{{0, 0, 1}, {2, 0, 2}}
                                               : std::vector<Chain>{{2, 0, 3}, {0, 0, 2}, {1, 1, 2}};
    const int n = static_cast<int>(b.ports.size());
    // Links go in from left to right within a row. surge() depends on this order when it adds up
    // lengths and takes the first and last cable as the ends of the run.
    for (const Chain& c : chains)
        for (int i = c.first; i + c.step < n; i += c.step) b.cables.push_back(segment(b, c.row, i, i + c.step));
    const auto& pill = Decor::pillCorners();
    if (b.narrow || !pill) return;
    // front() and back() need a port to exist; cables() has returned by now if there are fewer
    // than two.
    const gfx::Point first = b.ports.front().exit, last = b.ports.back().exit;
    // Adds a tail round one end of the pill as a row 0 cable whose two port numbers are the same.
    // A line of fewer than two points has no path and is dropped.
    const auto piece = [&](bool left, gfx::Point at, int port) {
        const std::vector<gfx::Point> line = pill->tail(left, at.y, at.x, 14);
        if (line.size() < 2) return;
        b.cables.push_back({.row = 0, .a = port, .b = port, .path = polyPath(line, false),
                            .length = length(line), .from = line.front(), .to = line.back()});
    };
    piece(true, first, 0);
    piece(false, last, n - 1);
}

}  // namespace

// Paints one cable in passes from wide to narrow: the body with its shadow, the fibre's glow, the
// middle stripe and a thin highlight. The stripe and highlight are shifted upwards to make the
// cable look round. Shadow and dashes are set between save and restore, so they don't carry over
// into the next pass.
void strokeCable(gfx::BitmapContext& c, const Cable& cable, double k) {
    const Style& st = style(cable.row);
    const double w = st.w * k;
    c.save();
    c.setShadow({.offset = {0.3 * k, -0.7 * k}, .blur = 1.3 * k, .color = gfx::Color::rgba(0, 0, 0, 0.35)});
    c.setStrokeColor(st.base.cg(st.fibre ? 0.9 : 1));
    c.setLineWidth(w);
    c.stroke(cable.path);
    c.restore();
    if (st.fibre) {
        c.save();
        c.setShadow({.offset = {0, 0}, .blur = 2.4 * k, .color = RGB::hex(0x3FE6FF).cg(0.9)});
        c.setStrokeColor(RGB::hex(0x6FF0FF).cg(0.8));
        c.setLineWidth(0.3 * w);
        c.stroke(cable.path);
        c.restore();
    }
    c.save();
    // The braid's dashes end square. Round caps would add half the stripe's width to each end
    // of a dash, 2 × 0.21 w = 1.2 k against a gap of 0.6 k, and close the gaps: the braid
    // would read as one plain stripe.
    if (st.braid) c.setLineDash(0, {0.9 * k, 0.6 * k});
    if (st.braid) c.setLineCap(gfx::LineCap::Butt);
    c.setStrokeColor(st.mid.cg(0.9));
    c.setLineWidth(0.42 * w);
    c.stroke(cable.path.transformed(gfx::AffineTransform::translation(0, 0.2 * w)));
    c.restore();
    c.setStrokeColor(st.spec.cg(0.55));
    c.setLineWidth(std::max(0.25 * k, 0.12 * w));
    c.stroke(cable.path.transformed(gfx::AffineTransform::translation(-0.2 * k, 0.33 * w)));
}

gfx::Path backward(const Cable& c, double k) {
    if (c.reversed) return *c.reversed;
    // Row 1 alone needs its sideways shift restored: row 2 has none, and packets() sends no row 0
    // cable backwards.
    const double off = c.row == 1 ? 0.7 * k : 0;
    const gfx::Point s = c.from, e = c.to;
    const double minY = c.path.pathBoundingBox().minY();
    // Finds the depth of the control points from the lowest point, the inverse of the
    // three-quarters rule in segment(). An end at y = 50 with the lowest point at 38 gives 12 /
    // 0.75 = 16, the depth the curve was made with when its ends are level.
    const double d = (e.y - minY) / 0.75;
    gfx::Path path;
    path.moveTo({e.x + off, e.y});
    path.curveTo({e.x + off + 0.08 * (s.x - e.x), e.y - d}, {s.x + off - 0.08 * (s.x - e.x), s.y - d},
                 {s.x + off, s.y});
    return path;
}

namespace {

void paintCables(Build& b) {
    const double k = b.k;
    const auto& hug = Decor::hugging();
    const bool notch = !b.narrow && hug.has_value();
    double x0 = 0, x1 = b.W, top = notch ? hug->top : b.T + 0.5 * k;
    const bool curls = !b.narrow && Decor::pillCorners().has_value();
    // The tails at the pill's ends leave the bar's own rectangle, so the bitmap grows by 30 points
    // at each side and reaches at least 30 above T.
    if (curls) {
        x0 = -30 * k;
        x1 = b.W + 30 * k;
        top = std::max(top, b.T + 30 * k);
    }
    paint({x0, b.T - 25 * k, x1 - x0, top - (b.T - 25 * k)}, b.scale, b.cableLayer.get(),
          [&](gfx::BitmapContext& c) {
              // Row 2 is painted first and row 1 last, so the braided cables lie over the others
              // where they cross.
              for (int row : {2, 0, 1})
                  for (const Cable& cable : b.cables)
                      if (cable.row == row) strokeCable(c, cable, k);
          });
}

void portsAndLeds(Build& b) {
    const double k = b.k;
    std::map<std::uint32_t, gfx::ImageRef> glows;  // one glow per colour, shared
    const auto glowOf = [&](const RGB& c) {
        // Packs the colour into 24 bits as the map's key, so LEDs of one colour share one image.
        const auto key = static_cast<std::uint32_t>(std::lround(c.r * 255) << 16 | std::lround(c.g * 255) << 8 |
                                                    std::lround(c.b * 255));
        auto& image = glows[key];
        if (!image) image = blob(c, 5 * k, 0.75 * k, b.scale);
        return image;
    };
    for (Port& port : b.ports) {
        b.portLayer->addSublayer(DecorKit::layer(*port.s, port.exit, 1.4 * k, b.scale));
        int n = 0;
        for (const char* key : {"led", "led2"}) {
            const auto pair = infoPair(*port.s, key);
            if (!pair) continue;
            const gfx::Point at = *spot(*port.s, &*pair, port.exit, 1.4 * k);
            // Remembers the first LED found. blackout() places the reboot lights there and skips
            // ports without one, so this has to run before events().
            if (n == 0) port.led = at;
            auto led = spriteLayer(glowOf(ledColor(port.name, n)), 5 * k, at, b.scale);
            b.portLayer->addSublayer(led);
            std::vector<double> values;
            // Eight random levels, each bright with a chance of 0.6 and dim otherwise. The first
            // is repeated at the end so the loop closes on the level it began with.
            for (int i = 0; i < 8; ++i) values.push_back(b.rng.chance(0.6) ? 1 : 0.18);
            values.push_back(values.front());
            loop(*led, "blink", "opacity", values, 2.4, b.rng.d(0, 2.4), b.now, false, true);
            b.leds.push_back({.layer = led, .at = at});
            ++n;
        }
    }
}

// A rounded bar 8 points long with a glow, and a white core inside it. The 14-point canvas leaves
// room for the glow, and packets() must use the same size for the layer.
gfx::ImageRef packetImage(const RGB& pulse, double k, double scale) {
    return sprite(14 * k, scale, [&](gfx::BitmapContext& c, gfx::Point m) {
        c.save();
        c.setShadow({.offset = {0, 0}, .blur = 3.6 * k, .color = pulse.cg(1)});
        c.setFillColor(pulse.mix(RGB::white(), 0.35).cg(0.95));
        c.fill(gfx::Path::roundedRect({m.x - 4 * k, m.y - 1.15 * k, 8 * k, 2.3 * k}, 1.15 * k));
        c.restore();
        c.setFillColor(gfx::Color::white());
        c.fill(gfx::Path::roundedRect({m.x - 2.4 * k, m.y - 0.55 * k, 4.8 * k, 1.1 * k}, 0.55 * k));
    });
}

void packets(Build& b) {
    gfx::ImageRef images[3];
    for (int r = 0; r < 3; ++r) images[r] = packetImage(style(r).pulse, b.k, b.scale);
    for (std::size_t i = 0; i < b.cables.size(); ++i) {
        const Cable& c = b.cables[i];
        // Row 1 runs backwards, row 0 forwards, and row 2 alternates by the cable's place in the
        // whole list, so the order in cablesOf() matters here too.
        const bool back = c.row == 1 || (c.row == 2 && i % 2 == 1);
        const gfx::Path path = back ? backward(c, b.k) : c.path;
        const double speed = b.rng.next(130, 230);
        const double gap = b.rng.d(0.5, 2);
        // Truncation turns the draw into 1, 2 or 3 packets.
        const int count = static_cast<int>(b.rng.d(1, 3.99));
        // Seconds for one run: 300 points at 150 points per second take 2. One speed, gap and
        // phase are drawn per cable and shared by its packets, which therefore keep their
        // distance.
        const double travel = c.length / (speed * b.k);
        const double phase = b.rng.d(0, gap + travel);
        for (int j = 0; j < count; ++j) {
            auto packet = spriteLayer(images[c.row], 14 * b.k, c.from, b.scale);
            b.packetLayer->addSublayer(packet);
            // Packets of one cable are 0.13 s apart, about 20 points at a speed of 150.
            run(*packet, path, travel, gap, phase - 0.13 * j, b.now, "run", true);
        }
    }
}

// Draws the cord in its anchor's coordinates, from the origin down to -D · k, first as a thick
// dark line and then as a thin light one. D is in points. The fill is cleared so that the area
// beside the curve isn't painted.
void cord(layers::Layer& anchor, double D, double k) {
    gfx::Path path;
    path.moveTo({0, 0});
    path.curveTo({1.2 * k, -0.35 * D * k}, {-0.8 * k, -0.7 * D * k}, {0, -D * k});
    const auto line = [&](const gfx::Color& color, double width, double dx) {
        auto shape = std::make_shared<layers::ShapeLayer>();
        shape->setPath(path.transformed(gfx::AffineTransform::translation(dx, 0)));
        shape->setFillColor(std::nullopt);
        shape->setStrokeColor(color);
        shape->setLineWidth(width);
        anchor.addSublayer(shape);
    };
    line(RGB::hex(0x111317).cg(1), 2.8 * k, 0);
    line(RGB::hex(0x8A93A2).cg(0.8), 0.7 * k, -0.35 * k);
}

void plugs(Build& b, const DecorPack& pack) {
    const DecorSprite* plug = pack.sprite("plug");
    if (plug == nullptr) return;
    const double k = b.k;
    // The smallest x at which the next plug may hang. A narrow bar starts at 0 and later jumps
    // 9999 points ahead, past its width of under 200, so it gets a single plug.
    double threshold = b.narrow ? 0 : b.rng.next(60, 160) * k;
    for (const Port& port : b.ports) {
        if (port.exit.x < threshold) continue;
        // Cord length that brings the plug's lower end 21 points under T. An exit 5 down and a
        // solid part of 6 leave 21 - 5 - 8.4 = 7.6. The cord is never shorter than 3.
        const double D = std::max(21 - (b.T - port.exit.y) / k - 1.4 * plug->solidBelowAnchorPt, 3.0);
        // An empty layer at the port's exit carries both cord and plug, so turning it swings them
        // together about the port.
        auto anchor = DecorBuild::zeroLayer(port.exit);
        b.plugLayer->addSublayer(anchor);
        cord(*anchor, D, k);
        anchor->addSublayer(DecorKit::layer(*plug, {0, -D * k}, 1.4 * k, b.scale));
        const double phi = b.rng.d(0, 2 * std::numbers::pi);
        // The two swings last 2.4 and 3.6 s, so three of one and two of the other fill the 7.2 s
        // loop exactly.
        DecorKit::sway(*anchor, {{5.5, 2.4, phi}, {2.2, 3.6, 1.7 * phi}}, 7.2, nullptr, "sway", b.now);
        const auto tip = infoPair(*plug, "tip");
        // The tip is kept in the anchor's coordinates, where crackles() puts its flash and sparks,
        // so they swing with the plug. Without a "tip" entry it is taken 10 points below the
        // plug's anchor.
        const gfx::Point at = tip ? *spot(*plug, &*tip, {0, -D * k}, 1.4 * k) : gfx::Point{0, -(D + 10) * k};
        b.plugs.push_back({.anchor = anchor, .tip = at});
        threshold = port.exit.x + (b.narrow ? 9999 * k : b.rng.next(200, 320) * k);
    }
}

}  // namespace
}  // namespace tessaline::DecorFX::CablesParts

namespace tessaline::DecorFX {

bool cables(const DecorPack* pack, layers::Layer& box, double W, double T, double H,
            double scale, SeededRandom& rng, double now) {
    using namespace CablesParts;
    const double k = DecorFX::k(H);
    Build b{.box = box, .W = W, .T = T, .k = k, .scale = scale, .now = now, .narrow = W / k < 200, .rng = rng};
    // Group order in the box: cables, plugs, ports, packets, surges. They are made before the
    // first return, so a missing pack still leaves five empty groups.
    b.cableLayer = group(box);
    b.plugLayer = group(box);
    b.portLayer = group(box);
    b.packetLayer = group(box);
    b.surgeLayer = group(box);
    if (pack == nullptr) return true;
    ports(b, *pack);
    // A cable needs two ports; with fewer, nothing is drawn, not even a lone port.
    if (b.ports.size() < 2) return true;
    cablesOf(b);
    paintCables(b);
    portsAndLeds(b);
    packets(b);
    plugs(b, *pack);
    // Comes last because it reads the finished cables, plugs, LEDs and each port's `led`.
    events(b);
    return true;
}

}  // namespace tessaline::DecorFX
