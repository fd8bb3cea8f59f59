// PetSprite: single frames of the pets for the interface (control panel, pet tab, the kit's pet
// figures), cut from the same plain strips the stage uses but without an atlas object or
// layers, and the picture and title of each pet's toy button. Strips load from "Pets/" below
// the bundle resources and are kept for the process; cut frames are kept too, the cache being
// emptied whenever it holds more than 200 frames and another is to be added. A missing strip,
// an unknown frame width or a failed cut gives no image and logs nothing. Static functions,
// main thread only.
#pragma once

#include <optional>
#include <string>

#include "main/model/PetKind.h"
#include "platform/gfx/Image.h"

namespace tessaline {

struct PetSprite {
    // The clip's plain strip, "Pets/<atlas>/plain/<clip>.png".
    static gfx::ImageRef strip(const std::string& atlas, const std::string& clip);
    // The clip's frame count as its strip shows it; at least 1.
    static int count(const std::string& atlas, const std::string& clip);
    // One frame; any index wraps into the clip (−1 is the last frame). `trim` cuts 12 % of the
    // frame width off each side.
    static gfx::ImageRef frame(const std::string& atlas, const std::string& clip, int index,
                               bool trim);
    // The picture on the pet's toy button; none for `off`.
    static gfx::ImageRef toyIcon(PetKind kind);
    // The title of the pet's toy button; empty for `off`.
    static std::string toyTitle(PetKind kind);

    // Frame widths in strip pixels: the fixed table ("cat", "capy", "duck" 134, "duckling" 60),
    // else the interface kit's reading of the manifest; none when neither knows.
    static std::optional<int> frameWidth(const std::string& atlas);

    static constexpr std::size_t kFrameCacheLimit = 200;
    // Tests: how many cut frames are kept, and forgetting every kept strip and frame.
    static std::size_t cachedFrames();
    static void resetForTesting();
};

}  // namespace tessaline
