// The stage's frame clock: one step reads a fresh world, serves the waiting requests, advances
// the pet, its ducklings and its toy, and renders them in one transaction: the mask that keeps
// the pet inside the free stretches of the bar, the bodies, the toy, the door and the
// developer's notch. It then decides whether the window takes the mouse (only over the pet or
// its toy) and hands the frame to the developer capture.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "main/decor/Decor.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "main/stage/PetStage.h"
#include "platform/base/Clock.h"
#include "platform/desk/Event.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

// A zone end this close to the notch snaps onto the notch's edge in the pet's mask.
constexpr double kNotchSnap = 40;

}  // namespace

void PetStage::tick() {
    step();
}

void PetStage::step() {
    if (!active_ || frozen_ || closed_) return;
    const double now = base::mediaTime();
    double dt = now - lastTick_;
    lastTick_ = now;
    if (!brain_) return;
    auto maybeEnv = env_ ? env_() : std::nullopt;
    if (!maybeEnv) return;
    PetEnv env = *maybeEnv;
    const desk::Point pointer = desk::pointerLocation();
    const gfx::Point m{pointer.x, pointer.y};
    env.cursorMoved = std::hypot(m.x - lastCursor_.x, m.y - lastCursor_.y) > 0.5;
    lastCursor_ = m;
    serveEarlyRequests();
    if (!brain_) return;
    Decor::setPaused(garland_, env.paused);
    if (idleWhilePaused(env, now)) return;
    emotesOn_ = env.prefs.emotes;
    if (rebuildOnSizeChange(env)) return;
    if (trickRequest) {
        trickRequest = false;
        brain_->startEvent(std::nullopt, true);
    }
    dt = std::min(dt, 0.1);
    if (toyRequest) {
        toyRequest = false;
        if (!brain_->startToy(true)) Log::write("pet: toy button \u2014 not now");
    }
    advance(dt, env);
    if (!dragging_) updateMask(env);
    const bool shown = dragging_ || petFits();
    render(now, env, shown);
    const StagePet::Puff puff = brain_->puff();
    if (puff.seq != puffSeen_) {
        puffSeen_ = puff.seq;
        spawnPuff(puff.x, puff.width, brain_->door().style);
    }
    updatePassThrough(m);
    devCapture(now);
}

// The bar is paused and the pet settled: nothing moves, the window lets every click through,
// and a requested freeze is taken. True when the step ends here.
bool PetStage::idleWhilePaused(const PetEnv& env, double now) {
    const StagePet::Mode mode = brain_->mode();
    const bool busy = !env.paused || dragging_ || brain_->inDoor() || brain_->hidden() ||
                      brain_->body().fade < 1 || mode == StagePet::Mode::fall ||
                      mode == StagePet::Mode::car;
    if (busy) return false;
    if (!panel_->ignoresMouseEvents()) panel_->setIgnoresMouseEvents(true);
    if (freezeWanted_ && !frozen_) {
        frozen_ = true;
        runLink();
        Decor::setPaused(petRoot_, true);
    }
    devCapture(now);
    return true;
}

// A new pet size or duckling count rebuilds the pet of the same kind; the new pet steps from
// the next frame. The kind is kept across the rebuild (going through `off` would forget it).
bool PetStage::rebuildOnSizeChange(const PetEnv& env) {
    const bool sized = env.prefs.size != appliedSize_;
    const bool counted = kind_ == PetKind::ducks && env.prefs.ducklings != appliedDucklings_;
    if (!sized && !counted) return false;
    const PetKind kind = kind_;
    configure(PetKind::off, festive_, std::nullopt, garlandWidth_);
    configure(kind, festive_, std::nullopt, garlandWidth_);
    return true;
}

DucklingSquad::Mother PetStage::mother() const {
    const PetBody& b = brain_->body();
    const StagePet::Gate g = brain_->gate();
    const StagePet::Door door = brain_->door();
    const StagePet::Mode mode = brain_->mode();
    using G = DucklingSquad::Gate::Kind;
    const G kind = g.kind == StagePet::Gate::Kind::intake   ? G::intake
                   : g.kind == StagePet::Gate::Kind::outlet ? G::outlet
                                                            : G::none;
    return {.x = b.x(),
            .facingRight = b.facingRight(),
            .clip = b.clip(),
            .s = b.s,
            .now = brain_->now(),
            .hidden = brain_->hidden(),
            .draggedOrFalling = mode == StagePet::Mode::drag || mode == StagePet::Mode::fall,
            .gate = {.kind = kind, .x = g.x, .start = g.start},
            .gateID = brain_->gateID(),
            .doorShown = door.shown,
            .doorOpenTo = door.openTo,
            .zones = brain_->env().zones};
}

void PetStage::advance(double dt, PetEnv& env) {
    brain_->update(dt, env);
    if (squad_) squad_->update(dt, mother());
    brain_->toyFollowHead();
    brain_->lettersAfterSquad(squad_.get());
}

// The pet's mask: the free zones (ends near the notch snapped onto it) and the room beside the
// notch, full height. Rebuilt only when the zones or the room change.
void PetStage::updateMask(const PetEnv& env) {
    std::string key;
    if (env.notchRoom) {
        char t[64];
        std::snprintf(t, sizeof t, "%.3f|%.3f", env.notchRoom->left, env.notchRoom->right);
        key = t;
    }
    if (env.zones == zonesShown_ && key == roomShown_) return;
    zonesShown_ = env.zones;
    roomShown_ = key;
    const double top = hang_ + barH_;
    gfx::Path path;
    for (Range z : env.zones) {
        if (env.notch) {
            if (std::fabs(z.lower - env.notch->upper) < kNotchSnap) z.lower = env.notch->upper;
            if (std::fabs(z.upper - env.notch->lower) < kNotchSnap) z.upper = env.notch->lower;
        }
        path.addRect({z.lower, 0, z.upper - z.lower, top});
    }
    if (env.notch && env.notchRoom) {
        const double nl = env.notch->lower;
        const double nr = env.notch->upper;
        bool lowNearR = false;
        bool highNearL = false;
        for (const Range& z : env.zones) {
            lowNearR = lowNearR || std::fabs(z.lower - nr) < kNotchSnap;
            highNearL = highNearL || std::fabs(z.upper - nl) < kNotchSnap;
        }
        if (env.notchRoom->right > 4 && !lowNearR) path.addRect({nr, 0, env.notchRoom->right, top});
        if (env.notchRoom->left > 4 && !highNearL)
            path.addRect({nl - env.notchRoom->left, 0, env.notchRoom->left, top});
    }
    auto mask = std::make_shared<layers::ShapeLayer>();
    mask->setFrame(petRoot_->bounds());
    mask->setFillColor(gfx::Color::black());
    mask->setFillRule(gfx::FillRule::NonZero);
    mask->setPath(path);
    petRoot_->setMask(mask);
}

// Some zone holds the pet with 4 points to spare on each side.
bool PetStage::petFits() const {
    const double k = halfWidth();
    for (const Range& z : brain_->env().zones) {
        if (z.upper - k - 4 > z.lower + k + 4) return true;
    }
    return false;
}

void PetStage::render(double now, const PetEnv& env, bool shown) {
    layers::TransactionScope scope;
    petRoot_->setHidden(!shown);
    const double baseY = hang_ + 0.5;
    const auto snapper = [this](double v) { return snap(v); };
    PetBody& body = brain_->body();
    body.render(baseY, snapper);
    body.layer->setZPosition(2);
    if (StageDrawer* face = brain_->robotFace()) face->render(now);
    if (StageDrawer* beam = brain_->alienBeam()) beam->render(now);
    if (squad_) {
        for (const auto& b : squad_->bodies()) {
            b->render(baseY, snapper);
            b->layer->setZPosition(1);
        }
    }
    renderToy();
    renderDoor(now);
    renderFakeNotch(env);
}

void PetStage::renderToy() {
    StageToy* t = brain_->toy();
    const double baseY = hang_ + 0.5;
    if (t == toyShown_) {
        if (t != nullptr) t->render(baseY);
        return;
    }
    if (toyShown_ != nullptr) toyShown_->detach();
    if (t != nullptr) petRoot_->addSublayer(t->layer());
    toyShown_ = t;
    if (t != nullptr) t->render(baseY);
}

namespace {

double smoothstep(double q) {
    return q * q * (3 - 2 * q);
}

// The door's pop: 1 + 1.6u² + 2.6u³.
double pop(double u) {
    return 1 + 1.6 * u * u + 2.6 * u * u * u;
}

// The shortest text that reads back as v, always with a fraction part: "20.0", "2.5".
std::string numberText(double v) {
    char t[64];
    const auto [end, ec] = std::to_chars(t, t + sizeof t, v);
    std::string text(t, ec == std::errc() ? end : t);
    if (std::isfinite(v) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

void PetStage::renderDoor(double now) {
    const StagePet::Door door = brain_->door();
    if (!(door.shown > 0.002 && door.size.width > 0)) {
        doorLayer_->setHidden(true);
        return;
    }
    const double q = std::clamp(door.open, 0.0, 1.0);
    const bool portal = door.style == StagePet::DoorStyle::portal;
    const int frame = portal ? static_cast<int>(now * 15) % 18
                             : static_cast<int>(std::lround(12 * smoothstep(q)));
    const double scale = screen_.backingScaleFactor;
    const std::string key =
        doorArtKey(door.style, frame, door.size, door.hingeRight, festive_, scale);
    if (key != doorKey_) {
        const auto& art = StageArt::shared().doorArt;
        const auto image = art ? art(door.style, frame, door.size, door.hingeRight, festive_, scale)
                               : std::nullopt;
        if (!image || !image->image) {
            doorLayer_->setHidden(true);
            return;
        }
        doorKey_ = key;
        doorLayer_->setContents(image->image);
        doorLayer_->setContentsScale(scale);
        doorLayer_->setBounds({0, 0, image->size.width, image->size.height});
        doorLayer_->setAnchorPoint(image->anchor);
    }
    doorLayer_->setHidden(false);
    if (portal) {
        const double sx = 0.93 * pop(q - 1) + 0.07;
        const double sy = 0.7 * smoothstep(q) + 0.3;
        doorLayer_->setTransform(layers::Transform3D::scale(sx, sy));
        doorLayer_->setPosition({snap(door.x), snap(hang_ + 0.5 + door.size.height * 0.5)});
        doorLayer_->setOpacity(std::min(1.3 * door.shown, 1.0));
    } else {
        const double k = 0.5 * pop(std::min(door.shown, 1.0) - 1) + 0.5;
        doorLayer_->setTransform(layers::Transform3D::scale(k, k));
        doorLayer_->setPosition({snap(door.x), snap(hang_ + 0.5)});
        doorLayer_->setOpacity(std::min(1.4 * door.shown, 1.0));
    }
}

void PetStage::renderFakeNotch(const PetEnv& env) {
    if (!env.notch || !DevSim::notchWidth()) {
        fakeNotch_->setHidden(true);
        return;
    }
    if (!fakeNotchAdded_) {
        fakeNotchAdded_ = true;
        fakeNotch_->setFillColor(gfx::Color::black());
        fakeNotch_->setZPosition(50);
        fakeNotch_->setFrame(root_->bounds());
        root_->addSublayer(fakeNotch_);
    }
    fakeNotch_->setHidden(false);
    fakeNotch_->setPath(gfx::Path::roundedRect(
        {env.notch->lower, hang_, env.notch->upper - env.notch->lower, barH_ + 2}, 8));
}

// The window takes the mouse only while something is held or the pointer is over the pet or
// its toy.
void PetStage::updatePassThrough(gfx::Point m) {
    const gfx::Rect frame = panel_->frame();
    const gfx::Point p{m.x - frame.minX(), m.y - frame.minY()};
    bool hit = dragging_ || toyHolding_;
    if (!hit && !petRoot_->isHidden()) {
        const auto r = hitRect();
        hit = (r && r->contains(p)) || toyHit(p);
    }
    if (hit == !panel_->ignoresMouseEvents()) return;
    panel_->setIgnoresMouseEvents(!hit);
}

std::string doorStyleName(StagePet::DoorStyle style) {
    static const char* const names[] = {"portal", "door",  "garage",  "sack",  "burrow",
                                         "egg",    "crack", "chimney", "hatch", "saucer"};
    return names[static_cast<int>(style)];
}

std::string doorArtKey(StagePet::DoorStyle style, int frame, gfx::Size size, bool hingeRight,
                       bool festive, double scale) {
    const auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
    return doorStyleName(style) + "|" + std::to_string(frame) + "|" + numberText(size.width) +
           "x" + numberText(size.height) + "|" + yes(hingeRight) + "|" + yes(festive) + "|" +
           numberText(scale);
}

StageArt& StageArt::shared() {
    static StageArt art;
    return art;
}

}  // namespace tessaline
