// PetStage: the stage of one screen, the window under the menu bar that will host the
// decoration, the text banner and the pet. The overlay controller of the screen creates it,
// sets its notch and shape options, configures it at every re-synchronisation and closes it
// when nothing is left to show; the stage asks the controller's closure for a fresh PetEnv on
// every frame of its clock.
//
// This is the stage's interface with its configuration kept as state: it shows nothing yet and
// writes no log line, and its clock does not run (the environment closure is kept for it).
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/model/BannerStyle.h"
#include "main/model/BarDecor.h"
#include "main/model/BarGeometry.h"
#include "main/model/PetKind.h"
#include "main/stage/PetEnv.h"
#include "platform/desk/Screen.h"

namespace tessaline {

class PetStage {
  public:
    using EnvSource = std::function<std::optional<PetEnv>()>;

    // What configureBanner was last given.
    struct BannerSetup {
        std::optional<std::string> text;
        BannerStyle style = BannerStyle::neon;
        std::optional<BarGeometry::Range> zone;
        bool pinkTheme = false;
        bool lightBar = false;
        friend bool operator==(const BannerSetup&, const BannerSetup&) = default;
    };

    PetStage(const desk::Screen& screen, double barHeight, EnvSource env);

    // Set by the controller before configure().
    bool pillShape = false;
    bool hugNotch = true;
    std::optional<BarGeometry::Range> notchRange;

    // The pet kind, the festive flag and the decoration (none keeps the current one) for a
    // bar `width` points wide.
    void configure(PetKind kind, bool festive, std::optional<BarDecor> decor, double width);
    void configureBanner(std::optional<std::string> text, BannerStyle style,
                         std::optional<BarGeometry::Range> zone, bool pinkTheme, bool lightBar);
    // The clock runs only while the overlay is visible.
    void setActive(bool on) { active_ = on; }
    void setDecorPaused(bool paused) { decorPaused_ = paused; }
    void setFrozen(bool frozen) { frozen_ = frozen; }

    // Shows the window again when the system hid it.
    void ensureShown() {}
    // A click on the bar at x points from its left edge.
    void poke(double barX);
    void decorNotchFlash() { ++notchFlashes_; }
    void startle() { ++startles_; }
    void close() { closed_ = true; }

    // State, as configured.
    const desk::Screen& screen() const { return screen_; }
    double barHeight() const { return barH_; }
    const EnvSource& env() const { return env_; }
    PetKind kind() const { return kind_; }
    bool festive() const { return festive_; }
    BarDecor decor() const { return decor_; }
    double width() const { return width_; }
    const std::optional<BannerSetup>& banner() const { return banner_; }
    bool active() const { return active_; }
    bool decorPaused() const { return decorPaused_; }
    bool frozen() const { return frozen_; }
    bool closed() const { return closed_; }
    const std::optional<double>& lastPoke() const { return lastPoke_; }
    int notchFlashes() const { return notchFlashes_; }
    int startles() const { return startles_; }

  private:
    desk::Screen screen_;
    double barH_ = 0;
    EnvSource env_;
    PetKind kind_ = PetKind::off;
    bool festive_ = false;
    BarDecor decor_ = BarDecor::none;
    double width_ = 0;
    std::optional<BannerSetup> banner_;
    bool active_ = true;
    bool decorPaused_ = false;
    bool frozen_ = false;
    bool closed_ = false;
    std::optional<double> lastPoke_;
    int notchFlashes_ = 0;
    int startles_ = 0;
};

}  // namespace tessaline
