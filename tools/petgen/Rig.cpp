/*
 * Turns a character and a pose into transforms and then into painted shapes. Layout walks from a
 * part up through its parents to work out where it sits, and keeps each result for the rest of
 * that frame. drawPose picks the visible parts, sorts them by depth, and paints each through a
 * Canvas under its own transform, followed by the effects. locate asks the same Layout for a
 * single point, so it agrees with where drawPose puts the part. Poses can also be blended before
 * drawing, joint by joint.
 */
#include "tools/petgen/Rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace petgen {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

Joint mixJoint(const Joint& a, const Joint& b, double t) {
    // Visibility and depth can't be blended, so they switch from a's to b's at the halfway point;
    // the numbers all move evenly.
    Joint j{
        .angle = lerp(a.angle, b.angle, t),
        .dx = lerp(a.dx, b.dx, t),
        .dy = lerp(a.dy, b.dy, t),
        .sx = lerp(a.sx, b.sx, t),
        .sy = lerp(a.sy, b.sy, t),
        .shown = t < 0.5 ? a.shown : b.shown,
        .value = lerp(a.value, b.value, t),
        .z = t < 0.5 ? a.z : b.z,
    };
    // The shorter list counts as having zero bends at its end, so blending {20} with an empty list
    // at t = 0.5 gives {10} rather than dropping the bend.
    const std::size_t n = std::max(a.bend.size(), b.bend.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double va = i < a.bend.size() ? a.bend[i] : 0;
        const double vb = i < b.bend.size() ? b.bend[i] : 0;
        j.bend.push_back(lerp(va, vb, t));
    }
    return j;
}

// The points of a chain in its part's space, and the direction of its last segment.
struct ChainPoints {
    std::vector<gfx::Point> points;
    double lastDirection = 0;
};

// Bends add up along the chain, so turning one segment carries all those after it. With rest −90,
// segments {5, 5} and bends {0, −60}, the directions are −90 and −150 and the points are (0, 0),
// (0, −5) and about (−4.33, −7.5). There is one more point than segments, so the list is never
// empty, and segments without a bend go straight on.
ChainPoints chainPoints(const Shape& shape, const Joint& joint) {
    ChainPoints c{.points = {{0, 0}}, .lastDirection = shape.rest};
    double direction = shape.rest;
    for (std::size_t i = 0; i < shape.segments.size(); ++i) {
        direction += i < joint.bend.size() ? joint.bend[i] : 0;
        const gfx::Point last = c.points.back();
        c.points.push_back({last.x + shape.segments[i] * std::cos(direction * kDeg),
                            last.y + shape.segments[i] * std::sin(direction * kDeg)});
    }
    c.lastDirection = direction;
    return c;
}

struct Placed {
    gfx::AffineTransform transform;  // the part's own space
    gfx::AffineTransform end;        // where its children hang
    bool done = false;
};

// Places parts on demand for one character in one pose. It keeps references to both, and pointers
// into the character's part list, so neither may be destroyed or have its parts changed while a
// Layout is in use.
class Layout {
  public:
    Layout(const Character& character, const Pose& pose) : character_(character), pose_(pose) {
        const gfx::Point p = character.pivot;
        base_ = gfx::AffineTransform{}.scaled(character.scale, character.scale);
        // Read from last to first: a point is tilted about the pivot, squashed about the ground,
        // moved by the pose's offset and finally scaled. Squashing before the offset keeps the
        // feet on the ground line whatever the height of a jump.
        root_ = base_.translated(pose.x, pose.y)
                    .scaled(pose.sx, pose.sy)
                    .translated(p.x, p.y)
                    .rotated(pose.angle * kDeg)
                    .translated(-p.x, -p.y);
        for (const PartDef& part : character.parts) index_[part.name] = &part;
    }

    const Placed& place(const std::string& name) {
        // This reference stays valid through the recursive call below because std::map never moves
        // its entries when others are added. The done flag is set only at the end, so an unknown
        // name throws again on a later call instead of returning a blank placement. A chain of
        // parents must end at the root or the world, since a loop would recurse without end.
        Placed& placed = placed_[name];
        if (placed.done) return placed;
        const auto it = index_.find(name);
        if (it == index_.end()) throw std::logic_error("rig: no part " + name);
        const PartDef& part = *it->second;
        gfx::AffineTransform parent = root_;
        // Parts on the world get the character's scale but none of the body's offset, squash or
        // tilt, so they stay put while the body moves.
        if (part.parent == "world") parent = base_;
        else if (!part.parent.empty()) parent = place(part.parent).end;
        const Joint& j = joint(name);
        placed.transform = parent.translated(part.pivot.x + j.dx, part.pivot.y + j.dy)
                               .rotated(j.angle * kDeg)
                               .scaled(j.sx, j.sy);
        // Only the position is taken from the parent; the transform is then rebuilt from scratch.
        // That drops the parent's rotation and squash, so the scale and the left or right facing
        // have to be put back by hand.
        if (part.upright) {
            const gfx::Point at = parent.apply(gfx::Point{part.pivot.x + j.dx, part.pivot.y + j.dy});
            const double turned = pose_.sx < 0 ? -1 : 1;
            placed.transform = gfx::AffineTransform{}
                                   .translated(at.x, at.y)
                                   .scaled(turned * character_.scale, character_.scale)
                                   .rotated(j.angle * kDeg)
                                   .scaled(j.sx, j.sy);
        }
        placed.end = placed.transform;
        if (part.shape.kind == ShapeKind::Chain) {
            // Children hang from the last point and turn by the sum of the bends alone. Taking off
            // the rest direction means a chain at rest leaves them unturned, although it points
            // down at −90; bends {0, −60} turn them by −60.
            const ChainPoints c = chainPoints(part.shape, j);
            placed.end = placed.transform.translated(c.points.back().x, c.points.back().y)
                             .rotated((c.lastDirection - part.shape.rest) * kDeg);
        }
        placed.done = true;
        return placed;
    }

    const Joint& joint(const std::string& name) const {
        // Parts the pose doesn't mention share this one untouched joint, which must outlive the
        // call because a reference to it is returned.
        static const Joint rest{};
        const auto it = pose_.joints.find(name);
        return it == pose_.joints.end() ? rest : it->second;
    }

  private:
    const Character& character_;
    const Pose& pose_;
    gfx::AffineTransform base_;
    gfx::AffineTransform root_;
    std::map<std::string, const PartDef*> index_;
    std::map<std::string, Placed> placed_;
};

void drawChain(Canvas& canvas, const PartDef& part, const Joint& joint) {
    const Character& ch = canvas.character();
    const Paint& paint = canvas.paint(part.paint);
    const Paint& knobPaint =
        canvas.paint(part.shape.knobPaint.empty() ? part.paint : part.shape.knobPaint);
    const ChainPoints c = chainPoints(part.shape, joint);
    // The tube is stroked at one even width, the mean of the two ends: 4 and 3 give 3.5.
    const double width = (part.shape.width + part.shape.endWidth) / 2;
    const double knob = part.shape.knob;
    const gfx::Point end = c.points.back();
    const double flat = part.shape.knobFlat;
    // The knob reaches 1.2 radii to either side of the chain's end, then shifts along the part's
    // own x axis, not along the last segment. With knob 2 and knobForward 0.5 it spans from 1.4
    // behind the end to 3.4 ahead.
    const gfx::Rect knobOval{end.x - knob * (1.2 - part.shape.knobForward),
                             end.y - knob * 0.85 * flat, knob * 2.4, knob * 1.9 * flat};
    auto& g = canvas.context();
    // Outlines of the tube and its knob first, then the fills, so the two read as one shape.
    canvas.line(c.points, width + 2 * ch.line, ch.ink);
    if (knob > 0) {
        const double o = ch.line;
        g.setFillColor(ch.ink);
        g.fillEllipse(knobOval.insetBy(-o, -o));
    }
    canvas.line(c.points, width, paint.fill);
    if (knob > 0) {
        g.setFillColor(knobPaint.fill);
        g.fillEllipse(knobOval);
        g.save();
        g.clip(gfx::Path::ellipse(knobOval));
        // The shade starts clear at the knob's middle and is full at its bottom, so the upper half
        // keeps the flat fill.
        const gfx::Gradient shade{{{0, knobPaint.shade.withAlpha(0)}, {1, knobPaint.shade}}};
        g.drawLinearGradient(shade, {end.x, knobOval.midY()}, {end.x, knobOval.minY()});
        g.restore();
    }
}

void drawPart(Canvas& canvas, const PartDef& part, const Joint& joint) {
    const Shape& shape = part.shape;
    switch (shape.kind) {
        case ShapeKind::Ellipse:
            canvas.shaded(gfx::Path::ellipse(shape.oval), canvas.paint(part.paint), shape.marks);
            break;
        case ShapeKind::Blob:
            canvas.shaded(smoothLoop(shape.outline), canvas.paint(part.paint), shape.marks);
            break;
        case ShapeKind::Chain:
            drawChain(canvas, part, joint);
            break;
        case ShapeKind::Custom:
            if (shape.draw) shape.draw(canvas, joint);
            break;
    }
}

}  // namespace

Paint paintOf(std::uint32_t fill, std::uint32_t shade, std::uint32_t light) {
    return {gfx::Color::hex(fill), gfx::Color::hex(shade), gfx::Color::hex(light)};
}

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
double ease(double t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

Pose mix(const Pose& a, const Pose& b, double t) {
    Pose p{
        .x = lerp(a.x, b.x, t),
        .y = lerp(a.y, b.y, t),
        .angle = lerp(a.angle, b.angle, t),
        .sx = lerp(a.sx, b.sx, t),
        .sy = lerp(a.sy, b.sy, t),
        .face = t < 0.5 ? a.face : b.face,
        .fx = t < 0.5 ? a.fx : b.fx,
    };
    // The face was taken whole from one side above; the look and the turn towards the viewer are
    // then blended over it, so the eyes glide while their shape switches at halfway.
    p.face.look = {lerp(a.face.look.x, b.face.look.x, t), lerp(a.face.look.y, b.face.look.y, t)};
    p.face.front = lerp(a.face.front, b.face.front, t);
    // A joint named in only one pose blends with a default joint, so it eases to or from rest. The
    // second loop adds those found only in b.
    for (const auto& [name, joint] : a.joints) {
        const auto it = b.joints.find(name);
        p.joints[name] = mixJoint(joint, it == b.joints.end() ? Joint{} : it->second, t);
    }
    for (const auto& [name, joint] : b.joints)
        if (!a.joints.contains(name)) p.joints[name] = mixJoint(Joint{}, joint, t);
    return p;
}

gfx::Path smoothLoop(const std::vector<gfx::Point>& pts) {
    gfx::Path path;
    const std::size_t n = pts.size();
    // Fewer than three points enclose nothing, so the path stays empty.
    if (n < 3) return path;
    path.moveTo(pts[0]);
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbours wrap round the ends, so the curve meets itself smoothly. Adding n before
        // subtracting 1 keeps the unsigned index from wrapping below zero at i = 0.
        const gfx::Point p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n],
                         p3 = pts[(i + 2) % n];
        path.curveTo(p1 + (p2 - p0) * (1.0 / 6), p2 - (p3 - p1) * (1.0 / 6), p2);
    }
    path.close();
    return path;
}

gfx::Path smoothLine(const std::vector<gfx::Point>& pts) {
    gfx::Path path;
    const std::size_t n = pts.size();
    if (n == 0) return path;
    path.moveTo(pts[0]);
    if (n == 1) {
        path.lineTo(pts[0]);
        return path;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // An open curve has no neighbour beyond its ends, so the end point stands in for the
        // missing one.
        const gfx::Point p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1],
                         p3 = pts[std::min(i + 2, n - 1)];
        path.curveTo(p1 + (p2 - p0) * (1.0 / 6), p2 - (p3 - p1) * (1.0 / 6), p2);
    }
    return path;
}

Canvas::Canvas(gfx::BitmapContext& context, const Character& character)
    : context_(context), character_(character) {}

const Paint& Canvas::paint(const std::string& name) const {
    const auto it = character_.paints.find(name);
    // A misspelt paint name stops the drawing here instead of quietly giving a default colour.
    if (it == character_.paints.end()) throw std::logic_error("rig: no paint " + name);
    return it->second;
}

// Marks are filled inside the clip and before the gradient, so they take the same light and shade
// as the rest of the shape. The clip must be lifted before the stroke, or it would cut away the
// outer half of the outline.
void Canvas::shaded(const gfx::Path& path, const Paint& paint, const std::vector<Mark>& marks) {
    auto& g = context_;
    g.setFillColor(paint.fill);
    g.fill(path);
    const gfx::Rect box = path.boundingBox();
    g.save();
    g.clip(path);
    for (const Mark& mark : marks) {
        g.setFillColor(this->paint(mark.paint).fill);
        g.fill(mark.outline.empty() ? gfx::Path::ellipse(mark.oval) : smoothLoop(mark.outline));
    }
    // The light runs from the top and is gone at 42 % of the height; the shade begins at 58 %. The
    // band between them shows the plain fill.
    const gfx::Gradient light{{{0, paint.light.withAlpha(0.85)},
                               {0.42, paint.light.withAlpha(0)},
                               {0.58, paint.shade.withAlpha(0)},
                               {1, paint.shade.withAlpha(0.9)}}};
    g.drawLinearGradient(light, {box.midX(), box.maxY()}, {box.midX(), box.minY()});
    g.restore();
    g.setStrokeColor(character_.ink);
    g.setLineWidth(character_.line);
    g.setLineJoin(gfx::LineJoin::Round);
    g.stroke(path);
}

void Canvas::flat(const gfx::Path& path, const gfx::Color& fill, bool outline) {
    context_.setFillColor(fill);
    context_.fill(path);
    if (!outline) return;
    context_.setStrokeColor(character_.ink);
    context_.setLineWidth(character_.line);
    context_.stroke(path);
}

void Canvas::line(const std::vector<gfx::Point>& points, double width, const gfx::Color& color) {
    context_.setStrokeColor(color);
    context_.setLineWidth(width);
    context_.setLineCap(gfx::LineCap::Round);
    context_.setLineJoin(gfx::LineJoin::Round);
    context_.stroke(smoothLine(points));
}

void Canvas::tube(const std::vector<gfx::Point>& points, double width, const gfx::Color& fill,
                  bool outline) {
    // The outline is a wider line underneath the fill: a tube of 2.4 with an outline of 1.25 is
    // first drawn 4.9 wide.
    if (outline) line(points, width + 2 * character_.line, character_.ink);
    line(points, width, fill);
}

gfx::Point locate(const Character& character, const Pose& pose, const std::string& part,
                  gfx::Point local, bool atEnd) {
    Layout layout(character, pose);
    const Placed& placed = layout.place(part);
    return (atEnd ? placed.end : placed.transform).apply(local);
}

void drawFace(Canvas& canvas, const Face& face);
void drawHat(Canvas& canvas);
void drawFx(Canvas& canvas, const Fx& fx);

void drawPose(gfx::BitmapContext& context, const Character& character, const Pose& pose,
              bool hat) {
    Layout layout(character, pose);
    Canvas canvas(context, character);
    std::vector<const PartDef*> order;
    for (const PartDef& part : character.parts) {
        const Joint& j = layout.joint(part.name);
        // A pose can show a prop or hide a normal part. This is decided for each part alone, so
        // hiding a parent does not hide its children.
        if (j.shown.value_or(!part.hidden)) order.push_back(&part);
    }
    // Being stable matters: parts of equal depth keep their order in the character's list, so that
    // order is part of the design.
    std::stable_sort(order.begin(), order.end(), [&](const PartDef* a, const PartDef* b) {
        return layout.joint(a->name).z.value_or(a->z) < layout.joint(b->name).z.value_or(b->z);
    });
    for (const PartDef* part : order) {
        context.save();
        // Each transform already includes all the parents, so it is applied to a clean context and
        // undone afterwards rather than nested.
        context.concat(layout.place(part->name).transform);
        drawPart(canvas, *part, layout.joint(part->name));
        if (part->name == character.face.part) drawFace(canvas, pose.face);
        context.restore();
        // The hat goes on straight after its part, so parts sorted later can still cover it.
        if (hat && part->name == character.hat.part) {
            context.save();
            context.concat(layout.place(part->name).transform);
            drawHat(canvas);
            context.restore();
        }
    }
    // Effects get the character's scale but not the body's offset, tilt or squash, so they don't
    // follow the body unless the pose places them to.
    context.save();
    context.scaleBy(character.scale, character.scale);
    for (const Fx& fx : pose.fx) drawFx(canvas, fx);
    context.restore();
}

}  // namespace petgen
