// The letters games' control: the frame's watch over the banner (a new build, the developer's
// clock coupling, the letter watchdog) and over the running game (typing, a broken chain, the
// tiptoe's hops, a lean the pet got up from), stopping and ending a game, holding the banner in
// front of the pet during a peek, and the capybara's lean after reading «спать».
#include <algorithm>
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/decor/Decor.h"
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/sensing/PowerMonitor.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

void PetBrain::lettersTick(double dt) {
    const auto banner = letters.banner.lock();
    if (!banner) return;
    const auto generation = static_cast<std::int64_t>(banner->generation());
    if (generation != letters.gen) {
        letters.gen = generation;
        // The first frame with a banner counts as a change too: no game comes before the text
        // has stood for two minutes.
        if (banner->shownText() != letters.text) {
            letters.text = banner->shownText();
            letters.textAt = clock;
        }
        if (letters.game) {
            lettersStop("надпись пересобрана");
            interrupt([] {});
        }
    }
    if (PetLetters::devSync()) {
        if (banner->speed() != 0) Decor::setPaused(banner, true);
        banner->setTimeOffset(banner->timeOffset() + dt);
    } else if (banner->speed() == 0 && banner->timeOffset() != 0 && !Power::low()) {
        Decor::setPaused(banner, false);
    }
    banner->enforce(tk());
    if (!letters.spawnChecked) {
        letters.spawnChecked = true;
        if (clock <= 1) lettersSpawnCheck(*banner);
    }
    if (!letters.game) return;
    if (sensors.typing && !letters.devForced) {
        lettersStop("печатают");
        interrupt([] {});
        return;
    }
    if (mode == Mode::drag || mode == Mode::fall || mode == Mode::car || hidden || inDoor ||
        (mode == Mode::ambient && idleChain())) {
        lettersStop("цепочка шагов оборвалась");
        return;
    }
    if (letters.tiptoe && letters.game == "textTiptoe") lettersTiptoeStep(*banner);
    const std::string& clip = body->clip();
    if (letters.lean && clip != "lie_down" && clip != "loaf" && clip != "sleep") {
        letters.lean = false;
        banner->leanRelease();
    }
}

void PetBrain::lettersStop(const std::string& reason) {
    if (!letters.game) return;
    Log::write("letters: " + *letters.game + " stopped — " + reason);
    letters.game.reset();
    letters.devForced = false;
    letters.bonk = false;
    letters.tiptoe = false;
    letters.bonkWait.clear();
    if (letters.peek) lettersTextZ(false);
    const auto banner = letters.banner.lock();
    if (letters.lean) {
        letters.lean = false;
        if (banner) banner->leanRelease();
    }
    if (banner) banner->settleAll(true);
}

void PetBrain::lettersEnd() {
    if (letters.peek) lettersTextZ(false);
    if (letters.lean) {
        letters.lean = false;
        if (const auto banner = letters.banner.lock()) banner->leanRelease();
    }
    if (letters.game) Log::write("letters: " + *letters.game + " done");
    letters.game.reset();
    letters.devForced = false;
    letters.bonk = false;
    letters.tiptoe = false;
    letters.bonkWait.clear();
    letters.lastAt = clock;
}

// The pet's leading point (0.9 half widths ahead) passing a letter's middle makes it hop, once.
void PetBrain::lettersTiptoeStep(BannerLayer& banner) {
    const double prev = letters.tiptoePrev;
    const double cur = body->x();
    letters.tiptoePrev = cur;
    if (std::fabs(cur - prev) <= 0.001) return;
    const double front = cur > prev ? 0.9 * halfW() : -0.9 * halfW();
    for (const auto& glyph : banner.glyphs()) {
        if (letters.tiptoeDone.contains(glyph.index)) continue;
        const double c = glyph.ink.midX() - front;
        if ((cur - c) * (prev - c) > 0) continue;
        letters.tiptoeDone.insert(glyph.index);
        banner.bump(glyph.index, 12 * tk(), tk(), false);
    }
}

void PetBrain::lettersTextZ(bool on) {
    letters.peek = on;
    const auto banner = letters.banner.lock();
    const layers::LayerRef parent = banner ? banner->superlayer() : nullptr;
    if (!parent) return;
    const layers::LayerRef self = banner;
    layers::TransactionScope transaction(true);
    if (on) {
        if (!letters.peekIndex) {
            const auto& siblings = parent->sublayers();
            const auto at = std::find(siblings.begin(), siblings.end(), self);
            if (at != siblings.end())
                letters.peekIndex = static_cast<std::size_t>(at - siblings.begin());
        }
        banner->removeFromSuperlayer();
        parent->addSublayer(self);
        banner->setZPosition(1);
        return;
    }
    banner->setZPosition(0);
    if (!letters.peekIndex) return;
    banner->removeFromSuperlayer();
    parent->insertSublayer(self, std::min(*letters.peekIndex, parent->sublayers().size()));
    letters.peekIndex.reset();
}

bool PetBrain::lettersLeanAfterRead() {
    if (u() >= 0.5 || !env.prefs.sleep || letters.game) return false;
    const auto plan = lettersPlan("textLean");
    if (!plan) return false;
    letters.game = "textLean";
    letters.lastAt = clock;
    Log::write("letters: textLean after reading «спать»");
    add(PetStep::play("yawn"));
    lettersLean(plan->x, plan->side);
    return true;
}

}  // namespace tessaline
