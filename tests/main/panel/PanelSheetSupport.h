// What the panel's picture sheets share: forgetting the art the previews loaded (pet atlases
// and sprites, decoration packs, the live-preview registry, the 3D icons), and the bar engine
// on this machine's GPU with the source's shaders and a strip cache that draws through it.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "main/decor/DecorPack.h"
#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2PetAtlas.h"
#include "main/kit/UI2StripCache.h"
#include "main/render/BarEngine.h"
#include "main/stage/PetSprite.h"
#include "platform/gpu/Device.h"
#include "tests/support/TestSupport.h"

namespace tessaline::panel_testing {

inline void resetPreviewArt() {
    UI2PetAtlas::resetForTesting();
    PetSprite::resetForTesting();
    DecorPack::resetForTesting();
    UI2Live::resetForTesting();
    UI2Icons3D::resetForTesting();
}

struct GpuStills {
    std::unique_ptr<BarEngine> engine;
    std::unique_ptr<UI2StripCache> stills;
    std::string error;  // empty when both are there

    // The cache first: it draws through the engine.
    void reset() {
        stills.reset();
        engine.reset();
    }

    // Makes the engine and waits, through `settle` (which runs the loop until its test holds),
    // for its shader library.
    static GpuStills make(const std::function<void(const std::function<bool()>&)>& settle) {
        GpuStills made;
        auto device = gpu::Device::systemDefault();
        if (!device) {
            made.error = "no GPU device on this machine";
            return made;
        }
        BarEngine::Setup setup;
        setup.device = device;
        setup.sourceURL = testing_support::sourceDir() / "Resources" / "Quorvel.glsl";
        made.engine = std::make_unique<BarEngine>(setup);
        BarEngine& engine = *made.engine;
        settle([&engine] { return engine.hasLibrary() || engine.failed(); });
        if (!engine.hasLibrary()) {
            made.error = "the shader library did not build";
            return made;
        }
        made.stills = std::make_unique<UI2StripCache>(UI2Stills::of(engine));
        return made;
    }
};

}  // namespace tessaline::panel_testing
