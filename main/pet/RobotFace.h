// RobotFace: the face on the robot's screen. The robot's atlas gives the body frames with an
// empty screen and, per clip and frame, the screen's four corners; the face is drawn in code
// on a 34 × 18 pixel canvas and laid over the body at that quad every frame: eyes that blink
// and look about, a sleeping face, a charging battery, symbols and, while music plays or the
// robot dances, an eight-bar equaliser (RobotEQ). Its two colours follow the bar's palette.
//
// One per robot pet, made and owned by the brain; the stage calls render once per frame inside
// its transaction, after the body. Main thread only. `now` is the display's media time.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/model/RGB.h"
#include "main/stage/StagePet.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class PetBrain;
class PetBody;

class RobotFace final : public StageDrawer {
  public:
    static constexpr int W = 34;
    static constexpr int H = 18;
    static inline const RGB mint{0.49, 0.96, 0.78};
    static inline const RGB lemon{1.0, 0.89, 0.42};

    // `random` draws uniformly from [0, 1) (the blink timer). The clock starts at the first
    // render.
    RobotFace(const PetBrain& brain, std::function<double()> random);

    void render(double now) override;

    // The two face colours of a palette: its most vivid colour lit, and a second one of another
    // hue (else the first lightened); mint and lemon when nothing in it is vivid.
    static std::pair<RGB, RGB> colors(const std::vector<RGB>& palette);
    // A colour's three components written one after the other, for the images' cache keys.
    static std::string colorKey(const RGB& c);
    // A copy of a robot strip with the default face drawn into every frame whose screen lies in
    // the head; none when the atlas, the clip or its screens are missing.
    static gfx::ImageRef stamp(const gfx::ImageRef& strip, const std::string& clip);
    // A fresh 34 × 18 canvas (top-left origin, no antialiasing) run through `draw`.
    static gfx::ImageRef image(const std::function<void(gfx::BitmapContext&)>& draw);

    // The faces, on such a canvas.
    static void drawBackground(gfx::BitmapContext& g, const RGB& a);
    static void drawEyes(gfx::BitmapContext& g, int gx, int gy, bool blink, const RGB& a,
                         const RGB& b);
    static void drawSleep(gfx::BitmapContext& g, int phase, const RGB& a, const RGB& b);
    static void drawCharge(gfx::BitmapContext& g, int phase, const RGB& a, const RGB& b);
    static void drawSymbol(gfx::BitmapContext& g, std::string_view symbol, const RGB& a,
                           const RGB& b);
    static void drawEqualizer(gfx::BitmapContext& g, const std::array<int, 8>& bars,
                              const std::array<double, 8>& peaks, const RGB& a, const RGB& b);

    // Developer switch: the equaliser face until now + 10 s without music.
    void showMusic(double now) { devMusicUntil = now + 10; }

    // What a test looks at.
    const layers::LayerRef& clipLayer() const { return clip_; }
    const layers::LayerRef& faceLayer() const { return layer_; }
    const std::string& key() const { return key_; }
    double energy() const { return energy_; }
    const std::array<double, 8>& shownBars() const { return shown_; }
    const std::array<double, 8>& peaks() const { return peaks_; }
    std::pair<RGB, RGB> currentColors() const { return {colA_, colB_}; }

    double devMusicUntil = 0;

  private:
    struct Choice {
        std::string key;
        std::function<void(gfx::BitmapContext&)> draw;
    };
    Choice choose(double now, double dt);
    Choice eyes(double now);
    Choice equalizer(double now, double dt);
    void place(const std::vector<double>& quad);
    void hide();

    const PetBrain* brain_;
    std::function<double()> random_;
    layers::LayerRef clip_ = std::make_shared<layers::Layer>();
    layers::LayerRef layer_ = std::make_shared<layers::Layer>();
    std::string key_;
    std::optional<double> lastT_;
    double nextBlink_ = 0;
    double blinkUntil_ = 0;
    double energy_ = 0;
    std::array<double, 8> peaks_{};
    std::array<double, 8> shown_{};
    std::vector<RGB> pal_;
    RGB colA_ = mint;
    RGB colB_ = lemon;
};

// The equaliser's bars: levels synthesised from the tempo, the beat count and the loudness,
// shaped like a drum pattern and roughened by value noise. Pure functions.
namespace RobotEQ {

// The level 0…1 of the bar at x (0…1) at clock t, beat time tb (beats), beat period per
// (seconds), loudness energy and pattern seed.
double level(double x, double t, double tb, double per, double energy, double seed);
// The beat period in seconds of a tempo, held between 60 and 140 beats per minute.
double period(double bpm);
// Two-dimensional value noise and its lattice hash, in [0, 1). Coordinates that are not
// finite or do not fit a 64-bit integer count as 0.
double vnoise(double x, double y);
double hcell(double x, double y);

}  // namespace RobotEQ

}  // namespace tessaline
