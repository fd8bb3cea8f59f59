// Fuzzing target: any bytes as a decoration pack's manifest, in a pack folder that holds one
// small strip ("strip.png", 12 × 4 pixels). The pack reads, measures the sprites that name a
// file inside it and keeps the rest of the manifest for the builders; every sprite it keeps
// has at least one frame, a finite size and a rest frame among its frames.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "main/decor/DecorPack.h"
#include "platform/gfx/ImageIO.h"

namespace {

void putStrip() {
    // Clear on top, solid below: the measuring finds an edge in every frame.
    std::vector<std::uint8_t> rgba(12 * 4 * 4, 0);
    for (std::size_t i = 12 * 2 * 4; i < rgba.size(); i += 4) {
        rgba[i] = 0x33;
        rgba[i + 1] = 0x66;
        rgba[i + 2] = 0x99;
        rgba[i + 3] = 0xFF;
    }
    auto strip = gfx::Image::fromRGBA(12, 4, rgba.data(), 12 * 4, gfx::AlphaMode::Straight);
    if (!strip) tessaline::fuzzing::broken("decor manifest", "no strip");
    auto png = gfx::encodePNG(*strip);
    if (!png) tessaline::fuzzing::broken("decor manifest", png.error());
    tessaline::fuzzing::put("pack/strip.png",
                            {reinterpret_cast<const char*>(png->data()), png->size()});
}

void checkSprite(const std::string& name, const tessaline::DecorSprite& sprite) {
    using tessaline::fuzzing::broken;
    if (sprite.frames < 1) broken("decor manifest", name + ": no frame");
    if (!std::isfinite(sprite.sizePt.width) || !std::isfinite(sprite.sizePt.height)) {
        broken("decor manifest", name + ": a size that is not finite");
    }
    if (sprite.restFrame < 0 || sprite.restFrame >= sprite.frames) {
        broken("decor manifest", name + ": rest frame " + std::to_string(sprite.restFrame));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    static const bool ready = (putStrip(), true);
    (void)ready;
    fuzzing::put("pack/manifest.json", fuzzing::text(data, size));
    auto pack = DecorPack::load("fuzz", fuzzing::scratch() / "pack");
    if (!pack) return 0;
    for (const auto& [name, sprite] : pack->sprites) checkSprite(name, sprite);
    return 0;
}
