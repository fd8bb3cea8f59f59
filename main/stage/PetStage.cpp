// The stage window: construction, the pet and decoration configuration, the banner's place and
// the small lifecycle operations.
#include "main/stage/PetStage.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <set>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/MenuBarZones.h"
#include "main/stage/PetKindInfo.h"
#include "platform/base/Clock.h"
#include "platform/desk/Event.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

// The newest pet, for the notch card; cleared by the stage that drops it.
StagePet* newestBrain = nullptr;

// Every window over the menu bar: on every space, outside the window cycle, no full-screen
// role; stationary before macOS 27, transient from it.
desk::CollectionBehavior overBarBehavior() {
    const desk::CollectionBehavior common =
        desk::kCanJoinAllSpaces | desk::kIgnoresCycle | desk::kFullScreenNone;
    return common | (MenuBarZones::macOS27() ? desk::kTransient : desk::kStationary);
}

std::string zonesText(const std::vector<BarGeometry::Range>& zones) {
    std::string s = "[";
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (i > 0) s += ", ";
        s += "\"" + std::to_string(static_cast<long long>(zones[i].lower)) + "\u2013" +
             std::to_string(static_cast<long long>(zones[i].upper)) + "\"";
    }
    return s + "]";
}

}  // namespace

StagePet* PetStage::peekBrain() {
    return newestBrain;
}

// The request channels are static and outlive any stage, so a test has to clear them. The newest
// pet is merely forgotten here, not destroyed.
void PetStage::resetRequestsForTesting() {
    trickRequest = false;
    toyRequest = false;
    peekPetAsk.reset();
    devCommand.reset();
    devShot.reset();
    devFilm.reset();
    newestBrain = nullptr;
}

void PetHostView::handle(const desk::Event& event) const {
    // The weak reference turns events that arrive after the stage is gone into no-ops.
    PetStage* stage = stage_.get();
    if (stage == nullptr) return;
    const gfx::Point p{event.locationInWindow.x, event.locationInWindow.y};
    switch (event.type) {
        case desk::EventType::LeftMouseDown: stage->mouseDown(p); break;
        case desk::EventType::LeftMouseDragged: stage->mouseDragged(p); break;
        case desk::EventType::LeftMouseUp: stage->mouseUp(p); break;
        default: break;
    }
}

// The hang is 85 % of the bar height rounded up, but at least 16: a 24-point bar gives 20.4, so
// 21, and an 18-point bar gives 15.3, so 16.
PetStage::PetStage(const desk::Screen& screen, double barHeight, EnvSource env,
                   StagePet::Factory factory)
    : screen_(screen),
      barH_(barHeight),
      hang_(std::max(16.0, std::ceil(0.85 * barHeight))),
      env_(std::move(env)),
      factory_(std::move(factory)),
      lastTick_(base::mediaTime()) {
    // The engine sits behind a shared pointer, so copies of `random` advance one sequence instead
    // of repeating each other's numbers.
    random = [engine = std::make_shared<std::minstd_rand>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0, 1)(*engine);
    };
    build();
}

PetStage::~PetStage() {
    close();
    // The newest pet is a raw pointer and may belong to another stage, so it is cleared only when
    // it is this stage's own, and before the pet is freed.
    if (brain_ && newestBrain == brain_.get()) newestBrain = nullptr;
    weak_.invalidate();
}

// Screen y grows upwards, so the origin lies below the bar. With a top edge at 1080, a bar of 24
// and a hang of 21, the panel starts at y 1035 and is 45 high.
gfx::Rect PetStage::panelFrame() const {
    const desk::Rect& f = screen_.frame;
    return {f.minX(), f.maxY() - barH_ - hang_, f.width(), barH_ + hang_};
}

void PetStage::build() {
    panel_ = std::make_unique<desk::Panel>(panelFrame(), desk::kStyleNonactivatingPanel);
    panel_->setOpaque(false);
    panel_->setBackgroundColor(desk::Color::clear());
    panel_->setHasShadow(false);
    // The panel starts click-through, and configure() restores this whenever there is no pet.
    panel_->setIgnoresMouseEvents(true);
    panel_->setHidesOnDeactivate(false);
    panel_->setAnimationBehavior(desk::AnimationBehavior::None);
    panel_->setCanHide(false);
    panel_->setLevel(kLevel);
    panel_->setCollectionBehavior(overBarBehavior());
    panel_->setTitle("Tessaline Pet");
    panel_->setAcceptsFirstMouse(true);
    host_ = std::make_unique<PetHostView>(weak_.weak());
    // The handler holds a plain pointer to the host, so the host must exist for as long as the
    // panel can deliver events.
    panel_->setMouseHandler([host = host_.get()](const desk::Event& e) { host->handle(e); });

    const gfx::Rect bounds{0, 0, screen_.frame.width(), barH_ + hang_};
    root_->setFrame(bounds);
    root_->setContentsScale(screen_.backingScaleFactor);
    banner_->setContentsScale(screen_.backingScaleFactor);
    petRoot_->setFrame(bounds);
    propLayer_->setContentsGravity(layers::ContentsGravity::Resize);
    propLayer_->setHidden(true);
    doorLayer_->setContentsGravity(layers::ContentsGravity::Resize);
    doorLayer_->setHidden(true);
    // Keeps the door in front of siblings at z 0, whatever order they are added in; pet layers
    // join this parent later.
    doorLayer_->setZPosition(0.5);
    petRoot_->addSublayer(propLayer_);
    petRoot_->addSublayer(doorLayer_);
    // Sublayers stack in the order they are added: decoration at the back, banner over it, pets in
    // front.
    root_->addSublayer(garland_);
    root_->addSublayer(banner_);
    root_->addSublayer(petRoot_);
    panel_->setRootLayer(root_);
    panel_->setFrame(panelFrame(), false);
    panel_->orderFrontRegardless();

    // The callback is bound weakly, so a tick that comes after the stage is gone does nothing.
    link_ = std::make_unique<layers::DisplayLink>(
        weak_.bind([](PetStage& s, layers::DisplayLink&, double) { s.tick(); }), 60, true);
    link_->setPreferredFrameRateRange({.minimum = 15, .maximum = 30, .preferred = 30});
    // With a developer directory, a timer calls step() once the last tick is more than 0.3 s old,
    // so steps still come when the display link is quiet or paused.
    if (Log::devDir()) {
        devTimer_ = base::RunLoop::main().scheduleTimer(
            1.0 / 30, true, weak_.bind([](PetStage& s, base::Timer&) {
                if (base::mediaTime() - s.lastTick_ > 0.3) s.step();
            }));
    }
}

// ---- configuration ----

void PetStage::resetPet() {
    // An unfinished drag has a cursor pushed. It is popped before the flag is lost, or the closed
    // hand would stay.
    if (dragging_) {
        dragging_ = false;
        popCursor();
    }
    pressAt_.reset();
    // Layers are taken out of the tree while the pet and squad still exist, because they are
    // reached through the bodies.
    if (brain_) brain_->body().layer->removeFromSuperlayer();
    if (squad_) {
        for (const auto& b : squad_->bodies()) b->layer->removeFromSuperlayer();
    }
    // The shown toy is a raw pointer, so it is detached and cleared before the pet is released.
    if (toyShown_ != nullptr) {
        toyShown_->detach();
        toyShown_ = nullptr;
    }
    if (toyHolding_) {
        toyHolding_ = false;
        popCursor();
    }
    toyPress_ = false;
    if (brain_ && newestBrain == brain_.get()) newestBrain = nullptr;
    brain_.reset();
    // Puts the banner back in its resting state after a pet that was given its letters: settled,
    // at z 0 and, if still in a layer tree, directly below the pets.
    banner_->settleAll(false);
    banner_->setZPosition(0);
    if (banner_->superlayer()) root_->insertSublayerBelow(banner_, petRoot_.get());
    squad_.reset();
    propLayer_->setHidden(true);
}

// Builds the pet for a kind, expecting resetPet() to have run first. Each early return leaves the
// stage without a pet, and configure() tries again on its next call for a kind other than `off`.
void PetStage::makePet(PetKind kind) {
    const auto atlasName = PetKindInfo::atlasName(kind);
    std::set<std::string> keep;
    if (atlasName) keep.insert(*atlasName);
    if (kind == PetKind::ducks) keep.insert("duckling");
    // Atlases of other kinds are dropped before the new one is fetched. The ducks keep two, mother
    // and duckling; a kind without an atlas keeps none.
    PetAtlas::purge(keep);
    if (kind == PetKind::off || !atlasName || !factory_) return;
    const PetAtlas::Ref atlas = PetAtlas::named(*atlasName);
    if (!atlas) return;
    const auto env = env_ ? env_() : std::nullopt;
    if (!env) return;
    // Points per atlas pixel: a 24-point bar, a pxPerBar of 48 and a size of 1.5 give 0.75.
    const double s = barH_ / atlas->manifest().pxPerBar * env->prefs.size;
    appliedSize_ = env->prefs.size;
    appliedDucklings_ = env->prefs.ducklings;
    auto body = std::make_unique<PetBody>(atlas);
    body->s = s;
    const layers::LayerRef bodyLayer = body->layer;
    // The body moves into the factory, so from here on it is reached through the pet.
    std::unique_ptr<StagePet> pet = factory_(std::move(body), kind, *env);
    if (!pet) return;
    pet->toyScale = screen_.backingScaleFactor;
    installCallbacks(*pet);
    brain_ = std::move(pet);
    // Comes after `brain_` is set, because makeSquad reads the mother's position and scale from
    // it. The ducklings' layers are thus added before the mother's, which puts her in front at
    // equal z.
    if (kind == PetKind::ducks) makeSquad(atlas, *env);
    puffSeen_ = 0;
    doorLayer_->setHidden(true);
    petRoot_->addSublayer(brain_->body().layer);
    brain_->setLettersBanner(banner_);
    newestBrain = brain_.get();
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.3f", s);
    Log::write("pet: " + *atlasName + " scale " + scale + " pt/px, zones " +
               zonesText(env->zones));
}

// The callbacks are bound weakly to the stage, so a pet calling one after the stage is gone has no
// effect.
void PetStage::installCallbacks(StagePet& pet) {
    pet.onEmote = weak_.bind([](PetStage& s, const std::string& name, gfx::Point p) {
        s.showEmote(name, p);
    });
    pet.onProp = weak_.bind([](PetStage& s, bool show, double x, bool right) {
        s.showProp(show, x, right);
    });
    pet.onEffect = weak_.bind([](PetStage& s, const std::string& name) { s.effect(name); });
    pet.onNotchRun = weak_.bind([](PetStage& s, double from, double to, double dur, bool heavy) {
        s.notchRun(from, to, dur, heavy);
    });
}

void PetStage::makeSquad(const PetAtlas::Ref&, const PetEnv& env) {
    const PetAtlas::Ref ducklings = PetAtlas::named("duckling");
    // A count of zero or less means no squad, and more than 3 is cut to 3.
    if (!ducklings || env.prefs.ducklings <= 0) return;
    PetBody& mother = brain_->body();
    squad_ = std::make_shared<DucklingSquad>(ducklings, std::min(env.prefs.ducklings, 3),
                                             mother.x(), [weak = weak_.weak()] {
                                                 const PetStage* s = weak.get();
                                                 return s ? s->random() : 0.5;
                                             });
    for (const auto& b : squad_->bodies()) {
        b->s = mother.s;
        petRoot_->addSublayer(b->layer);
    }
    // The pet's hop and tumble hooks hold the squad weakly, so they neither keep it alive nor fail
    // once it has been released.
    std::weak_ptr<DucklingSquad> weak = squad_;
    brain_->squadHop = [weak] {
        if (auto s = weak.lock()) s->hopAll();
    };
    brain_->squadTumble = [weak] {
        if (auto s = weak.lock()) s->tumbleOne();
    };
    brain_->squadSize = static_cast<int>(squad_->bodies().size());
    brain_->squad = squad_;
}

void PetStage::configure(PetKind kind, bool festive, std::optional<BarDecor> decor,
                         double width) {
    if (closed_) return;
    const BarDecor d = decor.value_or(decor_);
    // Rebuilds on a change of kind, and also when a wanted pet is absent because an earlier
    // attempt failed. The same kind with a living pet keeps it and its state.
    if (kind != kind_ || (kind != PetKind::off && !brain_)) {
        kind_ = kind;
        resetPet();
        makePet(kind);
    }
    if (brain_) {
        brain_->body().hat = festive;
        if (squad_) {
            for (const auto& b : squad_->bodies()) b->hat = festive;
        }
    } else {
        // Without a pet there is nothing to click, so the door is hidden and the window lets
        // clicks through.
        doorLayer_->setHidden(true);
        panel_->setIgnoresMouseEvents(true);
    }
    runLink();
    rebuildDecor(festive, d, width);
}

void PetStage::rebuildDecor(bool festive, BarDecor d, double width) {
    const auto hug = Decor::hugSpec(notchRange, hugNotch, barH_, hang_, screen_);
    // The pill radius is half the bar less a point, capped at 12: a 24-point bar gives 11, a
    // 30-point bar gives 12.
    const std::optional<double> pill =
        pillShape ? std::optional<double>(std::min((barH_ - 2) / 2, 12.0)) : std::nullopt;
    // The new width is compared with the one last built, not last requested: 800 to 800.6 changes
    // nothing, but a slow drift triggers a rebuild once it exceeds one point in total.
    const bool rebuild = festive != festive_ || d != decor_ ||
                         std::fabs(width - garlandWidth_) > 1 || hug != garlandHug_ ||
                         pill != garlandPill_;
    if (!rebuild) return;
    festive_ = festive;
    decor_ = d;
    garlandWidth_ = width;
    garlandHug_ = hug;
    garlandPill_ = pill;
    DecorPack::live = std::string(d.rawValue());
    ++decorBuilds_;
    Decor::build(d, garland_, width, hang_ + 0.5, hang_, screen_.backingScaleFactor, hug, pill);
}

// Runs the display link while the stage is active, has a pet and is not frozen.
void PetStage::runLink() {
    if (link_) link_->setPaused(!brain_ || !active_ || frozen_);
}

void PetStage::configureBanner(std::optional<std::string> text, BannerStyle style,
                               std::optional<Range> zone, bool pinkTheme, bool lightBar) {
    if (closed_) return;
    const double scale = screen_.backingScaleFactor;
    // Without text or zone the banner is emptied and its place forgotten, so the next text counts
    // as fresh and appears without a slide.
    if (!text || !zone) {
        bannerPlace_.reset();
        banner_->update("", style, Range{0, 0}, hang_, barH_, scale, false, false);
        if (brain_) brain_->bannerChanged("", std::nullopt);
        return;
    }
    // Measured before update() lays the text out again, because both the choice of zone and the
    // slide need the old position.
    const auto ink = banner_->inkRange();
    const bool fresh =
        !bannerPlace_ || bannerPlace_->text != *text || bannerPlace_->style != style || !ink;
    Range chosen = *zone;
    if (!fresh) {
        const Range prev = bannerPlace_->zone;
        // Keeps the old zone if the new one still leaves 10 points on each side of the ink, so
        // small zone changes do not move the text. With ink 150–250 and an old zone of 100–300, a
        // new zone of 120–280 changes nothing.
        const bool contains = !(zone->upper < ink->upper + 10 || zone->lower > ink->lower - 10);
        // The exception is text that nearly fills its old zone when the new one is clearly wider:
        // ink of 180 in a zone of 200 exceeds 152, so a zone of 230, over 224, is taken.
        const bool grows = (ink->upper - ink->lower) > prev.width() - 48 &&
                           zone->width() > prev.width() + 24;
        chosen = contains && !grows ? prev : *zone;
    }
    // Stores the zone chosen, not the one offered, so later calls compare with what is really in
    // use.
    bannerPlace_ = BannerPlace{.zone = chosen, .text = *text, .style = style};
    banner_->update(*text, style, chosen, hang_, barH_, scale, pinkTheme, lightBar);
    if (brain_) brain_->bannerChanged(*text, banner_->inkRange());
    if (!fresh) slideBanner((ink->lower + ink->upper) / 2);
}

// The banner glides from where its ink was to where it is now.
void PetStage::slideBanner(double oldCentre) {
    // An empty banner, one whose layer time is stopped or a move of one point or less gets no
    // animation.
    const auto now = banner_->inkRange();
    if (!now || banner_->speed() <= 0) return;
    const double d = oldCentre - (now->lower + now->upper) / 2;
    if (std::fabs(d) <= 1) return;
    layers::BasicAnimation move(Motion::reduced() ? "opacity" : "position.x");
    // With reduced motion the banner fades in at its new place instead of travelling.
    if (Motion::reduced()) {
        move.fromValue = 0.0;
        move.toValue = 1.0;
    } else {
        // Additive values are offsets from the layer's real position. An old centre of 200 and a
        // new one of 150 start at +50, exactly where the text was, and end at 0.
        move.fromValue = d;
        move.toValue = 0.0;
        move.additive = true;
    }
    move.duration = 0.3;
    move.timingFunction = layers::TimingFunction::easeInEaseOut();
    banner_->add(move, "move");
}

// ---- lifecycle ----

void PetStage::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    runLink();
    // Restarting the clock keeps the inactive time from counting as elapsed since the last tick.
    if (on) lastTick_ = base::mediaTime();
}

void PetStage::setDecorPaused(bool paused) {
    Decor::setPaused(garland_, paused);
}

void PetStage::decorNotchFlash() {
    Decor::notchFlash(garland_);
}

void PetStage::setFrozen(bool f) {
    // The banner pauses at once, but for the pet this merely records the wish. Releasing before
    // the freeze took hold just withdraws it.
    freezeWanted_ = f;
    Decor::setPaused(banner_, f);
    if (!f && frozen_) {
        // Cleared before runLink(), which reads it and would otherwise leave the link paused.
        frozen_ = false;
        Decor::setPaused(petRoot_, false);
        lastTick_ = base::mediaTime();
        runLink();
    }
}

void PetStage::setVisible(bool visible) {
    if (visible)
        panel_->orderFrontRegardless();
    else
        panel_->orderOut();
}

void PetStage::ensureShown() {
    if (closed_) return;
    // Takes over the current frame of the screen with the same number, so the target below follows
    // a display that moved or was resized. If none matches, the old frame stays.
    for (const desk::Screen& s : desk::screens()) {
        if (s.number == screen_.number) screen_.frame = s.frame;
    }
    const gfx::Rect target = panelFrame();
    if (panel_->frame() != target) {
        Log::write("pet window drifted to " + desk::toString(panel_->frame()) + ", fixing");
        panel_->setFrame(target, false);
    }
    if (!panel_->isVisible()) {
        Log::write("pet window was hidden by the system, showing again");
        panel_->orderFrontRegardless();
    }
}

void PetStage::close() {
    // The destructor calls this too, so a second call must do nothing.
    if (closed_) return;
    closed_ = true;
    // Link and timer stop before the panel closes, so they start no further steps on a closed
    // stage.
    if (link_) link_->invalidate();
    link_.reset();
    if (devTimer_) devTimer_->invalidate();
    devTimer_.reset();
    if (dragging_) {
        dragging_ = false;
        popCursor();
    }
    if (toyHolding_) {
        toyHolding_ = false;
        popCursor();
    }
    panel_->orderOut();
    panel_->close();
}

void PetStage::pushCursor() {
    desk::pushCursor(desk::Cursor::ClosedHand);
    ++cursorsPushed_;
}

void PetStage::popCursor() {
    // The counter pairs pops with this stage's own pushes, so an extra call cannot remove a cursor
    // someone else pushed.
    if (cursorsPushed_ <= 0) return;
    desk::popCursor();
    --cursorsPushed_;
}

double PetStage::halfWidth() const {
    if (!brain_) return 0;
    const PetBody& b = brain_->body();
    // K is 30 % of the scaled frame width, times the atlas's own factor: a frame 134 wide at scale
    // 0.5 and factor 1 gives 20.1 points.
    return b.atlas->frameSize().width * b.s * 0.3 * b.atlas->widthScale();
}

double PetStage::snap(double v) const {
    const double scale = screen_.backingScaleFactor;
    // At a backing scale of 2 the grid is half a point: 10.3 becomes 20.6, rounds to 21 and
    // returns as 10.5.
    return std::round(v * scale) / scale;
}

}  // namespace tessaline
