// TangleOverlay: the yarn wrapped round the cat while it is tangled. For the clips the cat plays
// while tangled ("sit_down", "sit", "look_up", "shake") the tangle art holds a strip laid out
// exactly like the cat's own, so the overlay copies the cat layer's geometry and contents
// rectangle and shows the matching frame over it. It also decides when the tangle is over: 3 s
// without a tangle clip, or 0.25 s after the cat left them once one was seen ("pounce" holds it).
//
// The art lives in the yarn's "tangle/<colourway>/" folder, in "plain/" and in "hat/" (for the
// festive hat), one ".png" per clip and "pile" for the pile of yarn left behind. A picture that
// is missing is noted and logged once for the overlay's life.
//
// Created by the yarn toy (PetToy) on the first tangle and kept for the toy's life; per frame
// the toy calls `tick` and, at drawing time, `render`. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class PetBody;

class TangleOverlay {
  public:
    // The geometry of the last overlay frame shown: the pet layer's bounds, anchor point and
    // position, −1 when the pet is mirrored else 1, and whether the hat art was used.
    struct Last {
        gfx::Rect bounds;
        gfx::Point anchor;
        gfx::Point pos;
        double mirror = 1;
        bool hat = false;
    };

    // The pet clips that have tangle art.
    static const std::set<std::string>& clips();

    // `dir` the colourway's art folder (empty: no art at all), `scale` the screen's.
    TangleOverlay(std::filesystem::path dir, double scale);
    TangleOverlay(const TangleOverlay&) = delete;
    TangleOverlay& operator=(const TangleOverlay&) = delete;

    // The art of that name from "hat/" or "plain/"; null when it is missing.
    gfx::ImageRef image(const std::string& name, bool hat);
    void begin();
    void end();
    // Advances the tangle by dt while the pet plays `clip`; true exactly once, when it is over.
    bool tick(double dt, const std::string& clip);
    // Shows the overlay over the pet's body, or hides it.
    void render(const PetBody& body);

    const layers::LayerRef layer = std::make_shared<layers::Layer>();
    bool on = false;
    std::optional<Last> last;

    // ---- Read-only views for tests
    double t() const { return t_; }
    double away() const { return away_; }
    bool seen() const { return seen_; }
    const gfx::ImageRef& shown() const { return shown_; }

  private:
    std::filesystem::path dir_;
    std::map<std::string, gfx::ImageRef> cache_;
    std::set<std::string> missing_;
    double t_ = 0;
    double away_ = 0;
    bool seen_ = false;
    gfx::ImageRef shown_;
};

}  // namespace tessaline
