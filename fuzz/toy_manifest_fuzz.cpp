// Fuzzing target: any bytes as a toy manifest, read as the toy reads its own: the sprite
// records, colourways and the yuzu's head tracks, and which of the names may become files in the toy
// folder.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "main/pet/PetToyManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    auto manifest = PetToyManifest::decode(fuzzing::text(data, size));
    if (!manifest) return 0;
    for (const auto& [name, sprite] : manifest->sprites) {
        if (sprite.file) (void)plainPathComponent(*sprite.file);
    }
    if (manifest->colorways) {
        for (const auto& colorway : *manifest->colorways) (void)plainPathComponent(colorway);
    }
    return 0;
}
