// What the stage shows for the pet: badges that rise above it, the car it drives, and the
// glowing run along the bar's edge while it passes behind the camera notch. Each badge and run
// is a one-shot animation whose transaction removes its layers when it ends.
#include <cmath>
#include <numbers>

#include "main/stage/PetEmote.h"
#include "main/stage/PetStage.h"
#include "platform/base/DispatchQueue.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

using layers::AnimatedValue;

layers::KeyframeAnimation keyframes(const std::string& path, std::vector<double> values,
                                    std::vector<double> keyTimes = {}) {
    layers::KeyframeAnimation a(path);
    for (double v : values) a.values.emplace_back(v);
    a.keyTimes = std::move(keyTimes);
    return a;
}

// Adds the group under `key` in a transaction that removes the layer when the group ends.
void addOnce(const layers::LayerRef& layer, const layers::AnimationGroup& group,
             const std::string& key) {
    layers::Transaction::begin();
    // The block is set before the group is added, so that it belongs to the transaction the group
    // runs in. It holds its own reference to the layer, as the callers drop theirs on return.
    layers::Transaction::setCompletionBlock([layer] { layer->removeFromSuperlayer(); });
    layer->add(group, key);
    layers::Transaction::commit();
}

// The colour of the notch run.
constexpr gfx::Color kRunColor = gfx::Color::rgba(1.0, 0.78, 0.42);

}  // namespace

void PetStage::showEmote(const std::string& name, gfx::Point point) {
    if (!emotesOn_ || closed_) return;
    const double scale = screen_.backingScaleFactor;
    const auto image = PetEmote::image(name, std::max(7.0, 0.3 * barH_), scale);
    if (!image) return;
    auto badge = std::make_shared<layers::Layer>();
    badge->setContents(image);
    badge->setContentsScale(scale);
    const double h = image->height() / scale;
    badge->setBounds({0, 0, image->width() / scale, h});
    const bool bell = name.rfind("bell", 0) == 0;
    const double k = bell ? 1.45 : 1.15;
    // The highest centre at which the badge, at its peak scale k, still ends 1 point below the
    // bar's top. With barH_ 30, hang_ 10 and h 10, a bell stops at 39 - 7.25 = 31.75 and another
    // badge at 33.25. Start and end of the rise are both capped by it, so a badge that starts at
    // the cap does not climb.
    const double top = barH_ + hang_ - 1 - h * 0.5 * k;
    const double y0 = std::min(top, hang_ + 0.5 + point.y);
    badge->setPosition({point.x, y0});
    badge->setZPosition(5);
    // The layer's own opacity stays 0 and the animation alone makes it visible, so nothing flashes
    // between the end of the fade and the layer's removal.
    badge->setOpacity(0);
    root_->addSublayer(badge);

    const bool zz = name == "zz";
    const bool low = name == "shh" || name == "tongue";
    layers::BasicAnimation move("position");
    move.fromValue = gfx::Point{point.x, y0};
    move.toValue = bell ? gfx::Point{point.x, std::min(y0 + 0.4 * barH_, top)}
                        : gfx::Point{point.x + (zz ? 5.0 : 0.0),
                                     std::min(y0 + (low ? 0.06 : 0.32) * barH_, top)};
    move.timingFunction = layers::TimingFunction::easeOut();
    layers::AnimationGroup group;
    group.add(move);
    group.add(bell ? keyframes("transform.scale", {0.4, 1.45, 1.25, 1.25}, {0, 0.15, 0.3, 1})
                   : keyframes("transform.scale", {0.4, 1.15, 1, 1}, {0, 0.15, 0.3, 1}));
    group.add(name == "shh" ? keyframes("opacity", {0, 1, 1, 0}, {0, 0.08, 0.82, 1})
                            : keyframes("opacity", {0, 1, 1, 0}, {0, 0.12, 0.7, 1}));
    // The swings, in radians, die down by key time 0.5, which is 1 s into the bell's 2 s; the bell
    // then hangs still until its fade is over.
    if (bell) {
        group.add(keyframes("transform.rotation.z", {0, 0.45, -0.4, 0.32, -0.25, 0.15, 0, 0},
                            {0, 0.08, 0.16, 0.24, 0.32, 0.4, 0.5, 1}));
    }
    group.duration = bell ? 2.0 : zz ? 2.2 : name == "shh" ? 1.1 : 1.4;
    addOnce(badge, group, "emote");
}

void PetStage::showProp(bool show, double x, bool facingRight) {
    if (!brain_ || closed_) return;
    layers::TransactionScope scope;
    PetBody& body = brain_->body();
    // Hiding and a missing strip take the same path: a null strip or info, or a frame count below
    // 1, hides the car, which also keeps the division by n below away from zero.
    const auto strip = show ? body.atlas->strip("car_drive") : nullptr;
    const PetClipInfo* info = show ? body.atlas->info("car_drive") : nullptr;
    if (!strip || info == nullptr || info->n < 1) {
        propLayer_->setHidden(true);
        return;
    }
    const gfx::Size frame = body.atlas->frameSize();
    const gfx::Point anchor = body.atlas->anchor();
    propLayer_->setContents(strip);
    propLayer_->setContentsRect({0, 0, 1.0 / info->n, 1});
    // The vertical part is flipped for the layer: an anchor at 40 in a frame 48 high becomes 1/6.
    // The layer is placed and mirrored about this point, so turning the car does not shift it off
    // x.
    propLayer_->setAnchorPoint({anchor.x / frame.width, 1 - anchor.y / frame.height});
    propLayer_->setBounds({0, 0, frame.width * body.s, frame.height * body.s});
    propLayer_->setPosition({snap(x), snap(hang_ + 0.5)});
    propLayer_->setTransform(layers::Transform3D::scale(facingRight ? 1 : -1, 1));
    propLayer_->setZPosition(1);
    propLayer_->setHidden(false);
}

void PetStage::notchRun(double from, double to, double dur, bool heavy) {
    // Written as a negated comparison so that a NaN duration is refused too; dustSteps has the
    // same limit.
    if (!root_ || !(dur > 0.05) || closed_) return;
    const double d = std::max(3.5, 0.17 * barH_);
    auto capsule = std::make_shared<layers::Layer>();
    capsule->setBounds({0, 0, 5 * d, 1.4 * d});
    capsule->setCornerRadius(0.65 * d);
    capsule->setBackgroundColor(kRunColor.withAlpha(0.95));
    capsule->setShadowColor(kRunColor);
    capsule->setShadowOpacity(1);
    capsule->setShadowRadius(1.8 * d);
    capsule->setShadowOffset({0, 0});
    capsule->setPosition({from, hang_});
    capsule->setZPosition(6);
    capsule->setOpacity(0);
    root_->addSublayer(capsule);

    layers::KeyframeAnimation x = keyframes("position.x", {from, (from + to) / 2, to}, {0, 0.5, 1});
    // One timing function for each half: speeding up to the midpoint, slowing down after it.
    // dust() follows this course by formula, so a change here has to be matched there.
    x.timingFunctions = {layers::TimingFunction::easeIn(), layers::TimingFunction::easeOut()};
    layers::AnimationGroup group;
    group.add(x);
    group.add(keyframes("transform.scale.x", {0.8, 1.15, 0.9, 1.15, 0.9, 1.15, 0.8}));
    group.add(keyframes("opacity", {0, 1, 1, 0}, {0, 0.1, 0.86, 1}));
    group.duration = dur;
    addOnce(capsule, group, "run");

    const int n = dustSteps(dur, heavy);
    // One dust step falls in the middle of each of n equal slices of the run. With n = 5 and dur 1
    // the steps come at 0.1, 0.3, 0.5, 0.7 and 0.9 s. The callbacks carry copies of the run's
    // values, so overlapping runs keep their own course.
    for (int k = 0; k < n; ++k) {
        const double p = (k + 0.5) / n;
        base::DispatchQueue::main().asyncAfter(
            dur * p, weak_.bind([p, from, to, heavy](PetStage& s) { s.dust(p, from, to, heavy); }));
    }
}

int PetStage::dustSteps(double dur, bool heavy) {
    if (!(dur > 0.05)) return 0;
    // A light run of 1.1 s gets 5 steps and a heavy one 3, as heavy steps lie farther apart. The
    // minimum of 3 keeps dust on short runs: a light one of 0.3 s would otherwise get 1.
    return std::max(3, static_cast<int>(std::floor(dur / (heavy ? 0.28 : 0.2))));
}

// One step of the run's dust: puffs kicked backwards below the bar's edge where the capsule is.
void PetStage::dust(double p, double from, double to, bool heavy) {
    // This is called later from the main queue, and the stage may have closed since the run began.
    if (closed_) return;
    // Quadratic ease in and out, close to the capsule's own timing: p = 0.25 gives 0.125 and p =
    // 0.75 gives 0.875, so a run from 100 to 200 has puffs around 112.5 and 187.5. The two
    // branches meet at 0.5.
    const double e = p < 0.5 ? 2 * p * p : 1 - (2 - 2 * p) * (2 - 2 * p) / 2;
    const double xc = from + (to - from) * e;
    const double g = from < to ? 1 : -1;
    for (int i = 0; i < (heavy ? 3 : 2); ++i) {
        const double r = barH_ * (heavy ? uniform(0.05, 0.08) : uniform(0.035, 0.06));
        auto puff = std::make_shared<layers::Layer>();
        puff->setBackgroundColor(gfx::Color::grey(0.92, 0.85));
        puff->setCornerRadius(r);
        puff->setBounds({0, 0, 2 * r, 2 * r});
        const gfx::Point start{xc + uniform(-r, r), hang_ - 0.6 * r};
        puff->setPosition(start);
        puff->setZPosition(5);
        puff->setOpacity(0);
        root_->addSublayer(puff);
        layers::BasicAnimation move("position");
        move.fromValue = start;
        // g points along the run, so subtracting it throws the puff against the direction of
        // travel, by 4.5 to 12 points on a 30-point bar.
        move.toValue = gfx::Point{start.x - g * barH_ * uniform(0.15, 0.4),
                                  start.y - barH_ * uniform(0.12, 0.3)};
        move.timingFunction = layers::TimingFunction::easeOut();
        layers::BasicAnimation grow("transform.scale");
        grow.fromValue = 0.6;
        grow.toValue = 1.6;
        layers::AnimationGroup group;
        group.add(move);
        group.add(grow);
        group.add(keyframes("opacity", {0, 0.8, 0}, {0, 0.25, 1}));
        group.duration = 0.55;
        addOnce(puff, group, "dust");
    }
}

}  // namespace tessaline
