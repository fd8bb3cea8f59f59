// PetKindInfo: what the stage knows about each PetKind beyond its identifier: its display name,
// the folder of its sprite atlas under "Pets", whether its art is there, and which kinds are
// offered to the user. Static functions; main thread (the file checks are made at every call).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/PetKind.h"

namespace tessaline {

struct PetKindInfo {
    // The Russian display name ("Кот", "Утки" ...).
    static std::string_view titleRU(PetKind kind);
    // The display name in the interface language: the translation under "pet." + identifier,
    // the Russian name when there is none.
    static std::string title(PetKind kind);
    // The atlas folder ("cat", "capy", "duck" ...); none for `off`.
    static std::optional<std::string> atlasName(PetKind kind);
    // Whether the kind can be shown: `off` always; any other kind when its atlas manifest is
    // among the resources or a substitute atlas is active for it.
    static bool ready(PetKind kind);
    // `off`, then every ready kind in case order.
    static std::vector<PetKind> choices();
};

}  // namespace tessaline
