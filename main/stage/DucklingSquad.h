// DucklingSquad: up to three ducklings that follow the duck along the menu bar. It owns their
// bodies (drawn from the atlas "duckling") and moves them once per stage tick: each walks in the
// mother's footsteps a little later than she did, keeps its distance behind her, stays inside
// her free stretch of the bar, copies her sleeping and dancing, fidgets when idle, follows her
// through her door, and performs clips on request (a hop for all, a tumble for one, any clip
// with a frame cue for the toys). The stage creates it for the duck, adds the bodies' layers and
// calls update() after the brain has stepped; the squad only reads the mother, through the
// snapshot the brain hands it. Made with std::make_shared (delayed hops hold it). Main thread.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/stage/PetBody.h"

namespace tessaline {

class DucklingSquad : public std::enable_shared_from_this<DucklingSquad> {
  public:
    // The mother's door passage: she goes in at x (intake) or comes out at x from time `start`
    // of her clock (outlet).
    struct Gate {
        enum class Kind { none, intake, outlet };
        Kind kind = Kind::none;
        double x = 0;
        double start = 0;
    };
    // What the squad reads of the duck's brain at one tick.
    struct Mother {
        double x = 0;
        bool facingRight = true;
        std::string clip;
        double s = 0.488;
        // Her brain's clock.
        double now = 0;
        bool hidden = false;
        // She is being dragged or is falling.
        bool draggedOrFalling = false;
        Gate gate;
        int gateID = 0;
        // Her door: how far it is shown and how far open.
        double doorShown = 0;
        double doorOpenTo = 0;
        // The free stretches of the bar, in stage x.
        std::vector<BarGeometry::Range> zones;
    };
    struct TrailEntry {
        double t = 0;
        double x = 0;
        bool right = true;
    };
    struct Cue {
        int frame = 0;
        std::function<void()> action;
    };
    struct Steer {
        double x = 0;
        double look = 0;
    };
    // Uniform random numbers in [0, 1).
    using Random = std::function<double()>;

    // `count` ducklings; duckling i (from 1) stands at x − 16 × i playing "idle".
    DucklingSquad(PetAtlas::Ref atlas, int count, double x, Random random);

    // One tick of dt seconds.
    void update(double dt, const Mother& mother);
    // Every duckling not tumbling hops, 0.12 s after the one before it.
    void hopAll();
    // One duckling, picked at random, tumbles (when the atlas has "tumble").
    void tumbleOne();
    // Duckling i plays a clip; the cue's action runs once its frame reaches the cue frame.
    void perform(int i, const std::string& clip, std::optional<Cue> cue = std::nullopt);
    // Duckling i hops towards a banner letter; false (nothing changed) outside the squad,
    // while its previous hop or trick still runs, or without a "hop" clip.
    bool letterHop(int i);
    // Whether duckling i is performing; false outside the squad.
    bool busy(int i) const;
    // The duckling standing nearest to x, the first on ties; none without ducklings.
    std::optional<int> nearest(double x) const;

    // A toy game's targets instead of the mother's trail: (x, look x) for a duckling, or none.
    std::function<std::optional<Steer>(int i)> steer;

    const std::vector<std::shared_ptr<PetBody>>& bodies() const { return bodies_; }
    const std::deque<TrailEntry>& trail() const { return trail_; }
    double clock() const { return clock_; }
    std::optional<int> tumbling() const { return tumbling_; }
    bool inside(int i) const { return inside_.at(static_cast<std::size_t>(i)); }
    bool released(int i) const { return released_.at(static_cast<std::size_t>(i)); }

    // Her clips that mean she has settled.
    static bool settledClip(const std::string& clip);
    // The distance kept behind her, before scaling by her size.
    static double gap(int i, bool settled);

  private:
    struct Tick;
    void step(std::size_t i, const Tick& tick);
    bool stepGate(std::size_t i, const Tick& tick);
    bool stepPerforming(std::size_t i, double dt);
    double target(std::size_t i, const Tick& tick, bool& following, double& look) const;
    double keepInStretch(std::size_t i, double x, const Mother& mother) const;
    void arrive(std::size_t i, const Tick& tick, double look);
    double uniform(double low, double high);

    PetAtlas::Ref atlas_;
    Random random_;
    std::vector<std::shared_ptr<PetBody>> bodies_;
    std::deque<TrailEntry> trail_;
    double clock_ = 0;
    std::vector<double> busyUntil_;
    std::vector<double> nextFidget_;
    std::optional<int> tumbling_;
    int gateSeen_ = -1;
    std::vector<bool> inside_;
    std::vector<bool> released_;
    std::map<int, Cue> cues_;
};

}  // namespace tessaline
