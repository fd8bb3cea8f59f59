// The small things drawn on and around a posed character: its face, the festive hat and the
// effects that float over it (sleep z's, sweat, steam, motion lines).
#include <cmath>
#include <numbers>

#include "tools/petgen/Rig.h"

namespace petgen {

namespace {

const gfx::Color kWhite = gfx::Color::hex(0xfffdf8);

// Draws one eye around c, where w and h are half the width and height. The look offset moves the
// entire eye, lids and lines included, not a pupil inside it.
void drawEye(Canvas& canvas, gfx::Point c, double w, double h, const Face& face) {
    auto& g = canvas.context();
    const FaceDef& def = canvas.character().face;
    const gfx::Color ink = canvas.character().ink;
    const gfx::Point p = c + face.look;
    switch (face.eyes) {
        case Eyes::Half: {
            // A heavy, relaxed lid: only the lower part of the eye shows under a lid line.
            g.save();
            // The clip's top edge is p.y - h - 1 + 1.1h + 1 = p.y + 0.1h, so a bit more than the
            // lower half of the iris survives. The save and restore around it keep the clip off
            // whatever is drawn next.
            g.clip(gfx::Rect{p.x - w - 1, p.y - h - 1, 2 * w + 2, h * 1.1 + 1});
            g.setFillColor(def.iris);
            g.fillEllipse({p.x - w, p.y - h, 2 * w, 2 * h});
            g.restore();
            canvas.line({{p.x - w - 0.3, p.y + h * 0.05}, {p.x, p.y + h * 0.28},
                         {p.x + w + 0.3, p.y + h * 0.05}},
                        1.0, ink);
            break;
        }
        case Eyes::Open: {
            g.setFillColor(def.iris);
            g.fillEllipse({p.x - w, p.y - h, 2 * w, 2 * h});
            g.setFillColor(kWhite);
            // The floor of 0.7 keeps the highlight visible on small eyes. The cat's near eye with
            // w = 2.1 gets 0.88, and a second, smaller glint sits low on the other side.
            const double r = std::max(0.7, w * 0.42);
            g.fillEllipse({p.x + w * 0.05 - r, p.y + h * 0.3 - r, 2 * r, 2 * r});
            g.fillEllipse({p.x - w * 0.45 - r * 0.45, p.y - h * 0.45 - r * 0.45, r * 0.9, r * 0.9});
            break;
        }
        case Eyes::Wide: {
            g.setFillColor(kWhite);
            // The white grows to 1.25 w by 1.2 h while the iris shrinks to 0.55 of its size; that
            // contrast makes the stare.
            g.fillEllipse({p.x - w * 1.25, p.y - h * 1.2, 2.5 * w, 2.4 * h});
            g.setStrokeColor(ink);
            g.setLineWidth(0.9);
            g.stroke(gfx::Path::ellipse({p.x - w * 1.25, p.y - h * 1.2, 2.5 * w, 2.4 * h}));
            g.setFillColor(def.iris);
            g.fillEllipse({p.x - w * 0.55, p.y - h * 0.55, 1.1 * w, 1.1 * h});
            break;
        }
        case Eyes::Closed:
            // The middle point lies below the ends, so the lid sags as in sleep. The happy eye
            // below bends the other way, and the squint is a chevron pointing along +x.
            canvas.line({{p.x - w, p.y + h * 0.1}, {p.x, p.y - h * 0.45}, {p.x + w, p.y + h * 0.1}},
                        1.1, ink);
            break;
        case Eyes::Happy:
            canvas.line({{p.x - w, p.y - h * 0.3}, {p.x, p.y + h * 0.45}, {p.x + w, p.y - h * 0.3}},
                        1.1, ink);
            break;
        case Eyes::Squint:
            canvas.line({{p.x - w, p.y + h * 0.45}, {p.x + w * 0.6, p.y}, {p.x - w, p.y - h * 0.45}},
                        1.0, ink);
            break;
    }
}

void drawMouth(Canvas& canvas, const Face& face) {
    const FaceDef& def = canvas.character().face;
    if (!def.mouth || face.mouth == Mouth::None) return;
    auto& g = canvas.context();
    // Slides the mouth towards the face's centre line as the head turns to the front: for the cat,
    // front 0 gives x = 15.6, 0.5 gives 11.3 and 1 gives 7.
    const gfx::Point m = *def.mouth + gfx::Point{(def.centerX - def.mouth->x) * face.front, 0};
    const double w = def.mouthW;
    if (face.mouth == Mouth::Closed || face.mouth == Mouth::Smile) {
        const double lift = face.mouth == Mouth::Smile ? 0.9 : 0.5;
        // Two arcs that meet at the middle make the muzzle's double curve. A smile differs from a
        // closed mouth just by higher outer corners, 0.9 against 0.5.
        canvas.line({{m.x - w, m.y + lift}, {m.x - w * 0.5, m.y - 0.5}, {m.x, m.y + 0.3}}, 0.9,
                    def.mouthInk);
        canvas.line({{m.x, m.y + 0.3}, {m.x + w * 0.5, m.y - 0.5}, {m.x + w, m.y + lift}}, 0.9,
                    def.mouthInk);
    } else {
        const double s = face.mouth == Mouth::Wide ? 1.5 : 1.0;
        // The opening hangs below the mouth point, from m.y - 3.2 s to m.y + 0.2 s, so a wider
        // mouth drops the jaw and leaves the upper lip almost in place.
        const gfx::Rect r{m.x - w * 0.75 * s, m.y - 3.2 * s, w * 1.5 * s, 3.4 * s};
        g.setFillColor(gfx::Color::hex(0x7a2f3a));
        g.fillEllipse(r);
        g.setStrokeColor(def.mouthInk);
        g.setLineWidth(0.8);
        g.stroke(gfx::Path::ellipse(r));
        if (face.tongue || face.mouth == Mouth::Wide) {
            g.save();
            g.clip(gfx::Path::ellipse(r));
            g.setFillColor(gfx::Color::hex(0xf28a9c));
            // The tongue's ellipse begins a quarter of the height below the opening and ends 0.4
            // of the way up it; the clip trims it to the mouth's shape.
            g.fillEllipse({r.midX() - r.width() * 0.4, r.minY() - r.height() * 0.25,
                           r.width() * 0.8, r.height() * 0.65});
            g.restore();
        }
    }
    // The hanging tongue reaches below the opening, from m.y - 1.6 to m.y - 5.2. A wide mouth
    // already shows its tongue inside, so it is left out here.
    if (face.tongue && face.mouth != Mouth::Wide) {
        const gfx::Rect t{m.x - 1.3, m.y - 5.2, 2.6, 3.6};
        canvas.flat(gfx::Path::ellipse(t), gfx::Color::hex(0xf28a9c));
    }
}

// Fire, smoke, frost, a spark of charge and a note: the extra characters' effects, in the
// effect's own space (already placed, turned and faded).
void drawElementFx(Canvas& canvas, FxKind kind, double s) {
    const gfx::Color ink = canvas.character().ink;
    switch (kind) {
        case FxKind::Fire: {
            // A tongue of flame pointing along +x: orange outside, yellow in the middle.
            const std::vector<gfx::Point> flame{{0, 0},         {s * 0.35, s * 0.3}, {s * 0.8, s * 0.25},
                                                {s * 1.2, 0},   {s * 0.8, -s * 0.25}, {s * 0.35, -s * 0.3}};
            canvas.flat(smoothLoop(flame), gfx::Color::hex(0xff7a1a));
            canvas.flat(smoothLoop({{s * 0.15, 0}, {s * 0.4, s * 0.14}, {s * 0.8, 0}, {s * 0.4, -s * 0.14}}),
                        gfx::Color::hex(0xffe066), false);
            break;
        }
        case FxKind::Smoke:
            for (int i = 0; i < 3; ++i) {
                // Puffs grow along +x with radii of 0.3, 0.4 and 0.5 s, the middle one raised a
                // little, so the trail widens as it leaves its source.
                const double r = s * (0.3 + 0.1 * i);
                canvas.flat(gfx::Path::circle({i * s * 0.5, (i % 2) * s * 0.2}, r),
                            gfx::Color::hex(0xb9b6bf));
            }
            break;
        case FxKind::Flake:
            // Six light spokes on a thin dark edge, so the flake reads on light and dark bars.
            for (const bool edge : {true, false})
                for (int i = 0; i < 3; ++i) {
                    // Three lines through the centre, at 30, 90 and 150 degrees, give the six
                    // spokes. The outer loop finishes the dark pass first, so no dark edge crosses
                    // a light spoke.
                    const double a = i * std::numbers::pi / 3 + std::numbers::pi / 6;
                    const gfx::Point d{std::cos(a) * s, std::sin(a) * s};
                    canvas.line({{-d.x, -d.y}, {d.x, d.y}}, edge ? 2.0 : 0.9,
                                edge ? ink.withAlpha(0.7) : gfx::Color::hex(0xeaf6ff));
                }
            break;
        case FxKind::Bolt: {
            gfx::Path bolt;
            bolt.addLines({{s * 0.1, s}, {-s * 0.45, -s * 0.05}, {0, -s * 0.05}, {-s * 0.1, -s},
                           {s * 0.45, s * 0.1}, {0, s * 0.1}});
            bolt.close();
            canvas.flat(bolt, gfx::Color::hex(0xffe066));
            break;
        }
        case FxKind::Note: {
            canvas.flat(gfx::Path::ellipse({-s * 0.45, -s * 0.3, s * 0.6, s * 0.45}), ink);
            canvas.line({{s * 0.1, -s * 0.1}, {s * 0.1, s}, {s * 0.5, s * 0.7}}, 1.0, ink);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// Paints from back to front: cheek, far eye, near eye, nose and mouth. Cheek, nose and mouth are
// optional in the face definition and are skipped when absent. The front value turns the face from
// profile at 0 to facing the viewer at 1.
void drawFace(Canvas& canvas, const Face& face) {
    const FaceDef& def = canvas.character().face;
    auto& g = canvas.context();
    // Moves both eyes by one distance so that their midpoint reaches the centre line. The cat's
    // midpoint is 8.4 and its centre 7, so at front 1 the shift is -1.4 and the eyes stand at 10.6
    // and 3.4, each 3.6 from the centre.
    const double shift = (def.centerX - (def.eyeNear.x + def.eyeFar.x) / 2) * face.front;
    if (def.cheek) {
        g.setFillColor(gfx::Color::hex(0xff8a8a, 0.35));
        const gfx::Point c = *def.cheek + gfx::Point{shift, 0};
        g.fillEllipse({c.x - 2.6, c.y - 1.4, 5.2, 2.8});
    }
    // In profile the far eye is narrowed to 0.8 of its width for perspective, and it reaches the
    // near eye's full width at front 1.
    const double farW = def.eyeW * (0.8 + 0.2 * face.front);
    drawEye(canvas, def.eyeFar + gfx::Point{shift, 0}, farW, def.eyeH, face);
    drawEye(canvas, def.eyeNear + gfx::Point{shift, 0}, def.eyeW, def.eyeH, face);
    if (def.nose) {
        // Nose and mouth are single features, so they travel all the way to the centre line
        // instead of sharing the eyes' shift.
        const gfx::Point n = *def.nose + gfx::Point{(def.centerX - def.nose->x) * face.front, 0};
        const double s = def.noseSize;
        gfx::Path nose;
        nose.moveTo({n.x - s, n.y + s * 0.5});
        nose.quadTo({n.x, n.y + s * 0.9}, {n.x + s, n.y + s * 0.5});
        nose.quadTo({n.x + s * 0.3, n.y - s * 0.5}, {n.x, n.y - s * 0.6});
        nose.quadTo({n.x - s * 0.3, n.y - s * 0.5}, {n.x - s, n.y + s * 0.5});
        nose.close();
        g.setFillColor(def.nosePaint);
        g.fill(nose);
        g.setStrokeColor(canvas.character().ink);
        g.setLineWidth(0.6);
        g.stroke(nose);
    }
    drawMouth(canvas, face);
}

void drawHat(Canvas& canvas) {
    const HatDef& hat = canvas.character().hat;
    auto& g = canvas.context();
    g.save();
    g.translate(hat.at.x, hat.at.y);
    g.rotate(hat.angle * std::numbers::pi / 180);
    // From here on one unit is the hat's size, so the shapes below are fractions of it: the 1.44
    // brim is 18 rig units wide at the cat's size of 12.5.
    g.scaleBy(hat.size, hat.size);
    // A character's own hat is drawn in this same scaled space. The early return needs its own
    // restore, or the transform would stay on the canvas.
    if (hat.draw) {
        hat.draw(canvas);
        g.restore();
        return;
    }
    // The scale above also widens strokes, so the width is divided first: the cat's 1.25 becomes
    // 0.1 and is drawn as 1.25 again.
    const double line = canvas.character().line / hat.size;
    // A soft red cone that droops backwards, a white fur brim and a bobble at the tip.
    const std::vector<gfx::Point> cone{{-0.62, 0.12}, {-0.35, 0.62}, {-0.15, 0.98}, {-0.55, 1.12},
                                       {-1.02, 0.86}, {-0.82, 0.92}, {-0.5, 0.86}, {0.1, 0.78},
                                       {0.55, 0.3},   {0.62, 0.12}};
    const gfx::Path body = smoothLoop(cone);
    g.setFillColor(gfx::Color::hex(0xd7263d));
    g.fill(body);
    // The clip keeps the shading inside the cone and must be dropped before the outline, or the
    // outer half of that stroke would be cut away.
    g.save();
    g.clip(body);
    // The middle stop is fully transparent, so the flat red shows there between the light upper
    // side and the dark lower one.
    const gfx::Gradient shade{{{0, gfx::Color::hex(0xff6b6b, 0.8)},
                               {0.5, gfx::Color::hex(0xff6b6b, 0)},
                               {1, gfx::Color::hex(0x8e1128, 0.7)}}};
    g.drawLinearGradient(shade, {0.3, 1}, {-0.3, 0});
    g.restore();
    g.setStrokeColor(canvas.character().ink);
    g.setLineWidth(line);
    g.stroke(body);
    const gfx::Path brim = gfx::Path::roundedRect({-0.72, -0.08, 1.44, 0.3}, 0.15);
    g.setFillColor(kWhite);
    g.fill(brim);
    // Brim and bobble reuse the ink and line width set for the cone. They come after it so that
    // they cover its lower edge and its tip.
    g.stroke(brim);
    const gfx::Path bobble = gfx::Path::circle({-1.0, 0.82}, 0.2);
    g.fill(bobble);
    g.stroke(bobble);
    g.restore();
}

void drawFx(Canvas& canvas, const Fx& fx) {
    // A faded-out effect returns before the canvas state is saved, so nothing has to be undone.
    if (fx.alpha <= 0) return;
    auto& g = canvas.context();
    const gfx::Color ink = canvas.character().ink;
    g.save();
    g.setAlpha(fx.alpha);
    g.translate(fx.at.x, fx.at.y);
    // Turning after moving spins the effect about its own anchor point, not about the canvas
    // origin.
    g.rotate(fx.angle * std::numbers::pi / 180);
    const double s = fx.size;
    switch (fx.kind) {
        case FxKind::Z: {
            const std::vector<gfx::Point> z{
                {-s / 2, s / 2}, {s / 2, s / 2}, {-s / 2, -s / 2}, {s / 2, -s / 2}};
            gfx::Path p;
            p.addLines(z);
            g.setLineJoin(gfx::LineJoin::Round);
            g.setLineCap(gfx::LineCap::Round);
            g.setStrokeColor(ink);
            // The dark pass is 2 units wider than the light one on top, which leaves an edge of 1
            // unit on each side whatever the size.
            g.setLineWidth(s * 0.3 + 2);
            g.stroke(p);
            g.setStrokeColor(gfx::Color::hex(0xe3efff));
            g.setLineWidth(s * 0.3);
            g.stroke(p);
            break;
        }
        case FxKind::Sweat: {
            gfx::Path drop;
            drop.moveTo({0, s});
            drop.curveTo({s * 0.2, s * 0.5}, {s * 0.55, s * 0.1}, {s * 0.5, -s * 0.2});
            // The arc's radius of 0.5 s and centre height of -0.2 s match the ends of both side
            // curves, so the round bottom joins them without a step.
            drop.addArc({0, -s * 0.2}, s * 0.5, 0, -std::numbers::pi, true);
            drop.curveTo({-s * 0.55, s * 0.1}, {-s * 0.2, s * 0.5}, {0, s});
            drop.close();
            canvas.flat(drop, gfx::Color::hex(0x8fd3ff));
            g.setFillColor(kWhite);
            g.fillEllipse({-s * 0.25, -s * 0.35, s * 0.22, s * 0.3});
            break;
        }
        case FxKind::Steam:
            canvas.line({{0, 0}, {s * 0.3, s * 0.3}, {-s * 0.2, s * 0.65}, {s * 0.15, s}}, 1.6,
                        gfx::Color::hex(0xffffff, 0.85));
            break;
        case FxKind::Lines:
            // Light strokes with a dark edge read on light and dark bars alike.
            for (int i = -1; i <= 1; ++i)
                canvas.tube({{0, i * s * 0.5}, {-s, i * s * 0.55}}, 0.9, kWhite);
            break;
        case FxKind::Puff:
            for (int i = 0; i < 3; ++i) {
                // The middle ball is larger, 0.40 s against 0.32 s, and raised by 0.25 s, giving
                // the cloud a rounded top.
                const double r = s * (0.32 + 0.08 * (i % 2));
                canvas.flat(gfx::Path::circle({(i - 1) * s * 0.45, (i % 2) * s * 0.25}, r),
                            gfx::Color::hex(0xf1ede6));
            }
            break;
        case FxKind::Honk:
            for (int i = -1; i <= 1; ++i) {
                // Three rays spread half a radian apart around +x; they start at 0.4 s, which
                // leaves a gap at the source.
                const double a = i * 0.5;
                canvas.tube({{std::cos(a) * s * 0.4, std::sin(a) * s * 0.4},
                             {std::cos(a) * s, std::sin(a) * s}},
                            1.1, gfx::Color::hex(0xffe066));
            }
            break;
        case FxKind::Sparkle: {
            gfx::Path star;
            for (int i = 0; i < 8; ++i) {
                const double a = i * std::numbers::pi / 4;
                // Corners alternate between radius s and 0.3 s, so eight points make a star with
                // four tips.
                const double r = i % 2 == 0 ? s : s * 0.3;
                const gfx::Point p{std::cos(a) * r, std::sin(a) * r};
                if (i == 0) star.moveTo(p);
                else star.lineTo(p);
            }
            star.close();
            canvas.flat(star, gfx::Color::hex(0xffe066));
            break;
        }
        case FxKind::Fire:
        case FxKind::Smoke:
        case FxKind::Flake:
        case FxKind::Bolt:
        case FxKind::Note:
            // A new kind handled by the helper needs its label in this switch as well, since kinds
            // not listed here draw nothing.
            drawElementFx(canvas, fx.kind, s);
            break;
    }
    // Undoes the alpha, the move and the turn, so each case above has to leave with break and not
    // with return.
    g.restore();
}

}  // namespace petgen
