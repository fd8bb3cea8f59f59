// The toy button's picture, cut from the toy folder's rolling strip or from the drawn art.
#include <algorithm>

#include "main/pet/PetToy.h"
#include "main/pet/PetToyArt.h"
#include "main/pet/PetToyManifest.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/OutsideFiles.h"

namespace tessaline {

namespace {

// The leftmost of `frames` equal frames of a strip.
gfx::ImageRef firstFrame(const gfx::Image& strip, int frames) {
    const int width = strip.width() / std::max(frames, 1);
    if (width <= 0) return nullptr;
    return gfx::crop(strip, {.x = 0, .y = 0, .width = width, .height = strip.height()});
}

// The first frame from the toy's own folder; none when anything on the way is missing.
gfx::ImageRef fromFolder(PetToyKind kind) {
    const auto& resources = base::Bundle::main().resourcePath;
    if (resources.empty()) return nullptr;
    const auto dir = resources / "Pets" / "toys" / std::string(rawValue(kind));
    const auto text =
        base::files::readOutsideText(dir / "manifest.json", base::files::OutsideFile::manifest);
    if (!text) return nullptr;
    const auto manifest = PetToyManifest::decode(*text);
    if (!manifest.ok()) return nullptr;
    const auto roll = manifest->sprites.find("roll");
    if (roll == manifest->sprites.end() || !roll->second.file) return nullptr;
    // The file name comes from a file on disk: it must stay inside the toy folder.
    if (!plainPathComponent(*roll->second.file)) return nullptr;
    const gfx::ImageRef strip = PetToy::image(dir / *roll->second.file);
    return strip ? firstFrame(*strip, roll->second.frames) : nullptr;
}

}  // namespace

gfx::ImageRef PetToyArt::icon(PetToyKind kind) {
    if (gfx::ImageRef own = fromFolder(kind)) return own;
    const auto drawn = make(kind, std::nullopt);
    if (!drawn || !drawn->strip) return nullptr;
    return firstFrame(*drawn->strip, frames);
}

}  // namespace tessaline
