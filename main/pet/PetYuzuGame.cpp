// The capybara's yuzu: it drops in front of the capybara or, now and then, straight onto its
// head; on the bar the capybara sniffs at it and nudges it with its nose for a few rounds and
// may toss it onto its own head in the last one; a yuzu on the head rides along (the stage
// calls toyFollowHead every frame) while the capybara idles, sniffs, sits, chews or strolls,
// until a yawn, a shake or a bath ends the ride; in the end the capybara may walk up to the
// yuzu and eat it. A yuzu nobody touched for ten minutes is eaten when the capybara is near and
// free, and fades away after thirteen.
//
// Motion: under Reduce Motion the capybara never tosses and a falling yuzu does not bounce.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"

namespace tessaline {

namespace {

// Distance from the body's centre to the nose at reference size, points.
constexpr double kNose = 22.7;
// Where the capybara stands to eat, from the yuzu's centre at reference size, points.
constexpr double kEatGap = 18;
// The clips during which a new yuzu may land on the head.
const std::set<std::string>& headClips() {
    static const std::set<std::string> clips{"idle", "sit", "loaf", "sniff", "chew", "sleep"};
    return clips;
}

double bodyScale(const PetBrain& brain) {
    return brain.body->atlas->bodyScale();
}

bool live(const std::shared_ptr<PetToy>& toy) {
    return toy && !toy->gone;
}

}  // namespace

// ---- the start ----

bool PetBrain::yuzuStart(bool forced, const Range& zone) {
    const double x = body->x();
    if (live(toy)) {
        if (toy->onHead || toy->eaten() || toy->tossing()) return false;
        if (forced) toy->kick(toy->x > x ? -1.2 * toy->U() : 1.2 * toy->U(), 0.6 * toy->U(), now());
        interrupt([this, right = toy->x >= x] { yuzuOpening(true, right); });
        return true;
    }
    auto yuzu = PetToy::make(PetToy::Kind::yuzu, tk(), x, toyScale);
    if (!yuzu) {
        Log::write("pet: toy art missing (yuzu)");
        return false;
    }
    const std::string clip = body->clip();
    const bool zen = (headClips().contains(clip) && posture != PetPosture::air && u() < 0.5) ||
                     forceZen;
    forceZen = false;
    const auto head = zen ? headPoint(clip, body->frame()) : std::nullopt;
    yuzu->lastTouch = now();
    toy = yuzu;
    if (head) {
        // The capybara goes on with what it does while the yuzu falls.
        yuzu->x = head->x;
        yuzu->y = std::max(head->y + 14 * tk(), 30 * tk()) - yuzu->centerLift;
        yuzu->vy = 0;
        yuzuFall = 1;
        Log::write("pet: yuzu drops on the head");
    } else {
        const double dir = body->facingRight() ? 1 : -1;
        const double r = yuzu->r();
        yuzu->x = x + (30 + 10 * u()) * dir * tk();
        yuzu->x = std::min(std::max(yuzu->x, zone.lower + r + 2), zone.upper - r - 2);
        yuzu->y = 26 * tk();
        yuzu->vx = 0.5 * dir * yuzu->U();
        yuzuFall = 0;
        interrupt([this, right = yuzu->x >= x] { yuzuOpening(false, right); });
        Log::write("pet: yuzu drops in front");
    }
    std::erase_if(toyTimes, [&](double t) { return t < now() - 3600; });
    toyTimes.push_back(now());
    toyGap = 720 + 780 * u();
    return true;
}

// The sniff before the first round: a yuzu already on the bar gets 2 or 3 rounds, a new one
// 2 to 4 after a short pause.
void PetBrain::yuzuOpening(bool onBar, bool right) {
    if (onBar) {
        toyPlay = ToyPlay{.start = now(), .round = u() < 0.5 ? 2 : 3};
    } else {
        toyPlay = ToyPlay{.start = now(), .round = 2 + std::min(2, static_cast<int>(3 * u()))};
        add(PetStep::wait(0.5));
    }
    go(PetPosture::stand);
    add(PetStep::face(right));
    add(PetStep::loop("sniff", onBar ? 1.0 : 1.3));
    add(PetStep::act([this] { yuzuRound(); }));
}

// ---- rounds on the bar ----

void PetBrain::yuzuRound() {
    if (!live(toy) || toy->onHead || !toyPlay) {
        toyPlay.reset();
        return;
    }
    if (toyPlay->round <= 0 || now() - toyPlay->start > 50) {
        yuzuAfterDrop();
        return;
    }
    const bool last = toyPlay->round == 1;
    --toyPlay->round;
    const bool toss = last && !Motion::reduced() && u() < 0.5;
    go(PetPosture::stand);
    const double gap = kNose * tk() * bodyScale(*this);
    add(PetStep::chase([this, gap]() -> std::optional<double> {
        if (!live(toy) || toy->onHead) return std::nullopt;
        return toyClamp(body->x() <= toy->x ? toy->x - gap : toy->x + gap);
    }, 2 * tk(), 12));
    add(PetStep::act([this, toss] { yuzuNudge(toss); }));
}

void PetBrain::yuzuNudge(bool toss) {
    if (!live(toy) || toy->onHead) {
        toyPlay.reset();
        return;
    }
    go(PetPosture::stand);
    add(PetStep::face(toy->x >= body->x()));
    add(PetStep::loop("sniff", 0.8));
    add(PetStep::act([this, toss] { cue("nudge", 5, [this, toss] { nosePush(toss); }); }));
    add(PetStep::play("nudge"));
    add(PetStep::loop("idle", toss ? 0.75 : 0.6));
    add(PetStep::act([this] {
        if (live(toy) && toy->onHead) {
            yuzuCarry(true);
        } else {
            yuzuRound();
        }
    }));
}

// The nose meets the yuzu lying on the bar: a toss onto the head or a push forward. A nose
// that misses moves nothing.
void PetBrain::nosePush(bool toss) {
    if (!live(toy) || !toy->onFloor()) return;
    const double dir = body->facingRight() ? 1 : -1;
    const double noseX = body->x() + dir * kNose * tk() * bodyScale(*this);
    if (std::fabs(toy->x - noseX) > 3 * tk() + toy->r()) return;
    if (toss) {
        if (const auto head = headPoint("idle", 0)) {
            toy->toss(head->x, head->y - toy->centerLift, 0.55);
            return;
        }
    }
    toy->kick(dir * 1.1 * toy->U() * (0.9 + 0.2 * u()), 0, now());
}

// ---- on the head ----

std::optional<PetBrain::HeadPoint> PetBrain::headPoint(const std::string& clip, int frame) const {
    const auto& table = PetToy::headTable();
    const auto found = table.find(clip);
    if (found == table.end() || found->second.centers.empty()) return std::nullopt;
    const PetToyHeadTrack& track = found->second;
    const int last = static_cast<int>(track.centers.size()) - 1;
    const int i = std::clamp(frame, 0, last);
    const gfx::Point centre = track.centers[static_cast<std::size_t>(i)];
    const double sc = bodyScale(*this) * body->s;
    const double dir = body->facingRight() ? 1 : -1;
    const gfx::Point anchor = body->atlas->anchor();
    double tilt = 0;
    if (!track.tiltDeg.empty()) {
        const auto t = std::min(static_cast<std::size_t>(i), track.tiltDeg.size() - 1);
        tilt = dir * track.tiltDeg[t] * std::numbers::pi / 180;
    }
    return HeadPoint{.x = body->anchorX() + (centre.x - anchor.x) * dir * sc,
                     .y = body->lift + (anchor.y - centre.y) * sc,
                     .tilt = tilt};
}

void PetBrain::toyFollowHead() {
    if (!live(toy)) return;
    PetToy& yuzu = *toy;
    const std::string clip = body->clip();
    const auto head = headPoint(clip, body->frame());
    if (yuzu.onHead) {
        if (clip == "bath") {
            yuzu.removeNow();
        } else if (!hidden && head) {
            if (clip != lastHeadClip) {
                lastHeadClip = clip;
                yuzu.wobble();
            }
            yuzu.setOnHead(head->x, head->y, head->tilt);
        } else {
            const double back = body->facingRight() ? -0.4 : 0.4;
            yuzu.dropFromHead(back * yuzu.U(), yuzu.U(), now());
        }
        return;
    }
    if (yuzuFall >= 1 && head) {
        yuzu.x = head->x;
        if (yuzu.vy < 0 && head->y >= yuzu.y + yuzu.centerLift) yuzuMeetsHead(*head, clip);
    } else if (yuzu.tossing() && yuzu.tossLanded() && head) {
        lastHeadClip = clip;
        yuzu.setOnHead(head->x, head->y, head->tilt);
        yuzu.wobble();
        Log::write("pet: yuzu tossed onto the head");
    }
}

// A yuzu falling from above reaches the head: it bounces once (not under Reduce Motion) and
// settles on the next touch.
void PetBrain::yuzuMeetsHead(const HeadPoint& head, const std::string& clip) {
    PetToy& yuzu = *toy;
    if (yuzuFall == 1 && !Motion::reduced()) {
        yuzuFall = 2;
        yuzu.y = head.y - yuzu.centerLift;
        yuzu.vy = std::fabs(yuzu.vy) * 0.25;
        return;
    }
    yuzuFall = 0;
    lastHeadClip = clip;
    yuzu.setOnHead(head.x, head.y, head.tilt);
    Log::write("pet: yuzu landed on the head");
    interrupt([this] { yuzuCarry(false); });
}

// The ride: a short pause, a badge, then a budget of 8 to 14 spends 2.5 per option on the
// options in random order (a budget of 8 buys four of the five).
void PetBrain::yuzuCarry(bool afterToss) {
    toyPlay = ToyPlay{.start = now(), .round = 0};
    if (body->clip() == "walk" || body->clip() == "run") {
        add(PetStep::loop("idle", 0.8));
    } else {
        add(PetStep::wait(0.8));
    }
    add(PetStep::emote(afterToss ? "heart" : "sparkle"));
    std::vector<std::pair<std::string, double>> options{
        {"idle", 2.0}, {"sniff", 1.3}, {"sit", 3.0}, {"chew", 2.4}};
    std::optional<double> stroll;
    if (const auto zone = currentZone()) {
        if (const auto room = usable(*zone)) {
            const double to = body->x() + 40 * (2 * u() - 1) * tk();
            stroll = std::clamp(to, room->lower, room->upper);
            options.emplace_back("walk", 0);
        }
    }
    for (std::size_t i = options.size() - 1; i > 0; --i) {
        const auto j = std::min(i, static_cast<std::size_t>(u() * static_cast<double>(i + 1)));
        std::swap(options[i], options[j]);
    }
    double budget = 8 + 6 * u();
    for (const auto& [clip, seconds] : options) {
        if (budget <= 0) break;
        if (clip == "walk") {
            add(PetStep::walk(*stroll, "walk"));
        } else {
            add(PetStep::loop(clip, seconds));
        }
        budget -= 2.5;
    }
    add(PetStep::act([this] { yuzuEndCarry(); }));
}

void PetBrain::yuzuEndCarry() {
    if (!live(toy) || !toy->onHead) {
        yuzuAfterDrop();
        return;
    }
    const double pick = u();
    if (pick < 0.3 && body->atlas->has("bath")) {
        const auto zone = currentZone();
        const double width = zone ? zone->upper - zone->lower : 0;
        if (width > 4 * halfW()) {
            // The yuzu rides into the bath and vanishes when the bath clip shows.
            toyPlay.reset();
            lastToyEnd = now();
            if (build("bath")) return;
        }
    }
    const bool right = body->facingRight();
    if (pick < 0.6) {
        add(PetStep::act([this] {
            cue("yawn", 6, [this] { shakeOff(0.45, 0.6); });
        }));
        add(PetStep::play("yawn"));
    } else {
        add(PetStep::act([this] {
            cue("shake", 4, [this] { shakeOff(0.6, 2); });
        }));
        add(PetStep::play("shake"));
        go(PetPosture::stand);
        add(PetStep::face(!right));
        add(PetStep::loop("look_up", 1.2));
    }
    add(PetStep::act([this] { yuzuAfterDrop(); }));
}

// The yuzu leaves the head backward: back × U against the facing, up × U.
void PetBrain::shakeOff(double back, double up) {
    if (!live(toy)) return;
    const double dir = body->facingRight() ? -1 : 1;
    toy->dropFromHead(dir * back * toy->U(), up * toy->U(), now());
}

// ---- the end of a game ----

void PetBrain::yuzuAfterDrop() {
    toyPlay.reset();
    lastToyEnd = now();
    if (u() < 0.5) return;
    add(PetStep::loop("idle", 1.0));
    add(PetStep::act([this] { yuzuEat(); }));
}

void PetBrain::yuzuEat() {
    if (!live(toy) || toy->onHead || toy->eaten()) return;
    toy->lastTouch = now();
    toyPlay = ToyPlay{.start = now(), .round = 0};
    go(PetPosture::stand);
    const double gap = kEatGap * tk() * bodyScale(*this);
    add(PetStep::chase([this, gap]() -> std::optional<double> {
        if (!live(toy)) return std::nullopt;
        return toyClamp(body->x() <= toy->x ? toy->x - gap : toy->x + gap);
    }, 2 * tk(), 12));
    add(PetStep::act([this] { yuzuBite(); }));
}

// Beside the yuzu: a sniff, the bites and the chewing.
void PetBrain::yuzuBite() {
    if (!live(toy)) {
        toyPlay.reset();
        return;
    }
    go(PetPosture::stand);
    add(PetStep::face(toy->x >= body->x()));
    add(PetStep::loop("sniff", 1.0));
    add(PetStep::emote("food"));
    add(PetStep::act([this] {
        if (!live(toy)) return;
        toy->eat();
        Log::write("pet: capybara eats the yuzu");
    }));
    add(PetStep::loop("chew", 3.4));
    add(PetStep::emote("heart"));
    add(PetStep::act([this] {
        toyPlay.reset();
        lastToyEnd = now();
    }));
}

// ---- every frame ----

void PetBrain::yuzuTick(PetToy& yuzu) {
    // Dropped onto the head but missed it: once it rests on the bar the capybara looks.
    if (yuzuFall > 0 && yuzu.onFloor() && std::fabs(yuzu.vy) < 0.01 && !yuzu.onHead) {
        yuzuFall = 0;
        toyReact();
        return;
    }
    if (yuzu.onHead && !toyPlay && !pending && mode == Mode::ambient && !sleeping()) {
        interrupt([this] {
            toyPlay = ToyPlay{.start = now(), .round = 0};
            yuzuEndCarry();
        });
        return;
    }
    if (toyPlay) {
        const bool busy = mode != Mode::ambient || cur || !queue.empty();
        if (busy && now() - toyPlay->start <= 70) return;
        toyPlay.reset();
        lastToyEnd = now();
    }
    const double untouched = now() - yuzu.lastTouch;
    if (yuzu.onHead || yuzu.eaten() || yuzu.tossing() || yuzuFall != 0 || untouched <= 600)
        return;
    if (nearAndFreeFor(yuzu)) {
        interrupt([this] { yuzuEat(); });
    } else if (untouched > 780) {
        yuzu.fadeOut();
    }
}

}  // namespace tessaline
