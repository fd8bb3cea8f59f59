// PetDandelion (stand-in): the ducks' dandelion. This stand-in checks and loads the seven
// sprites the way the grown plant needs them and stands still where it was planted; the living
// plant replaces it. Owned by the dandelion toy; main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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

    // None when one of the seven sprites is missing, names no plain file or does not load, or
    // the stem, flower or floating head has no frame size.
    static std::unique_ptr<PetDandelion> make(const std::filesystem::path& dir,
                                              const std::map<std::string, PetToySprite>& sprites,
                                              double k, double x, double scale, Loader load) {
        (void)scale;
        for (const char* name :
             {"stem", "puff_full", "puff_half", "float_full", "float_half", "float_bald", "seed"}) {
            const auto found = sprites.find(name);
            if (found == sprites.end() || !found->second.file ||
                !plainPathComponent(*found->second.file) || !load(dir / *found->second.file))
                return nullptr;
        }
        for (const char* name : {"stem", "puff_full", "float_full"}) {
            const gfx::Point size = sprites.at(name).framePx;
            if (!(size.x > 0 && size.y > 0)) return nullptr;
        }
        auto plant = std::unique_ptr<PetDandelion>(new PetDandelion());
        plant->x = x;
        plant->R = 5.2 * k;
        return plant;
    }

    void update(double dt, const std::vector<BarGeometry::Range>& zones,
                const std::optional<BarGeometry::Range>& notch, double barH, bool calm) {
        (void)dt, (void)zones, (void)notch, (void)barH, (void)calm;
    }
    gfx::Rect hitRect(double baseY) const {
        (void)baseY;
        return gfx::Rect::null();
    }
    void attach(const layers::LayerRef& host) { (void)host; }
    void detach() {}
    void render(double baseY) { (void)baseY; }
    void leave() { leaving = true; }

    bool flying() const { return false; }
    bool finished() const { return false; }
    std::string phaseName() const { return "stand"; }

    double x = 0;
    double y = 0;
    double R = 5.2;
    double flyT = 0;
    bool leaving = false;

  private:
    PetDandelion() = default;
};

}  // namespace tessaline
