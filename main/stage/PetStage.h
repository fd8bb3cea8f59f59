// PetStage: the stage of one screen, a transparent click-through panel at level 26 that covers
// the menu-bar strip and hangs `hang` points below it. One layer tree hosts the decoration, the
// text banner and the pet with its ducklings, door, car prop, toy, badges and effects. The
// overlay controller of the screen creates it, sets its notch and shape options, configures it
// at every re-synchronisation and closes it when nothing is left to show; the stage asks the
// controller's closure for a fresh PetEnv on every frame of its own display link (15 to 30 a
// second) and steps the pet made by the application's factory.
//
// Clicks pass through the window except over the pet or its toy, which can be clicked, picked
// up, dragged and thrown. Other parts of the system reach the pets through the class-level
// request channels; developer builds can write stills and films of the stage into the developer
// directory. Stage coordinates: origin at the panel's bottom-left, y up; the bar's lower edge is
// at y = hang and the pet's base line at hang + 0.5.
//
// Owned by the overlay controller; main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/banner/BannerLayer.h"
#include "main/decor/NotchHug.h"
#include "main/model/BannerStyle.h"
#include "main/model/BarDecor.h"
#include "main/model/BarGeometry.h"
#include "main/model/PetKind.h"
#include "main/stage/DucklingSquad.h"
#include "main/stage/PetEnv.h"
#include "main/stage/StagePet.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakFactory.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/EmitterLayer.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline {

class PetStage;

// The panel's content: hands the stage the mouse events aimed at the panel while the stage
// lives. Accepts the first click of an inactive application.
class PetHostView {
  public:
    explicit PetHostView(base::WeakRef<PetStage> stage) : stage_(std::move(stage)) {}
    void handle(const desk::Event& event) const;

  private:
    base::WeakRef<PetStage> stage_;
};

class PetStage {
  public:
    using Range = BarGeometry::Range;
    using EnvSource = std::function<std::optional<PetEnv>()>;

    // The stage window's level, above the bar's.
    static constexpr int kLevel = 26;

    // A film of stills in progress: files "<name>_<i>.png" in `dir`.
    struct Film {
        std::filesystem::path dir;
        std::string name;
        int left = 0;
        double every = 0;
        double next = 0;
        int i = 0;
    };
    struct FilmRequest {
        std::string name;
        int n = 0;
        double every = 0;
    };
    // What and where the banner last showed.
    struct BannerPlace {
        Range zone;
        std::string text;
        BannerStyle style = BannerStyle::neon;
    };

    // ---- Request channels shared by every stage; served by the next running step of a stage
    // with a pet, then cleared.
    static inline bool trickRequest = false;
    static inline bool toyRequest = false;
    static inline std::optional<std::string> peekPetAsk;
    static inline std::optional<std::string> devCommand;
    // One plain file name inside the developer directory.
    static inline std::optional<std::string> devShot;
    static inline std::optional<FilmRequest> devFilm;
    // The newest pet (for the notch card); null once that stage dropped it.
    static StagePet* peekBrain();
    static void resetRequestsForTesting();

    // `factory` makes the pet of a configured kind; without one the stage shows no pet.
    PetStage(const desk::Screen& screen, double barHeight, EnvSource env,
             StagePet::Factory factory = {});
    ~PetStage();
    PetStage(const PetStage&) = delete;
    PetStage& operator=(const PetStage&) = delete;

    // Set by the controller before configure().
    bool pillShape = false;
    bool hugNotch = true;
    std::optional<Range> notchRange;

    // The pet kind, the festive flag and the decoration (none keeps the current one) for a
    // bar `width` points wide.
    void configure(PetKind kind, bool festive, std::optional<BarDecor> decor, double width);
    void configureBanner(std::optional<std::string> text, BannerStyle style,
                         std::optional<Range> zone, bool pinkTheme, bool lightBar);
    // The clock runs only while the overlay is visible.
    void setActive(bool on);
    void setDecorPaused(bool paused);
    void decorNotchFlash();
    // Requests a freeze (taken in the first step the pet is idle) or releases it.
    void setFrozen(bool frozen);
    void setVisible(bool visible);
    // Repairs the panel's frame and shows it again when the system hid it.
    void ensureShown();
    void close();

    // ---- Pointer (stage coordinates)
    void mouseDown(gfx::Point p);
    void mouseDragged(gfx::Point p);
    void mouseUp(gfx::Point p);
    // Where the pet can be grabbed; none when it cannot.
    std::optional<gfx::Rect> hitRect() const;
    bool toyHit(gfx::Point p) const;
    // A click on this screen's bar at x, seen by the global mouse monitor.
    void poke(double barX);
    // A notification banner appeared.
    void startle();

    // ---- The clock
    void tick();
    void step();

    // ---- Reactions, effects and runs the pet asks for
    void showEmote(const std::string& name, gfx::Point point);
    void showProp(bool show, double x, bool facingRight);
    void effect(const std::string& name);
    void notchRun(double from, double to, double dur, bool heavy);
    // The dust steps of a notch run (none for runs of 0.05 s or less).
    static int dustSteps(double dur, bool heavy);
    // The length of the confetti line: 320 points, or the stage's width when narrower.
    double confettiLine() const;

    // Uniform random numbers in [0, 1) for the effects' spread (tests make them fixed).
    std::function<double()> random;

    // ---- Developer captures
    void snapshot(const std::filesystem::path& url) const;
    void writeDoorArt(const std::filesystem::path& url) const;
    void writeEmoteSheet(const std::filesystem::path& url) const;
    // Whether a capture name from the control file is one plain file name.
    static bool plainFileName(const std::string& name);

    // ---- State, for the owner and the tests
    const desk::Screen& screen() const { return screen_; }
    desk::Panel& panel() const { return *panel_; }
    double barHeight() const { return barH_; }
    double hang() const { return hang_; }
    const EnvSource& env() const { return env_; }
    PetKind kind() const { return kind_; }
    bool festive() const { return festive_; }
    BarDecor decor() const { return decor_; }
    double garlandWidth() const { return garlandWidth_; }
    int decorBuilds() const { return decorBuilds_; }
    StagePet* brain() const { return brain_.get(); }
    DucklingSquad* squad() const { return squad_.get(); }
    const layers::LayerRef& root() const { return root_; }
    const layers::LayerRef& garland() const { return garland_; }
    const std::shared_ptr<BannerLayer>& banner() const { return banner_; }
    const layers::LayerRef& petRoot() const { return petRoot_; }
    const layers::LayerRef& propLayer() const { return propLayer_; }
    const layers::LayerRef& doorLayer() const { return doorLayer_; }
    const std::optional<BannerPlace>& bannerPlace() const { return bannerPlace_; }
    const layers::DisplayLink* link() const { return link_.get(); }
    bool active() const { return active_; }
    bool frozen() const { return frozen_; }
    bool dragging() const { return dragging_; }
    bool toyHolding() const { return toyHolding_; }
    bool closed() const { return closed_; }
    const std::optional<Film>& film() const { return film_; }
    // The pet's half width K in points (0 without a pet).
    double halfWidth() const;
    // A coordinate on the screen's pixel grid.
    double snap(double v) const;

  private:
    friend class PetHostView;
    struct Particles;

    void build();
    void resetPet();
    void makePet(PetKind kind);
    void installCallbacks(StagePet& pet);
    void makeSquad(const PetAtlas::Ref& body, const PetEnv& env);
    void rebuildDecor(bool festive, BarDecor d, double width);
    void runLink();
    void serveEarlyRequests();
    bool idleWhilePaused(const PetEnv& env, double now);
    bool rebuildOnSizeChange(const PetEnv& env);
    void advance(double dt, PetEnv& env);
    void updateMask(const PetEnv& env);
    bool petFits() const;
    void render(double now, const PetEnv& env, bool shown);
    void renderToy();
    void renderDoor(double now);
    void renderFakeNotch(const PetEnv& env);
    void updatePassThrough(gfx::Point m);
    void devCapture(double now);
    void serveDevCommand(const std::string& command);
    void devDrag();
    DucklingSquad::Mother mother() const;
    gfx::Rect panelFrame() const;
    void slideBanner(double oldCentre);
    void pushCursor();
    void popCursor();
    // Effects.
    void trioEffect(const std::string& name);
    void spawnPuff(double x, double w, StagePet::DoorStyle style);
    void dust(double p, double from, double to, bool heavy);
    void steam();
    void confetti();
    double uniform(double low, double high) const;

    desk::Screen screen_;
    double barH_ = 0;
    double hang_ = 0;
    EnvSource env_;
    StagePet::Factory factory_;
    std::unique_ptr<desk::Panel> panel_;
    std::unique_ptr<PetHostView> host_;
    std::unique_ptr<layers::DisplayLink> link_;
    base::TimerHandle devTimer_;
    double lastTick_ = 0;
    gfx::Point lastCursor_;
    layers::LayerRef root_ = std::make_shared<layers::Layer>();
    layers::LayerRef petRoot_ = std::make_shared<layers::Layer>();
    layers::LayerRef propLayer_ = std::make_shared<layers::Layer>();
    layers::LayerRef doorLayer_ = std::make_shared<layers::Layer>();
    std::string doorKey_;
    int puffSeen_ = 0;
    std::unique_ptr<StagePet> brain_;
    std::shared_ptr<DucklingSquad> squad_;
    std::vector<Range> zonesShown_;
    std::string roomShown_;
    layers::LayerRef garland_ = std::make_shared<layers::Layer>();
    std::shared_ptr<BannerLayer> banner_ = std::make_shared<BannerLayer>();
    std::optional<BannerPlace> bannerPlace_;
    double garlandWidth_ = -1;
    std::optional<NotchHug> garlandHug_;
    std::optional<double> garlandPill_;
    int decorBuilds_ = 0;
    PetKind kind_ = PetKind::off;
    bool festive_ = false;
    BarDecor decor_ = BarDecor::none;
    double appliedSize_ = 1;
    int appliedDucklings_ = 3;
    bool emotesOn_ = true;
    std::optional<gfx::Point> pressAt_;
    bool dragging_ = false;
    StageToy* toyShown_ = nullptr;
    bool toyPress_ = false;
    bool toyHolding_ = false;
    struct TrailSample {
        double t = 0;
        gfx::Point p;
    };
    std::vector<TrailSample> toyTrail_;
    int cursorsPushed_ = 0;
    bool active_ = true;
    std::shared_ptr<layers::ShapeLayer> fakeNotch_ = std::make_shared<layers::ShapeLayer>();
    bool fakeNotchAdded_ = false;
    bool frozen_ = false;
    bool freezeWanted_ = false;
    bool closed_ = false;
    std::optional<Film> film_;
    base::WeakFactory<PetStage> weak_{this};
};

}  // namespace tessaline
