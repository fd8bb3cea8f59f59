/*
 * Shows one figure from a sprite strip by moving the contents rectangle of a single layer. make()
 * and update() copy the declarative fields into the view; link() then registers the hover key, and
 * apply() compares the wanted picture with the last applied one and rebuilds the animation if they
 * differ. Hover comes from the UI2Live registry, either as a change notification or by asking it
 * when the view enters a window, and leads through setHovered() back to apply(), followed by hop()
 * if motion is allowed.
 */
#include "main/kit/UI2SpriteView.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/desk/Workspace.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

constexpr double kHopSeconds = 0.52;

layers::KeyframeAnimation hopTrack(const char* path, std::vector<double> values,
                                   std::vector<double> times) {
    layers::KeyframeAnimation a(path);
    for (double v : values) a.values.emplace_back(v);
    a.keyTimes = std::move(times);
    return a;
}

}  // namespace

UI2SpriteView::V::V() : sprite(std::make_shared<layers::Layer>()) {
    sprite->setContentsGravity(layers::ContentsGravity::Resize);
    sprite->setMagnificationFilter(layers::ContentsFilter::Linear);
    sprite->setMinificationFilter(layers::ContentsFilter::Trilinear);
    layer()->addSublayer(sprite);
    obs_ = base::NotificationCenter::shared().addObserver(
        UI2Live::changed, [this](const base::Notification& n) {
            if (!hoverKey || UI2Live::object(n) != hoverKey) return;
            const bool on = UI2Live::current() == hoverKey;
            // A repeated notification must not start a second hop.
            if (on == hovered) return;
            setHovered(on);
            if (on && inWindow() && !desk::accessibilityDisplayShouldReduceMotion()) hop();
        });
}

UI2SpriteView::V::~V() = default;

gfx::Rect UI2SpriteView::V::frameRect(int i, int n, double trim) {
    const double count = std::max(n, 1);
    // Frame 1 of 4 with trim 0.12 starts at 1.12 / 4 = 0.28 and is 0.76 / 4 = 0.19 wide.
    return {(i + trim) / count, 0, (1 - 2 * trim) / count, 1};
}

// Anchored at the middle of the bottom edge, so scaling squashes and stretches about the feet.
void UI2SpriteView::V::place() {
    const gfx::Rect b = bounds();
    layers::TransactionScope tx;
    sprite->setAnchorPoint({0.5, 0});
    sprite->setBounds(b);
    sprite->setPosition({b.midX(), 0});
}

void UI2SpriteView::V::layout() {
    if (!noteWindow()) place();
}

void UI2SpriteView::V::apply(bool force) {
    // The hover strip serves only views that do not already play; when the loader gives no image,
    // the normal strip stays.
    gfx::ImageRef hoverStrip = hovered && !animate && hoverLoad ? hoverLoad() : nullptr;
    const bool hoverSource = hoverStrip != nullptr;
    const Applied next{.image = hoverSource ? hoverStrip : strip,
                       .frames = hoverSource ? hoverFrames : frames,
                       .fps = hoverSource ? hoverFps : fps,
                       .plays = animate || hoverSource,
                       .still = still};
    // A playing strip also needs its animation present: one applied outside a window has none, so
    // equal values alone do not prove that it runs.
    if (!force && applied == next && (!next.plays || sprite->animation("frames"))) return;
    applied = next;
    place();
    const int n = std::max(next.frames, 1);
    // An out-of-range still is pulled in: 9 of 4 frames shows frame 3. A hover strip rests on its
    // first frame.
    const int shown = hoverSource ? 0 : std::clamp(still, 0, n - 1);
    {
        layers::TransactionScope tx;
        sprite->setContents(next.image);
        sprite->setContentsRect(frameRect(shown, n, trim));
    }
    sprite->removeAnimation("frames");
    if (next.plays && next.image && next.frames > 1 && inWindow()) {
        layers::KeyframeAnimation a("contentsRect");
        for (int i = 0; i < next.frames; ++i) a.values.emplace_back(frameRect(i, n, trim));
        // Discrete mode takes one more time than values, as each value holds until the next time:
        // 4 frames need 0, 0.25, 0.5, 0.75 and 1.
        for (int j = 0; j <= next.frames; ++j)
            a.keyTimes.push_back(static_cast<double>(j) / next.frames);
        a.calculationMode = layers::CalculationMode::Discrete;
        // 8 frames at 10 a second last 0.8 s; the floor of 1 keeps a zero rate from dividing.
        a.duration = next.frames / std::max(next.fps, 1.0);
        a.repeatCount = layers::kForever;
        a.removedOnCompletion = false;
        UI2Live::rate(a, std::clamp(next.fps, 1.0, 30.0));
        sprite->add(a, "frames");
    }
    setNeedsDisplay();
}

void UI2SpriteView::V::setHovered(bool on) {
    hovered = on;
    apply(false);
}

void UI2SpriteView::V::hop() {
    // 8 % of the height but at least 2.5: a view 50 high hops 4, one 20 high hops 2.5.
    const double h = std::max(0.08 * bounds().size.height, 2.5);  // upwards: the y axis points up
    layers::KeyframeAnimation lift =
        hopTrack("transform.translation.y", {0, h, 0, 0.3 * h, 0}, {0, 0.32, 0.62, 0.82, 1});
    // One curve for each of the four segments: slowing on the way up, speeding up on the way down,
    // for the hop and its smaller rebound.
    lift.timingFunctions = {layers::TimingFunction::easeOut(), layers::TimingFunction::easeIn(),
                            layers::TimingFunction::easeOut(), layers::TimingFunction::easeIn()};
    // Both scale tracks share these times and move against each other, so the figure widens as it
    // flattens; they end at 1, the resting shape.
    const std::vector<double> times{0, 0.3, 0.64, 0.84, 1};
    layers::AnimationGroup group;
    group.add(lift);
    group.add(hopTrack("transform.scale.y", {0.94, 1.05, 0.92, 1.02, 1.0}, times));
    group.add(hopTrack("transform.scale.x", {1.04, 0.97, 1.06, 0.99, 1.0}, times));
    group.duration = kHopSeconds;
    UI2Live::rate(group, 30);
    if (hopDelay > 0) {
        group.beginTime = sprite->currentTime() + hopDelay;
        // During the delay the figure already shows the first key values, so there is no jump when
        // the hop begins.
        group.fillMode = layers::FillMode::Backwards;
    }
    sprite->add(group, "hop");
    setNeedsDisplay();
}

void UI2SpriteView::V::link() {
    if (!inWindow()) return;
    UI2Live::relink(registeredKey, hoverKey, weak_from_this());
    // The hover ends when the key was removed or changed, or the registry has moved on to another
    // one.
    if (hovered && (!hoverKey || UI2Live::current() != hoverKey)) setHovered(false);
}

void UI2SpriteView::V::didEnterWindow() {
    link();
    // Forced, because a strip applied before the view had a window got no animation.
    apply(true);
    // The key may already be the hovered one when the view arrives, and then no change
    // notification would follow.
    if (hoverKey && UI2Live::current() == hoverKey && !hovered) {
        setHovered(true);
        if (!desk::accessibilityDisplayShouldReduceMotion()) hop();
    }
}

void UI2SpriteView::V::didLeaveWindow() {
    UI2Live::relink(registeredKey, std::nullopt, weak_from_this());
    // Set without drawing: the next entry applies by force and so shows the unhovered state.
    hovered = false;
}

void UI2SpriteView::configure(V& view) const {
    view.strip = strip;
    view.frames = frames;
    view.fps = fps;
    view.trim = trim;
    view.animate = animate;
    view.still = still;
    view.hoverKey = hoverKey;
    view.hoverLoad = hoverLoad;
    view.hoverFrames = hoverFrames;
    view.hoverFps = hoverFps;
    view.hopDelay = hopDelay;
}

std::shared_ptr<UI2SpriteView::V> UI2SpriteView::make() const {
    auto view = std::make_shared<V>();
    configure(*view);
    return view;
}

void UI2SpriteView::update(V& view) const {
    // The fields come first, since both linking and applying read them.
    configure(view);
    if (view.noteWindow()) return;  // entering links and applies
    view.link();
    view.apply(false);
}

}  // namespace tessaline
