// MenuLogoArtwork: the live form of one menu logo, a layer tree of 22 × 22 pt built once for a
// logo and a pixel scale and then only switched between two poses: animating, and a still
// pose that looks right without any animation. Every layer's content is a bitmap drawn once
// here by MenuLogoArt; all motion is repeating layer animations (opacity, transforms, a path,
// a flip-book of bitmaps), so nothing is redrawn and no timer of ours runs while it moves.
//
// `root` covers the square from its host layer's origin (anchor and position at 0, 0; y up).
// The artwork reads no setting: its hosts (the logo window) decide when it animates. An
// identifier outside the catalog gives an empty root. Owned by its host; main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main/menubar/MenuLogoArt.h"
#include "platform/layers/Animation.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class MenuLogoArtwork {
  public:
    // `scale`: bitmap pixels per point of the 22-point design (finite, positive; anything else
    // leaves every bitmap empty).
    MenuLogoArtwork(std::string id, double scale);
    MenuLogoArtwork(const MenuLogoArtwork&) = delete;
    MenuLogoArtwork& operator=(const MenuLogoArtwork&) = delete;

    const std::string& id() const { return id_; }
    const layers::LayerRef& root() const { return root_; }
    bool animating() const { return animating_; }
    // True: the live values and every animation not already running; false: the animations
    // removed and the still values. Either may follow the other any number of times.
    void setAnimating(bool on);

    struct Registered {
        layers::LayerRef layer;
        std::string key;
        std::shared_ptr<const layers::Animation> animation;
    };
    // Every animation of the tree with the layer and key it runs under, in creation order.
    const std::vector<Registered>& anims() const { return anims_; }

  private:
    using Setter = std::function<void()>;

    void buildEarly(double scale);
    void buildNewYear(double scale);
    void buildNeon(double scale);
    void buildRetro(double scale);
    void buildGlitter(double scale);
    void buildDisco(double scale);

    // A layer over the whole square showing a bitmap of `draw`, added to `parent` (root when
    // null).
    layers::LayerRef imageLayer(double scale, const MenuLogoArt::Draw& draw,
                                const layers::LayerRef& parent = nullptr);
    // A plain layer over the whole square, added to `parent` (root when null).
    layers::LayerRef groupLayer(const layers::LayerRef& parent = nullptr);
    // Anchors a square layer at a drawing point, so it turns and scales about that point.
    static void pivot(layers::Layer& layer, gfx::Point drawingPoint);
    // A plain layer masked to the disc of radius 9.6, holding a band that `move` sweeps across.
    layers::LayerRef shineHolder();
    void add(const layers::LayerRef& layer, const std::string& key,
             const layers::Animation& animation);
    // `add` with an opacity for each pose.
    void add(const layers::LayerRef& layer, const std::string& key,
             const layers::Animation& animation, double stillOpacity, double liveOpacity);
    // A flip-book: `count` frames of `draw` at phases i / count shown in turn over `period`;
    // the still pose shows `draw` at `stillPhase`.
    layers::LayerRef frames(double scale, int count, double period, double stillPhase,
                            const std::function<void(MenuLogoArt::Ctx&, double)>& draw);
    // Sparkles at drawing points flashing one after another, each once per `period`.
    void sparks(double scale, const std::vector<gfx::Point>& points, double r, double period,
                const layers::LayerRef& parent = nullptr);

    std::string id_;
    layers::LayerRef root_;
    std::vector<Registered> anims_;
    std::vector<Setter> stillValues_;
    std::vector<Setter> liveValues_;
    bool animating_ = false;
};

// The key pairs (time, value) of sparkle k of n: it rises from nothing at k/n to full at
// (k + 0.5)/n and is gone at (k + 1)/n; times rise strictly.
std::vector<std::pair<double, double>> sparkKeys(int k, int n);

}  // namespace tessaline
