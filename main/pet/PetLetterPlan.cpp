/*
 * Turns a game's name and a snapshot of letters, free stretch and pet size into points to stand at
 * or walk between, or into nothing when the game does not fit. planLetters refuses unusable ground
 * first, then measures the text's ends once and passes them to the helper for that kind of game.
 * The helpers try the end nearer the pet first, and some fall back to the far one. A separate pair
 * of functions reads the strike frame from a clip's record. Nothing is kept between calls.
 */
#include "main/pet/PetLetterPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaline {

namespace {

using Kind = LettersPlan::Kind;
using Range = LettersGround::Range;

// The text's ends and how the pet stands to them.
struct Ends {
    // Ink edges of the first and last letters, so the helpers rely on the letters being ordered
    // left to right.
    double L = 0;
    double R = 0;
    int n = 0;
    bool nearLeft = true;
};

// Both bounds count as inside.
bool fits(const Range& stretch, double x) { return x >= stretch.lower && x <= stretch.upper; }

// The end stands L − d and R + d, the near end first: the letter at that end, facing it.
std::optional<LettersPlan> endStand(Kind kind, const Ends& e, const Range& stretch, double d) {
    // The far end is only a fallback. With L 100, R 200, d 20 and a stretch of 90 to 300, the near
    // left stand at 80 fails, so the pet stands at 220, faces left and aims at the last letter.
    for (const bool left : {e.nearLeft, !e.nearLeft}) {
        const double x = left ? e.L - d : e.R + d;
        if (!fits(stretch, x)) continue;
        return LettersPlan{.kind = kind,
                           .x = x,
                           .dir = left ? 1.0 : -1.0,
                           .glyph = left ? 0 : e.n - 1,
                           .side = left ? -1.0 : 1.0};
    }
    return std::nullopt;
}

// The gap between two neighbouring letters nearest the text's middle (the middle itself for a
// single letter).
double middleGap(const std::vector<gfx::Rect>& inks, const Ends& e) {
    const double c = (e.L + e.R) / 2;
    double best = c;
    // Starting from infinity lets the first gap replace the middle; a single letter has no gap and
    // keeps it. Inks 0–10, 14–20 and 26–40 have their middle at 20 and gaps at 12 and 23, so 23
    // wins. A tie keeps the left gap.
    double bestOff = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < inks.size(); ++i) {
        const double gap = (inks[i].maxX() + inks[i + 1].minX()) / 2;
        if (std::fabs(gap - c) < bestOff) {
            bestOff = std::fabs(gap - c);
            best = gap;
        }
    }
    return best;
}

std::optional<LettersPlan> peek(const LettersGround& g, const Ends& e, const Range& stretch) {
    const double left = e.L - g.halfW - 3;
    const double right = e.R + g.halfW + 6 * g.tk;
    const double from = e.nearLeft ? left : right;
    if (!fits(stretch, from)) return std::nullopt;
    const double other = e.nearLeft ? right : left;
    // Only the starting point is required to fit. If the far side has no room, `to` equals `from`
    // and the plan ends where it began.
    return LettersPlan{.kind = Kind::peek,
                       .from = from,
                       .mid = middleGap(g.inks, e),
                       .to = fits(stretch, other) ? other : from,
                       .dir = e.nearLeft ? 1.0 : -1.0};
}

std::optional<LettersPlan> bonk(const LettersGround& g, const Ends& e, const Range& U) {
    const int s = g.ducklings;
    if (s < 1) return std::nullopt;
    // Room for the ducklings grows with their number: three at tk 1 give 28 + 26 + 3 = 57 points
    // past the far end, so the walk does not stop at the last letter.
    const double line = g.tk * (28 + 13 * (s - 1) + (s > 1 ? 3 : 0));
    const double lead = std::max(line, g.halfW + 4);
    const double pad = 0.7 * g.halfW + 4;
    const double firstMid = g.inks.front().midX();
    const double lastMid = g.inks.back().midX();
    if (e.nearLeft) {
        // Both ends are clamped to the stretch instead of being refused outright. The walk must
        // still start before the first letter's middle and finish beyond the last one's, since a
        // bonk needs a duckling to cross that middle.
        const double from = std::max(U.lower, e.L - pad);
        const double to = std::min(e.R + lead, U.upper);
        if (!(from < firstMid) || !(to > lastMid)) return std::nullopt;
        return LettersPlan{.kind = Kind::bonk, .from = from, .to = to, .dir = 1};
    }
    const double from = std::min(e.R + pad, U.upper);
    const double to = std::max(U.lower, e.L - lead);
    if (!(from > lastMid) || !(to < firstMid)) return std::nullopt;
    return LettersPlan{.kind = Kind::bonk, .from = from, .to = to, .dir = -1};
}

// The tiptoe from one end over as many letters (at most ten, at least two) as a walk of 20 s at
// the tiptoe's speed covers.
std::optional<LettersPlan> tiptoeFrom(bool left, const LettersGround& g, const Ends& e,
                                      const Range& stretch) {
    const double pad = 0.7 * g.halfW + 4;
    const double v = g.tiptoeSpeed;
    // At 0.5 points per second or less the speed counts as unknown and sets no limit.
    const double limit = v > 0.5 ? 20 * v : std::numeric_limits<double>::infinity();
    const auto& inks = g.inks;
    // Letters are dropped from the far side until the walk fits, but never below two. At speed 4
    // the limit is 80; with pad 18 and letters 10 wide spaced by 2, four need 82 and three need
    // 70, so three remain.
    int m = std::min(e.n, 10);
    const auto span = [&](int count) {
        return left ? inks[static_cast<std::size_t>(count - 1)].maxX() - e.L
                    : e.R - inks[static_cast<std::size_t>(e.n - count)].minX();
    };
    while (m > 2 && span(m) + 2 * pad > limit) --m;
    LettersPlan plan{.kind = Kind::tiptoe};
    if (left) {
        plan.from = e.L - pad;
        plan.to = inks[static_cast<std::size_t>(m - 1)].maxX() + pad;
        plan.dir = 1;
    } else {
        plan.from = e.R + pad;
        plan.to = inks[static_cast<std::size_t>(e.n - m)].minX() - pad;
        plan.dir = -1;
    }
    // A walk that does not fit is refused, not shortened further; planLetters then tries the other
    // end.
    if (!fits(stretch, plan.from) || !fits(stretch, plan.to)) return std::nullopt;
    return plan;
}

std::optional<LettersPlan> endGame(Kind kind, const LettersGround& g, const Ends& e,
                                   const Range& U) {
    switch (kind) {
        case Kind::swat:
            if (e.n < 3) return std::nullopt;
            return endStand(kind, e, U, 2.5 * g.tk + g.swatReach);
        case Kind::tap:
            return endStand(kind, e, U, 5 * g.tk + 0.9 * g.halfW);
        case Kind::sneeze:
            if (e.n < 3) return std::nullopt;
            return endStand(kind, e, U, 6 * g.tk + 0.75 * g.halfW);
        case Kind::whip:
            if (e.n < 3) return std::nullopt;
            return endStand(kind, e, U, 2 * g.tk + g.whipReach);
        case Kind::lean:
            return endStand(kind, e, U, g.leanGap);
        // Peek, bonk and tiptoe never get here, as planLetters handles them itself.
        default:
            return std::nullopt;
    }
}

}  // namespace

// The brain compares its running game with these same strings, so a changed name must change there
// too.
std::string LettersPlan::name(Kind kind) {
    switch (kind) {
        case Kind::swat: return "textSwat";
        case Kind::peek: return "textPeek";
        case Kind::lean: return "textLean";
        case Kind::bonk: return "textBonk";
        case Kind::tap: return "textTap";
        case Kind::sneeze: return "textSneeze";
        case Kind::tiptoe: return "textTiptoe";
        case Kind::whip: return "textWhip";
    }
    return "";
}

std::optional<LettersPlan::Kind> LettersPlan::kindOf(const std::string& name) {
    // A new kind must be added to this list as well, or its name is not recognised and planLetters
    // refuses it.
    for (const Kind kind : {Kind::swat, Kind::peek, Kind::lean, Kind::bonk, Kind::tap,
                            Kind::sneeze, Kind::tiptoe, Kind::whip})
        if (LettersPlan::name(kind) == name) return kind;
    return std::nullopt;
}

std::optional<LettersPlan> planLetters(const std::string& game, const LettersGround& g) {
    const auto kind = LettersPlan::kindOf(game);
    // The empty check must come before front() and back() are used below.
    if (!kind || g.inks.empty() || !g.ink || !g.zone) return std::nullopt;
    // Ranges that merely touch still count as overlapping.
    if (g.zone->lower > g.ink->upper || g.zone->upper < g.ink->lower) return std::nullopt;
    if (!g.stretch) return std::nullopt;
    const Range& U = *g.stretch;
    Ends e{.L = g.inks.front().minX(),
           .R = g.inks.back().maxX(),
           .n = static_cast<int>(g.inks.size())};
    // A pet exactly midway takes the left end.
    e.nearLeft = std::fabs(g.x - e.L) <= std::fabs(g.x - e.R);
    switch (*kind) {
        case Kind::peek:
            return peek(g, e, U);
        case Kind::bonk:
            return bonk(g, e, U);
        case Kind::tiptoe:
            if (e.n < 2) return std::nullopt;
            if (auto plan = tiptoeFrom(e.nearLeft, g, e, U)) return plan;
            return tiptoeFrom(!e.nearLeft, g, e, U);
        default:
            return endGame(*kind, g, e, U);
    }
}

std::optional<int> hitFrame(const PetClipInfo* clip) {
    if (clip == nullptr || !clip->hit || clip->hit->empty()) return std::nullopt;
    const double first = clip->hit->front();
    // This check must precede the cast, because converting a double outside int's range is
    // undefined.
    if (!std::isfinite(first) || std::fabs(first) >= 1e9) return std::nullopt;
    // Cuts toward zero: 6.8 gives 6.
    return static_cast<int>(std::trunc(first));
}

int letterCueFrame(const PetClipInfo* clip, int (*noList)(int frames), int noClip) {
    // Tested first because the fallback below reads the clip's frame count.
    if (clip == nullptr) return noClip;
    if (const auto frame = hitFrame(clip)) return *frame;
    return noList(clip->n);
}

}  // namespace tessaline
