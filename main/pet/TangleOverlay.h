// TangleOverlay (stand-in): the yarn wrapped round the cat while it is tangled. This stand-in
// loads the tangle art from its folder and keeps the tangle's on/off state and its three-second
// limit; it shows nothing over the cat until the drawn overlay replaces it. Owned by the yarn
// toy; main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "main/stage/PetBody.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class TangleOverlay {
  public:
    struct Last {
        gfx::Rect bounds;
        gfx::Point anchor;
        gfx::Point pos;
        double mirror = 1;
        bool hat = false;
    };

    // An empty folder has no art.
    TangleOverlay(std::filesystem::path dir, double scale) : dir_(std::move(dir)) {
        layer->setZPosition(2.1);
        layer->setContentsScale(scale);
        layer->setHidden(true);
    }

    gfx::ImageRef image(const std::string& name, bool hat) const {
        if (dir_.empty()) return nullptr;
        auto read = gfx::readPNG(dir_ / (hat ? "hat" : "plain") / (name + ".png"));
        return read ? *read : nullptr;
    }
    void begin() {
        on = true;
        t_ = 0;
    }
    void end() { on = false; }
    bool tick(double dt, const std::string& clip) {
        (void)clip;
        if (!on) return false;
        t_ += dt;
        return t_ >= 3;
    }
    void render(const PetBody& body) { (void)body; }

    const layers::LayerRef layer = std::make_shared<layers::Layer>();
    bool on = false;
    std::optional<Last> last;

  private:
    std::filesystem::path dir_;
    double t_ = 0;
};

}  // namespace tessaline
