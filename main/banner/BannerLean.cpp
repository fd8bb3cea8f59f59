// BannerLayer: leaning on the letters at one end of the text, the breath of the most tilted
// one, releasing them, settling every letter at once, and the letter watchdog that the pet's
// frame calls. Nothing here keeps a timer: the timing comes from the caller's frames and the
// letters' own time fields (media time).
#include <array>
#include <cmath>
#include <string>

#include "main/banner/BannerLayer.h"
#include "main/banner/BannerMoves.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Clock.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

using layers::TimingFunction;
using layers::Transform3D;

namespace {

// Tilts in radians, the outermost letter first. The table's length also caps how many letters
// lean() can tilt.
constexpr std::array<double, 3> kLeans{0.11, 0.055, 0.025};
constexpr double kLeanStagger = 0.08;
constexpr double kRelease = 0.6;
constexpr double kSettle = 0.25;
constexpr double kKnockedTooLong = 3;
constexpr double kLeanedTooLong = 40;
constexpr double kMotionCheck = 0.5;

}  // namespace

// Works from the chosen end inwards and stops at the first letter that is fallen, leaning or busy,
// so the tilted letters form one unbroken run. The return value is the length of that run, 0 when
// nothing could lean.
int BannerLayer::lean(double side, int count) {
    const int n = static_cast<int>(actors_.size());
    if (motionReduced() || n == 0) return 0;
    const int run = std::min({std::max(count, 0), static_cast<int>(kLeans.size()), n});
    const double now = base::mediaTime();
    layers::TransactionScope transaction(true);
    int tilted = 0;
    for (; tilted < run; ++tilted) {
        const auto a = actor(side > 0 ? n - 1 - tilted : tilted);
        if (!a || a->offHome || a->lean != 0 || now < a->busyUntil) break;
        // The pivot is the lower ink corner on the text's inner side, so with side 1 the last
        // letter tips back over its left foot, by 0.11, and the one before it by 0.055.
        BannerMoves::pivotOn(*a, {side > 0 ? a->ink.minX() : a->ink.maxX(), a->ink.minY()});
        const double angle = kLeans[static_cast<std::size_t>(tilted)] * side;
        const Transform3D r = Transform3D::rotationZ(angle);
        layers::BasicAnimation tilt =
            BannerMoves::basic("transform", Transform3D::identity(), r, 0.5);
        // The model transform is already the tilted one, so the backwards fill has to hold the
        // upright pose until each letter's staggered start; without it the third letter would show
        // tilted for 0.16 s and then snap upright.
        tilt.beginTime = layers::Layer::convertTime(now, nullptr, a->inner.get()) +
                         kLeanStagger * tilted;
        tilt.fillMode = layers::FillMode::Backwards;
        a->inner->add(tilt, "letter.tilt");
        a->inner->setTransform(r);
        // A nonzero lean is what makes ready() refuse the letter; busyUntil is not touched here.
        a->lean = angle;
        a->leanSince = now;
    }
    return tilted;
}

void BannerLayer::leanBreathe() {
    std::shared_ptr<BannerArt::GlyphActor> most;
    for (const auto& a : actors_)
        if (!most || std::abs(a->lean) > std::abs(most->lean)) most = a;
    // The strict comparison above keeps the earlier letter on a tie. A largest lean of 0 means
    // that no letter leans.
    if (!most || most->lean == 0 || motionReduced()) return;
    layers::BasicAnimation breath = BannerMoves::basic("transform.rotation.z", -0.012, 0.012, 2.4,
                                                       TimingFunction::easeInEaseOut());
    // Additive, so the sway of 0.012 either way is laid over the tilt instead of replacing it.
    breath.additive = true;
    breath.autoreverses = true;
    breath.repeatCount = layers::kForever;
    layers::TransactionScope transaction(true);
    most->inner->add(breath, "letter.breathe");
}

// Swings each leaning letter past upright and back: a lean of 0.11 goes to -0.044, then 0.0165,
// then 0. The endless breath has to be removed explicitly, or it would go on after the letter
// stands.
void BannerLayer::leanRelease() {
    const double now = base::mediaTime();
    layers::TransactionScope transaction(true);
    for (const auto& a : actors_) {
        if (a->lean == 0) continue;
        a->inner->removeAnimation("letter.breathe");
        // Starting from the transform on screen avoids a jump when the tilt is still under way.
        const Transform3D from = a->inner->presentation()->transform();
        using TF = TimingFunction;
        a->inner->add(
            BannerMoves::keyframes("transform",
                                   {from, Transform3D::rotationZ(-0.4 * a->lean),
                                    Transform3D::rotationZ(0.15 * a->lean), Transform3D::identity()},
                                   {0, 0.35, 0.7, 1},
                                   {TF::easeOut(), TF::easeInEaseOut(), TF::easeInEaseOut()},
                                   kRelease),
            "letter.tilt");
        a->inner->setTransform(Transform3D::identity());
        // Cleared only after the keyframes have used it; busyUntil then keeps the letter
        // unavailable for the 0.6 s of the swing.
        a->lean = 0;
        a->busyUntil = now + kRelease;
    }
}

bool BannerLayer::leaning() const {
    return std::any_of(actors_.begin(), actors_.end(), [](const auto& a) { return a->lean != 0; });
}

void BannerLayer::settleAll(bool animated) {
    const double now = base::mediaTime();
    {
        layers::TransactionScope transaction(true);
        for (const auto& a : actors_) {
            // A letter in mid swing or bump has no offHome or lean set, so running animations
            // count as a reason to settle it too.
            if (!a->offHome && a->lean == 0 && !a->outer->hasAnimations() &&
                !a->inner->hasAnimations())
                continue;
            // Both values must be read before the animations are removed, since they are the
            // visible pose that the animated return starts from.
            const gfx::Point p0 = a->outer->presentation()->position();
            const Transform3D t0 = a->inner->presentation()->transform();
            a->outer->removeAllAnimations();
            a->inner->removeAllAnimations();
            a->outer->setPosition(a->home);
            a->inner->setTransform(Transform3D::identity());
            if (animated) {
                a->outer->add(BannerMoves::basic("position", p0, a->home, kSettle), "letter.move");
                a->inner->add(BannerMoves::basic("transform", t0, Transform3D::identity(), kSettle),
                              "letter.tilt");
            }
            if (a->shadow) {
                a->shadow->removeAllAnimations();
                a->shadow->setOpacity(0);
            }
            a->offHome = false;
            a->lean = 0;
            a->busyUntil = animated ? now + kSettle : now;
        }
    }
    // Letters still travelling are not reattached here; enforce() does that once their busyUntil
    // has passed.
    if (animated) return;
    for (int i = 0; i < static_cast<int>(actors_.size()); ++i) reattach(i);
}

void BannerLayer::enforce(double k) {
    const double now = base::mediaTime();
    // The motion setting is compared at most every half second. If it no longer matches the one
    // the banner was built with, the banner is rebuilt from a copy of the last arguments, which
    // stays intact even if update() replaces lastArgs_.
    if (now - motionCheckedAt_ > kMotionCheck) {
        motionCheckedAt_ = now;
        if (motionReduced() != builtReduced_ && lastArgs_) {
            const Args a = *lastArgs_;
            update(a.text, a.style, a.zone, a.baseY, a.barH, a.scale, a.altNeon, a.lightBar);
            return;
        }
    }
    // The copied list keeps the letters alive and the loop bounds fixed while the calls below run.
    const auto letters = actors_;
    for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
        const auto& a = letters[static_cast<std::size_t>(i)];
        if (a->offHome && now - a->offSince > kKnockedTooLong) {
            Log::write("letters: letter " + std::to_string(i) + " was off its place > 3 s — back home");
            // This clears offHome and sets busyUntil ahead of now, so the rest of this pass skips
            // the letter.
            knockHome(i, k, true);
        }
        // One overdue letter releases every leaning letter, not just itself.
        if (a->lean != 0 && now - a->leanSince > kLeanedTooLong) leanRelease();
        // Past this point the letter is upright, at home and idle, so it can be rejoined and
        // lowered without disturbing a motion.
        if (a->offHome || a->lean != 0 || now < a->busyUntil) continue;
        if (!a->own.empty() || patches_.count(i) > 0) reattach(i);
        // Undoes the raised z position that swing(), knockFall() and bump() leave behind.
        if (a->outer->zPosition() != 0) {
            layers::TransactionScope transaction(true);
            a->outer->setZPosition(0);
        }
    }
}

}  // namespace tessaline
