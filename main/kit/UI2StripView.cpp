/*
 * Draws a theme strip as a still that can pan, over a gradient that stands in until the still is
 * there. make() and update() fill the view through configure(), which asks the strip cache for the
 * picture; apply() then lays out the layers and decides whether the still pans, glides back or
 * rests. Hover changes from the UI2Live registry pass through setHover(), which fades a ring,
 * zooms, sweeps a light and asks for a flip-book. The flip-book comes from its own cache, at once
 * or by notification, and plays above the still until the hover ends.
 */
#include "main/kit/UI2StripView.h"

#include <algorithm>
#include <cmath>

#include "main/kit/UI2FlipCache.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Workspace.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

constexpr double kHoverZoom = 1.07;
constexpr double kHoverPan = 7;  // seconds of a sweep while hovered, for a strip that rests
constexpr double kNoPan = 0.97;  // a still shown this wide or wider does not pan
constexpr double kDwell = 0.12;  // hover time before a flip-book is asked for
constexpr double kMinFlipWidth = 8;
const gfx::Color kDefaultLeft = gfx::Color::rgba(0.25, 0.22, 0.4);
const gfx::Color kDefaultRight = gfx::Color::rgba(0.45, 0.3, 0.55);

// The middle part of the picture: a fraction of 0.5 gives x 0.25 and width 0.5.
gfx::Rect centred(double fraction) {
    return {(1 - fraction) / 2, 0, fraction, 1};
}

// Compares with a tolerance, because a rectangle read in mid-animation is interpolated and rarely
// equals a computed one exactly.
bool sameRect(const gfx::Rect& a, const gfx::Rect& b) {
    return std::fabs(a.origin.x - b.origin.x) < 1e-6 && std::fabs(a.origin.y - b.origin.y) < 1e-6 &&
           std::fabs(a.size.width - b.size.width) < 1e-6 &&
           std::fabs(a.size.height - b.size.height) < 1e-6;
}

std::shared_ptr<layers::GradientLayer> horizontalGradient(std::vector<gfx::Color> colors) {
    auto g = std::make_shared<layers::GradientLayer>();
    g->setColors(std::move(colors));
    g->setStartPoint({0, 0.5});
    g->setEndPoint({1, 0.5});
    return g;
}

}  // namespace

UI2StripView::V::V(UI2StripCache& cache, UI2FlipCache& flips) : cache_(cache), flips_(flips) {
    stage = std::make_shared<layers::Layer>();
    fallback = horizontalGradient({kDefaultLeft, kDefaultRight});
    img = std::make_shared<layers::Layer>();
    img->setContentsGravity(layers::ContentsGravity::Resize);
    stage->addSublayer(fallback);
    stage->addSublayer(img);
    // Clips the zoomed stage and the passing sheen to the strip's rounded shape.
    layer()->setMasksToBounds(true);
    // Gradient, still and flip-book live in the stage and zoom together; ring and sheen are added
    // to the outer layer and keep their size.
    layer()->addSublayer(stage);
    auto& center = base::NotificationCenter::shared();
    obs_.push_back(center.addObserver(UI2StripCache::ready, [this](const base::Notification& n) {
        if (!request || UI2Live::object(n) != request->key) return;
        // Read again from the cache, which stores the still before posting its key.
        image = cache_.image(*request);
        apply(false);
        setNeedsDisplay();
    }));
    obs_.push_back(center.addObserver(UI2Live::changed, [this](const base::Notification& n) {
        if (!hoverKey || UI2Live::object(n) != hoverKey) return;
        setHover(UI2Live::current() == hoverKey, true);
    }));
    obs_.push_back(center.addObserver(UI2FlipCache::ready, [this](const base::Notification& n) {
        // The key is derived anew from the current request and size, so a flip-book made for an
        // earlier size is ignored.
        if (hovered && UI2Live::object(n) == flipKey()) startFlip();
    }));
}

UI2StripView::V::~V() {
    // The observers capture this, so they go before the rest of the view is torn down.
    obs_.clear();
}

void UI2StripView::V::layout() {
    if (!noteWindow()) apply(false);
}

double UI2StripView::V::panPeriod() const {
    // An animated strip pans all the time with its own period; a resting one pans only while
    // hovered. Zero means no pan.
    if (animate) return period;
    return hovered ? kHoverPan : 0;
}

void UI2StripView::V::apply(bool force) {
    const gfx::Rect b = bounds();
    {
        // Geometry, gradient and contents are refreshed on each pass, ahead of the early return
        // below, which guards only the animations.
        layers::TransactionScope tx;
        layer()->setCornerRadius(radius);
        stage->setBounds(b);
        stage->setPosition({b.midX(), b.midY()});
        // The flip layer does not exist before the first flip-book, hence the null check.
        for (const auto& l : {img, layers::LayerRef(fallback), flip})
            if (l) l->setFrame(b);
        if (ring) {
            ring->setFrame(b);
            ring->setCornerRadius(radius);
        }
        fallback->setHidden(image != nullptr);
        if (!image) {
            std::vector<gfx::Color> shown;
            for (const RGB& c : colors) shown.push_back(c.color());
            // A gradient needs two ends, so fewer than two colours fall back to the default pair.
            if (shown.size() < 2) shown = {kDefaultLeft, kDefaultRight};
            fallback->setColors(std::move(shown));
        }
        img->setContents(image);
    }
    const double pan = panPeriod();
    // Restarting a running pan would make it jump, so nothing happens while still, period and size
    // are the same. The animation must be present too, as none is added outside a window.
    if (!force && applied && applied->image == image && applied->period == pan &&
        applied->size == b.size && (pan == 0 || img->animation("pan")))
        return;
    // Has to be worked out before applied is overwritten on the next line.
    const bool sameStill = image && applied && applied->image == image;
    applied = Applied{image, pan, b.size};
    // Taken before the pan is removed, since afterwards the position on screen is lost; the glide
    // back starts from it.
    const gfx::Rect presented = img->presentation()->contentsRect();
    img->removeAnimation("pan");
    // Without a picture or a real area there is no aspect ratio to work with.
    if (!image || b.size.width <= 1 || b.size.height <= 1) return;
    const double stillAspect =
        std::max(static_cast<double>(image->width()) / std::max(image->height(), 1), 1.0);
    // The share of the picture's width that fits the view: a 120 x 40 view has aspect 3, a 960 x
    // 160 still has 6, so half is shown and the pan moves x from 0 to 0.5.
    const double fraction = std::min(b.size.width / b.size.height / stillAspect, 1.0);
    img->setContentsRect(centred(fraction));
    if (pan > 0 && fraction < kNoPan && inWindow()) {
        layers::BasicAnimation a("contentsRect");
        a.fromValue = gfx::Rect{0, 0, fraction, 1};
        a.toValue = gfx::Rect{1 - fraction, 0, fraction, 1};
        a.duration = pan;
        a.autoreverses = true;
        a.repeatCount = layers::kForever;
        a.timingFunction = layers::TimingFunction::easeInEaseOut();
        // The easing curve is symmetric, so half of one way is exactly the middle, which is where
        // the resting rectangle lies.
        a.timeOffset = pan / 2;  // from the centred window
        a.removedOnCompletion = false;
        UI2Live::rate(a, animate ? 15 : 24);
        img->add(a, "pan");
    } else if (hoverKey && sameStill && !sameRect(presented, centred(fraction)) && inWindow()) {
        // The still glides back to the centre after a hover pan.
        layers::BasicAnimation back("contentsRect");
        // Only the same still glides; a new picture has no earlier position to come from and
        // starts centred.
        back.fromValue = presented;
        back.toValue = centred(fraction);
        back.duration = 0.35;
        back.timingFunction = layers::TimingFunction::easeOut();
        UI2Live::rate(back, 30);
        img->add(back, "back");
    }
}

void UI2StripView::V::setHover(bool on, bool animated) {
    if (on == hovered) return;
    // Set before the calls below, because panPeriod() and startFlip() read it.
    hovered = on;
    const bool reduce = desk::accessibilityDisplayShouldReduceMotion();
    // Ring and sheen are made at the first hover change, so strips never pointed at do without
    // these layers.
    if (!ring) {
        layers::TransactionScope tx;
        sheen = horizontalGradient({gfx::Color::rgba(1, 1, 1, 0), gfx::Color::rgba(1, 1, 1, 0.34),
                                    gfx::Color::rgba(1, 1, 1, 0)});
        sheen->setOpacity(0);
        ring = std::make_shared<layers::Layer>();
        ring->setBorderWidth(1.5);
        ring->setBorderColor(gfx::Color::rgba(1, 1, 1, 0.6));
        ring->setCornerRadius(radius);
        ring->setFrame(bounds());
        ring->setOpacity(0);
        layer()->addSublayer(sheen);
        layer()->addSublayer(ring);
    }
    UI2Live::fade(ring, on ? 1 : 0, on ? 0.16 : 0.3, animated);
    // With reduced motion the ring still changes, but the zoom stays at 1 and neither sweep nor
    // flip-book starts.
    UI2Live::zoom(stage, on && !reduce ? kHoverZoom : 1.0, animated && !reduce);
    if (on && animated && !reduce) {
        sweep();
        apply(false);
        requestFlip();
    } else if (on) {
        apply(false);
        if (reduce)
            stopFlip(animated);
        else
            requestFlip();
    } else {
        apply(false);
        stopFlip(animated);
    }
    setNeedsDisplay();
}

// One sweep of light across the strip, tilted.
void UI2StripView::V::sweep() {
    if (!sheen) return;
    const gfx::Rect b = bounds();
    const double w = b.size.width;
    {
        layers::TransactionScope tx;
        // Twice the strip's height, so the tilted band still reaches past the top and bottom
        // edges.
        sheen->setBounds({0, 0, std::max(0.45 * w, 20.0), 2 * b.size.height});
        // The resting place lies left of the strip, so the sheen is out of sight once the sweep
        // ends, although its opacity stays 1.
        sheen->setPosition({-0.4 * w, b.midY()});
        sheen->setTransform(layers::Transform3D::rotationZ(0.38));
        sheen->setOpacity(1);
    }
    layers::BasicAnimation a("position.x");
    // On a strip 100 wide the centre of the band travels from -40 to 140.
    a.fromValue = -0.4 * w;
    a.toValue = 1.4 * w;
    a.duration = 0.7;
    a.timingFunction = layers::TimingFunction{0.25, 0.6, 0.3, 1.0};
    UI2Live::rate(a, 30);
    sheen->add(a, "sweep");
}

std::optional<std::string> UI2StripView::V::flipKey() const {
    if (!request) return std::nullopt;
    // The size is part of the key, so a resized strip asks for a flip-book of its own.
    return "flip|" + request->key + "|" + ui2SizeKey(bounds().size);
}

void UI2StripView::V::requestFlip() {
    const auto key = flipKey();
    if (!key || bounds().size.width < kMinFlipWidth) return;
    // A stored flip-book plays without the dwell, which only holds back new renders.
    if (flips_.atlas(*key)) {
        startFlip();
        return;
    }
    std::weak_ptr<V> weak = weak_from_this();
    base::DispatchQueue::main().asyncAfter(kDwell, [weak, key] {
        const auto v = weak.lock();
        // Everything is checked again after the wait: a pointer that merely crosses the strip, a
        // resize or a new request asks for nothing.
        if (!v || !v->hovered || v->flipKey() != key || !v->request) return;
        const gfx::Size size = v->bounds().size;
        v->flips_.request(*v->request, *key, {std::round(size.width), std::round(size.height)});
    });
}

void UI2StripView::V::startFlip() {
    const auto key = flipKey();
    const auto atlas = key ? flips_.atlas(*key) : std::nullopt;
    // An atlas without frames is refused here, which also keeps the divisions by n below valid.
    if (!hovered || !atlas || atlas->n <= 0) return;
    const int n = atlas->n;
    if (!flip) {
        flip = std::make_shared<layers::Layer>();
        flip->setContentsGravity(layers::ContentsGravity::Resize);
        // Starts invisible, so the first flip-book fades in over the still.
        flip->setOpacity(0);
        stage->addSublayer(flip);
    }
    {
        layers::TransactionScope tx;
        flip->setFrame(stage->bounds());
        flip->setContents(atlas->image);
        flip->setContentsRect({0, 0, 1.0 / n, 1});
    }
    layers::KeyframeAnimation a("contentsRect");
    // Frame i fills one n-th of the atlas: of 10 frames, frame 3 spans 0.3 to 0.4.
    for (int i = 0; i < n; ++i)
        a.values.emplace_back(gfx::Rect{static_cast<double>(i) / n, 0, 1.0 / n, 1});
    // One time more than there are frames, because in discrete mode the last frame needs an end.
    for (int j = 0; j <= n; ++j) a.keyTimes.push_back(static_cast<double>(j) / n);
    a.calculationMode = layers::CalculationMode::Discrete;
    a.duration = n / UI2FlipCache::fps;
    a.repeatCount = layers::kForever;
    a.removedOnCompletion = false;
    UI2Live::rate(a, UI2FlipCache::fps);
    flip->add(a, "flip");
    UI2Live::fade(flip, 1, 0.28, true);
    setNeedsDisplay();
}

void UI2StripView::V::stopFlip(bool animated) {
    // Empty contents mean that no flip-book is shown, so there is nothing to stop.
    if (!flip || !flip->contents()) return;
    UI2Live::fade(flip, 0, 0.25, animated);
    std::weak_ptr<V> weak = weak_from_this();
    // The wait is a little longer than the 0.25 s fade, so the picture is not dropped while still
    // visible.
    base::DispatchQueue::main().asyncAfter(animated ? 0.3 : 0, [weak] {
        const auto v = weak.lock();
        // A hover that came back during the wait keeps its flip-book.
        if (!v || v->hovered || !v->flip) return;
        {
            layers::TransactionScope tx;
            v->flip->removeAnimation("flip");
            v->flip->setContents(nullptr);
        }
        v->setNeedsDisplay();
    });
}

void UI2StripView::V::link() {
    if (!inWindow()) return;
    // Replaces an older registration when the hover key has changed.
    UI2Live::relink(registeredKey, hoverKey, weak_from_this());
    if (hovered && (!hoverKey || UI2Live::current() != hoverKey)) setHover(false, false);
}

void UI2StripView::V::didEnterWindow() {
    link();
    // Forced, since the pan is added only inside a window and an earlier pass may have recorded
    // the same values without it.
    apply(true);
    // Takes up a hover that began before the view arrived, without fade or sweep.
    if (hoverKey && UI2Live::current() == hoverKey) setHover(true, false);
}

void UI2StripView::V::didLeaveWindow() {
    UI2Live::relink(registeredKey, std::nullopt, weak_from_this());
    // Goes through setHover(), so the zoom is undone and the flip-book released as well.
    if (hovered) setHover(false, false);
}

std::shared_ptr<UI2StripView::V> UI2StripView::make() const {
    // Caches given by the caller replace the shared ones; a given strip cache must outlive the
    // view.
    auto view = std::make_shared<V>(cache ? *cache : UI2StripCache::shared(),
                                    flips ? *flips : UI2FlipCache::shared());
    configure(*view);
    return view;
}

void UI2StripView::configure(V& view) const {
    view.request = request;
    // A request the cache lost after emptying is queued again; the gradient shows meanwhile.
    view.image = request ? view.stills().image(*request) : nullptr;
    view.colors = colors;
    view.animate = animate;
    view.period = period;
    view.radius = radius;
    view.hoverKey = hoverKey;
}

void UI2StripView::update(V& view) const {
    configure(view);
    if (view.noteWindow()) return;
    // Linking comes before applying, because it may end the hover, and that changes the pan.
    view.link();
    view.apply(false);
}

void UI2StripView::dismantle(V& view) {
    view.leaveWindow();
}

}  // namespace tessaline
