// The two-legged characters' limbs, base poses and everyday clips.
#include "tools/petgen/Biped.h"

#include <algorithm>
#include <cmath>

#include "tools/petgen/Motion.h"

namespace petgen::biped {

namespace {

// Degrees to radians, for std::cos; the pose angles themselves are in degrees.
constexpr double kDeg = std::numbers::pi / 180;

// Runs the build's own hook, when set, as the last step of a base pose, and passes the pose's name
// so the hook can tell them apart. Clips edit the result afterwards: an assignment such as armTo
// replaces what the hook set on that joint, while += builds on it.
Pose dressed(const Build& b, Pose p, const std::string& base) {
    if (b.dress) b.dress(p, base);
    return p;
}

void blinkAt(Pose& p, const FrameTime& f, int frame) {
    if (f.i == frame) p.face.eyes = Eyes::Closed;
}

}  // namespace

// Two equal segments make the leg 2 * b.leg long at full stretch, the length stride uses for the
// body's dip. The poses address limbs as leg_n, leg_f, arm_n and arm_f, so `name` must match for
// the limb to follow them. A width of 10 tapers to 8.5.
PartDef leg(const char* name, gfx::Point hip, const Build& b, bool near, double width,
            const std::string& paint, const std::string& foot, double footSize) {
    return {.name = name,
            .parent = "body",
            .pivot = hip,
            .shape = {.kind = ShapeKind::Chain,
                      .segments = {b.leg, b.leg},
                      .width = width,
                      .endWidth = width * 0.85,
                      .knob = footSize,
                      .knobPaint = foot,
                      .knobForward = 0.45,
                      .knobFlat = 0.75},
            .paint = paint,
            .z = near ? 1 : -4};
}

// Built like leg, from b.arm. Of the four limbs the near arm has the highest z and the far arm the
// lowest.
PartDef arm(const char* name, gfx::Point shoulder, const Build& b, bool near, double width,
            const std::string& paint, const std::string& hand, double handSize) {
    return {.name = name,
            .parent = "body",
            .pivot = shoulder,
            .shape = {.kind = ShapeKind::Chain,
                      .segments = {b.arm, b.arm},
                      .width = width,
                      .endWidth = width * 0.85,
                      .knob = handSize,
                      .knobPaint = hand},
            .paint = paint,
            .z = near ? 8 : -5};
}

Pose stand(const Build& b) {
    Pose p;
    p["arm_n"].angle = 8;
    p["arm_n"].bend = {0, 12};
    p["arm_f"].angle = -6;
    p["arm_f"].bend = {0, 10};
    return dressed(b, p, "stand");
}

Pose sit(const Build& b) {
    Pose p;
    // An offset from standing height that leaves the hip 3.5 above the ground: a hip height of 20
    // gives -16.5.
    p.y = -(b.hip - 3.5);
    p.angle = 6;
    for (const char* name : {"leg_n", "leg_f"}) {
        p[name].angle = 84;
        p[name].bend = {0, -14};
    }
    // Replaces the loop's 84, so the far leg doesn't lie exactly behind the near one.
    p["leg_f"].angle = 76;
    p["arm_n"].angle = 24;
    p["arm_n"].bend = {0, 30};
    p["arm_f"].angle = 14;
    p["arm_f"].bend = {0, 26};
    p["head"].angle = -6;
    return dressed(b, p, "sit");
}

Pose lie(const Build& b) {
    Pose p;
    // The body tips almost flat; the head's 84 below turns it back, so the face stays within 4
    // degrees of level.
    p.angle = -88;
    // Tipped forward about the hip, the belly comes down to the ground.
    p.y = -(b.hip - b.front + 0.5);
    // With a hip height of 20 and a front of 6, y above is -14.5 and this moves the body back by
    // 7, since tipping carries the chest and head forward.
    p.x = -b.hip * 0.35;
    p["head"].angle = 84;
    p["head"].dx = -1;
    for (const char* name : {"arm_n", "arm_f"}) {
        p[name].angle = 150;
        p[name].bend = {0, 80};
    }
    p["arm_f"].angle = 140;
    p["leg_n"].angle = -10;
    p["leg_n"].bend = {0, -70};
    p["leg_f"].angle = -4;
    p["leg_f"].bend = {0, -40};
    return dressed(b, p, "lie");
}

// Adds to the pose, so it must run after the base angles are set. Legs swing against each other,
// and each arm against the leg on its side. A knee bends only in the half of the cycle in which
// its leg swings forward. For the walk (24, 40, 22), s = 1 and c = 0 put the near leg 24 forward
// and the far leg 24 back with no added bend; s = 0 and c = 1 bend the near knee by 40.
void stride(Pose& p, const Build& b, double phase, double swing, double lift, double arms) {
    const double s = wave(phase);
    const double c = std::cos(kTau * phase);
    p["leg_n"].angle += swing * s;
    addBend(p["leg_n"], {0, -lift * std::max(0.0, c)});
    p["leg_f"].angle -= swing * s;
    addBend(p["leg_f"], {0, -lift * std::max(0.0, -c)});
    p["arm_n"].angle -= arms * s;
    p["arm_f"].angle += arms * s;
    // The body dips as the legs spread and rises as they pass each other.
    p.y -= 2 * b.leg * (1 - std::cos(swing * s * kDeg)) * 0.8;
    // For b.leg = 10 and a swing of 24 degrees, the dip above is 20 * (1 - cos 24°) * 0.8, about
    // 1.4 at full spread; this term then is zero, and it peaks at 0.6 as the legs pass.
    p.y += 0.6 * std::fabs(c);
}

// Overwrites angle and bend, unlike stride, so an earlier change to them is lost. The joint's
// other fields stay.
void armTo(Pose& p, bool near, double angle, double elbow) {
    Joint& j = p[near ? "arm_n" : "arm_f"];
    j.angle = angle;
    j.bend = {0, elbow};
}

namespace {

// The lambdas hold `b` by value because the clips outlive this call and are posed later.
std::vector<Clip> restingClips(const Build& b) {
    auto sleep = [b](const FrameTime& f) {
        Pose p = b.sleepsSitting ? sit(b) : lie(b);
        breathe(p, f.phase, 0.03);
        if (b.sleepsSitting) {
            p.angle -= 4;
            p["head"].angle = -24 + 3 * wave(f.phase);
            armTo(p, true, 40, 70);
        } else {
            // The head drops onto the folded arms, the face still turned forward.
            p["head"].angle = 70;
            p["head"].dx = 0.5;
            p["leg_n"].bend = {0, -60 + 15 * wave(f.phase)};
        }
        p.face.eyes = Eyes::Closed;
        p.face.mouth = Mouth::Smile;
        // Sitting lowers the body by nearly the hip height, so that is taken off: a shoulder
        // height of 30 and a hip height of 20 start the effect at y = 18.
        const gfx::Point from = b.sleepsSitting ? gfx::Point{10, b.shoulder + 8 - b.hip}
                                                : gfx::Point{16, 14};
        p.fx = zees(f.phase, from);
        return p;
    };
    auto loaf = [b](const FrameTime& f) {
        Pose p = lie(b);
        // Feet kick lazily in the air behind.
        p["leg_n"].bend = {0, -70 + 30 * wave(f.phase)};
        // The opposite sign makes the feet take turns: as the near knee goes from -100 to -40,
        // this one goes from -10 to -70.
        p["leg_f"].bend = {0, -40 - 30 * wave(f.phase)};
        p.face.eyes = f.i == 5 ? Eyes::Closed : Eyes::Half;
        p.face.mouth = Mouth::Smile;
        return p;
    };
    auto exhausted = [b](const FrameTime& f) {
        Pose p = sit(b);
        p.angle = 16;
        p.sy *= 1 + 0.04 * std::fabs(wave(f.phase * 2));
        armTo(p, true, -20, 0);
        armTo(p, false, -30, 0);
        p["head"].angle = -18;
        p.face.eyes = Eyes::Half;
        p.face.mouth = Mouth::Open;
        p.face.tongue = true;
        p.fx = {{.kind = FxKind::Sweat, .at = {12, b.shoulder + 8 - 2 * f.phase}, .size = 3.2}};
        return p;
    };
    auto watch = [b](const FrameTime& f) {
        Pose p = sit(b);
        const double t = wave(f.phase);
        armTo(p, true, 60, 70);
        p["head"].angle = 4 + 5 * t;
        p.face.look = {0.8 * t, -0.4};
        p.face.eyes = f.i == 4 ? Eyes::Half : Eyes::Open;
        return p;
    };
    auto sitting = [b](const FrameTime& f) {
        Pose p = sit(b);
        breathe(p, f.phase, 0.012);
        p["head"].angle += 3 * wave(f.phase);
        blinkAt(p, f, 6);
        return p;
    };
    return {
        once("sit_down", 6, 12,
             [b](const FrameTime& f) { return mix(stand(b), sit(b), ease(f.progress)); }),
        looping("sit", 8, 5, sitting),
        once("lie_down", 8, 10,
             [b](const FrameTime& f) {
                 // Goes by way of the sitting pose, each half eased on its own. With 8 frames,
                 // frame 3 (progress 3/7) is 0.86 through the first half and frame 4 is 0.14 into
                 // the second.
                 return f.progress < 0.5 ? mix(stand(b), sit(b), ease(f.progress / 0.5))
                                         : mix(sit(b), lie(b), ease((f.progress - 0.5) / 0.5));
             }),
        looping("loaf", 8, 4, loaf),
        looping("sleep", 8, 3, sleep),
        looping("exhausted", 8, 6, exhausted),
        looping("watch_typing", 8, 6, watch),
    };
}

std::vector<Clip> reactionClips(const Build& b) {
    auto pant = [b](const FrameTime& f) {
        Pose p = stand(b);
        p.angle = -14;
        p.y -= 1;
        armTo(p, true, 40, -20);
        armTo(p, false, 34, -20);
        p.sy *= 1 + 0.035 * std::fabs(wave(f.phase * 2));
        p["head"].angle = 10 - 2 * wave(f.phase * 2);
        p.face.eyes = Eyes::Half;
        p.face.mouth = Mouth::Open;
        p.face.tongue = true;
        p.fx = {{.kind = FxKind::Sweat, .at = {14, b.shoulder + 10 - 3 * f.phase}, .size = 3.2}};
        return p;
    };
    auto lookUp = [b](const FrameTime& f) {
        Pose p = stand(b);
        p["head"].angle = 24 + 3 * wave(f.phase);
        p.angle = 4;
        p.face.look = {0.3, 0.9};
        blinkAt(p, f, 4);
        return p;
    };
    auto shake = [b](const FrameTime& f) {
        Pose p = stand(b);
        // Changes side on each frame and fades out: 1, -0.86, 0.71 and so on down to 0 on the last
        // frame, which leaves body and head upright. The arms settle at 40, not at their standing
        // angles.
        const double s = (f.i % 2 == 0 ? 1 : -1) * (1 - f.progress);
        p.angle = 8 * s;
        p["head"].angle = -14 * s;
        armTo(p, true, 40 + 40 * s, 20);
        armTo(p, false, 40 - 40 * s, 20);
        p.face.eyes = f.i < 6 ? Eyes::Squint : Eyes::Open;
        if (f.i < 6)
            p.fx = {{.kind = FxKind::Lines, .at = {-14, b.shoulder - 4}, .size = 5, .alpha = 0.8},
                    {.kind = FxKind::Lines, .at = {22, b.shoulder}, .size = 5, .angle = 180, .alpha = 0.8}};
        return p;
    };
    auto startle = [b](const FrameTime& f) {
        Pose p = stand(b);
        const double up = bump(f.progress, 0.05, 0.75);
        // Rises within the first 15% of the clip, holds, and falls from 70% to the end. It
        // outlasts the hop, which is over at 75%, so the arms are still coming down after the feet
        // have landed.
        const double fright = ramp(f.progress, 0, 0.15) * (1 - ramp(f.progress, 0.7, 1));
        p.y = 9 * up;
        // 8 and -6 are the arm angles set in stand, so without fright the arms hang at those
        // angles.
        armTo(p, true, 8 + 150 * fright, 20);
        armTo(p, false, -6 + 140 * fright, 20);
        for (const char* name : {"leg_n", "leg_f"}) p[name].bend = {0, -40 * up};
        p.face.eyes = fright > 0.3 ? Eyes::Wide : Eyes::Open;
        p.face.mouth = fright > 0.3 ? Mouth::Open : Mouth::Closed;
        return p;
    };
    auto scruff = [b](const FrameTime& f) {
        Pose p = stand(b);
        const double sway = wave(f.phase);
        p.y = 6;
        p.angle = 4 * sway;
        p["head"].angle = -6;
        armTo(p, true, 20 + 10 * sway, 10);
        armTo(p, false, 10 - 10 * sway, 10);
        p["leg_n"].angle = 10 * sway;
        p["leg_f"].angle = -10 * sway;
        p["leg_n"].bend = {0, -20};
        p.face.eyes = Eyes::Wide;
        p.face.mouth = Mouth::Open;
        return p;
    };
    auto land = [b](const FrameTime& f) {
        Pose p = stand(b);
        // Same frame count, rate and motion as landClip with the feet 8 apart; landSquash takes
        // the frame index, so the count of 4 matters.
        landSquash(p, f.i, 8);
        return p;
    };
    return {
        looping("pant", 6, 10, pant),
        looping("look_up", 6, 6, lookUp),
        once("shake", 8, 14, shake),
        once("startle", 8, 14, startle),
        looping("scruff", 4, 6, scruff),
        once("land", 4, 12, land),
    };
}

std::vector<Clip> playClips(const Build& b) {
    auto jump = [b](const FrameTime& f) {
        // Height for each of the 10 frames: a dip to -3, the peak of 17 at frame 5, the ground
        // again at frame 8. The table must grow with the clip's frame count, as the clamp would
        // only hold the last entry.
        const double ys[] = {0, -2, -3, 4, 13, 17, 14, 6, 0, 0};
        const int i = std::clamp(f.i, 0, 9);
        Pose p = stand(b);
        p.y += ys[i];
        // Legs are tucked in the air, frames 3 to 7. The bump's window reaches past 0 and 1, so
        // the tuck is already under way at frame 3 and not yet gone at frame 7.
        const double tuck = i >= 3 && i <= 7 ? bump((i - 3) / 4.0, -0.2, 1.2) : 0;
        // Crouch before take-off (0, 0.5, 1) and on landing (0.8). It is zero wherever tuck is
        // set, so their sum never stacks: frame 2 gives a leg angle of 40 and a knee bend of -70.
        const double crouch = i <= 2 ? i / 2.0 : i == 8 ? 0.8 : 0;
        for (const char* name : {"leg_n", "leg_f"}) {
            p[name].angle = 40 * (tuck + crouch);
            p[name].bend = {0, -70 * (tuck + crouch)};
        }
        armTo(p, true, 8 + 150 * tuck, 20);
        armTo(p, false, -6 + 140 * tuck, 20);
        p.face.eyes = tuck > 0.3 ? Eyes::Happy : Eyes::Open;
        p.face.mouth = tuck > 0.3 ? Mouth::Open : Mouth::Smile;
        if (i == 8) p.fx = {{.kind = FxKind::Puff, .at = {0, 2}, .size = 6}};
        return p;
    };
    auto waving = [b](const FrameTime& f) {
        Pose p = stand(b);
        // Two full swings about 150, between 130 and 170. Progress reaches 1, so the arm ends
        // where it began, still raised.
        armTo(p, true, 150 + 20 * wave(f.progress * 2), 20 + 15 * wave(f.progress * 2));
        p["head"].angle = 6;
        p.face.front = 0.35;
        p.face.eyes = Eyes::Happy;
        p.face.mouth = Mouth::Smile;
        return p;
    };
    auto blink = [b](const FrameTime& f) {
        Pose p = stand(b);
        const Eyes eyes[] = {Eyes::Open, Eyes::Half, Eyes::Closed, Eyes::Closed, Eyes::Half, Eyes::Open};
        p.face.eyes = eyes[std::clamp(f.i, 0, 5)];
        p.face.mouth = Mouth::Smile;
        p["head"].angle = 5 * bump(f.progress, 0, 1);
        return p;
    };
    auto stretch = [b](const FrameTime& f) {
        const double up = bump(f.progress, 0.05, 0.95);
        Pose p = stand(b);
        armTo(p, true, 8 + 165 * up, 0);
        armTo(p, false, -6 + 170 * up, 0);
        p.sy *= 1 + 0.05 * up;
        p["head"].angle = 16 * up;
        // The eyes shut at a lower threshold than the mouth opens, so the yawn begins with closed
        // eyes and ends before they open.
        p.face.eyes = up > 0.3 ? Eyes::Closed : Eyes::Open;
        p.face.mouth = up > 0.5 ? Mouth::Wide : Mouth::Closed;
        return p;
    };
    auto dance = [b](const FrameTime& f) {
        Pose p = stand(b);
        const double beat = wave(f.phase);
        p.angle = 8 * beat;
        p.y += 1.5 * std::fabs(wave(f.phase * 2));
        armTo(p, true, 100 + 50 * beat, 40);
        armTo(p, false, 100 - 50 * beat, 40);
        // Only one leg lifts at a time: the near one while the beat is positive, the far one while
        // it is negative.
        p["leg_n"].angle = 14 * std::max(0.0, beat);
        p["leg_f"].angle = -14 * std::max(0.0, -beat);
        p["head"].angle = -10 * beat;
        p.face.eyes = Eyes::Happy;
        p.face.mouth = Mouth::Smile;
        return p;
    };
    auto danceSpin = [b](const FrameTime& f) {
        Pose p = stand(b);
        spin(p, f.phase);
        // The absolute value makes two hops out of one wave per loop.
        p.y += 2 * std::fabs(wave(f.phase));
        armTo(p, true, 120, 20);
        armTo(p, false, 110, 20);
        p["leg_n"].angle = 30;
        p["leg_n"].bend = {0, -60};
        p.face.eyes = Eyes::Happy;
        p.face.mouth = Mouth::Open;
        return p;
    };
    return {
        once("jump", 10, 14, jump),       once("wave", 8, 10, waving),
        once("blink", 6, 10, blink),      once("stretch_yawn", 12, 9, stretch),
        looping("dance", 8, 8, dance),    looping("dance_spin", 8, 10, danceSpin),
    };
}

}  // namespace

std::vector<Clip> everydayClips(const Build& b) {
    auto idle = [b](const FrameTime& f) {
        Pose p = stand(b);
        breathe(p, f.phase);
        p["head"].angle = 2 * wave(f.phase);
        p["arm_n"].angle += 3 * wave(f.phase);
        blinkAt(p, f, 5);
        return p;
    };
    Clip walk = looping("walk", 8, 10, [b](const FrameTime& f) {
        Pose p = stand(b);
        stride(p, b, f.phase, 24, 40, 22);
        return p;
    });
    // looping() takes no speed, so it is set here and reaches the manifest through clipJson. At 10
    // frames per second the 8 frames last 0.8 seconds and cover 14.4 pixels; change the rate, the
    // speed or the stride's swing together, or the feet seem to slide.
    walk.speed = 18;
    Clip run = looping("run", 6, 14, [b](const FrameTime& f) {
        Pose p = stand(b);
        p.angle = -12;
        stride(p, b, f.phase, 40, 70, 40);
        // stride leaves the arm bends alone, so the elbows stay at 70 through the whole cycle.
        p["arm_n"].bend = {0, 70};
        p["arm_f"].bend = {0, 70};
        p.y += 2 * std::fabs(wave(f.phase));
        p.face.mouth = Mouth::Open;
        return p;
    });
    run.speed = 50;
    std::vector<Clip> clips{looping("idle", 8, 6, idle), walk, run,
                            turnClip([b] { return stand(b); })};
    // All three functions share one signature, so a further group only needs adding to this list.
    // The returned vector lives until the inner loop ends, which lets its clips be moved out.
    for (auto* group : {&restingClips, &reactionClips, &playClips})
        for (Clip& clip : (*group)(b)) clips.push_back(std::move(clip));
    return clips;
}

Clip kick(const Atlas& atlas, const Build& b) {
    // Contact frame: the tables below reach their full swing of 85 with a straight knee here, and
    // the face, the effect lines and the hit point all follow this index.
    constexpr int kFrame = 4;
    Clip clip = once("kick", 8, 12, [b](const FrameTime& f) {
        // Frames 1 to 3 wind up behind the body, frame 4 strikes, and the rest return to 0. Both
        // tables need one entry per frame of the clip.
        const double swing[] = {0, -30, -45, -20, 85, 70, 30, 0};
        const double knee[] = {0, -60, -80, -40, 0, -10, -20, 0};
        const int i = std::clamp(f.i, 0, 7);
        Pose p = stand(b);
        p["leg_n"].angle = swing[i];
        p["leg_n"].bend = {0, knee[i]};
        p.angle = i >= 4 && i <= 5 ? 10 : 0;
        // The comparison counts as 1 or 0, so the arm is at 40 in frames 3 to 6 and at 0
        // otherwise.
        armTo(p, true, 40 * (i >= 3 && i <= 6), 30);
        armTo(p, false, -30 * (i >= 3 && i <= 6), 20);
        p.face.eyes = i == kFrame ? Eyes::Squint : Eyes::Open;
        p.face.mouth = i >= kFrame && i <= 5 ? Mouth::Open : Mouth::Closed;
        if (i == kFrame) p.fx = {{.kind = FxKind::Lines, .at = {30, 10}, .size = 5, .angle = 200}};
        return p;
    });
    // Rebuilds the contact frame's time as the renderer would compute it. The divisors 8 and 7 are
    // the frame count and one less, and must change with it.
    const FrameTime f{.i = kFrame, .n = clip.n, .phase = kFrame / 8.0, .progress = kFrame / 7.0};
    // Measured from the pose itself, so the hit follows changes to the leg or the tables. The
    // atlas needs its character and anchor set before this call.
    const gfx::Point foot = framePoint(atlas, clip.pose(f), "leg_n", {}, true);
    clip.hit = {kFrame, foot.x + 2, foot.y};
    return clip;
}

Clip push(const Atlas& atlas, const Build& b) {
    // Frame 5 of 10 has progress 5/9, about 0.556, next to 0.55, the middle of the reach window
    // below.
    constexpr int kFrame = 5;
    Clip clip = once("push", 10, 12, [b](const FrameTime& f) {
        const double t = f.progress;
        const double reach = bump(t, 0.25, 0.85);
        Pose p = stand(b);
        p.angle = -14 * reach;
        p.x = 3 * reach;
        // The arm rises during the first 30% and stays out. It starts at 10 with an elbow of 10;
        // at full reach it is 90 - 10 + 10 = 90 with a straight elbow, level but for the body's
        // lean; it ends at 100.
        armTo(p, true, 90 * ramp(t, 0, 0.3) - 10 * reach + 10, 10 - 10 * reach);
        armTo(p, false, 80 * ramp(t, 0, 0.3) - 10 * reach + 4, 10 - 10 * reach);
        p["leg_f"].angle = -20 * reach;
        p["leg_n"].angle = 10 * reach;
        p.face.eyes = reach > 0.6 ? Eyes::Squint : Eyes::Open;
        return p;
    });
    const FrameTime f{.i = kFrame, .n = clip.n, .phase = kFrame / 10.0, .progress = kFrame / 9.0};
    const gfx::Point hand = framePoint(atlas, clip.pose(f), "arm_n", {}, true);
    // As in kick, the hit lies 2 pixels beyond the end of the limb, with y from the top of the
    // frame.
    clip.hit = {kFrame, hand.x + 2, hand.y};
    return clip;
}

}  // namespace petgen::biped
