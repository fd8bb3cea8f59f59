// A scripted pet for the stage's tests: it walks its body back and forth along the first free
// zone (playing "walk"), can be grabbed, carried, dropped (it falls back to the base line) and
// clicked, and counts every request and callback the stage sends it. Tests read and steer it
// through the pointer `last` of its factory. Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/stage/StagePet.h"

namespace tessaline::testing {

// modeNow drives the pet: beginDrag moves it to drag, drop moves it from drag to fall, and update
// brings it from fall back to ambient once lift reaches 0. A request that does not fit the mode
// returns before its counter changes, so the counts show accepted drags and drops, not attempts.
// The counters and modeNow are public, so a test can also set them directly.
class FakePet final : public StagePet {
  public:
    FakePet(std::unique_ptr<PetBody> body, PetKind petKind, const PetEnv& env)
        : kind(petKind), body_(std::move(body)), env_(env) {
        // The body starts 60 points inside the lower edge, so a zone from 100 to 300 starts it at
        // 160. With no zones it keeps the place it came with.
        if (!env.zones.empty()) body_->place(env.zones.front().lower + 60);
        body_->play("walk");
    }

    // ---- Steering and what it saw
    PetKind kind;
    bool walks = true;
    double pace = 30;  // points a second when the clip has no speed
    Mode modeNow = Mode::ambient;
    bool hiddenNow = false;
    bool grabbable = true;
    StageToy* toyNow = nullptr;
    Door doorNow;
    Puff puffNow;
    int updates = 0;
    double simulated = 0;
    int clicks = 0, startles = 0, drags = 0, drops = 0, tricks = 0, toys = 0, pokes = 0;
    int reacts = 0;
    bool toyAnswer = true;
    std::vector<std::string> devs, peeks;
    std::vector<gfx::Point> dragPoints;
    std::vector<std::pair<std::string, std::optional<BarGeometry::Range>>> banners;

    // The fall is handled before the walk, so a pet that lands during this call is ambient again
    // at once and takes a walking step in the same call.
    void update(double dt, const PetEnv& env) override {
        ++updates;
        simulated += dt;
        env_ = env;
        if (modeNow == Mode::fall) {
            // It falls 200 points a second and max stops it at the base line: a lift of 10 is gone
            // after 0.05 seconds, and a longer dt cannot push it below 0.
            body_->lift = std::max(0.0, body_->lift - 200 * dt);
            if (body_->lift <= 0) modeNow = Mode::ambient;
        }
        // The clip clock still runs here, but without a step, so a dragged, resting or zoneless
        // pet animates on the spot. The check also guards the front() below against an empty list.
        if (modeNow != Mode::ambient || !walks || env.zones.empty()) {
            body_->advance(dt);
            return;
        }
        const BarGeometry::Range z = env.zones.front();
        // The pet turns half its width plus 4 points before a zone's edge, so its body stays
        // inside while it walks.
        const double k = body_->halfWidth() + 4;
        const double v = body_->speed() > 0 ? body_->speed() : pace;
        double step = body_->dir() * v * dt;
        const double next = body_->x() + step;
        // The turn is decided on where the step would lead, and the reversed step is taken in the
        // same call. With a zone ending at 300 and a half width of 15 the limit is 281: at 280 a
        // step of 4 would reach 284, so the pet turns and steps by -4 instead.
        if (next > z.upper - k || next < z.lower + k) {
            body_->setFacing(!body_->facingRight());
            step = -step;
        }
        body_->advance(dt, step);
    }
    // Stands still on its "idle" clip.
    void rest() {
        // Clearing walks is what stops the travel, as update would otherwise go on stepping while
        // the idle clip plays. The pet stays put until a test sets walks again.
        walks = false;
        body_->play("idle");
    }
    void toyFollowHead() override {}
    void lettersAfterSquad(DucklingSquad*) override {}

    PetBody& body() override { return *body_; }
    const PetEnv& env() const override { return env_; }
    Mode mode() const override { return modeNow; }
    bool hidden() const override { return hiddenNow; }
    bool inDoor() const override { return false; }
    StageToy* toy() const override { return toyNow; }
    Door door() const override { return doorNow; }
    Puff puff() const override { return puffNow; }
    // Time is the sum of the dt values given to update, so it stands still between updates and
    // does not depend on a real clock.
    double now() const override { return simulated; }
    Gate gate() const override { return {}; }
    int gateID() const override { return 0; }
    // The atlas must have the scruff clip because beginDrag plays it. An atlas without one makes a
    // pet that cannot be grabbed, whatever grabbable says.
    bool canGrab() const override {
        return grabbable && modeNow != Mode::car && body_->atlas->has("scruff");
    }
    std::string debugState() const override {
        return "x " + std::to_string(static_cast<int>(body_->x())) + " clip " + body_->clip();
    }
    gfx::Size doorSize(DoorStyle) const override { return {20, 24}; }

    bool startEvent(const std::optional<std::string>&, bool) override {
        ++tricks;
        return true;
    }
    // The request is counted even when toyAnswer is false, so a test can tell a refused toy from
    // one that was not requested.
    bool startToy(bool) override {
        ++toys;
        return toyAnswer;
    }
    void peekPet(bool play) override { peeks.push_back(play ? "play" : "pet"); }
    void dev(const std::string& command) override { devs.push_back(command); }
    void beginDrag() override {
        if (!canGrab()) return;
        ++drags;
        modeNow = Mode::drag;
        body_->play("scruff");
    }
    // The lift is the pointer's height above baseY less 10, but at least minLift: a pointer at 50
    // over a base of 0 gives 40. The raw point is recorded before that limit applies.
    void dragTo(gfx::Point p, double baseY, double minLift) override {
        if (modeNow != Mode::drag) return;
        dragPoints.push_back(p);
        body_->place(p.x);
        body_->lift = std::max(minLift, p.y - baseY - 10);
    }
    // The lift is left as the drag set it, since update lowers the body from there.
    void drop() override {
        if (modeNow != Mode::drag) return;
        ++drops;
        modeNow = Mode::fall;
        body_->play("walk");
    }
    void click() override { ++clicks; }
    void startle() override { ++startles; }
    void toyPoked(double) override { ++pokes; }
    void toyReact() override { ++reacts; }
    void bannerChanged(const std::string& text,
                       const std::optional<BarGeometry::Range>& ink) override {
        banners.emplace_back(text, ink);
    }
    void setLettersBanner(std::weak_ptr<BannerLayer>) override {}

  private:
    std::unique_ptr<PetBody> body_;
    PetEnv env_;
};

// A factory that makes FakePets and remembers the newest (and how many it made).
struct FakePetFactory {
    // Both values sit behind shared pointers so that the function returned by factory(), and
    // copies of this struct, write to the same place the test reads.
    std::shared_ptr<FakePet*> last = std::make_shared<FakePet*>(nullptr);
    std::shared_ptr<int> made = std::make_shared<int>(0);

    StagePet::Factory factory() const {
        return [last = last, made = made](std::unique_ptr<PetBody> body, PetKind kind,
                                          const PetEnv& env) -> std::unique_ptr<StagePet> {
            // The caller owns the pet and last only observes it. The raw pointer stays usable just
            // as long as the caller keeps the pet alive, and the next pet made replaces it.
            auto pet = std::make_unique<FakePet>(std::move(body), kind, env);
            *last = pet.get();
            ++*made;
            return pet;
        };
    }
    // Null until the factory has made its first pet.
    FakePet* pet() const { return *last; }
};

}  // namespace tessaline::testing
