// PetDandelion: the ducks' toy, a dandelion that shoots up out of the bar beside the duck,
// stands swaying, is plucked (or blown into seeds by a click, or taken by the wind) so that its
// seed head floats over the bar, is knocked up by the ducklings' hops and the mother's wing
// flaps, and ends either popping into a burst of seeds (its bald head falls, rests and fades) or
// drifting off the bar. This object is the plant's whole visual and physical life: three layers
// (stem, head, seeds), growth, sway, flight in short sub-steps, pop, the falling bald head and
// the seeds' drift; it also keeps the bookkeeping the ducks' game stores on it ("game" fields).
//
// Owned by the dandelion toy (PetToy), which builds it from its manifest's sprite table, steps
// it every stage frame (`update`, then `render`), copies its head position, asks it for its
// clickable rectangle and drops the toy once it is `finished()`. The brain's game sends the
// events of its life between frames (`pluck`, `bump`, `gust`, `flapPush`, `pop`, `leave`).
// Main thread only. Time comes in as `dt`, randomness from the source given at construction.
//
// Units: k is the pet's size factor, U = 37 k points; x on the stage's horizontal axis (that of
// the free zones), heights in points above the baseline `render` receives. Sprites count three
// pixels to the point at k = 1 and their pixel positions run from the top-left, y down.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/pet/PetToyManifest.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class PetDandelion {
  public:
    using Loader = gfx::ImageRef (*)(const std::filesystem::path&);
    using Range = BarGeometry::Range;
    // Uniform numbers in [0, 1).
    using Random = std::function<double()>;

    enum class Phase { grow, stand, fly, pop, away, done };

    // One seed or pollen mote in the air. All but `t` are fixed when it is made; positions are
    // stage x and height above the baseline, vectors in points (per second for `drift`).
    struct Seed {
        layers::LayerRef layer;
        gfx::Point p0;
        gfx::Point burst;
        gfx::Point drift;
        double T = 3;
        double spin = 0;
        double period = 1;
        double ph = 0;
        double t = 0;
    };

    // The seven sprite names the manifest's "sprites" must hold.
    static const std::vector<std::string>& spriteNames();

    // The plant rooted at x. None when one of the seven sprites is missing, has no plain file
    // name or its picture does not load, or the stem, flower or flying head has no frame size.
    // An empty random source uses the process's own.
    static std::unique_ptr<PetDandelion> make(const std::filesystem::path& dir,
                                              const std::map<std::string, PetToySprite>& sprites,
                                              double k, double x, double scale, Loader loader,
                                              Random random = {});
    ~PetDandelion();
    PetDandelion(const PetDandelion&) = delete;
    PetDandelion& operator=(const PetDandelion&) = delete;

    // ---- Fixed at construction
    const double k;
    // The head's radius, for walls, floor and hit tests.
    const double R;
    const layers::LayerRef puff = std::make_shared<layers::Layer>();
    const layers::LayerRef stem = std::make_shared<layers::Layer>();
    const layers::LayerRef seedRoot = std::make_shared<layers::Layer>();
    // Sizes in points; anchors in unit coordinates of their sprite (y up); offsets in points
    // (y up): the stem's top from its root, the flying head's stalk tip from its centre.
    gfx::Size stemSize;
    gfx::Point stemAnchor;
    gfx::Point stemTop;
    gfx::Size puffSize;
    gfx::Point puffAnchor;
    gfx::Size floatSize;
    gfx::Point floatAnchor;
    gfx::Point stub;
    gfx::Size seedSize;
    const double scale;
    // The stem's root x.
    const double x0;

    // ---- Life
    Phase phase = Phase::grow;
    double t = 0;
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double flyT = 0;
    bool half = false;
    bool leaving = false;
    double leaveDir = 0;
    double drift = 0;
    double teaseUntil = 7;
    double rot = 0;
    bool calm = false;
    double stemOutT = -1;
    bool baldOnStem = false;
    bool baldFalling = false;
    bool baldResting = false;
    bool bounced = false;
    double baldRotTo = 0.5;
    double fadeT = -1;
    double popAtT = -1;
    bool baldGone = false;
    std::vector<Seed> seeds;
    std::vector<Seed> pollen;
    bool pollenDone = false;
    std::string shownKey;

    // ---- The ducks' game keeps these here (times on the brain's clock)
    bool gather = false;
    std::vector<double> nextPeck{0, 0, 0};
    std::vector<double> lastHop{-10, -10, -10};
    double lastFlap = -10;
    std::optional<int> pecker;
    int pecks = 0;
    double peckFrom = 0;
    std::map<int, double> pendingHop;
    std::map<int, int> seedPick;
    std::set<int> seedHopped;
    double chaseFrom = 0;
    double chaseUntil = 0;
    bool awayHandled = false;
    double awayUntil = 0;
    double awayEdge = 0;

    // ---- Derived
    double U() const { return 37 * k; }
    bool flying() const { return phase == Phase::fly; }
    // Growing or standing: still on its stem.
    bool onStem() const { return phase == Phase::grow || phase == Phase::stand; }
    bool finished() const { return phase == Phase::done; }
    bool fading() const { return fadeT >= 0; }
    // The stem's height factor now: the overshooting rise, 1 standing, sinking back.
    double stemScale() const;
    // The sway angle now (radians).
    double sway() const;
    // The stem's top now, swayed, at the stem's current height (s: a given height factor).
    gfx::Point topNow() const { return topAt(stemScale()); }
    gfx::Point topAt(double s) const;
    // How far the flower head has opened (0 closed, overshooting to 1.15, then 1).
    double bloom() const;
    // The x of every seed in the air (pollen left out), in order.
    std::vector<double> seedXs() const;
    // Where a seed or mote is now (x, height above the baseline).
    static gfx::Point seedAt(const Seed& seed);
    // Where the plant can be clicked (y up); null when there is nothing to click.
    gfx::Rect hitRect(double baseY) const;
    static std::string phaseName(Phase phase);
    std::string phaseName() const { return phaseName(phase); }

    // ---- Its life's events (each ignored in a phase it does not fit)
    void pluck(double vx, double vy);
    // A click at fromX blows the flying head away from it.
    void gust(double fromX);
    // The mother's wing flap at fromX; only within 40 k of the head.
    void flapPush(double fromX);
    // A duckling's hop at byX knocks the head up; the first one sheds a few seeds.
    void bump(double byX);
    void pop(std::optional<double> awayFrom);
    void leave();
    void startFade();
    void finish() { phase = Phase::done; }

    // ---- Per frame
    void update(double dt, const std::vector<Range>& zones, const std::optional<Range>& notch,
                double barH, bool isCalm);
    void attach(const layers::LayerRef& host);
    void detach();
    void render(double baseY);

    // A picture redrawn 8 pixels larger with a soft dark halo, and its pixel size; the plain
    // picture when the halo cannot be drawn.
    static gfx::ImageRef haloed(const gfx::ImageRef& image);

  private:
    PetDandelion(double k, double x, double scale, Random random);
    bool load(const std::filesystem::path& dir, const std::map<std::string, PetToySprite>& sprites,
              Loader loader);
    void setUpLayers();
    double uniform();
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    double sign() { return uniform() < 0.5 ? -1 : 1; }

    void growStep();
    void pollenPuff();
    void flightSteps(double dt, const std::vector<Range>& zones, const std::optional<Range>& notch,
                     double barH);
    bool flightStep(double h, const std::vector<Range>& zones, const std::optional<Range>& notch,
                    double barH);
    void popStep(double dt);
    void ageSeeds(std::vector<Seed>& list, double dt);
    void spawnSeeds(int count, std::optional<double> awayFrom, bool gentle);
    layers::LayerRef moteLayer(const gfx::ImageRef& image, gfx::Size size);
    void setPuff(const std::string& name, gfx::Size size, gfx::Point anchor);
    void renderStem(double baseY);
    void renderHead(double baseY);
    static void renderSeeds(std::vector<Seed>& list, double baseY);

    Random random_;
    std::map<std::string, gfx::ImageRef> imgs_;
    gfx::ImageRef seedImg_;
};

}  // namespace tessaline
