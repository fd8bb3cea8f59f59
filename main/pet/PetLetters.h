// PetLetters: the record of the pet's games with the banner's letters, one per pet brain for
// its whole life: which banner the games play on (held weakly: the stage owns it), the text it
// showed and when that changed, which game runs, when the last one started, and the flags of
// the running game that the brain's frame tends. The games themselves read and write it
// through the brain. Plain class, main thread only. Times are seconds of the brain's clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessaline {

class BannerLayer;

struct PetLetters {
    std::weak_ptr<BannerLayer> banner;
    // The banner generation seen last (−1: none yet).
    std::int64_t gen = -1;
    std::string text;
    double textAt = -1000;
    double lastAt = -1000;
    // Seconds required after `lastAt` before the next game (drawn by the brain).
    double gap = 240;
    std::string last;
    std::optional<std::string> game;
    bool spawnChecked = false;
    bool lean = false;
    bool tiptoe = false;
    // The walk rate of the "tiptoe" clip; every interrupt resets it to 1.
    double tiptoeRate = 1.0;
    // A game started by a developer command: typing does not stop it.
    bool devForced = false;

    // Developer builds: the banner's animation clock follows the pet's.
    static bool& devSync() {
        static bool on = false;
        return on;
    }
};

}  // namespace tessaline
