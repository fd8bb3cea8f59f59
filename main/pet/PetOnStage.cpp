/*
 * Translates between the stage's types and the brain's, keeping almost no state of its own.
 * Requests and queries go straight to the brain, and its callbacks come back through lambdas that
 * look up the stage's handler at the moment of the call. Fields the stage writes on this object
 * reach the brain at the start of each update(). Toys are the exception to plain forwarding: toy()
 * builds a wrapper on demand and keeps the previous one, which is why those two members change
 * inside a const query.
 */
#include "main/pet/PetOnStage.h"

#include <utility>

#include "main/infra/Log.h"
#include "main/pet/PetDoorArt.h"

namespace tessaline {

namespace {

// Toy::kind() casts one enum to the other, so equal numbering is a requirement. A kind added on
// one side needs the same position on the other.
static_assert(static_cast<int>(PetToyKind::yarn) == static_cast<int>(StageToy::Kind::yarn) &&
                  static_cast<int>(PetToyKind::orb) == static_cast<int>(StageToy::Kind::orb),
              "toy kinds are listed in the same order on both sides");
// stageStyle() and brainStyle() rely on this numbering in both directions.
static_assert(static_cast<int>(PetDoorStyle::portal) ==
                      static_cast<int>(StagePet::DoorStyle::portal) &&
                  static_cast<int>(PetDoorStyle::saucer) ==
                      static_cast<int>(StagePet::DoorStyle::saucer),
              "door styles are listed in the same order on both sides");

StagePet::DoorStyle stageStyle(PetDoorStyle style) {
    return static_cast<StagePet::DoorStyle>(style);
}

PetDoorStyle brainStyle(StagePet::DoorStyle style) { return static_cast<PetDoorStyle>(style); }

// Mapped by name rather than by cast, so the two Mode enums may differ in order. The final return
// covers a value outside the listed ones.
StagePet::Mode stageMode(PetBrain::Mode mode) {
    switch (mode) {
        case PetBrain::Mode::ambient: return StagePet::Mode::ambient;
        case PetBrain::Mode::busy: return StagePet::Mode::busy;
        case PetBrain::Mode::drag: return StagePet::Mode::drag;
        case PetBrain::Mode::fall: return StagePet::Mode::fall;
        case PetBrain::Mode::car: return StagePet::Mode::car;
    }
    return StagePet::Mode::ambient;
}

}  // namespace

// The brain's toy as the stage handles it.
class PetOnStage::Toy final : public StageToy {
  public:
    // Shares ownership, so the toy outlives the brain's own pointer for as long as this wrapper
    // exists.
    explicit Toy(std::shared_ptr<PetToy> toy) : toy_(std::move(toy)) {}

    // For comparing identity in toy(), not for handing the toy out.
    const PetToy* shows() const { return toy_.get(); }

    Kind kind() const override { return static_cast<Kind>(toy_->kind); }
    layers::LayerRef layer() const override { return toy_->layer; }
    double x() const override { return toy_->x; }
    double y() const override { return toy_->y; }
    double r() const override { return toy_->r(); }
    bool gone() const override { return toy_->gone; }
    bool exiting() const override { return toy_->exiting; }
    bool canHold() const override { return toy_->canHold(); }
    gfx::Rect hitRect(double baseY) const override { return toy_->hitRect(baseY); }
    void hold(double x, double height, double barH, const std::vector<BarGeometry::Range>& zones,
              double now) override {
        toy_->hold(x, height, barH, zones, now);
    }
    void release(double vx, double vy, double now) override { toy_->release(vx, vy, now); }
    void render(double baseY) override { toy_->render(baseY); }
    void detach() override { toy_->detach(); }

  private:
    std::shared_ptr<PetToy> toy_;
};

PetOnStage::PetOnStage(std::unique_ptr<PetBody> body, PetKind kind, const PetEnv& env,
                       PetBrain::Random random)
    : brain_(std::shared_ptr<PetBody>(std::move(body)), kind, env, std::move(random)) {
    // The brain lives inside this object, so its callbacks may reach the stage's through it.
    brain_.onEmote = [this](const std::string& name, gfx::Point point) {
        // Inside the lambda the bare name means this object's member, not the brain's. It is
        // tested on each call, so the stage may install or replace its handler after construction;
        // the callbacks below work the same way.
        if (onEmote) onEmote(name, point);
    };
    brain_.onEffect = [this](const std::string& name) {
        if (onEffect) onEffect(name);
    };
    brain_.onProp = [this](bool show, double x, bool facingRight) {
        if (onProp) onProp(show, x, facingRight);
    };
    brain_.onNotchRun = [this](double from, double to, double seconds, bool heavy) {
        if (onNotchRun) onNotchRun(from, to, seconds, heavy);
    };
    brain_.squadHop = [this] {
        if (squadHop) squadHop();
    };
    brain_.squadTumble = [this] {
        if (squadTumble) squadTumble();
    };
}

// Defined here because Toy is incomplete in the header, and destroying the unique_ptr members
// needs the full type.
PetOnStage::~PetOnStage() = default;

StagePet::Factory PetOnStage::factory(PetBrain::Random random) {
    // The doors the stage shows are these pets' own.
    PetDoorArt::install();
    // The lambda keeps its random source and passes a copy to each pet, so the factory can be
    // called repeatedly.
    return [random = std::move(random)](std::unique_ptr<PetBody> body, PetKind kind,
                                        const PetEnv& env) -> std::unique_ptr<StagePet> {
        return std::make_unique<PetOnStage>(std::move(body), kind, env, random);
    };
}

// These are plain copies: a change the stage makes between frames takes effect at the next
// update(), and steps planned in that update already see the new squad size.
void PetOnStage::passStageFields() {
    brain_.toyScale = toyScale;
    brain_.squadSize = squadSize;
    brain_.squad = squad;
}

void PetOnStage::update(double dt, const PetEnv& env) {
    passStageFields();
    brain_.update(dt, env);
}

void PetOnStage::toyFollowHead() { brain_.toyFollowHead(); }

void PetOnStage::lettersAfterSquad(DucklingSquad* squad) { brain_.lettersAfterSquad(squad); }

StagePet::Mode PetOnStage::mode() const { return stageMode(brain_.mode); }

// The returned pointer is owned here. It stays valid through one change of toy and dies when a
// second new toy is wrapped. When the brain has no toy the answer is null, but the last wrapper is
// kept.
StageToy* PetOnStage::toy() const {
    const PetToy* current = brain_.toy.get();
    if (current == nullptr) return nullptr;
    // Comparing addresses is reliable because the wrapper still owns its toy, so a new toy cannot
    // be allocated at the same address.
    if (toy_ == nullptr || toy_->shows() != current) {
        // The stage still holds the previous wrapper until it has taken its layers off.
        previousToy_ = std::move(toy_);
        toy_ = std::make_unique<Toy>(brain_.toy);
    }
    return toy_.get();
}

StagePet::Door PetOnStage::door() const {
    const PetDoorState& d = brain_.door;
    return Door{.style = stageStyle(d.style),
                .x = d.x,
                .size = d.size,
                .hingeRight = d.hingeRight,
                .shown = d.shown,
                .open = d.open,
                .openTo = d.openTo};
}

StagePet::Puff PetOnStage::puff() const {
    return Puff{.seq = brain_.puff.seq, .x = brain_.puff.x, .width = brain_.puff.width};
}

StagePet::Gate PetOnStage::gate() const {
    const PetBrain::Gate& g = brain_.gate;
    switch (g.kind) {
        case PetBrain::Gate::Kind::none: return {};
        case PetBrain::Gate::Kind::intake: return {.kind = Gate::Kind::intake, .x = g.x};
        case PetBrain::Gate::Kind::outlet:
            // The start time is on the brain's clock and may lie ahead: notchComeOut() sets it 0.3
            // s after the pet appears.
            return {.kind = Gate::Kind::outlet, .x = g.x, .start = g.t};
    }
    return {};
}

gfx::Size PetOnStage::doorSize(DoorStyle style) const {
    return brain_.doorSize(brainStyle(style));
}

bool PetOnStage::startEvent(const std::optional<std::string>& name, bool now) {
    return brain_.startEvent(name, now);
}

void PetOnStage::peekPet(bool play) {
    brain_.peekPet(play);
}

// Developer builds only: the brain performs the command.
void PetOnStage::dev(const std::string& command) {
    if (Log::devDir()) brain_.dev(command);
}

void PetOnStage::toyPoked(double from) { brain_.toyPoked(from); }

void PetOnStage::dragTo(gfx::Point p, double baseY, double minLift) {
    brain_.dragTo(p, baseY, minLift);
}

void PetOnStage::bannerChanged(const std::string& text,
                               const std::optional<BarGeometry::Range>& ink) {
    brain_.bannerChanged(text, ink);
}

void PetOnStage::setLettersBanner(std::weak_ptr<BannerLayer> banner) {
    // Held weakly, so the brain does not keep a banner alive that the stage has let go.
    brain_.letters.banner = std::move(banner);
}

}  // namespace tessaline
