// PetOnStage: the pet as the stage sees it. It owns one PetBrain and answers the stage's
// StagePet questions from the brain's state (mode, door, gate, puff, toy), hands the stage's
// requests to the brain and forwards the brain's callbacks (emotes, effects, the car prop, notch
// runs, duckling tricks) to the ones the stage installed. The brain's toy is shown to the stage
// through a small StageToy wrapper, kept while the toy stays and one frame longer, so the stage
// can still take the old toy's layers off after the brain dropped it.
//
// `factory()` is what the application hands the stage (AppDelegate::setPetFactory). Owned by
// the stage of one screen; main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "main/pet/PetBrain.h"
#include "main/stage/StagePet.h"

namespace tessaline {

class PetOnStage final : public StagePet {
  public:
    PetOnStage(std::unique_ptr<PetBody> body, PetKind kind, const PetEnv& env,
               PetBrain::Random random = {});
    ~PetOnStage() override;

    // Makes a PetOnStage for every pet the stage asks for; the random source (the system's when
    // empty) is shared by the pets it makes.
    static Factory factory(PetBrain::Random random = {});
    // Hands the stage's sprites what the extra characters draw in code (the robot's face on
    // its strips, the "shh" and "tongue" badges), the application's mark for the alien's beam
    // and the substitute atlases of developer builds. Once at start, main thread.
    static void installHooks(std::function<gfx::ImageRef()> menuBarIcon);

    PetBrain& brain() { return brain_; }
    const PetBrain& brain() const { return brain_; }

    // ---- Stepping
    void update(double dt, const PetEnv& env) override;
    void toyFollowHead() override;
    void lettersAfterSquad(DucklingSquad* squad) override;

    // ---- What the stage reads
    PetBody& body() override { return *brain_.body; }
    const PetEnv& env() const override { return brain_.env; }
    Mode mode() const override;
    bool hidden() const override { return brain_.hidden; }
    bool inDoor() const override { return brain_.inDoor; }
    StageToy* toy() const override;
    Door door() const override;
    Puff puff() const override;
    StageDrawer* robotFace() const override { return brain_.robotFace.get(); }
    StageDrawer* alienBeam() const override { return brain_.alienBeam.get(); }
    double now() const override { return brain_.now(); }
    Gate gate() const override;
    int gateID() const override { return brain_.gateID; }
    bool canGrab() const override { return brain_.canGrab(); }
    std::string debugState() const override { return brain_.debugState(); }
    gfx::Size doorSize(DoorStyle style) const override;

    // ---- Requests
    bool startEvent(const std::optional<std::string>& name, bool now) override;
    bool startToy(bool forced) override { return brain_.startToy(forced); }
    void peekPet(bool play) override;
    void dev(const std::string& command) override;
    void beginDrag() override { brain_.beginDrag(); }
    void dragTo(gfx::Point p, double baseY, double minLift) override;
    void drop() override { brain_.drop(); }
    void click() override { brain_.click(); }
    void startle() override { brain_.startle(); }
    void toyPoked(double from) override;
    void toyReact() override { brain_.toyReact(); }
    void bannerChanged(const std::string& text,
                       const std::optional<BarGeometry::Range>& ink) override;
    void setLettersBanner(std::weak_ptr<BannerLayer> banner) override;

  private:
    class Toy;

    // What the stage wrote on its side since the last frame goes to the brain.
    void passStageFields();

    PetBrain brain_;
    // The wrapper of the brain's current toy and the one before it.
    mutable std::unique_ptr<Toy> toy_;
    mutable std::unique_ptr<Toy> previousToy_;
};

}  // namespace tessaline
