// Fuzzing target: any bytes as a pet atlas manifest. A manifest that reads answers the stage's
// questions about every clip (playable, each frame's offset) without fault.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "main/stage/PetManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    auto manifest = PetManifest::decode(fuzzing::text(data, size));
    if (!manifest) return 0;
    if (manifest->frame.size() < 2 || manifest->anchor.size() < 2) {
        fuzzing::broken("pet manifest", "read without two numbers in frame and anchor");
    }
    for (const auto& [name, clip] : manifest->clips) {
        if (!clip.playable()) continue;
        for (int frame : {-1, 0, 1, clip.n - 1, clip.n, 1 << 30}) (void)clip.offset(frame);
    }
    return 0;
}
