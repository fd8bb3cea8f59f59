// The notch card's two windows: the catcher with its neck, and the card with its slide.
#include "main/notch/PeekPanels.h"

#include <algorithm>

#include "main/menubar/MacOS27.h"
#include "main/notch/PeekCardHit.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Clock.h"
#include "platform/layers/Animation.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

// Changes made without implicit animation; `done` (when given) runs once the transaction's
// animations end.
void quietly(const std::function<void()>& change, std::function<void()> done = {}) {
    layers::Transaction::begin();
    layers::Transaction::setDisableActions(true);
    // Set before `change` runs, so that the animations added inside belong to this transaction and
    // `done` waits for them.
    if (done) layers::Transaction::setCompletionBlock(std::move(done));
    change();
    layers::Transaction::commit();
}

// Builds an animation that only overlays the layer: when it ends, the layer shows its own stored
// value again. A caller who wants the end state to stay must set that value too, as showNeck and
// animateOut do.
layers::BasicAnimation slideAnimation(const char* path, layers::AnimatedValue from,
                                      layers::AnimatedValue to, double duration,
                                      layers::TimingFunction timing) {
    layers::BasicAnimation a(path);
    a.fromValue = std::move(from);
    a.toValue = std::move(to);
    a.duration = duration;
    a.timingFunction = timing;
    return a;
}

}  // namespace

PeekPanels::PeekPanels() = default;
PeekPanels::~PeekPanels() = default;

std::unique_ptr<desk::Panel> PeekPanels::makePanel(const desk::Rect& frame, const char* title) {
    // A nonactivating panel takes clicks without bringing this application to the front, so the
    // user's current window keeps its focus.
    auto panel = std::make_unique<desk::Panel>(frame, desk::kStyleNonactivatingPanel);
    panel->setOpaque(false);
    panel->setBackgroundColor(desk::Color::clear());
    // No window shadow: the card's shadow is drawn by the `shade_` layer, so it can slide and fade
    // with the card.
    panel->setHasShadow(false);
    panel->setLevel(kLevel);
    panel->setCollectionBehavior(MacOS27::overlayBehavior());
    panel->setHidesOnDeactivate(false);
    panel->setAnimationBehavior(desk::AnimationBehavior::None);
    panel->setCanHide(false);
    // The application is usually not the active one when the pointer arrives, so the first click
    // has to count as a click and not be spent on activation.
    panel->setAcceptsFirstMouse(true);
    panel->setTitle(title);
    return panel;
}

void PeekPanels::makeCatcher(const desk::Rect& frame) {
    catcher_ = makePanel(frame, "Tessaline Notch Catcher");
    catcherRoot_ = std::make_shared<layers::Layer>();
    // Nearly clear but not fully: 0.004 of 255 is about 1, the smallest step of an 8-bit alpha.
    // macOS lets clicks fall through fully transparent window pixels, so a clear layer here would
    // cost the catcher its clicks.
    catcherRoot_->setBackgroundColor(gfx::Color{0, 0, 0, 0.004});
    neck_ = std::make_shared<layers::Layer>();
    neck_->setBackgroundColor(gfx::Color{0.01, 0.01, 0.013, 1});
    neck_->setOpacity(0);
    catcherRoot_->addSublayer(neck_);
    catcher_->setRootLayer(catcherRoot_);
    catcher_->setMouseHandler([this](const desk::Event& e) {
        if (e.type == desk::EventType::LeftMouseDown && owner_) owner_->catcherClicked();
    });
}

// May be called again whenever the place changes: the panel is made once, then only moved. Layers
// and tracking area use the panel's own coordinates, so they start at 0, 0 whatever the frame's
// origin is.
void PeekPanels::placeCatcher(const desk::Rect& frame, double neckHeight) {
    if (!catcher_) makeCatcher(frame);
    catcher_->setFrame(frame, false);
    quietly([&] {
        catcherRoot_->setFrame({0, 0, frame.width(), frame.height()});
        // The neck sits at the bottom of the catcher. A negative height becomes 0, and showNeck
        // ignores a neck of half a point or less.
        neck_->setFrame({0, 0, frame.width(), std::max(neckHeight, 0.0)});
    });
    // The tracking area follows the catcher's whole rectangle.
    catcher_->removeAllTrackingAreas();
    // The old area is removed first, otherwise a second placement would leave two areas reporting
    // the same pointer.
    catcher_->addTrackingArea({{0, 0, frame.width(), frame.height()}, [this](const desk::Event& e) {
                                   if (!owner_) return;
                                   if (e.type == desk::EventType::MouseEntered)
                                       owner_->catcherEntered();
                                   else if (e.type == desk::EventType::MouseExited)
                                       owner_->catcherExited();
                               }});
    catcher_->orderFrontRegardless();
}

// Only hides the window. Panel, layers and handlers stay, and the next placeCatcher shows them
// again.
void PeekPanels::removeCatcher() {
    if (catcher_) catcher_->orderOut();
}

void PeekPanels::showNeck(bool on, double duration) {
    if (!neck_ || neck_->bounds().height() <= 0.5) return;
    layers::Transaction::begin();
    layers::Transaction::setDisableActions(duration <= 0);
    if (duration > 0) {
        // Starts from the opacity on screen at this moment, so a fade turned round halfway goes on
        // from there without a jump. At 0.4 while fading in, a call with `on` false runs from 0.4
        // to 0.
        const double from = neck_->presentation() ? neck_->presentation()->opacity() : 0;
        neck_->add(slideAnimation("opacity", from, on ? 1.0 : 0.0, duration,
                                  layers::TimingFunction::standard()),
                   "fade");
    }
    // The stored value is what remains once the fade ends; with a duration of 0 it is the whole
    // change.
    neck_->setOpacity(on ? 1 : 0);
    layers::Transaction::commit();
}

// Returns true only when the card was made by this call. The 10 by 10 frame is a placeholder:
// setCardFrame has to follow before present, which places the slide by the panel's height.
bool PeekPanels::makeCard() {
    if (card_) return false;
    card_ = makePanel({0, 0, 10, 10}, "Tessaline Notch Card");
    cardRoot_ = std::make_shared<layers::Layer>();
    // Cuts the slide off at the panel's edges, so a card moved up past the top edge vanishes there
    // and does not cover the menu bar.
    cardRoot_->setMasksToBounds(true);
    slide_ = std::make_shared<layers::Layer>();
    // Anchored at the middle of its top edge: scaling narrows the card evenly from both sides
    // while its top stays under the bar.
    slide_->setAnchorPoint({0.5, 1});
    shade_ = std::make_shared<layers::Layer>();
    shade_->setShadowColor(gfx::Color{0, 0, 0, 1});
    shade_->setShadowOpacity(0.55);
    shade_->setShadowRadius(11);
    shade_->setShadowOffset({0, -4});
    face_ = std::make_shared<layers::Layer>();
    slide_->addSublayer(shade_);
    slide_->addSublayer(face_);
    cardRoot_->addSublayer(slide_);
    card_->setRootLayer(cardRoot_);
    card_->setMouseHandler([this](const desk::Event& e) { cardMouse(e); });
    return true;
}

// Needs makeCard to have run, as do present, animateIn and animateOut, which use the card's panel
// or layers without a check.
void PeekPanels::setCardFrame(const desk::Rect& frame) {
    card_->setFrame(frame, false);
    quietly([&] { cardRoot_->setFrame({0, 0, frame.width(), frame.height()}); });
}

void PeekPanels::present(const PeekContent& content, double centerX, double scale) {
    scale_ = scale;
    // The old highlight named a part of the previous content, which may not exist in the new one.
    hover_.reset();
    content_ = content;
    lay_ = PeekArt::layout(content);
    const double h = lay_->h;
    const double viewH = card_->frame().height();
    quietly([&] {
        // animateOut leaves the slide stored as hidden, either moved away or at opacity 0.
        // Clearing the animations and both values brings it back to its resting place, where
        // animateIn expects it.
        slide_->removeAllAnimations();
        slide_->setTransform(layers::Transform3D::identity());
        slide_->setOpacity(1);
        slide_->setBounds({0, 0, kSlideWidth, h});
        slide_->setPosition({centerX, viewH});
        shade_->setFrame({0, 0, kSlideWidth, h});
        face_->setFrame({0, 0, kSlideWidth, h});
        // The body is 336 wide inside a slide of 350, so its outline moves right by (350 - 336) /
        // 2 = 7 to lie in the middle.
        shade_->setShadowPath(
            PeekArt::bodyPath(h).transformed(gfx::AffineTransform{1, 0, 0, 1, 7, 0}));
        drawFace();
    });
    // The body in panel coordinates, used for the tracking area and for hit tests. With centerX
    // 200, a panel 300 high and h 180 it spans x 32 to 368 and y 120 to 300.
    body_ = {centerX - 168, viewH - h, 336, h};
    // A pointer already on the card stays on it for the new area, so leaving it still counts.
    const auto& areas = card_->trackingAreas();
    const bool inside = !areas.empty() && areas.front().inside;
    card_->removeAllTrackingAreas();
    if (body_.width() > 0)
        card_->addTrackingArea({body_, [this](const desk::Event& e) { cardMouse(e); }, inside});
}

// Redraws the whole card as one bitmap, highlight included. Callers wrap it in `quietly`, since a
// plain change of a layer's contents would cross-fade.
void PeekPanels::drawFace() {
    if (!content_) return;
    face_->setContentsScale(scale_);
    // The track's position counts in wall-clock seconds, as the player reports its start.
    face_->setContents(PeekArt::image(*content_, hover_, scale_, base::wallTime()));
}

void PeekPanels::update(const PeekContent& content) {
    const PeekArt::Layout next = PeekArt::layout(content);
    // Only a content of the same height can be swapped in place, because the slide's bounds, the
    // shadow path and the tracking area were fitted to the old height. Another height is ignored
    // here and needs present.
    if (!lay_ || lay_->h != next.h) return;
    content_ = content;
    lay_ = next;
    quietly([&] { drawFace(); });
}

std::optional<double> PeekPanels::layoutHeight() const {
    if (!lay_) return std::nullopt;
    return lay_->h;
}

void PeekPanels::orderCardFront() { card_->orderFrontRegardless(); }
void PeekPanels::orderCardOut() {
    if (card_) card_->orderOut();
}

void PeekPanels::animateIn(double notchWidth, bool fromCurrent, std::function<void()> done) {
    const double h = lay_ ? lay_->h : 0;
    // The tucked-away state: narrowed first, then lifted by the card's height plus 2. A card 180
    // high moves up 182 and so lies wholly beyond the panel's top edge. It is kept for animateOut,
    // which goes back to it.
    hiddenTransform_ = layers::Transform3D::scale(PeekCardHit::tuckedScale(notchWidth), 1, 1)
                           .concat(layers::Transform3D::translation(0, h + 2, 0));
    layers::Transform3D from = hiddenTransform_;
    if (fromCurrent && slide_->presentation()) from = slide_->presentation()->transform();
    quietly(
        [&] {
            // With reduced motion the card fades in place. Neither branch sets a stored value,
            // since present has already left the slide at full opacity and untransformed.
            if (Motion::reduced())
                slide_->add(slideAnimation("opacity", 0.0, 1.0, 0.18,
                                           layers::TimingFunction::standard()),
                            "in");
            else
                slide_->add(slideAnimation("transform", from, layers::Transform3D::identity(), 0.2,
                                           layers::TimingFunction(0.2, 0.9, 0.3, 1.0)),
                            "in");
        },
        std::move(done));
}

void PeekPanels::animateOut(std::function<void()> done) {
    // What is on screen now, so a card closed while still sliding in leaves from where it is.
    auto shown = slide_->presentation();
    quietly(
        [&] {
            if (Motion::reduced()) {
                slide_->add(slideAnimation("opacity", shown ? shown->opacity() : 1.0, 0.0, 0.15,
                                           layers::TimingFunction::standard()),
                            "out");
                slide_->setOpacity(0);
            } else {
                const auto from = shown ? shown->transform() : layers::Transform3D::identity();
                slide_->add(slideAnimation("transform", from, hiddenTransform_, 0.16,
                                           layers::TimingFunction(0.5, 0, 0.9, 0.6)),
                            "out");
                // Stored as well as animated: otherwise the card would flash back to its open
                // place between the end of the slide and the moment the window is ordered out.
                slide_->setTransform(hiddenTransform_);
            }
        },
        std::move(done));
}

void PeekPanels::stopAnimations() {
    // The slide jumps to its stored values, which is the open state after animateIn and the hidden
    // one after animateOut.
    if (slide_) quietly([&] { slide_->removeAllAnimations(); });
}

void PeekPanels::cardMouse(const desk::Event& e) {
    if (!owner_) return;
    switch (e.type) {
        case desk::EventType::MouseEntered: owner_->cardEntered(); break;
        case desk::EventType::MouseExited:
            // The highlight goes before the owner hears of the exit, so a card that stays open
            // shows none.
            setHover(std::nullopt);
            owner_->cardExited();
            break;
        case desk::EventType::MouseMoved:
            if (lay_) setHover(PeekCardHit::at(*lay_, body_, e.locationInWindow));
            break;
        case desk::EventType::LeftMouseDown:
            // A click on a spot that belongs to no part gives no hit and is dropped.
            if (lay_)
                if (auto hit = PeekCardHit::at(*lay_, body_, e.locationInWindow)) owner_->tap(*hit);
            break;
        default: break;
    }
}

void PeekPanels::setHover(std::optional<PeekHit> hover) {
    // Mouse moves come in great numbers and each redraw paints the full bitmap, so only a change
    // of part leads to one.
    if (hover == hover_) return;
    hover_ = hover;
    if (content_) quietly([&] { drawFace(); });
}

}  // namespace tessaline
