// The capybara's outings: driving its little car (riding, honking, climbing in and out, the
// parked car alone, the lowrider dance), soaking in a tub and a bird landing on its head.
#include <algorithm>

#include "tools/petgen/Atlas.h"
#include "tools/petgen/CapyClips.h"
#include "tools/petgen/CapyRig.h"
#include "tools/petgen/Motion.h"

namespace petgen::capy {

namespace {

// Where the parked car stands from the capybara when it climbs out: ahead of it, so the
// capybara stands by the car's rear door.
constexpr double kParkedOffset = 14;

// The wheels make one full turn over the loop, so the last frame leads back into the first. The
// angle is negative because y points up: falling angles turn clockwise, which rolls the car
// towards +x.
Pose ride(const FrameTime& f) {
    Pose p = inCar(-kTau * f.phase);
    p.y += 0.6 * std::fabs(wave(f.phase * 2));
    p["car"].dy = 0.4 * std::fabs(wave(f.phase * 2));
    p["ear_near"].angle = -20;
    p["ear_far"].angle = -20;
    p.fx = {{.kind = FxKind::Lines, .at = {-50, 12}, .size = 4, .alpha = 0.6}};
    return p;
}

Pose honk(const FrameTime& f) {
    Pose p = inCar(0);
    const double beep = bump(f.progress, 0.1, 0.8);
    p["head"].angle += 10 * beep;
    p["car"].dy = 1.2 * beep;
    p.face.eyes = beep > 0.4 ? Eyes::Happy : Eyes::Open;
    p.face.mouth = beep > 0.4 ? Mouth::Open : Mouth::Smile;
    // The honk mark appears at 0.3, slightly before the face changes at 0.4, and goes slightly
    // after it.
    if (beep > 0.3) p.fx = {{.kind = FxKind::Honk, .at = {50, 16}, .size = 7}};
    return p;
}

// Forward: from standing beside the parked car to sitting in it; played reversed to climb out.
Pose board(const FrameTime& f) {
    // The seat is shifted by the same offset as the two car parts, so the mix carries the capybara
    // from its own spot into a car that stays put.
    const double t = f.progress;
    Pose out = stand();
    out.face.eyes = Eyes::Half;
    Pose seat = inCar(0);
    seat.x += kParkedOffset;
    Pose p = mix(out, seat, ramp(t, 0.15, 0.85));
    // The standing pose has no car in it, so both halves are shown explicitly after the mix, and
    // the car is there from the first frame.
    p["car"].shown = true;
    p["car_back"].shown = true;
    p["car"].dx = kParkedOffset;
    p["car_back"].dx = kParkedOffset;
    // Past 0.55 the legs disappear and the car's layer jumps from -8 to 10 on the same frame,
    // which puts the body in the car instead of in front of it. The hop added below covers the
    // switch.
    const bool inside = t > 0.55;
    for (const char* leg : {"leg_bn", "leg_bf", "leg_fn", "leg_ff"}) p[leg].shown = !inside;
    p.y += 9 * bump(t, 0.2, 0.75);
    p["car"].z = inside ? 10 : -8;
    return p;
}

Pose drive(const FrameTime& f) {
    // Frame 0 is the empty parked car; the remaining three frames are ordinary riding. The
    // capybara is hidden part by part, so a new part that is visible by default in character()
    // must join this list or it would show on the empty car.
    if (f.i == 0) {
        Pose parked = stand();
        for (const std::string part : {"body", "head", "ear_near", "ear_far", "leg_bn", "leg_bf",
                                       "leg_fn", "leg_ff"})
            parked[part].shown = false;
        parked["car"].shown = true;
        parked["car_back"].shown = true;
        return parked;
    }
    return ride(f);
}

Pose lowrider(const FrameTime& f) {
    Pose p = inCar(0);
    const double beat = wave(f.phase);
    p["car"].angle = 5 * beat;
    p["car"].dy = 3 * std::fabs(beat);
    // The seat is a separate part from the car and copies its tilt and lift, otherwise the two
    // would drift apart as the car rocks.
    p["car_back"].angle = p["car"].angle;
    p["car_back"].dy = p["car"].dy;
    // The lift is lopsided: at a beat of 1 the capybara rises 4, at -1 only 2, while the car rises
    // 3 both times, so the rider seems loose in the seat.
    p.y += 3 * std::fabs(beat) + 2 * beat * 0.5;
    p.angle += 5 * beat;
    p["head"].angle -= 10 * beat;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose bath(const FrameTime& f) {
    Pose p = lie();
    // Replaces lie()'s -10, so the bather floats higher than it would lie on the ground. The legs
    // are hidden because they would be under water.
    p.y = -4 + 0.6 * wave(f.phase);
    for (const char* leg : {"leg_bn", "leg_bf", "leg_fn", "leg_ff"}) p[leg].shown = false;
    p["head"].angle = 6 + 2 * wave(f.phase);
    p["tub"].shown = true;
    p["tub"].value = kTau * f.phase;
    p.face.eyes = Eyes::Closed;
    p.face.mouth = Mouth::Smile;
    // Two puffs run half a cycle apart. At phase 0.25 they are at t 0.25 and 0.75, so at heights
    // 28.5 and 33.5. The sine makes each one transparent at t 0 and 1, which hides the jump back
    // to the bottom.
    for (int k = 0; k < 2; ++k) {
        const double t = std::fmod(f.phase + k * 0.5, 1.0);
        p.fx.push_back({.kind = FxKind::Steam,
                        .at = {-22.0 + 30 * k, 26 + 10 * t},
                        .size = 9,
                        .alpha = std::sin(std::numbers::pi * t)});
    }
    return p;
}

Pose bird(const FrameTime& f) {
    Pose p = stand();
    // The bird flies in on frames 0 to 4, sits on 5 to 13 and leaves on 14 and 15. Its offsets are
    // from its perch on the head, so 0 means landed.
    const int landed = 5, leaves = 14;
    Joint& b = p["bird"];
    b.shown = true;
    if (f.i < landed) {
        const double t = static_cast<double>(f.i) / landed;
        b.dx = 34 * (1 - t);
        // The squared term flattens the approach: from 28 up on frame 0 the bird is down to about
        // 1.4 on frame 4, while still 6.8 ahead.
        b.dy = 26 * (1 - t) * (1 - t) + 2 * (1 - t);
        b.value = f.i % 2 == 0 ? 1 : -0.6;
    } else if (f.i < leaves) {
        b.value = 0;
        b.angle = f.i % 4 == 1 ? 8 : 0;
        b.dy = f.i % 4 == 3 ? 0.6 : 0;
    } else {
        // The added 1 makes the bird move on its first leaving frame: with 16 frames, t is 1/3 and
        // then 2/3, so it is still on its way when the clip ends.
        const double t = static_cast<double>(f.i - leaves + 1) / (f.n - leaves + 1);
        b.dx = -24 * t;
        b.dy = 20 * t;
        b.value = f.i % 2 == 0 ? 1 : -0.6;
    }
    p.face.eyes = f.i < landed ? Eyes::Open : Eyes::Half;
    p.face.look = {0.3, 0.8};
    p.face.mouth = f.i >= landed ? Mouth::Smile : Mouth::Closed;
    p["head"].angle = f.i < landed ? 6 : 0;
    return p;
}

}  // namespace

std::vector<Clip> outingClips() {
    Clip riding = looping("car_ride", 4, 12, ride);
    riding.speed = 50;
    Clip boarding = once("car_board", 8, 10, board);
    boarding.mx = true;
    // The clip carries the same offset board() draws the car at; the shared constant keeps the two
    // equal.
    boarding.prop = kParkedOffset;
    return {
        riding,
        once("car_honk", 6, 10, honk),
        boarding,
        once("car_drive", 4, 12, drive),
        looping("dance_lowrider", 8, 8, lowrider),
        looping("bath", 8, 4, bath),
        once("bird", 16, 5, bird),
    };
}

}  // namespace petgen::capy

namespace petgen {

// The everyday clips are stored before the grab point is worked out, since scruffGrab() takes the
// atlas itself. The outing clips are added after that loop, so the list does not grow while it is
// being walked.
Atlas capybaraAtlas() {
    Atlas atlas{.name = "capy", .character = capy::character()};
    atlas.clips = capy::everydayClips();
    for (Clip& clip : atlas.clips)
        if (clip.name == "scruff") clip.grab = capy::scruffGrab(atlas);
    // The returned list lives until the loop ends, so its clips can be moved out instead of
    // copied.
    for (Clip& clip : capy::outingClips()) atlas.clips.push_back(std::move(clip));
    return atlas;
}

}  // namespace petgen
