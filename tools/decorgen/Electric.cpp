// The hardware of the decorations drawn in code: the neon tube's rubber end boots and clip, the
// cables' connector ports and hanging plug, and the plasma decoration's Tesla electrodes.
#include <cmath>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

// Builds the "neon", "cables" and "plasma" packs, each from its own function at the end that calls
// the sprite makers above it. The makers draw still pictures in layers, usually a metal or rubber
// body first and details on top. Several also publish attachment points in the sprite's info as
// fractions of the frame, which fraction rounds to three decimals, so 7.9 / 10.5 is stored as
// 0.752. Those fractions must agree with the coordinates used in the drawing, as the two are
// mostly written separately.
base::Json fraction(double x, double y) {
    return {std::round(x * 1000) / 1000, std::round(y * 1000) / 1000};
}

// A rubber boot over one end of the tube; `left` closes the left end.
Sprite bootSprite(bool left) {
    const double w = 7.5, h = 4.4;
    // The two anchors mirror each other: 0.62 and 0.38 add up to 1, so both lie 4.65 from the
    // closed end.
    const double ax = left ? 0.62 : 0.38;
    return sprite(left ? "boot_l" : "boot_r", w, h, ax, 0.55, [=](BitmapContext& g, const Frame&) {
        g.save();
        if (!left) {
            // All the drawing below is for the left boot. Moving by w and then flipping maps x to
            // 7.5 - x, so the lip at 5.9 to 7.0 lands at 0.5 to 1.6. Flipping first would send the
            // picture out of the frame.
            g.translate(w, 0);
            g.scaleBy(-1, 1);
        }
        // The same 0.55 is the sprite's anchor height, so the boot's axis passes through the
        // anchor.
        const double cy = h * 0.55;
        // The lead that leaves the closed end towards the bar.
        Path lead;
        // The lead begins inside the body, which starts at x 0.6, and is drawn first so that the
        // rubber hides its root.
        lead.moveTo({0.9, cy});
        lead.quadTo({0.2, cy - 0.6}, {0.5, 0.1});
        stroke(g, lead, 0.5, hex(0x15161a));
        const gfx::Rect body{0.6, cy - 1.55, 5.9, 3.1};
        fillLinear(g, Path::roundedRect(body, 1.2), {0, body.minY()}, {0, body.maxY()},
                   {{0, hex(0x5b5f69)}, {0.3, hex(0x2b2d33)}, {0.75, hex(0x141518)},
                    {1, hex(0x07080a)}});
        stroke(g, Path::roundedRect(body, 1.2), 0.2, hex(0x8a909c, 0.6));
        // The limit of 5.6 keeps the ribs clear of the lip, which begins at 5.9.
        for (double x = 2.0; x < 5.6; x += 0.9) {
            Path rib;
            rib.moveTo({x, body.minY() + 0.3});
            rib.lineTo({x, body.maxY() - 0.3});
            stroke(g, rib, 0.25, hex(0x6b707b, 0.55), gfx::LineCap::Butt);
        }
        // The sleeve's open lip where the glass goes in.
        const gfx::Rect lip{5.9, cy - 1.75, 1.1, 3.5};
        // The lip overlaps the body's end and stands 0.2 above and below it, so it must be painted
        // after the body to read as a collar.
        fillLinear(g, Path::roundedRect(lip, 0.45), {0, lip.minY()}, {0, lip.maxY()},
                   {{0, hex(0x6a6e78)}, {0.5, hex(0x24262b)}, {1, hex(0x0c0d10)}});
        g.restore();
    });
}

// The chrome clip round the tube, fixed to the rod that comes down from the bar.
Sprite clipSprite() {
    const double w = 4.6, h = 5.4;
    return sprite("clip", w, h, 0.5, 0.58, [=](BitmapContext& g, const Frame&) {
        // The ring's centre repeats the anchor's 0.58, so the middle of the ring sits on the
        // anchor.
        const Point c{w / 2, h * 0.58};
        Path ring;
        ring.addEllipse({c.x - 1.55, c.y - 1.75, 3.1, 3.5});
        stroke(g, ring, 0.75, hex(0x2b2e36));
        // A narrow bright stroke over the wide dark one leaves 0.2 of dark on either side, which
        // gives the ring its edges.
        stroke(g, ring, 0.35, hex(0xd8dde6));
        const gfx::Rect screw{c.x - 0.9, 0.2, 1.8, 1.3};
        // Drawn after the ring because it overlaps the ring's top, which lies at about y 1.4 while
        // the screw reaches 1.5.
        fillLinear(g, Path::roundedRect(screw, 0.3), {screw.minX(), 0}, {screw.maxX(), 0},
                   {{0, hex(0x5a5f6a)}, {0.4, hex(0xf2f5fa)}, {1, hex(0x454a55)}});
        sheen(g, {c.x - 1.0, c.y - 1.0}, 0.35, 0.5, 0.9);
    });
}

// Chooses the socket drawn on the shared bezel, and also whether portSprite publishes a second LED
// position.
enum class Port { Ethernet, Usb, Fibre };

Sprite portSprite(const std::string& name, Port kind) {
    // The value edge sets both the painted seam, at 1.85 from the top, and the published bar_edge,
    // so the two cannot drift apart.
    const double w = 7.0, h = 7.4, edge = 0.25;
    Sprite out = sprite(name, w, h, 0.5, 1.0, [=](BitmapContext& g, const Frame&) {
        // The bezel set into the bar, then the socket's face.
        const gfx::Rect face{0.3, 0.2, w - 0.6, h - 0.5};
        g.save();
        g.setShadow({.offset = {0, 0.4}, .blur = 0.8, .color = hex(0x000000, 0.45)});
        // This flat fill is there to cast the shadow. The gradient then covers the same shape
        // after the restore, so it adds no second shadow.
        fill(g, Path::roundedRect(face, 0.8), hex(0x3a3f48));
        g.restore();
        fillLinear(g, Path::roundedRect(face, 0.8), {0, face.minY()}, {0, face.maxY()},
                   {{0, hex(0x8c939f)}, {0.25, hex(0x4d535d)}, {1, hex(0x23262c)}});
        Path seam;
        seam.moveTo({face.minX() + 0.4, h * edge});
        seam.lineTo({face.maxX() - 0.4, h * edge});
        stroke(g, seam, 0.2, hex(0x16181c, 0.8), gfx::LineCap::Butt);
        const double cx = w / 2;
        if (kind == Port::Ethernet) {
            // The outline is a slot 4 wide with a step 1.6 wide below it, from 6.2 down to 6.9,
            // for the plug's latch.
            const Path hole = polygon({{cx - 2.0, 3.4}, {cx + 2.0, 3.4}, {cx + 2.0, 6.2},
                                       {cx + 0.8, 6.2}, {cx + 0.8, 6.9}, {cx - 0.8, 6.9},
                                       {cx - 0.8, 6.2}, {cx - 2.0, 6.2}});
            fill(g, hole, hex(0x07080a));
            g.setFillColor(hex(0xd9b24a));
            // Contacts 0.45 apart run from cx - 1.7 to cx + 1.65, which keeps all eight inside the
            // hole's 2.0 to each side.
            for (int i = 0; i < 8; ++i) g.fillRect({cx - 1.7 + i * 0.45, 3.5, 0.2, 0.9});
        } else if (kind == Port::Usb) {
            // Shell, opening and tongue are nested, each smaller than the last, so they have to be
            // painted from the outside in.
            fill(g, Path::roundedRect({cx - 2.1, 4.2, 4.2, 1.6}, 0.8), hex(0xb8bec8));
            fill(g, Path::roundedRect({cx - 1.8, 4.45, 3.6, 1.1}, 0.55), hex(0x08090b));
            fill(g, Path::roundedRect({cx - 1.2, 4.85, 2.4, 0.35}, 0.15), hex(0x4a505c));
        } else {
            for (double dx : {-1.1, 1.1}) {
                // Each opening is 1.6 wide and centred 1.1 from the middle, which leaves a bridge
                // of 0.6 between the pair.
                fill(g, Path::roundedRect({cx + dx - 0.8, 3.6, 1.6, 2.8}, 0.3), hex(0x0a0b0d));
                g.setFillColor(hex(0x3fd0ff, 0.8));
                g.fillEllipse({cx + dx - 0.3, 4.7, 0.6, 0.6});
            }
        }
        // The LED windows; the lights themselves are the decoration's own glows.
        for (double fx : {0.2, 0.8}) {
            g.setFillColor(hex(0x101215));
            // The centres, at 0.2 and 0.8 of the width and 0.4 of the height, are the positions
            // published as led and led2. Move them together.
            g.fillEllipse({w * fx - 0.45, h * 0.4 - 0.45, 0.9, 0.9});
        }
    });
    out.info["bar_edge"] = edge;
    out.info["led"] = fraction(0.2, 0.4);
    // Both windows are painted on every port, but the Fibre one publishes just the left position.
    if (kind != Port::Fibre) out.info["led2"] = fraction(0.8, 0.4);
    return out;
}

// An Ethernet plug hanging by its cord, contacts down.
Sprite plugSprite() {
    const double w = 4.4, h = 8.0;
    Sprite out = sprite("plug", w, h, 0.5, 0, [=](BitmapContext& g, const Frame&) {
        const double cx = w / 2;
        // The boot reaches y 2.8 while the body starts at 2.6, so the two overlap and no gap shows
        // at the joint.
        const Path boot = polygon({{cx - 0.8, 0}, {cx + 0.8, 0}, {cx + 1.4, 2.8}, {cx - 1.4, 2.8}});
        fillLinear(g, boot, {cx - 1.4, 0}, {cx + 1.4, 0},
                   {{0, hex(0x0f5f8a)}, {0.4, hex(0x3aa5d8)}, {1, hex(0x0b4a6c)}});
        const gfx::Rect body{cx - 1.7, 2.6, 3.4, 5.1};
        // The stops are partly transparent, so the end of the boot shows faintly through the clear
        // plastic.
        fillLinear(g, Path::roundedRect(body, 0.4), {body.minX(), 0}, {body.maxX(), 0},
                   {{0, hex(0xc8d4de, 0.75)}, {0.4, hex(0xf4f8fb, 0.6)}, {1, hex(0x9fb0bf, 0.8)}});
        stroke(g, Path::roundedRect(body, 0.4), 0.18, hex(0x7d8c99));
        g.setFillColor(hex(0xd9b24a));
        // The eight contacts take up 0.35 to 3.12 of the body's 3.4 width and stop 0.2 above its
        // lower edge.
        for (int i = 0; i < 8; ++i) g.fillRect({body.minX() + 0.35 + i * 0.37, body.maxY() - 1.3, 0.18, 1.1});
        fill(g, Path::roundedRect({cx - 0.7, 3.2, 1.4, 2.2}, 0.2), hex(0xe6eef4, 0.8));  // latch
    });
    // At 0.97 of the height, about 7.76, the tip lies just past the body's end at 7.7.
    out.info["tip"] = fraction(0.5, 0.97);
    return out;
}

// A ball of 0 switches the terminal's centre, the rod's length and the terminal's drawing to the
// toroid. The field radius does not affect the picture and goes straight into radius_pt, so for a
// ball it has to be kept equal to ball by hand.
struct Electrode {
    const char* name;
    double w, h;
    double ball;  // ball radius; 0 for the toroid
    double radius;  // "radius_pt"
};

Sprite electrodeSprite(const Electrode& e) {
    // For a ball this leaves 0.5 free under it: the small electrode gives (10 - 1.4 - 0.5) / 10 =
    // 0.81. The toroid's centre is a fixed 2.6 above the frame's bottom. The same fraction is
    // drawn from and published as the centre.
    const double cyFrac = e.ball > 0 ? (e.h - e.ball - 0.5) / e.h : (e.h - 2.6) / e.h;
    // Capturing by value copies the electrode, which matters because plasmaPack passes temporaries
    // that are gone once the call's statement ends.
    Sprite out = sprite(e.name, e.w, e.h, 0.5, 0, [=](BitmapContext& g, const Frame&) {
        const double cx = e.w / 2, cy = cyFrac * e.h;
        // Mount, ribbed insulator and a brass rod down to the terminal.
        const gfx::Rect mount{cx - 1.3, 0, 2.6, 1.0};
        fillLinear(g, Path::roundedRect(mount, 0.3), {mount.minX(), 0}, {mount.maxX(), 0},
                   {{0, hex(0x2a2d33)}, {0.4, hex(0x8d939d)}, {1, hex(0x1d1f24)}});
        // The rod ends at the ball's upper edge, 6.7 for the small electrode, or 1.0 above the
        // toroid's centre.
        const double rodEnd = cy - (e.ball > 0 ? e.ball : 1.0);
        // The insulator fills the upper 55 percent of the way to the terminal. For the small
        // electrode the limit is about 3.7, so discs start at 1, 2 and 3, each 0.85 tall with a
        // gap of 0.15.
        for (double y = 1.0; y < rodEnd * 0.55; y += 1.0)
            fillLinear(g, Path::roundedRect({cx - 1.0, y, 2.0, 0.85}, 0.4), {cx - 1.0, 0}, {cx + 1.0, 0},
                       {{0, hex(0x7a5a3a)}, {0.35, hex(0xf0e2cc)}, {1, hex(0x6b4b2c)}});
        // The extra 0.3 pushes the rod into the terminal, which is painted afterwards and leaves
        // no seam.
        const gfx::Rect rod{cx - 0.35, rodEnd * 0.55, 0.7, rodEnd - rodEnd * 0.55 + 0.3};
        fillLinear(g, Path::rect(rod), {rod.minX(), 0}, {rod.maxX(), 0},
                   {{0, hex(0x6b4a1c)}, {0.4, hex(0xf2d08a)}, {1, hex(0x5a3c14)}});
        if (e.ball > 0) {
            const Point c{cx, cy};
            fillRadial(g, Path::circle(c, e.ball), {c.x - e.ball * 0.35, c.y - e.ball * 0.4}, e.ball * 1.4,
                       {{0, hex(0xffffff)}, {0.25, hex(0xd6dbe4)}, {0.7, hex(0x7b8494)}, {1, hex(0x2b3039)}});
            sheen(g, {c.x - e.ball * 0.35, c.y - e.ball * 0.4}, e.ball * 0.25, e.ball * 0.2, 0.9);
            return;
        }
        // The toroid: a polished ring seen a little from above.
        const Point c{cx, cy};
        Path outer, inner;
        outer.addEllipse({c.x - 4.3, c.y - 1.9, 8.6, 3.8});
        // The hole's centre is 0.1 above the ring's, so the band is 1.15 thick at the back and
        // 1.35 at the front, which gives the view from above.
        inner.addEllipse({c.x - 2.0, c.y - 0.75, 4.0, 1.3});
        Path ring = outer;
        ring.addPath(inner);
        g.save();
        // The even-odd rule makes the inner ellipse a hole. Under the nonzero rule two ellipses
        // wound the same way would fill it in.
        g.clip(ring, gfx::FillRule::EvenOdd);
        // The gradient is drawn straight into the clip instead of through a path fill, so the clip
        // alone gives the ring its shape.
        g.drawLinearGradient({{{0, hex(0xf6f8fb)}, {0.35, hex(0xaab2bf)}, {0.7, hex(0x545c69)},
                               {1, hex(0x2a2f38)}}},
                             {0, c.y - 1.9}, {0, c.y + 1.9}, gfx::GradientExtend::both());
        g.restore();
        sheen(g, {c.x - 2.4, c.y - 0.9}, 1.2, 0.35, 0.8);
    });
    out.info["centre"] = fraction(0.5, cyFrac);
    out.info["radius_pt"] = e.radius;
    return out;
}

}  // namespace

Pack neonPack() {
    Pack pack{.id = "neon"};
    pack.sprites.push_back(bootSprite(true));
    pack.sprites.push_back(bootSprite(false));
    pack.sprites.push_back(clipSprite());
    return pack;
}

Pack cablesPack() {
    Pack pack{.id = "cables"};
    // The port names carry letters only, so this order is what ties a, b and c to Ethernet, Usb
    // and Fibre.
    pack.sprites.push_back(portSprite("port_a", Port::Ethernet));
    pack.sprites.push_back(portSprite("port_b", Port::Usb));
    pack.sprites.push_back(portSprite("port_c", Port::Fibre));
    pack.sprites.push_back(plugSprite());
    return pack;
}

Pack plasmaPack() {
    Pack pack{.id = "plasma"};
    pack.sprites.push_back(electrodeSprite({"electrode_s", 4.0, 10.0, 1.4, 1.4}));
    pack.sprites.push_back(electrodeSprite({"electrode_l", 5.6, 11.0, 2.2, 2.2}));
    // The 0 selects the toroid, so its published radius of 2.3 has to be given separately.
    pack.sprites.push_back(electrodeSprite({"toroid", 9.4, 10.5, 0, 2.3}));
    return pack;
}

}  // namespace decorgen
