// UI2PetAtlas: the few fields of a pet atlas manifest that the kit's pet figures need (the frame
// size, and per clip its frame count and rate), read from "Pets/<atlas>/manifest.json" below the
// bundle resources and kept for the whole process. A manifest that cannot be read, or whose
// "frame" is not exactly two numbers, marks the atlas missing, and a missing atlas is not read
// again during the process. The stage's full manifest reader is PetManifest; this one is
// lenient about the clips: a clip that is not an object is skipped, a bad "n" counts as 1 and a
// bad "fps" as 10. Static functions; main thread only (the statics are not guarded).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/Geometry.h"

namespace tessaline {

struct UI2PetAtlas {
    struct Clip {
        int n = 1;
        double fps = 10;
        friend bool operator==(const Clip&, const Clip&) = default;
    };
    struct Info {
        gfx::Size frame;  // one frame, in strip pixels
        std::map<std::string, Clip> clips;
    };

    // The atlas's fields, read on first use; none when its manifest is missing or malformed.
    static std::optional<Info> info(const std::string& atlas);
    // The same fields read from manifest text; none for a malformed manifest.
    static std::optional<Info> parse(std::string_view text);
    // Lends the frame width to the stage's pet sprites (PetHooks::manifestFrameWidth).
    static void installHook();

    // Tests: forgets what was read and which atlases were missing.
    static void resetForTesting();
    // Tests: how many manifests were read from disk.
    static int readsForTesting();
};

}  // namespace tessaline
