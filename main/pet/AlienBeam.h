// AlienBeam: the alien's beam of light and the icon it lifts. While the alien hovers and plays
// "ufo_beam", a cone of light shines from the saucer down to the bar and a small white
// menu-bar icon rises up the beam and comes back down. Where the beam and the icon are on every
// frame is the atlas's per-frame "beam" and "icon" data; this only places, sizes, colours and
// fades two layers inside the body's layer. The icon is the application's own status-item mark
// tinted white; no real menu-bar item is touched.
//
// One per alien pet, made and owned by the brain; the stage calls render once per frame after
// the body, inside its transaction. Main thread only. `now` is the display's media time.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "main/model/RGB.h"
#include "main/stage/StagePet.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class PetBrain;

class AlienBeam final : public StageDrawer {
  public:
    explicit AlienBeam(const PetBrain& brain);

    void render(double now) override;

    // The white icon with its dark halo, 48 × 48 pixels, made once; a plain disc when the
    // application's mark is not there (PetHooks::menuBarIcon).
    static gfx::ImageRef iconImage();
    // The cone of light, 80 × 120 pixels, in the two colours the robot's face takes from a
    // palette (a at the saucer, b at the foot).
    static gfx::ImageRef cone(const RGB& a, const RGB& b);

    // What a test looks at.
    const layers::LayerRef& beamLayer() const { return beam_; }
    const layers::LayerRef& iconLayer() const { return icon_; }
    const std::string& colorKey() const { return colKey_; }

  private:
    void hideAll();
    // The body's lift this frame, in sprite pixels.
    double lift(const std::string& clip, const std::vector<double>* beamEntry) const;
    void showBeam(const std::vector<double>& entry, double ground);
    void showIcon(const std::string& clip, int frame, const std::vector<double>& entry,
                  double ground, double now);
    std::pair<int, int> span(const std::string& clip);

    const PetBrain* brain_;
    layers::LayerRef beam_ = std::make_shared<layers::Layer>();
    layers::LayerRef icon_ = std::make_shared<layers::Layer>();
    std::string colKey_;
    std::vector<RGB> pal_;
    std::map<std::string, std::pair<int, int>> iconSpan_;
};

}  // namespace tessaline
