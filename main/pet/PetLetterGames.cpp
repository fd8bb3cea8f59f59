// The letters games as step sequences: the plan the brain hands the planner, the start of a
// game and the steps of each (the walk to its place, its clips, the frame at which a letter is
// struck, the letter's flight home, the emotes and the end). The lean and the tap's wave are in
// PetLetterMoves.cpp. The strike cues live in the brain and act only while the game still runs
// and the banner is still there.
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetLetterPlan.h"
#include "main/pet/PetNumbers.h"

namespace tessaline {

namespace {

// The fallback is returned as it is, without asking the atlas for it.
std::string clipOr(const PetBody& body, const std::string& clip, const std::string& fallback) {
    return body.atlas->has(clip) ? clip : fallback;
}

// The tiptoe's speed in points per second: its clip's, else the walk's; 0 when neither has one.
double tiptoeSpeed(const PetBody& body) {
    // Clip speeds are multiplied by the body's s to give points. The planner and
    // lettersTiptoeStart both take their speed from here, so the plan and the pace rest on the
    // same number.
    const PetClipInfo* tiptoe = body.atlas->info("tiptoe");
    if (tiptoe != nullptr && tiptoe->speed) return *tiptoe->speed * body.s;
    const PetClipInfo* walk = body.atlas->info("walk");
    return walk != nullptr && walk->speed ? *walk->speed * body.s : 0;
}

// The strike point's distance from the anchor of a clip whose "hit" holds three numbers.
std::optional<double> strikeReach(const PetBody& body, const std::string& clip) {
    // Element 1 of "hit" is an x in the same units as the atlas anchor, so the difference is
    // scaled by s: a hit at 40 with the anchor at 32 and s 0.5 reaches 4 points. The sign is kept.
    // A missing clip, a short list or a result that isn't finite gives none, and each caller then
    // uses its own default.
    const PetClipInfo* info = body.atlas->info(clip);
    if (info == nullptr || !info->hit || info->hit->size() < 3) return std::nullopt;
    const double r = ((*info->hit)[1] - body.atlas->anchor().x) * body.s;
    return std::isfinite(r) ? std::optional(r) : std::nullopt;
}

// Integer arithmetic rounds down: 12 frames give 7 for the sneeze, and 7 frames give 3 for the
// whip. Both are passed to letterCueFrame as functions of a frame count.
int sneezeNoList(int frames) { return frames * 6 / 10; }
int whipNoList(int frames) { return frames / 2; }

}  // namespace

// ---- planning ----

std::optional<LettersPlan> PetBrain::lettersPlan(const std::string& game) const {
    // Takes a snapshot of the banner and the pet for the planner and changes nothing, so a caller
    // can ask whether a game fits and walk away from the answer.
    const auto banner = letters.banner.lock();
    if (!banner) return std::nullopt;
    LettersGround ground{.ink = banner->inkRange(),
                         .zone = currentZone(),
                         .x = body->x(),
                         .tk = tk(),
                         .halfW = halfW(),
                         .swatReach = sp.kind == PetKind::cat ? 9 * tk() : swatReach(),
                         .whipReach = whipReach(),
                         .leanGap = tk() * 11.7,
                         .ducklings = squadSize,
                         .tiptoeSpeed = tiptoeSpeed(*body)};
    for (const auto& glyph : banner->glyphs()) ground.inks.push_back(glyph.ink);
    if (ground.zone) ground.stretch = usable(*ground.zone);
    // A body scale of 1 gives 12.7 - 1 = 11.7, the same gap as the default above; 1.2 gives 14.24,
    // times tk. The wider the body, the further from the text the pet leans.
    if (const auto scale = body->atlas->manifest().bodyScale)
        ground.leanGap = tk() * (12.7 * *scale - 1);
    return planLetters(game, ground);
}

double PetBrain::swatReach() const {
    return strikeReach(*body, "swat").value_or(9.6 * tk());
}

double PetBrain::whipReach() const {
    // A reach of 4 × tk or less is not used: with tk 1, a measured 3 becomes 14, while 9 stays 9.
    const auto r = strikeReach(*body, "switch_swat");
    return r && *r > 4 * tk() ? *r : 14 * tk();
}

int PetBrain::swatFrame() const {
    // The cat's strike frame is fixed, as is its reach in lettersPlan; other pets take theirs from
    // the clip, with 6 when it gives none.
    if (sp.kind == PetKind::cat) return 6;
    return hitFrame(body->atlas->info("swat")).value_or(6);
}

// ---- starting a game ----

bool PetBrain::lettersBuild(const std::string& name) {
    // Planning comes before any change of state, so a refusal leaves letters.game, last and gap as
    // they were. lettersGameCommand relies on the false to put the pet back into ambient mode.
    const auto plan = lettersPlan(name);
    if (!plan) {
        Log::write("letters: " + name +
                   " — not now (no text in this place or no room next to it)");
        return false;
    }
    // The game's name must stand before its steps run: the strike cues and lettersSparkle do
    // nothing without it, and lettersStop returns at once when it is empty.
    letters.game = name;
    letters.last = name;
    // lettersEnd writes this again when the game runs to its end; a game cut short by lettersStop
    // keeps the time of its start.
    letters.lastAt = clock;
    letters.gap = uniform(240, 480);
    const auto banner = letters.banner.lock();
    const std::size_t n = banner ? banner->glyphs().size() : 0;
    Log::write("letters: " + name + " start (pet x " + petWhole(body->x()) + ", k " +
               petFixed(tk(), 2) + ", letters " + std::to_string(n) + ")");
    const LettersPlan& p = *plan;
    switch (p.kind) {
        case LettersPlan::Kind::swat: lettersSwat(p.x, p.dir, p.glyph); break;
        case LettersPlan::Kind::peek: lettersPeek(p.from, p.mid, p.to, p.dir); break;
        case LettersPlan::Kind::lean: lettersLean(p.x, p.side); break;
        case LettersPlan::Kind::bonk: lettersBonk(p.from, p.to, p.dir); break;
        case LettersPlan::Kind::tap: lettersTap(p.x, p.dir); break;
        case LettersPlan::Kind::sneeze: lettersSneeze(p.x, p.dir, p.glyph); break;
        case LettersPlan::Kind::tiptoe: lettersTiptoe(p.from, p.to, p.dir); break;
        case LettersPlan::Kind::whip: lettersWhip(p.x, p.dir, p.glyph); break;
    }
    return true;
}

// Walks (runs beyond 90 pt) to where the game starts, unless the pet is already there.
void PetBrain::lettersApproach(double start) {
    // Measured when the game is built, not when the step runs, so steps queued ahead of it must
    // not move the pet. Within half a point no walk is queued at all.
    const double x = body->x();
    if (std::fabs(x - start) > 0.5) add(PetStep::walk(start, gait(x, start, 90)));
}

// ---- the games ----

void PetBrain::lettersSwat(double x, double dir, int glyph) {
    const bool reduced = BannerLayer::motionReduced();
    int variant = 0;
    // A developer's choice replaces the draw. Otherwise 0 (a swing) comes up 60 % of the time, 1
    // (a knock) 28 % and 2 (a knock and a nudge) 12 %.
    if (letters.devVariant) {
        variant = *letters.devVariant;
    } else {
        const double r = u();
        variant = r < 0.6 ? 0 : r < 0.88 ? 1 : 2;
    }
    // Used up by this one game, so the next swat draws its variant again.
    letters.devVariant.reset();
    // Reduced motion turns every variant into a swing, a developer's choice included.
    const bool knock = !reduced && variant > 0;
    const double k = tk();
    const int frame = swatFrame();
    lettersApproach(x);
    add(PetStep::face(dir > 0));
    add(PetStep::loop("sit", 0.5));
    // The cue is armed by a step directly before the clip, so it is in place when the swat's
    // frames begin to count. Everything is captured by value because this function has long
    // returned when the strike comes; only the banner and the game are looked up afresh.
    add(PetStep::act([this, glyph, dir, k, knock, frame] {
        cue("swat", frame, [this, glyph, dir, k, knock] {
            const auto banner = letters.banner.lock();
            if (!letters.game || !banner) return;
            Log::write("letters: swat hits letter " + std::to_string(glyph) + " (" +
                       (knock ? "knock" : "swing") + ") at frame " +
                       std::to_string(body->frame()));
            if (knock) {
                banner->knockFall(glyph, dir, k);
            } else {
                banner->swing(glyph, dir, k);
            }
        });
    }));
    add(PetStep::play("swat"));
    // A swung letter gets no lettersReturn, so this branch closes the game itself and the rest of
    // the function deals only with knocked letters.
    if (!knock) {
        add(PetStep::loop("sit", 0.6));
        add(PetStep::emote("heart"));
        add(PetStep::loop("sit", 0.6));
        add(PetStep::act([this] { lettersEnd(); }));
        return;
    }
    // The second swat strikes the same letter two frames later into the clip than the first: frame
    // 8 when the first was at 6. It needs a cue of its own, armed again just before its clip.
    if (variant == 2) {
        add(PetStep::loop("sit", 0.35));
        add(PetStep::act([this, glyph, dir, k, frame] {
            cue("swat", frame + 2, [this, glyph, dir, k] {
                const auto banner = letters.banner.lock();
                if (letters.game && banner) banner->knockNudge(glyph, dir, k);
            });
        }));
        add(PetStep::play("swat"));
        add(PetStep::loop("sit", 0.2));
    } else {
        add(PetStep::loop("sit", 1.1));
    }
    // The order sets the timing: the letter starts home, the pet looks up for 0.45 s, and only
    // then does the sparkle ask the banner where the letter's top is.
    add(PetStep::act([this, glyph, k] { lettersReturn(glyph, k); }));
    add(PetStep::emote("bang"));
    add(PetStep::loop("look_up", 0.45));
    add(PetStep::act([this, glyph] { lettersSparkle(glyph); }));
    add(PetStep::loop("look_up", 0.6));
    add(PetStep::loop("sit", 0.5));
    add(PetStep::act([this] { lettersEnd(); }));
}

void PetBrain::lettersPeek(double from, double mid, double to, double dir) {
    lettersApproach(from);
    add(PetStep::face(dir > 0));
    // The banner moves in front only after the approach and the turn, as a step. The matching call
    // after the second walk puts it back among its siblings; if the chain breaks in between,
    // lettersStop does so, because letters.peek is still set.
    add(PetStep::act([this] { lettersTextZ(true); }));
    add(PetStep::walk(mid, "walk"));
    add(PetStep::loop("look_up", 0.5));
    add(PetStep::emote("bang"));
    add(PetStep::loop("look_up", 1.5));
    add(PetStep::play("blink"));
    // When the plan ends where it began, the pet walks back the way it came and has to turn first:
    // dir 1 faces it left. The exact comparison holds only if the planner gives the very same
    // value for both ends.
    if (to == from) add(PetStep::face(dir < 0));
    add(PetStep::walk(to, "walk"));
    add(PetStep::act([this] { lettersTextZ(false); }));
    add(PetStep::loop("idle", 0.8));
    add(PetStep::act([this] { lettersEnd(); }));
}

void PetBrain::lettersBonk(double from, double to, double dir) {
    lettersApproach(from);
    add(PetStep::face(dir > 0));
    // Done as a step, so the approach walk doesn't count as part of the crossing. The two lists
    // are emptied here because neither lettersStop nor lettersEnd clears them, and entries from an
    // earlier game would otherwise carry over.
    add(PetStep::act([this, dir] {
        letters.bonk = true;
        letters.bonkDone.clear();
        letters.bonkPrev.clear();
        letters.bonkDir = dir;
    }));
    add(PetStep::walk(to, "walk"));
    // letters.bonk stays set through this pause and is cleared by the step after it, not at the
    // end of the walk.
    add(PetStep::loop("idle", 1.6));
    add(PetStep::act([this] { letters.bonk = false; }));
    add(PetStep::play("quack"));
    add(PetStep::emote("quack"));
    add(PetStep::act([this] {
        if (squadHop) squadHop();
    }));
    add(PetStep::loop("idle", 0.6));
    add(PetStep::act([this] { lettersEnd(); }));
}

void PetBrain::lettersTap(double x, double dir) {
    const bool robot = sp.kind == PetKind::robot;
    const bool alien = sp.kind == PetKind::alien;
    const std::string tap = robot   ? clipOr(*body, "magnet", "wave")
                            : alien ? clipOr(*body, "boop", "wave")
                                    : "staff_tap";
    const std::string closing = robot   ? clipOr(*body, "beep", "idle")
                                : alien ? clipOr(*body, "wave", "idle")
                                        : "laugh";
    const auto banner = letters.banner.lock();
    const std::size_t n = banner ? banner->glyphs().size() : 0;
    // The wait after the tap grows with the text: 10 letters give 0.4 + 0.9 = 1.3 s. Without a
    // banner or letters it is 0.94 s, what six letters would give.
    const double pause = n > 0 ? 0.4 + 0.09 * static_cast<double>(n) : 0.94;
    const double k = tk();
    lettersApproach(x);
    add(PetStep::face(dir > 0));
    add(PetStep::loop("idle", 0.4));
    // The strike is set up just before its clip plays, with the same clip name, so the two can't
    // differ. Only the robot and the alien ask for sparkles.
    add(PetStep::act([this, tap, dir, k, sparkle = robot || alien] {
        lettersTapStrike(tap, dir, k, sparkle);
    }));
    add(PetStep::play(tap));
    add(PetStep::loop("idle", pause));
    add(PetStep::play(closing));
    add(PetStep::emote("heart"));
    add(PetStep::act([this] { lettersEnd(); }));
}

void PetBrain::lettersSneeze(double x, double dir, int glyph) {
    // Read once for the whole game. The strike and the steps after it must agree: a letter knocked
    // down while the steps expect a swing would have nothing queued to bring it home.
    const bool reduced = BannerLayer::motionReduced();
    const double k = tk();
    const int frame = letterCueFrame(body->atlas->info("sneeze"), sneezeNoList, 6);
    lettersApproach(x);
    add(PetStep::face(dir > 0));
    add(PetStep::loop("sniff", 0.9));
    add(PetStep::act([this, glyph, dir, k, reduced, frame] {
        cue("sneeze", frame, [this, glyph, dir, k, reduced] {
            const auto banner = letters.banner.lock();
            // Tested before the smoke, so a stopped game gives neither the effect nor the blow.
            if (!letters.game || !banner) return;
            effect("smoke");
            Log::write("letters: dragon sneezes on letter " + std::to_string(glyph) + " (" +
                       (reduced ? "swing" : "knock") + ")");
            if (reduced) {
                banner->swing(glyph, dir, k);
            } else {
                banner->knockFall(glyph, dir, k);
            }
        });
    }));
    add(PetStep::play(clipOr(*body, "sneeze", "startle")));
    // The swing needs only a pause. The other branch adds the letter's return, with a bang and a
    // sparkle around it.
    if (reduced) {
        add(PetStep::loop("sit", 1.0));
    } else {
        add(PetStep::loop("idle", 0.8));
        add(PetStep::act([this, glyph, k] { lettersReturn(glyph, k); }));
        add(PetStep::emote("bang"));
        add(PetStep::loop("look_up", 0.45));
        add(PetStep::act([this, glyph] { lettersSparkle(glyph); }));
        add(PetStep::loop("sit", 0.8));
    }
    add(PetStep::act([this] { lettersEnd(); }));
}

void PetBrain::lettersTiptoe(double from, double to, double dir) {
    lettersApproach(from);
    add(PetStep::face(dir > 0));
    duoShh();
    // Queued after the approach because lettersTiptoeStart measures from where the pet then
    // stands; run at once, it would count the approach as part of the tiptoe.
    add(PetStep::act([this, to, dir] { lettersTiptoeStart(to, dir); }));
    add(PetStep::walk(to, clipOr(*body, "tiptoe", "walk")));
    // Cleared as soon as the walk is over, so lettersTick stops looking for letters passed during
    // the giggle, and the rate goes back to normal.
    add(PetStep::act([this] {
        letters.tiptoe = false;
        letters.tiptoeRate = 1;
    }));
    playOnce(clipOr(*body, "giggle", "idle"));
    add(PetStep::emote("heart"));
    add(PetStep::act([this] { lettersEnd(); }));
}

// Run when the pet stands at the start: the letters beyond the walk's end never hop, and the
// tiptoe is slowed so a long walk takes about ten seconds (at most twice the clip's rate).
void PetBrain::lettersTiptoeStart(double to, double dir) {
    letters.tiptoe = true;
    // With halfW 20, dir 1 and the end at 300, the edge is 300 - 18 = 282, and letters whose
    // middle lies beyond it are marked as done beforehand. With dir -1 it is 318, and the letters
    // below it are marked.
    const double edge = to - (0.7 * halfW() + 4) * dir;
    letters.tiptoeDone.clear();
    if (const auto banner = letters.banner.lock())
        for (const auto& glyph : banner->glyphs())
            if ((glyph.ink.midX() - edge) * dir > 0) letters.tiptoeDone.insert(glyph.index);
    // Without this the first lettersTiptoeStep would compare with a position left from an earlier
    // game, and every letter in between would hop at once.
    letters.tiptoePrev = body->x();
    const double v = tiptoeSpeed(*body);
    // At 30 points a second, 450 points give 450 / 300 = 1.5; 150 points give 0.5, raised to 1;
    // 900 give 3, cut to 2. A speed of 0.5 or less, including the 0 for no speed, skips the
    // division.
    letters.tiptoeRate =
        v > 0.5 ? std::min(std::max(std::fabs(to - body->x()) / (10 * v), 1.0), 2.0) : 1.0;
}

void PetBrain::lettersWhip(double x, double dir, int glyph) {
    // Reduced motion is tested first, so no random number is drawn then and the letter only
    // swings. Otherwise 55 % of whips knock it down.
    const bool knock = !BannerLayer::motionReduced() && u() < 0.55;
    // Chosen once and used for the strike frame, the cue and the clip played, so the cue waits on
    // the clip that really runs even when it is the fallback.
    const std::string whip = clipOr(*body, "switch_swat", "startle");
    const int frame = letterCueFrame(body->atlas->info(whip), whipNoList, 5);
    const double k = tk();
    lettersApproach(x);
    add(PetStep::face(dir > 0));
    add(PetStep::loop("idle", 0.4));
    add(PetStep::act([this, whip, frame, glyph, dir, k, knock] {
        cue(whip, frame, [this, glyph, dir, k, knock] {
            const auto banner = letters.banner.lock();
            if (!letters.game || !banner) return;
            effect("jingle");
            Log::write("letters: krampus whips letter " + std::to_string(glyph) + " (" +
                       (knock ? "knock" : "swing") + ")");
            if (knock) {
                banner->knockFall(glyph, dir, k);
            } else {
                banner->swing(glyph, dir, k);
            }
        });
    }));
    add(PetStep::play(whip));
    add(PetStep::loop("idle", 0.8));
    // Only a knocked letter has to fly home; a swing goes straight on to the closing clip.
    if (knock) {
        add(PetStep::act([this, glyph, k] { lettersReturn(glyph, k); }));
        add(PetStep::emote("bell"));
        add(PetStep::loop("look_up", 0.45));
        add(PetStep::act([this, glyph] { lettersSparkle(glyph); }));
    }
    playOnce(clipOr(*body, "tongue", "idle"));
    add(PetStep::emote("tongue"));
    add(PetStep::act([this] { lettersEnd(); }));
}

// ---- the actions shared by the games ----

// The letter flies home, even when the game was stopped meanwhile.
void PetBrain::lettersReturn(int glyph, double k) {
    if (const auto banner = letters.banner.lock()) banner->knockHome(glyph, k, false);
}

void PetBrain::lettersSparkle(int glyph) {
    const auto banner = letters.banner.lock();
    // Unlike lettersReturn, this is mere decoration: it is dropped when the game was stopped or
    // the pet is hidden. The letter's top is read now, not when the game was planned, and a letter
    // without one gets no sparkle.
    if (!letters.game || hidden || !banner || !onEmote) return;
    if (const auto top = banner->top(glyph)) onEmote("sparkle", {top->x, top->y + 1});
}

}  // namespace tessaline
