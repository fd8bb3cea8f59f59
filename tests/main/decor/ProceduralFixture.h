// The fixture of the procedural decorations' tests: the decoration fixture with the bundle's
// resources pointed at the packs the build drew (the five builders are the shipped ones), and
// helpers that build a kind into a host through the facade and picture it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/decor/Decor.h"
#include "main/decor/Procedural.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {

class ProceduralTest : public DecorTest {
  protected:
    void SetUp() override;

    // A host of W × (hang + 40) points with the kind built through the facade (T = hang + 0.5).
    layers::LayerRef build(BarDecor kind, double W, double hang, double scale = 2,
                           const std::optional<NotchHug>& notch = std::nullopt,
                           std::optional<double> pill = std::nullopt);
    // The built pack of a kind (the build's art).
    std::shared_ptr<DecorPack> pack(const std::string& id) const;
    // The host drawn at a media time over a dark bar.
    static gfx::ImageRef picture(const layers::Layer& host, double scale, double mediaTime);
    // Pictures laid out top to bottom, with a magenta gap between them; written under
    // shots/decor/<name>.png.
    static void sheet(const std::vector<gfx::ImageRef>& rows, const std::string& name);

    // Every layer under `layer` (itself excluded), depth first.
    static std::vector<layers::LayerRef> all(const layers::Layer& layer);
    // The layers under `layer` carrying an animation under `key`.
    static std::vector<layers::LayerRef> withKey(const layers::Layer& layer, const std::string& key);
};

}  // namespace tessaline::testing
