// OverlayController: everything shown over the menu bar of one screen. It owns the bar's
// overlay window with the bar view inside (the GPU bar view when the engine can draw, else the
// fallback bar, with a glass backdrop behind it when the developer asked for glass), the
// screen's measured menu-bar geometry, the screen's stage window and its menu-logo window.
//
// It follows the settings model by observation: any change of a value read during a
// synchronisation schedules exactly one more synchronisation on the main queue. It measures the
// menu bar's free zones on request (on the zones queue), forwards clicks, notification waves
// and startles, builds the pet's view of the world, and heals a window the system hid, moved or
// stopped drawing. The application delegate keeps one per screen with a menu bar and closes it
// before the model goes (so the model it borrows outlives it); main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/app/OverlayPanel.h"
#include "main/menubar/MenuLogoWindow.h"
#include "main/model/BarGeometry.h"
#include "main/model/RGB.h"
#include "main/stage/PetEnv.h"
#include "main/stage/PetStage.h"
#include "platform/base/Observation.h"
#include "platform/base/WeakFactory.h"
#include "platform/desk/Screen.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class BarEngine;
class BarModel;
class BarRootView;
class MetalBarView;

class OverlayController {
  public:
    using Range = BarGeometry::Range;

    // Builds the overlay of one screen; nothing (with a log line) when the screen shows no
    // menu bar. `engine` null or unable to draw: the fallback bar.
    // `petFactory` makes the pet of the stage window (none: no pet).
    static std::unique_ptr<OverlayController> make(const desk::Screen& screen, BarModel& model,
                                                   BarEngine* engine,
                                                   StagePet::Factory petFactory = {});
    ~OverlayController();
    OverlayController(const OverlayController&) = delete;
    OverlayController& operator=(const OverlayController&) = delete;

    const PanelState& state() const { return state_; }
    const BarGeometry& geometry() const { return geometry_; }
    // Told of every changed geometry (the delegate sets it on the first overlay).
    std::function<void(const BarGeometry&)> onGeometry;

    // Re-measures the free zones on the zones queue; at most one measurement in flight.
    void refreshGeometry();
    // A left click anywhere, in global points.
    void handleClick(desk::Point p);
    void notificationWave();
    void petStartle();
    // The window back where it belongs and in front.
    void reposition();
    // The periodic health check; true asks the caller to rebuild every overlay.
    bool ensureShown();
    // Takes the overlay down for good.
    void close();

    // The pet's view of the world now; none once the model is gone.
    std::optional<PetEnv> petEnv();

    // ---- For the owner's probes and tests.
    OverlayPanel& panel() const { return *panel_; }
    MetalBarView* metal() const { return metal_.get(); }
    BarRootView* host() const { return host_.get(); }
    PetStage* stage() const { return stage_.get(); }
    MenuLogoWindow* logo() const { return logo_.get(); }
    const std::shared_ptr<desk::VisualEffectView>& backdrop() const { return backdrop_; }
    const desk::Screen& screen() const { return screen_; }
    desk::Rect targetFrame() const { return targetFrame_; }
    int syncCount() const { return syncs_; }
    int stalls() const { return stalls_; }

    // ---- The arithmetic of the stage synchronisation.
    // Free stretches where the pet may walk, in bar coordinates.
    static std::vector<Range> petZones(const BarGeometry& geometry);
    // The free space beside a notch; none without one.
    static std::optional<PetEnv::NotchRoom> notchRoom(const BarGeometry& geometry);
    // The widest zone; of equally wide ones the first.
    static std::optional<Range> widestZone(const std::vector<Range>& zones);
    // Whether a theme's colours are pink enough for the banner's pink look.
    static bool pinkTheme(const std::vector<RGB>& colors);
    // Whether a global point lies on a bar frame, with 2 pt of slack above and below.
    static bool onBar(desk::Point p, const desk::Rect& target);

  private:
    OverlayController(const desk::Screen& screen, BarModel& model, double barHeight);
    void makeBarView(BarEngine* engine);
    void occlusionChanged();
    void sync();
    void syncNow();
    void syncMenuLogo();
    void syncBar();
    void placeBackdrop();
    void apply(const BarGeometry& geometry, const std::string& how);
    // The stage synchronisation with the values the model gives now.
    void updateStageFromModel();
    void updateStage(PetKind pet, bool festive, BarDecor decor,
                     const std::optional<std::string>& banner, BannerStyle style, bool visible);
    void configureStage(PetKind pet, bool festive, BarDecor decor);
    // The screen as the system describes it now (it may have gone).
    std::optional<desk::Screen> currentScreen() const;
    std::optional<double> barHeightNow() const;
    bool asleepOrLocked() const;

    desk::Screen screen_;
    BarModel& model_;
    std::unique_ptr<OverlayPanel> panel_;
    PanelState state_;
    std::shared_ptr<layers::Layer> container_;
    std::unique_ptr<MetalBarView> metal_;
    std::unique_ptr<BarRootView> host_;
    desk::Rect targetFrame_;
    BarGeometry geometry_;
    bool syncScheduled_ = false;
    base::TrackingToken tracking_;
    std::shared_ptr<desk::VisualEffectView> backdrop_;
    std::unique_ptr<PetStage> stage_;
    StagePet::Factory petFactory_;
    std::unique_ptr<MenuLogoWindow> logo_;
    struct RobotPalette {
        double t = -10;
        std::vector<RGB> pal;
    } robotPal_;
    bool measuring_ = false;
    bool measureAgain_ = false;
    int stalls_ = 0;
    bool lastAsleep_ = false;
    bool closed_ = false;
    int syncs_ = 0;
    base::WeakFactory<OverlayController> weak_{this};
};

}  // namespace tessaline
