/*
 * Holds what the mouse, the games and the brain can do to a toy, and the questions they ask of it.
 * The actions set position, velocity and flags, or start an effect clock, where a negative value
 * means not running and 0 starts it. Calm mode, asked through one method, drops the upward part of
 * throws and most of the playful effects. The yarn's thread is made on demand by several actions,
 * and the radius shrinks with it, so placement asks for the current radius each time.
 */
#include "main/pet/PetToy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "main/infra/Log.h"
#include "main/pet/PetDandelion.h"
#include "main/pet/TangleOverlay.h"
#include "main/pet/YarnStrand.h"
#include "main/sensing/DevSim.h"
#include "main/stage/PetBody.h"

namespace tessaline {

namespace {

std::string fixed1(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

}  // namespace

// A value that is not a number (or too large for a whole number) says so.
std::string PetToy::logX(double x) {
    // This test must come before the cast: converting a value outside the long long range (about
    // 9.22e18) is undefined. Both 12.9 and -12.9 lose their fraction, giving 12 and -12.
    if (!std::isfinite(x) || std::fabs(x) >= 9e18) return "(not a number)";
    return std::to_string(static_cast<long long>(std::trunc(x)));
}

PetToy::PetToy(Kind kind, double k, double scale, Random random)
    : kind(kind), k(k), scale_(scale), random_(std::move(random)) {}

PetToy::~PetToy() = default;

// A given source replaces the shared engine, which makes a toy's choices repeatable; toys without
// one draw from the same engine.
double PetToy::uniform() {
    if (random_) return random_();
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(engine);
}

bool PetToy::calm() const {
    return devCalm ? *devCalm : Motion::reduced();
}

double PetToy::slideFriction() const {
    return info(kind).slide * U();
}

// With k = 1, U is 37 and the shrinking ends at 444 points of thread: 222 laid gives 0.8 of the
// full radius, 444 or more gives 0.6.
double PetToy::r() const {
    if (!strand) return r0_;
    return r0_ * (1 - 0.4 * std::min(strand->laid() / (12 * U()), 1.0));
}

// A toy on the head or out of its ball counts as still whatever its speeds say, while a held one
// counts as moving even when the hand rests.
bool PetToy::moving() const {
    if (dand) return dand->flying();
    if (onHead || ballOut_) return false;
    return held || std::fabs(vx) > 0.01 || y > 0.01 || std::fabs(vy) > 0.01 || motor > 0 ||
           whirl > 0;
}

bool PetToy::tangled() const {
    return tangle && tangle->on;
}

std::string PetToy::debug() const {
    if (dand)
        return "dand " + dand->phaseName() + " x " + fixed1(dand->x) + " y " + fixed1(dand->y) +
               " R " + fixed1(dand->R) + " fly " + fixed1(dand->flyT) +
               (dand->leaving ? " leaving" : "");
    std::string text = std::string(rawValue(kind)) + " x " + fixed1(x) + " y " + fixed1(y) +
                       " vx " + fixed1(vx) + " r " + fixed1(r());
    if (strand) {
        text += " thread " + PetToy::logX(strand->laid()) + "pt/" +
                std::to_string(strand->count()) + "pts";
        if (strand->retracting()) text += " retract";
    }
    if (tangled()) text += " tangle";
    if (lost) text += " lost";
    if (ballOut_) text += " out";
    return text;
}

// The toy is unclickable only while its whole width is under the notch: with a notch from 100 to
// 300 and radius 10, that is x strictly between 110 and 290. The rectangle reaches 3 points past
// the sides and top and 2 below the contact point.
gfx::Rect PetToy::hitRect(double baseY) const {
    if (dand) return dand->hitRect(baseY);
    const double radius = r();
    const bool underNotchWhole = notch && notch->lower + radius < x && x < notch->upper - radius;
    if (ballOut_ || fading_ < 1 || underNotchWhole || popT_ >= 0) return gfx::Rect::null();
    return {x - radius - 3, baseY + y - 2, 2 * radius + 6, 2 * radius + 5};
}

void PetToy::hold(double at, double height, double barHeight, const std::vector<Zone>& zones,
                  double now) {
    if (dand) return;
    held = true;
    exiting = entering = onHead = lost = false;
    tossEnd_.reset();
    tilt_ = 0;
    // Needs exiting cleared first, because an exiting yarn is refused a thread.
    startStrandIfNeeded();
    const double radius = r();
    double best = at, bestDistance = std::numeric_limits<double>::max();
    for (const Zone& zone : zones) {
        // Each zone is narrowed by the radius plus one point, and the nearest allowed x wins. With
        // radius 9, zones 0 to 100 and 200 to 300 allow 10 to 90 and 210 to 290, so a mouse at 130
        // puts the toy at 90. When no zone is wide enough, the asked x is kept.
        const double L = zone.lower + radius + 1, R = zone.upper - radius - 1;
        if (!(R > L)) continue;
        const double c = std::min(R, std::max(L, at));
        if (std::fabs(c - at) < bestDistance) {
            best = c;
            bestDistance = std::fabs(c - at);
        }
    }
    const double old = x;
    x = best;
    y = std::max(0.0, std::min(height, barHeight - 2 * radius));
    vx = vy = 0;
    // Rolling without slipping: the angle grows by distance over radius, so dragging turns the toy
    // as if it rolled. The wheel keeps its angle.
    if (kind != Kind::wheel) theta_ += (x - old) / std::max(radius, 0.5);
    lastTouch = now;
}

void PetToy::release(double vxGiven, double vyGiven, double now) {
    held = false;
    vx = std::clamp(vxGiven, -vmax(), vmax());
    vy = calm() ? 0 : std::max(0.0, std::min(vyGiven, vmax()));
    lastTouch = now;
}

void PetToy::kick(double vxGiven, double vyGiven, double now) {
    if (dand) return;
    held = false;
    startStrandIfNeeded();
    lost = false;
    vx = std::clamp(vxGiven, -vmax(), vmax());
    vy = calm() ? 0 : std::max(0.0, std::min(vyGiven, vmax()));
    // Lifts a toy lying on the bar just off the baseline, so the upward speed starts from the air.
    if (vy > 0 && y <= 0) y = 0.01;
    lastTouch = now;
    if (!calm()) {
        sx_ = 0.85;
        sy_ = 1.1;
    }
}

// Solves the free flight for its start speeds: height after T is y + vy T - g T² / 2. With k = 1,
// gravity is 740, so a one second throw to the same height needs vy = 370. T must be above zero,
// and the end is measured on the toy's own age, not on the caller's clock.
void PetToy::toss(double toX, double toY, double T) {
    held = onHead = false;
    vx = (toX - x) / T;
    vy = gravity() * T / 2 + (toY - y) / T;
    y = std::max(y, 0.01);
    tossEnd_ = age + T;
}

void PetToy::setOnHead(double headX, double centerY, double tilt) {
    onHead = true;
    held = false;
    tossEnd_.reset();
    x = headX;
    // The caller gives the centre, but y is the contact point, so the lift between them is taken
    // off.
    y = centerY - centerLift;
    vx = vy = 0;
    theta_ = 0;
    tilt_ = tilt;
}

void PetToy::dropFromHead(double vxGiven, double vyGiven, double now) {
    if (!onHead) return;
    onHead = false;
    tilt_ = 0;
    vx = vxGiven;
    vy = calm() ? 0 : vyGiven;
    y = std::max(0.01, y);
    lastTouch = now;
}

void PetToy::wobble() {
    if (!calm()) wobbleT_ = 0;
}

// A second call while the toy is being eaten does not restart the clock.
void PetToy::eat() {
    if (eatT_ < 0) eatT_ = 0;
}

void PetToy::rollOut(double edge, double dir, double v, double now) {
    // dir must be 1 or -1, as it also scales the speed. With edge 100, dir 1 and radius 10 the toy
    // starts at 88, wholly outside.
    x = edge - (r() + 2) * dir;
    y = vy = 0;
    vx = std::min(v, vmax()) * dir;
    held = lost = lostHandled = false;
    entering = true;
    lastTouch = now;
    if (std::fabs(vx) > 0.01) lastDir_ = dir;
}

void PetToy::fadeOut() {
    if (dand) {
        dand->leave();
        return;
    }
    // Any value below 1 marks the fade as begun and makes the toy unclickable at once; a repeated
    // call leaves a running fade where it is.
    if (fading_ >= 1) fading_ = 0.999;
    if (strand) strand->retract(U());
}

void PetToy::removeNow() {
    gone = true;
    layer->setHidden(true);
}

void PetToy::detach() {
    layer->removeFromSuperlayer();
    ground->removeFromSuperlayer();
    if (tangle) tangle->layer->removeFromSuperlayer();
    if (dand) dand->detach();
}

void PetToy::wind(double dir, double now, std::optional<double> seconds) {
    if (kind != Kind::mouse || gone) return;
    held = lost = false;
    motorDir_ = dir >= 0 ? 1 : -1;
    motor = seconds ? *seconds : 2.5 + 2.5 * uniform();
    if (y <= 0.01 && !calm()) {
        vy = 0.5 * U();
        y = 0.01;
    }
    lastTouch = now;
    lastDir_ = motorDir_;
}

void PetToy::spinWheel(double seconds, double now) {
    if (kind != Kind::wheel || gone) return;
    // A shorter request never cuts a longer spin: with 3 seconds left, asking for 2 keeps 3.
    whirl = std::max(whirl, seconds);
    lastTouch = now;
}

void PetToy::ring() {
    if (kind != Kind::bell || gone) return;
    if (!calm()) ringT_ = 0;
    flareT_ = calm() ? 0.5 : 0;
}

void PetToy::flare() {
    flareT_ = calm() ? 0.5 : 0;
}

void PetToy::pop() {
    if (popT_ >= 0) return;
    popT_ = 0;
    Log::write("pet: gift opened");
}

void PetToy::makeStrand(const char* why) {
    // The closure captures this, so the strand must not outlive the toy that owns it.
    strand = std::make_unique<YarnStrand>(x, k, colorway, scale_, *ground,
                                          [this] { return uniform(); });
    Log::write(std::string("pet: yarn ") + why + " from x " + PetToy::logX(x));
}

void PetToy::startStrandIfNeeded() {
    if (kind != Kind::yarn || !tipLost_ || strand || exiting || ballOut_) return;
    makeStrand("lost its tip — thread");
}

void PetToy::forceStrand() {
    if (kind != Kind::yarn || strand || exiting || ballOut_) return;
    makeStrand("thread forced");
}

// When no thread can be had, only the flag is set. Otherwise the thread is first laid up to a
// point slightly behind the rolling direction, and the curls are added after that.
void PetToy::armTangle(double at) {
    if (!strand) forceStrand();
    if (!strand) {
        tangleArmed = true;
        return;
    }
    strand->lay(x - 0.3 * r() * lastDir_);
    strand->addCurls(at, 3);
    tangleArmed = true;
}

void PetToy::beginTangle() {
    if (!tangle) {
        // The colourway comes from the manifest: a folder name only when it is a plain one.
        std::filesystem::path dir;
        if (plainPathComponent(colorway)) dir = dir_ / "tangle" / colorway;
        tangle = std::make_unique<TangleOverlay>(dir, scale_);
    }
    tangle->begin();
}

void PetToy::endTangle() {
    if (!tangle) return;
    tangle->end();
    if (!tangle->last) return;
    // A copy, because the log line still reads it after the overlay's record is reset. Without a
    // pile picture the method returns earlier and the record stays.
    const TangleOverlay::Last last = *tangle->last;
    const gfx::ImageRef pile = tangle->image("pile", last.hat);
    if (!pile) return;
    if (!strand) forceStrand();
    if (strand) strand->dropPile(pile, last.bounds, last.anchor, last.pos, last.mirror);
    tangle->last.reset();
    Log::write("pet: tangle off — pile at x " + PetToy::logX(last.pos.x));
}

}  // namespace tessaline
