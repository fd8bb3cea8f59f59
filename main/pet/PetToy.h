// PetToy: one toy on the menu bar of one screen: lying, rolling, bouncing, carried on the
// capybara's head, held by the user's mouse or flying. The pet's brain owns at most one, steps
// it once per stage frame (`update`) and the toy games act on it (kick, toss, wind, ring, pop,
// eat, roll in and out, fade away); the stage draws it (`render`) and routes the mouse to it
// (`hitRect`, `canHold`, `hold`, `release`) and takes its layers off (`detach`) when the brain's
// toy changes. Main thread only.
//
// It is a small physics body in stage points (x to the right, y up from the bar's baseline;
// `y` is the height of the contact point): gravity, bounces with per-kind restitution, sliding
// friction, walls at the ends of the free zones, a passage under the camera notch, and a
// rolling angle that picks the sprite frame. Every length scales with the toy unit U = 37 k
// points. The yarn owns the thread it lays and the tangle drawn over the cat; the dandelion
// hands almost everything to its own plant object.
//
// Its art comes from "Pets/toys/<kind>/" among the bundle resources: "manifest.json" and the
// strips it names, drawn at 3 pixels per point for k = 1; the extra characters' toys are drawn
// in code (PetToyArt) when their folder is missing.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/pet/PetToyKind.h"
#include "main/pet/PetToyManifest.h"
#include "platform/base/Result.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class PetBody;
class YarnStrand;
class TangleOverlay;
class PetDandelion;

class PetToy {
  public:
    using Kind = PetToyKind;
    using Ref = std::shared_ptr<PetToy>;
    using Zone = BarGeometry::Range;
    // Uniform numbers in [0, 1).
    using Random = std::function<double()>;

    // A toy of the kind lying at rest on the bar at x; `k` is the size factor (the pet's tk),
    // `scale` the screen's backing scale. Null when its art cannot be had: no resources, a
    // manifest that is unreadable (and no drawn art for the kind), no usable sprite record, or
    // a strip that does not load. An empty random source uses the process's own.
    static Ref make(Kind kind, double k, double x, double scale, Random random = {});
    // The same with the reason it failed.
    static base::Result<Ref> load(Kind kind, double k, double x, double scale, Random random = {});
    ~PetToy();
    PetToy(const PetToy&) = delete;
    PetToy& operator=(const PetToy&) = delete;

    // ---- Fixed at construction
    const Kind kind;
    const layers::LayerRef layer = std::make_shared<layers::Layer>();
    // Under the sprite, as large as the stage: the thread and the shadow of a toy in the air.
    const layers::LayerRef ground = std::make_shared<layers::Layer>();
    const double k;
    // Height of the sprite's visual centre above its contact point, points.
    double centerLift = 0;
    // The yarn's colourway; empty for other kinds.
    std::string colorway;

    // ---- State the brain, the games and the stage read and set
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    bool held = false;
    bool exiting = false;
    bool entering = false;
    double lastTouch = 0;
    bool onHead = false;
    double age = 0;
    bool gone = false;
    // Set each frame by the toy supervision.
    std::optional<Zone> notch;
    double barH = 37;
    bool lost = false;
    double lostAt = 0;
    bool lostHandled = false;
    bool spawnChecked = false;
    bool tangleArmed = false;
    std::weak_ptr<PetBody> pet;
    double motor = 0;
    gfx::Color tint = gfx::Color::rgba(1, 0.8, 0.4, 1);
    double whirl = 0;
    std::unique_ptr<YarnStrand> strand;
    std::unique_ptr<TangleOverlay> tangle;
    std::unique_ptr<PetDandelion> dand;

    // Developer switches and the cat's tangle memory, one set per process.
    static inline std::optional<bool> devCalm;
    static inline bool forceThread = false;
    static inline bool forceTangle = false;
    static inline double lastTangle = -10000;

    // ---- Derived
    bool calm() const;
    double U() const { return 37 * k; }
    double gravity() const { return 20 * U(); }
    double slideFriction() const;
    double vmax() const { return U() * (calm() ? 1.2 : 5); }
    // The current radius: the yarn shrinks to 60 % as 12 U of thread run out.
    double r() const;
    bool moving() const;
    bool onFloor() const { return y < 0.5 && !held && !onHead; }
    bool eaten() const { return eatT_ >= 0; }
    bool canHold() const { return dand == nullptr; }
    bool tossing() const { return tossEnd_.has_value(); }
    bool tossLanded() const { return tossEnd_ && age >= *tossEnd_; }
    bool opened() const { return popT_ >= 0; }
    bool winding() const { return motor > 0; }
    bool tangled() const;
    // The toy's state on one line for the developer log.
    std::string debug() const;

    // ---- Per frame
    void update(double dt, const std::vector<Zone>& zones);
    void render(double baseY);

    // ---- Mouse
    // Where the toy can be clicked (y up); null while it cannot.
    gfx::Rect hitRect(double baseY) const;
    void hold(double at, double height, double barHeight, const std::vector<Zone>& zones,
              double now);
    void release(double vx, double vy, double now);

    // ---- Pets and games
    void kick(double vx, double vy, double now);
    // A throw that lands at (toX, toY) after T seconds on the free flight path.
    void toss(double toX, double toY, double T);
    // Carried: the caller gives where the toy's centre goes and its tilt (radians).
    void setOnHead(double x, double centerY, double tilt);
    void dropFromHead(double vx, double vy, double now);
    void wobble();
    void eat();
    // Puts the toy just outside an edge (a zone end or the notch) rolling in towards dir.
    void rollOut(double edge, double dir, double v, double now);
    void fadeOut();
    void removeNow();
    void detach();
    // The mouse's motor, for the given seconds or a random 2.5 … 5 s.
    void wind(double dir, double now, std::optional<double> seconds = std::nullopt);
    void stopMotor() { motor = 0; }
    void spinWheel(double seconds, double now);
    void ring();
    void flare();
    void pop();

    // ---- The yarn's thread and tangle
    void forceStrand();
    void armTangle(double at);
    void beginTangle();
    void endTangle();

    // ---- Art shared with the dandelion, the tangle and the toy buttons
    // A picture file, decoded once per path and kept; failures are tried again next time.
    static gfx::ImageRef image(const std::filesystem::path& file);
    // A 64 × 32 soft black ellipse, made once.
    static gfx::ImageRef shadowImage();
    // The yuzu's place on the capybara's head by clip, read once from the yuzu's manifest;
    // empty when it cannot be read.
    static const std::map<std::string, PetToyHeadTrack>& headTable();
    // A copy of a strip with every pixel row from round(cutRow) down cleared.
    static gfx::ImageRef withoutFloorShadow(const gfx::Image& strip, double cutRow);

    // A position as log lines write it: truncated towards zero to a whole number.
    static std::string logX(double x);

    // ---- Pure parts of the drawing
    // The strip frame shown at a rolling angle plus the settle rock.
    static int frameIndex(double theta, double rock, int frames);
    // The settle rock `t` seconds after the toy came to rest.
    static double settleRock(double t, Kind kind);

    // ---- Read-only views for tests and the developer state
    double theta() const { return theta_; }
    gfx::Point squash() const { return {sx_, sy_}; }
    double fading() const { return fading_; }
    double settleT() const { return settleT_; }
    bool ballOut() const { return ballOut_; }
    bool tipLost() const { return tipLost_; }
    int frames() const { return frames_; }
    double spin() const { return spin_; }
    double motorDir() const { return motorDir_; }
    bool showingAir() const { return showingAir_; }
    const layers::LayerRef& shadowLayer() const { return shadow_; }

    // Tests: forget the decoded pictures and the head table; the switches back at launch values.
    static void resetForTesting();

  private:
    PetToy(Kind kind, double k, double scale, Random random);
    struct Loaded;
    static base::Result<Ref> build(Kind kind, double k, double x, double scale, Random random);
    void setUpLayers(const Loaded& art);

    double uniform();
    void substep(double h, const std::vector<Zone>& zones);
    void zonesStep(const std::vector<Zone>& zones);
    void underNotch(const std::vector<Zone>& zones);
    void wall(int side);
    void postStep(double dt);
    bool advanceClocks(double dt);
    void finish();
    void startStrandIfNeeded();
    void makeStrand(const char* why);
    void renderSprite(double baseY);
    void renderShadow(double baseY);
    double rotation();

    const double scale_;
    Random random_;
    double r0_ = 4;
    int frames_ = 16;
    double tilt_ = 0;
    std::optional<double> tossEnd_;
    double wobbleT_ = -1;
    double eatT_ = -1;
    double theta_ = 0;
    double settleT_ = -1;
    double sx_ = 1;
    double sy_ = 1;
    double fading_ = 1;
    bool tipLost_ = false;
    const layers::LayerRef shadow_ = std::make_shared<layers::Layer>();
    bool ballOut_ = false;
    double lastDir_ = 1;
    std::filesystem::path dir_;
    gfx::ImageRef stripFloor_;
    gfx::ImageRef stripAir_;
    bool showingAir_ = false;
    double motorDir_ = 1;
    double spin_ = 0;
    double flareT_ = -1;
    double popT_ = -1;
    double ringT_ = -1;
};

}  // namespace tessaline
