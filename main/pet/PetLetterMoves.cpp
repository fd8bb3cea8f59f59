// The letters games' own moves: the capybara's lean (the end letters tilt onto the lying pet,
// breathe with it and spring back), the tap's wave of hops through every letter from the pet's
// side with a badge above the far letter, and the ducklings' bonks (each duckling following the
// duck along the text hops at its own letters, and the letter jumps at the top of the hop).
// The wave's hops are delayed blocks on the main queue; they hold the brain through
// `letters.alive` and do nothing once it is gone.
#include <cmath>
#include <memory>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

constexpr double kWaveEvery = 0.09;

}  // namespace

void PetBrain::lettersLean(double x, double side) {
    const bool reduced = BannerLayer::motionReduced();
    lettersApproach(x);
    add(PetStep::face(side > 0));
    add(PetStep::act([this, reduced, side] {
        if (reduced) return;
        cue("lie_down", 7, [this, side] {
            const auto banner = letters.banner.lock();
            if (!letters.game || !banner) return;
            const int n = banner->lean(side, 3);
            letters.lean = n > 0;
            Log::write("letters: capybara leans on " + std::to_string(n) + " letters");
        });
    }));
    add(PetStep::loop("loaf", 2.5));
    add(PetStep::act([this] {
        const auto banner = letters.banner.lock();
        if (letters.lean && banner) banner->leanBreathe();
    }));
    if (env.prefs.sleep && body->atlas->has("sleep")) {
        add(PetStep::loop("sleep", uniform(16, 24)));
    } else {
        add(PetStep::loop("loaf", 8));
    }
    add(PetStep::act([this] {
        if (!letters.lean) return;
        letters.lean = false;
        if (const auto banner = letters.banner.lock()) banner->leanRelease();
    }));
    add(PetStep::loop("idle", 1));
    add(PetStep::act([this] { lettersEnd(); }));
}

// Arms the wave at the tap clip's strike: every letter hops in turn from the pet's end, 0.09 s
// apart, and a badge shows above the last one (sparkles for the robot and the alien, snow for
// santa).
void PetBrain::lettersTapStrike(const std::string& clip, double dir, double k, bool sparkle) {
    const auto hit = body->hit(clip, 0.75, 0.2);
    cue(clip, hit ? hit->frame : 6, [this, dir, k, sparkle] {
        const auto banner = letters.banner.lock();
        if (!letters.game || !banner) return;
        const int n = static_cast<int>(banner->glyphs().size());
        Log::write("letters: santa taps — wave over " + std::to_string(n) + " letters");
        if (n == 0) return;
        const std::weak_ptr<const bool> alive = letters.alive;
        auto& main = base::DispatchQueue::main();
        for (int j = 0; j < n; ++j) {
            const int i = dir > 0 ? j : n - 1 - j;
            main.asyncAfter(kWaveEvery * j, [this, alive, i, k] {
                if (!alive.lock()) return;
                const auto b = letters.banner.lock();
                if (letters.game == "textTap" && b) b->bump(i, 15 * k, k, false);
            });
        }
        const int last = dir > 0 ? n - 1 : 0;
        main.asyncAfter(kWaveEvery * n + 0.15, [this, alive, last, sparkle] {
            if (!alive.lock()) return;
            const auto b = letters.banner.lock();
            if (letters.game != "textTap" || hidden || !b || !onEmote) return;
            if (const auto top = b->top(last))
                onEmote(sparkle ? "sparkle" : "snow", {top->x, top->y + 1});
        });
    });
}

void PetBrain::lettersAfterSquad(DucklingSquad* squad) {
    const auto banner = letters.banner.lock();
    if (squad == nullptr || !banner) return;
    const auto& bodies = squad->bodies();
    const std::size_t s = bodies.size();
    const auto positions = [&] {
        std::vector<double> xs;
        for (const auto& b : bodies) xs.push_back(b->x());
        return xs;
    };
    if (letters.bonkPrev.size() != s) letters.bonkPrev = positions();
    // The hops on their way up: the letter jumps once the duckling's hop reaches frame 2.
    std::vector<PetLetters::BonkWait> waiting;
    for (const auto& wait : letters.bonkWait) {
        if (wait.duck < 0 || static_cast<std::size_t>(wait.duck) >= s) continue;
        const PetBody& duckling = *bodies[static_cast<std::size_t>(wait.duck)];
        if (duckling.clip() != "hop") continue;
        if (duckling.frame() < 2) {
            waiting.push_back(wait);
            continue;
        }
        banner->bump(wait.glyph, 33 * duckling.s, tk(), true);
        Log::write("letters: duckling " + std::to_string(wait.duck) + " bonks letter " +
                   std::to_string(wait.glyph) + " (hop frame " +
                   std::to_string(duckling.frame()) + ")");
    }
    letters.bonkWait = std::move(waiting);
    if (!letters.bonk || letters.game != "textBonk" || hidden) {
        letters.bonkPrev = positions();
        return;
    }
    const auto& glyphs = banner->glyphs();
    for (std::size_t i = 0; i < s; ++i) {
        const PetBody& duckling = *bodies[i];
        const double prev = letters.bonkPrev[i];
        const double cur = duckling.x();
        letters.bonkPrev[i] = cur;
        if (duckling.fade < 0.99 || duckling.clip() == "hop" || duckling.clip() == "tumble")
            continue;
        if (!((cur - prev) * letters.bonkDir > 0.001) || glyphs.empty()) continue;
        // Letter g belongs to duckling g mod s: the first of its letters reached since the
        // last frame is offered once, whether or not the hop can start.
        for (const auto& glyph : glyphs) {
            if (static_cast<std::size_t>(glyph.index) % s != i ||
                letters.bonkDone.contains(glyph.index))
                continue;
            const double m = glyph.ink.midX();
            if ((cur - m) * (prev - m) > 0) continue;
            letters.bonkDone.insert(glyph.index);
            if (squad->letterHop(static_cast<int>(i)))
                letters.bonkWait.push_back({.duck = static_cast<int>(i), .glyph = glyph.index});
            break;
        }
    }
}

}  // namespace tessaline
