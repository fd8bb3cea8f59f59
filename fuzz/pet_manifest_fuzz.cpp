// Fuzzing target: any bytes as a pet atlas manifest. A manifest that reads answers the stage's
// questions about every clip (playable, each frame's offset) without fault, and the interface
// kit's own reading of the frame and clips agrees with the stage's on the frame.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "main/kit/UI2PetAtlas.h"
#include "main/stage/PetManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    const auto figure = UI2PetAtlas::parse(fuzzing::text(data, size));
    auto manifest = PetManifest::decode(fuzzing::text(data, size));
    if (manifest && manifest->frame.size() == 2) {
        if (!figure) fuzzing::broken("pet manifest", "the stage reads it, the kit does not");
        if (figure->frame.width != manifest->frame[0] || figure->frame.height != manifest->frame[1])
            fuzzing::broken("pet manifest", "the kit reads another frame than the stage");
    }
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
