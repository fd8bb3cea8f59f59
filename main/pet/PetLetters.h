// PetLetters: the record of the pet's games with the banner's letters, one per pet brain for
// its whole life: which banner the games play on (held weakly: the stage owns it), the text it
// showed and when that changed, which game runs, when the last one started or ended, and the
// small state of the running game that the brain's frame and the game's steps tend (the peek,
// the lean, the ducklings' bonks, the tiptoe). LettersPlan is the planner's answer: where the
// pet stands for a game and which letter it aims at.
//
// Plain values, owned by the brain; main thread only. Times are seconds of the brain's clock,
// positions points along the bar in stage coordinates (the banner letters' own x).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessaline {

class BannerLayer;

// Where and how one letters game is played. `dir` is +1 when the pet faces and moves right,
// −1 when left; `glyph` indexes the banner's letters; `side` is −1 for the text's left end and
// +1 for its right end. Each kind uses its own values:
//   swat, sneeze, whip: x, dir, glyph    peek: from, mid, to, dir    lean: x, side
//   bonk, tiptoe: from, to, dir          tap: x, dir
struct LettersPlan {
    enum class Kind { swat, peek, lean, bonk, tap, sneeze, tiptoe, whip };
    Kind kind = Kind::swat;
    double x = 0;
    double from = 0;
    double mid = 0;
    double to = 0;
    double dir = 1;
    int glyph = 0;
    double side = -1;

    // The game's event name ("textSwat" ...) and back; none for any other name.
    static std::string name(Kind kind);
    static std::optional<Kind> kindOf(const std::string& name);
};

struct PetLetters {
    // A hop a duckling started towards a letter that jumps at the top of the hop.
    struct BonkWait {
        int duck = 0;
        int glyph = 0;
        friend bool operator==(const BonkWait&, const BonkWait&) = default;
    };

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
    // The banner is held in front of the pet, and its former place among its siblings.
    bool peek = false;
    std::optional<std::size_t> peekIndex;
    bool spawnChecked = false;
    bool lean = false;
    bool bonk = false;
    std::set<int> bonkDone;
    std::vector<double> bonkPrev;
    std::vector<BonkWait> bonkWait;
    double bonkDir = 1.0;
    bool tiptoe = false;
    std::set<int> tiptoeDone;
    double tiptoePrev = 0;
    // The walk rate of the "tiptoe" clip; every interrupt resets it to 1.
    double tiptoeRate = 1.0;
    // Developer builds: the swat variant of the next swat game (read and cleared by it).
    std::optional<int> devVariant;
    // A game started by a developer command: typing does not stop it.
    bool devForced = false;
    // Held weakly by the letter hops the brain schedules for later: gone with the brain, so a
    // hop that comes due afterwards does nothing.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);

    // Developer builds: the banner's animation clock follows the pet's.
    static bool& devSync() {
        static bool on = false;
        return on;
    }
};

}  // namespace tessaline
