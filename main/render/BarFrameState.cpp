/*
 * Turns one frame's parameters and inputs into the uniform block of a bar, keeping between calls
 * what has to move smoothly. makeUniforms first derives the step since the previous call, then
 * advances the animation clock, the island edges, the pointer fade, the colours and the energy by
 * that same step. Each therefore depends on the calls before it, and calling twice for one frame
 * changes the state. A zero step makes colours and energy jump straight to their targets.
 */
#include "main/render/BarFrameState.h"

#include <algorithm>
#include <cmath>

#include "main/model/DayHues.h"
#include "main/model/TimeOfDay.h"

namespace tessaline {

namespace {

constexpr double kReducedMotionPace = 0.35;
constexpr double kClockWrap = 10'000;
// The rates here and below are shares of the remaining gap closed per second; each is multiplied
// by the step and capped at 1, so a long step lands on the target instead of passing it.
constexpr double kColorRate = 3.5;
constexpr double kColorSnap = 0.006;
constexpr double kMouseRate = 8;
constexpr double kEnergyAttack = 40;
constexpr double kEnergyRelease = 2.5;

float f(double v) {
    return static_cast<float>(v);
}
float flag(bool v) {
    return v ? 1.0f : 0.0f;
}

}  // namespace

// Packs two values into one number: the whole part is that of beat[2], the fraction is the
// position within the period. With tempo 120 the period is 2 s, so 5 s left after the subtraction
// gives q = 2.5, and beat[2] = 3 yields 3.5. The 0.999 cap keeps the fraction from reaching the
// next whole number.
std::optional<double> beatPhaseWord(const FrameParams& p, double now, double animTime) {
    const double tempo = p.beat[1];
    if (!p.beatStart || p.spec.speed <= 0 || tempo <= 0) return std::nullopt;
    // Four beats at the tempo, the tempo taken as at most 140 a minute.
    const double period = tempo <= 60 ? 4.0 : 240.0 / std::min(tempo, 140.0);
    const double q = (now - *p.beatStart - animTime / p.spec.speed) / period;
    return std::floor(p.beat[2]) + std::min(0.999, q - std::floor(q));
}

FilledFrame BarFrameState::makeUniforms(const FrameParams& p, const FrameInputs& in) {
    const SceneSpec& spec = p.spec;
    const double now = in.now;

    // A tick's moment may lie a hair before a frame drawn on request in the same interval.
    const double dt = lastTick_ == 0 ? 0 : std::clamp(now - lastTick_, 0.0, kMaxFrameStep);
    lastTick_ = now;

    animTime_ += dt * spec.speed * (p.reduceMotion ? kReducedMotionPace : 1.0);
    // Subtracting keeps the overshoot, so 10,000.02 goes on from 0.02. The bound also limits the
    // precision lost in the conversion to float.
    if (animTime_ > kClockWrap) animTime_ -= kClockWrap;

    const double W = std::max(in.viewWidth, 1.0);
    const double H = std::max(in.viewHeight, 1.0);
    const BarGeometry g = p.geometry.width != W ? p.geometry.scaled(W, H) : p.geometry;

    FilledFrame out;
    BarUniforms& u = out.uniforms;
    u.time = {f(animTime_), f(std::fmod(now, kClockWrap)), f(spec.speed), 0};
    u.res = {f(in.drawableWidth), f(in.drawableHeight), f(in.drawableWidth / W), f(p.opacity)};
    u.style = {f(spec.style.index()), f(effectBits(spec.effects)), f(p.shape.index()),
               flag(p.lightText)};

    // The order matters: entries 0 to 3 are read back below as the islands and 4 and 5 as the zone
    // ends.
    const IslandSpring::Edges targets{g.leftIsland.lower,  g.leftIsland.upper, g.rightIsland.lower,
                                      g.rightIsland.upper, g.leftEnd,          g.rightStart};
    const IslandSpring::Step islandStep =
        islands_.step(targets, dt, p.reduceMotion, now, in.traceIslands);
    out.islandTrace = islandStep.traceLine;
    const IslandSpring::Edges& x = *islands_.shown();

    u.zones = {f(x[4]), f(x[5]), p.veil ? f(p.veil->strength) : 0.0f,
               p.veil ? flag(p.veil->dark) : 0.0f};
    u.notch = g.notch ? Float4{f(g.notch->lower), f(g.notch->upper), 1, f(g.heroX)}
                      : Float4{-1, -1, 0, f(g.heroX)};
    u.islands = {f(x[0]), f(x[1]), f(x[2]), f(x[3])};

    bool over = false;
    if (p.screenFrame && in.cursor) {
        const gfx::Rect& frame = *p.screenFrame;
        const gfx::Point c = *in.cursor;
        over = c.x >= frame.minX() && c.x <= frame.maxX() && c.y >= frame.minY() - 4 &&
               c.y <= frame.maxY() + 2;
        // Updated only while the pointer is over the bar, so the fade-out stays where it was last
        // seen. The offset is rescaled from the screen frame to the view: 200 into a 1000-wide
        // frame is 100 in a 500-wide view.
        if (over) lastMouseX_ = (c.x - frame.minX()) * W / std::max(frame.width(), 1.0);
    }
    mouseFade_ += ((over ? 1.0 : 0.0) - mouseFade_) * std::min(kMouseRate * dt, 1.0);
    const bool glassOn = p.glass != GlassMode::off;
    u.mouse = {f(lastMouseX_), f(mouseFade_), f(waves_.secondAge(now)), flag(glassOn)};

    u.prog = {spec.progress ? f(*spec.progress) : -1.0f, flag(spec.shimmer), f(spec.flash),
              flag(p.isNight)};
    u.fest = {flag(p.festive), p.fireworks ? f(*p.fireworks) : -1.0f,
              p.festive ? f(std::min(p.festiveFor / 45, 1.0)) : 0.0f, DayHues::packed(spec.dayHue)};
    u.setLightRamp(spec.lightRamp);

    const auto ripples = ripples_.pack(now);
    u.rip0 = {ripples[0], ripples[1], ripples[2], ripples[3]};
    u.rip1 = {ripples[4], ripples[5], ripples[6], ripples[7]};

    const std::vector<RGB> palette = shownPalette(spec.palette);
    const bool colorsMoving = easeColors(palette, dt);
    const int shownCount = static_cast<int>(std::min<size_t>(palette.size(), 6));
    for (int i = 0; i < shownCount; ++i) u.setColor(i, shownColors_[static_cast<size_t>(i)]);
    out.easing = islandStep.moving || colorsMoving;

    // Steps once per 2.5 units of animation time and cycles through 0 to 47: at 130 the floor is
    // 52, giving 4.
    const double slowCounter = std::fmod(std::floor(animTime_ / 2.5), 48.0);
    u.misc = {f(shownCount), flag(p.reduceMotion), f(slowCounter), flag(p.increaseContrast)};

    // An explicit choice for the left side wins, then the veil's darkness, then the general text
    // colour.
    const bool leftLight = p.lightTextLeft ? *p.lightTextLeft : p.veil ? p.veil->dark : p.lightText;
    u.ev = {f(waves_.firstAge(now)), f(W - 4), 1, flag(leftLight)};

    easeEnergy(p.beat[0], dt);
    u.tr = {-1, f(shownEnergy_), f(p.beat[1]), f(p.beat[2])};
    // Replaces the raw beat[2] written just above, which stays when there is no word.
    if (const auto word = beatPhaseWord(p, now, animTime_)) u.tr.w = f(*word);

    const SunTimes sun = TimeOfDay::sunTimes(in.date);
    u.day = {f(TimeOfDay::minutes(in.date) / 1440), f(sun.rise), f(sun.set),
             f(TimeOfDay::moonPhase(in.date))};
    return out;
}

// Eases six slots whatever the palette's size, repeating shorter palettes (two colours fill A B A
// B A B), so the palette must not be empty. Returns whether a colour is still on its way.
bool BarFrameState::easeColors(const std::vector<RGB>& palette, double dt) {
    std::vector<RGB> targets;
    for (size_t i = 0; i < 6; ++i) targets.push_back(palette[i % palette.size()]);
    if (dt == 0 || shownColors_.size() != 6) {
        shownColors_ = targets;
        return false;
    }
    bool moving = false;
    const double k = std::min(kColorRate * dt, 1.0);
    for (size_t i = 0; i < 6; ++i) {
        RGB& c = shownColors_[i];
        const RGB& t = targets[i];
        c = {c.r + (t.r - c.r) * k, c.g + (t.g - c.g) * k, c.b + (t.b - c.b) * k};
        const double off = std::abs(t.r - c.r) + std::abs(t.g - c.g) + std::abs(t.b - c.b);
        // Without this snap the colour would only creep nearer and could keep reporting motion.
        if (off <= kColorSnap) {
            c = t;
        } else {
            moving = true;
        }
    }
    return moving;
}

// Rises much faster than it falls: a 0.01 s step closes 40% of the gap upwards but 2.5% downwards.
// A negative shown value counts as not yet set and takes the target at once.
void BarFrameState::easeEnergy(double target, double dt) {
    if (dt == 0 || shownEnergy_ < 0) shownEnergy_ = target;
    const double rate = target > shownEnergy_ ? kEnergyAttack : kEnergyRelease;
    shownEnergy_ += (target - shownEnergy_) * std::min(rate * dt, 1.0);
}

}  // namespace tessaline
