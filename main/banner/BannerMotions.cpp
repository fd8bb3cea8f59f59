// BannerLayer: the letter motions the pet's games call (blink, swing, knockFall, knockNudge,
// knockHome, bump) and the queries about the letters. Each motion is a few explicit animations
// on the letter's two layers under fixed keys, in one transaction without implicit actions,
// with the model values set to where the animations end; the actor's fields tell the other
// motions, the games and the watchdog what the letter is doing. Times are media time.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "main/banner/BannerLayer.h"
#include "main/banner/BannerLife.h"
#include "main/banner/BannerMoves.h"
#include "platform/base/Clock.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

using BannerArt::GlyphActor;
using layers::KeyframeAnimation;
using layers::TimingFunction;
using layers::Transform3D;

namespace {

constexpr double kBlink = 0.25;
constexpr double kSwing = 0.9;
constexpr double kFallPath = 0.55;
// Longer than the flight, leaving 0.12 s for the squash after landing.
constexpr double kFallTurn = 0.67;
constexpr double kBump = 0.6;
constexpr double kWave = 0.45;
constexpr double kWaveDelay = 0.06;

}  // namespace

// uses uniform_ when it is set, otherwise one engine shared by all banners. nextafter makes hi
// itself a possible result.
double BannerLayer::draw(double lo, double hi) const {
    if (uniform_) return uniform_(lo, hi);
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(lo, std::nextafter(hi, hi + 1))(engine);
}

// The three conditions for starting a motion; movedCount() counts exactly the letters that fail
// them.
bool BannerLayer::ready(const GlyphActor& a, double now) const {
    return !a.offHome && a.lean == 0 && now >= a.busyUntil;
}

bool BannerLayer::isFree(int i) const {
    const auto a = actor(i);
    return a && ready(*a, base::mediaTime());
}

int BannerLayer::movedCount() const {
    const double now = base::mediaTime();
    return static_cast<int>(std::count_if(actors_.begin(), actors_.end(), [now](const auto& a) {
        return a->offHome || a->lean != 0 || a->busyUntil > now;
    }));
}

// Built from the resting place, so a fallen or hopping letter still reports the top it has at
// home.
std::optional<gfx::Point> BannerLayer::top(int i) const {
    const auto a = actor(i);
    if (!a) return std::nullopt;
    return gfx::Point{a->base.x + a->ink.midX(), a->base.y + a->ink.maxY()};
}

// Checks only busyUntil, so a leaning or fallen letter may blink too: opacity leaves its position
// and tilt untouched. The other motions fall back on this when motion is reduced.
void BannerLayer::blink(int i) {
    const auto a = actor(i);
    const double now = base::mediaTime();
    if (!a || now < a->busyUntil) return;
    layers::TransactionScope transaction(true);
    a->outer->add(BannerMoves::keyframes("opacity", {1.0, 0.55, 1.0}, {0, 0.4, 1}, {}, kBlink),
                  "letter.blink");
    a->busyUntil = now + kBlink;
}

void BannerLayer::swing(int i, double dir, double k) {
    const auto a = actor(i);
    const double now = base::mediaTime();
    if (!a || !ready(*a, now)) return;
    if (motionReduced()) return blink(i);
    layers::TransactionScope transaction(true);
    BannerMoves::pivotOnFoot(*a);
    // Lifts the letter above its neighbours while it moves; enforce() puts it back to 0 once the
    // letter is idle.
    a->outer->setZPosition(1);
    detach(i);
    const std::vector<double> times{0, 0.12, 0.3, 0.48, 0.66, 0.84, 1};
    std::vector<TimingFunction> easing{TimingFunction::easeOut()};
    // Six curves for the seven key times, one per interval: the first eases out, the rest ease
    // both ways.
    easing.resize(6, TimingFunction::easeInEaseOut());
    std::vector<layers::AnimatedValue> turns;
    for (double angle : {0.0, -0.3, 0.2, -0.12, 0.06, -0.02, 0.0})
        turns.emplace_back(Transform3D::rotationZ(dir * angle));
    KeyframeAnimation rock = BannerMoves::keyframes("transform", turns, times, easing, kSwing);
    // Offsets from the resting height, hence additive: k = 2 lifts the letter by 3 and later by
    // 1.2. The shared key times put the higher lift on the widest turn.
    KeyframeAnimation bounce = BannerMoves::keyframes(
        "position.y", BannerMoves::scaled({0, 1.5, 0, 0.6, 0, 0, 0}, k), times, easing, kSwing);
    bounce.additive = true;
    a->inner->add(rock, "letter.tilt");
    a->outer->add(bounce, "letter.move");
    a->busyUntil = now + kSwing;
}

// Returns true only if the letter really falls. With reduced motion it blinks and returns false,
// so the caller must not treat it as fallen.
bool BannerLayer::knockFall(int i, double dir, double k) {
    const auto a = actor(i);
    const double now = base::mediaTime();
    if (!a || !ready(*a, now) || !zone_) return false;
    if (motionReduced()) {
        blink(i);
        return false;
    }
    const double angle = draw(0.35, 0.6) * dir;
    const gfx::Rect turned = BannerMoves::turnedBox(*a, angle);
    const gfx::Point pivot = BannerMoves::pivotOf(*a);
    const gfx::Point moved = a->outer->position() - a->home;
    const double px = a->base.x + pivot.x + moved.x;
    const double py = a->base.y + pivot.y + moved.y;
    // Brings the lowest point of the turned box to 0.5: with turned.minY() -3 and py 20, dy is
    // -16.5.
    const double dy = 0.5 - (turned.minY() + py);
    double dx = -dir * draw(4, 6) * k;
    // Keeps the turned box 2 inside the zone. With the zone starting at 100 and the box at 104, a
    // wanted dx of -5 becomes -2. The upper limit is applied last, so it wins when the box is too
    // wide for both.
    dx = std::max(dx, zone_->lower + 2 - (turned.minX() + px));
    dx = std::min(zone_->upper - 2 - (turned.maxX() + px), dx);

    layers::TransactionScope transaction(true);
    BannerMoves::pivotOnFoot(*a);
    a->outer->setZPosition(1);
    detach(i);
    const gfx::Point p0 = a->outer->position();
    const gfx::Point p1{p0.x + dx, p0.y + dy};
    gfx::Path path;
    path.moveTo(p0);
    // The control point lies above the start, so the letter hops a little before it drops.
    path.quadTo({p0.x + dx / 2, p0.y + 6 * k}, p1);
    KeyframeAnimation flight("position");
    flight.path = path;
    flight.duration = kFallPath;
    flight.timingFunction = TimingFunction::easeIn();
    const Transform3D r = Transform3D::rotationZ(angle);
    // The turn reaches its angle as the flight lands, at 0.55 s. The letter is then squashed to
    // 0.88 of its height at 0.61 s and recovers by 0.67 s.
    const KeyframeAnimation turn = BannerMoves::keyframes(
        "transform", {Transform3D::identity(), r, r.scaled(1, 0.88, 1), r},
        {0, kFallPath / kFallTurn, 0.61 / kFallTurn, 1},
        {TimingFunction::easeIn(), TimingFunction::easeOut(), TimingFunction::easeInEaseOut()},
        kFallTurn);
    // The model values take the landing pose, so the letter stays down when the animations end.
    a->outer->setPosition(p1);
    a->inner->setTransform(r);
    a->outer->add(flight, "letter.move");
    a->inner->add(turn, "letter.tilt");
    BannerMoves::layShadow(*a, turned, k);
    // No busyUntil is set: offHome alone blocks other motions until knockHome() or settleAll()
    // clears it, and offSince starts the three seconds that enforce() allows.
    a->offHome = true;
    a->offSince = now;
    return true;
}

void BannerLayer::knockNudge(int i, double dir, double k) {
    const auto a = actor(i);
    if (!a || !a->offHome || !zone_ || motionReduced()) return;
    const Transform3D& now = a->inner->transform();
    // Recovers the current angle from the rotation matrix and adds to it: 0.4 with dir 1 becomes
    // 0.6.
    const double angle = std::atan2(now.m[0][1], now.m[0][0]) + 0.2 * dir;
    const gfx::Rect turned = BannerMoves::turnedBox(*a, angle);
    const gfx::Point pivot = BannerMoves::pivotOf(*a);
    const double bx = a->base.x + pivot.x;
    const double by = a->base.y + pivot.y;
    // A new angle changes how far the box reaches below the pivot, so the height is worked out
    // again to keep the letter on the bar. off is measured from home, and offSince stays as it
    // was, so nudging does not postpone the return.
    const double ty = a->home.y + 0.5 - (turned.minY() + by);
    double off = a->outer->position().x - 3 * dir * k - a->home.x;
    off = std::max(off, zone_->lower + 2 - (turned.minX() + bx));
    off = std::min(zone_->upper - 2 - (turned.maxX() + bx), off);
    const gfx::Point target{a->home.x + off, ty};
    const Transform3D r = Transform3D::rotationZ(angle);

    layers::TransactionScope transaction(true);
    a->outer->add(BannerMoves::basic("position", a->outer->position(), target, 0.5), "letter.move");
    // Must come before setTransform(), because now may refer to the layer's own transform.
    a->inner->add(BannerMoves::basic("transform", now, r, 0.5), "letter.tilt");
    a->outer->setPosition(target);
    a->inner->setTransform(r);
    if (a->shadow) {
        gfx::Rect bounds = a->shadow->bounds();
        bounds.size.width = std::max(0.9 * turned.width(), 4.0);
        a->shadow->setBounds(bounds);
        a->shadow->setPosition({pivot.x + turned.midX(), pivot.y + turned.minY()});
    }
}

void BannerLayer::knockHome(int i, double k, bool fast) {
    const auto a = actor(i);
    if (!a || !a->offHome) return;
    const double now = base::mediaTime();
    layers::TransactionScope transaction(true);
    // Read before the removals below, so a letter called back in mid fall starts from where it is
    // seen.
    const gfx::Point p0 = a->outer->presentation()->position();
    const Transform3D t0 = a->inner->presentation()->transform();
    a->outer->removeAnimation("letter.move");
    a->inner->removeAnimation("letter.tilt");
    const double flightTime = fast ? 0.25 : 0.45;
    gfx::Path path;
    path.moveTo(p0);
    // The control point is 5 * k above the higher end, so the path arcs over: from height 2 to a
    // home at 20 with k = 1 it lies at 25.
    path.quadTo({(p0.x + a->home.x) / 2, std::max(p0.y, a->home.y) + 5 * k}, a->home);
    KeyframeAnimation flight("position");
    flight.path = path;
    flight.duration = flightTime;
    flight.timingFunction = TimingFunction::easeInEaseOut();
    a->outer->add(flight, "letter.move");
    a->inner->add(BannerMoves::homeTurn(t0, fast), "letter.tilt");
    a->outer->setPosition(a->home);
    a->inner->setTransform(Transform3D::identity());
    if (a->shadow) {
        const double from = a->shadow->presentation()->opacity();
        a->shadow->add(BannerMoves::basic("opacity", from, 0.0, 0.15), "letter.shadow");
        a->shadow->setOpacity(0);
    }
    a->offHome = false;
    // The slow return keeps the letter busy for 0.8 s although its flight takes 0.45 s; in the
    // fast one both take 0.25 s.
    a->busyUntil = now + (fast ? 0.25 : 0.8);
}

// Refuses a fallen or leaning letter but does not check busyUntil, so a letter can be bumped again
// while it is still hopping.
void BannerLayer::bump(int i, double crown, double k, bool wave) {
    const auto a = actor(i);
    if (!a || a->offHome || a->lean != 0) return;
    if (motionReduced()) return blink(i);
    const gfx::Rect ink = a->ink.offsetBy(a->base.x, a->base.y);
    // Enough lift for the ink to clear the crown, kept between 2.5 * k and 6 * k. With k 1, crown
    // 12 and ink.minY() 10 it is 3.5.
    const double wanted = std::min(6 * k, std::max(crown + 0.5 * k + 1 - ink.minY(), 2.5 * k));
    // The 6% of ink height is reserved for the stretch to 1.06, which comes at the very peak of
    // the hop.
    const double room = barHeight_ - 0.5 - ink.maxY() - 0.06 * ink.height();
    const double hop = std::max(0.0, std::min(room, wanted));
    // Too little headroom for a visible hop, so the letter blinks instead.
    if (hop <= 0.3) return blink(i);
    const double now = base::mediaTime();
    layers::TransactionScope transaction(true);
    BannerMoves::pivotOnFoot(*a);
    a->outer->setZPosition(1);
    using TF = TimingFunction;
    // Three dying hops: a hop of 4 is followed by 1 and 0.28.
    KeyframeAnimation jump = BannerMoves::keyframes(
        "position.y", BannerMoves::scaled({0, 1, 0, 0.25, 0, 0.07, 0}, hop),
        {0, 0.18, 0.42, 0.56, 0.7, 0.82, 1},
        {TF::easeOut(), TF::easeIn(), TF::easeOut(), TF::easeIn(), TF::easeOut(), TF::easeIn()},
        kBump);
    jump.additive = true;
    a->outer->add(jump, "letter.move");
    a->inner->add(BannerMoves::keyframes("transform",
                                         {Transform3D::identity(), Transform3D::scale(1, 0.9),
                                          Transform3D::scale(1, 1.06), Transform3D::identity(),
                                          Transform3D::identity()},
                                         {0, 0.06, 0.18, 0.3, 1}, {}, kBump),
                  "letter.tilt");
    a->busyUntil = now + kBump;
    if (!wave) return;
    for (const int j : {i - 1, i + 1}) {
        const auto n = actor(j);
        // Skips a missing neighbour at either end of the text, and any that is fallen, leaning or
        // busy, so the wave does not disturb another motion.
        if (!n || !ready(*n, now)) continue;
        KeyframeAnimation bob = BannerMoves::keyframes(
            "position.y", BannerMoves::scaled({0, 0.22, 0, 0}, hop), {0, 0.3, 0.7, 1},
            {TF::easeOut(), TF::easeIn(), TF::linear()}, kWave);
        bob.additive = true;
        bob.beginTime = layers::Layer::convertTime(now, nullptr, n->outer.get()) + kWaveDelay;
        n->outer->add(bob, "letter.move");
        // Covers the delay as well as the bob, 0.51 s together.
        n->busyUntil = now + kWave + kWaveDelay;
    }
}

}  // namespace tessaline
