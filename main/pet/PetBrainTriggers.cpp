// What the idle pet notices: a held-back notification, new banner text, music starting, the
// cursor resting on it or passing by; and the frame's watch over the banner's letters.
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetNumbers.h"

namespace tessaline {

void PetBrain::checkTriggers() {
    // A banner held back for a pet in its door, hidden or in the air waits for it; meanwhile
    // the other triggers run as usual (a hovering pet still answers the cursor and music).
    if (alertPending && !inDoor && !hidden && posture != PetPosture::air) {
        reactToAlert();
        return;
    }
    if (toyPlay || reactCooldown > 0 || hidden) return;
    if (readPending && clock - readPending->since >= 1) {
        const double waited = clock - readPending->since;
        const auto zone = zoneOf(body->x());
        if (waited > 120) {
            readPending.reset();
        } else if (clock - lastRead >= 20 && !sleeping() && posture != PetPosture::air &&
                   !sensors.typing && !(waited > 30 && posture == PetPosture::lie) && bannerInk &&
                   zone && zone->lower <= bannerInk->lower && zone->upper >= bannerInk->upper) {
            const std::string text = readPending->text;
            const Range ink = *bannerInk;
            readPending.reset();
            lastRead = clock;
            recentReads[text] = clock;
            reactCooldown = 8;
            Log::write("pet: reads the banner");
            interrupt([this, text, ink] { readBanner(text, ink); });
            return;
        }
    }
    if (env.music) {
        if (!musicWas && env.prefs.music && body->atlas->has("dance")) {
            musicWas = true;
            reactCooldown = 4;
            interrupt([this] { danceSteps(8); });
            return;
        }
    } else {
        musicWas = false;
    }
    cursorTrigger();
}

bool PetBrain::cursorTrigger() {
    if (!env.cursorX) {
        hoverSince.reset();
        return false;
    }
    if (!env.prefs.cursor) return false;
    const double cursorX = *env.cursorX;
    const double d = cursorX - body->x();
    if (std::fabs(d) < 0.9 * halfW() && clock - cursorMovedAt > 0.3) {
        if (!hoverSince) hoverSince = clock;
        if (clock - *hoverSince <= 1.2) return false;
        hoverSince.reset();
        reactCooldown = 6;
        if (sleeping()) {
            emoteAtHead("heart");
        } else {
            interrupt([this, right = d > 0] { hoverReaction(right); });
        }
        return true;
    }
    hoverSince.reset();
    if (sleeping() || std::fabs(d) >= 150 || clock - cursorMovedAt >= 0.25 || reactCooldown > 0)
        return false;
    reactCooldown = 18 + 12 * u();
    interrupt([this, cursorX] { cursorReaction(cursorX); });
    return true;
}

// ---- the banner's letters (the frame's watch is in PetLetterControl.cpp) ----

// A pet that starts on top of the inked letters moves beside them.
void PetBrain::lettersSpawnCheck(const BannerLayer& banner) {
    const double x = body->x();
    const auto ink = banner.inkRange();
    if (!ink || !lettersAvoid(x)) return;
    const auto zone = zoneOf(x);
    const auto stretch = zone ? usable(*zone) : std::nullopt;
    if (!stretch) return;
    const double left = ink->lower - 0.6 * halfW() - 6;
    const double right = ink->upper + 0.6 * halfW() + 6;
    const auto inside = [&](double c) { return c >= stretch->lower && c <= stretch->upper; };
    std::optional<double> best;
    if (inside(left)) best = left;
    if (inside(right) && (!best || std::fabs(right - x) < std::fabs(*best - x))) best = right;
    if (!best) return;
    body->place(*best);
    Log::write("letters: pet appears beside the banner at " + petWhole(*best) +
               " (not on the banner)");
}

bool PetBrain::lettersAvoid(double x) const {
    const auto banner = letters.banner.lock();
    if (!banner || banner->glyphs().empty() || !banner->inkRange()) return false;
    const Range ink = *banner->inkRange();
    return x > ink.lower - 0.6 * halfW() && x < ink.upper + 0.6 * halfW();
}

}  // namespace tessaline
