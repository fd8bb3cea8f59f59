// The garland: glass bulbs in three sizes on a wire that sags in spans under the bar, with
// hooks at the span ends and a hero bulb on a short stub every so often, running round the
// notch and the pill ends. The bulbs glow through a light programme; some dip now and then;
// single bulbs flicker and a dark spot chases along a span as rare events.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "main/decor/Decor.h"
#include "main/decor/LightShow.h"
#include "main/decor/LightStrings.h"
#include "main/decor/NotchHug.h"
#include "main/infra/Log.h"

namespace tessaline::DecorBuild {
namespace {

using namespace lamps;

// The three periods fit together: 10.667 holds two of 5.333 and about three of 3.556.
const std::vector<double> kDipPeriods{3.556, 5.333, 10.667};

struct Rules {
    double wireRest = 2.61;
    Range margin{5, 12};
    Range span{112, 140};
    base::Array strokes;
    std::map<std::string, double> weights;
    std::map<std::string, std::vector<std::string>> colors;
    std::map<std::string, double> halfW;
    double solidMax = 20.3;
    double anyMax = 25.6;
    Range heroFirst{40, 150};
    Range heroEvery{130, 240};
    double heroDrop = 1.2;
    double jitterDeg = 5;
    double kTangent = 0.4;
    Range scaleJitter{0.95, 1.05};
    Range first{6.5, 9};
    Range gap{5, 10.5};
    double dipFraction = 0.15;
    std::vector<double> dipPeriods = kDipPeriods;
    // Stays empty when the manifest has no such motion entry, and the matching rare event is then
    // left out. Dips differ: they have defaults and run even without an entry.
    std::optional<Range> flickerEvery;
    std::optional<Range> chaseEvery;
    double chaseSpeed = 150;
};

// A missing list gives the defaults silently. One bad entry rejects the whole list: 4, -1, 6
// leaves two usable values out of three, so the defaults are used and the log says so.
std::vector<double> periods(const base::Dict* dip) {
    const base::Value* value = dip ? dip->find("period_s") : nullptr;
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr) return kDipPeriods;
    std::vector<double> out;
    for (const base::Value& v : *list)
        if (const auto p = v.asNumber(); p && *p > 0 && std::isfinite(*p)) out.push_back(*p);
    if (out.empty() || out.size() != list->size()) {
        Log::write("decor garland motion.period_s holds no usable periods, default used");
        return kDipPeriods;
    }
    return out;
}

// The fallback replaces the table as a whole and is not merged. A manifest that lists a weight for
// "c7" alone therefore offers no other class.
std::map<std::string, double> numbersOr(const base::Value* value,
                                        std::map<std::string, double> fallback) {
    auto read = weights(value);
    return read.empty() ? fallback : read;
}

void readMotion(const base::Dict& m, Rules& r) {
    const base::Dict* dip = nullptr;
    if (const base::Value* motion = m.find("motion"); motion && motion->array())
        for (const base::Value& item : *motion->array())
            if (const base::Dict* entry = item.dict(); entry && entry->contains("fraction")) {
                dip = entry;
                break;
            }
    r.dipFraction = dip ? number(*dip, "fraction", 0.15) : 0.15;
    r.dipPeriods = periods(dip);
    if (const base::Dict* flicker = motionEntry(m, "what", [](std::string_view w) {
            return w.find("flicker") != std::string_view::npos;
        }))
        r.flickerEvery = evRange(flicker->find("every_s"), {25, 70});
    if (const base::Dict* chase = motionEntry(m, "what", [](std::string_view w) {
            return w.starts_with("chase");
        })) {
        r.chaseEvery = evRange(chase->find("every_s"), {40, 90});
        r.chaseSpeed = positiveNumber(*chase, "speed_pt_s", 150, "garland motion.speed_pt_s");
    }
}

Rules readRules(const base::Dict& m) {
    Rules r;
    const base::Dict& hooks = section(m, "hooks");
    r.wireRest = number(hooks, "wire_rest_pt", 2.61);
    r.margin = range(hooks.find("margin_pt"), r.margin);
    const base::Dict& wire = section(m, "wire");
    r.span = positiveRange(wire, "span_pt", r.span, "garland wire.span_pt");
    if (const base::Value* s = wire.find("strokes"); s && s->array()) r.strokes = *s->array();
    const base::Dict& items = section(m, "item_rules");
    r.weights = numbersOr(items.find("weights"), {{"c7", 0.5}, {"c9", 0.3}, {"c6", 0.2}});
    for (const auto& [cls, list] : section(items, "colors")) {
        // A class whose colours are not a list gets no bag, so colour() finds nothing for it and
        // none of its bulbs are hung.
        if (list.array() != nullptr) r.colors[cls] = texts(&list);
    }
    r.halfW = numbersOr(items.find("half_w_pt"),
                        {{"c6", 2.15}, {"c7", 3.0}, {"c9", 3.5}, {"hero", 4.0}});
    r.solidMax = number(items, "solid_max_pt", r.solidMax);
    r.anyMax = number(items, "any_max_pt", r.anyMax);
    r.heroFirst = range(items.find("hero_first_pt"), r.heroFirst);
    r.heroEvery = range(items.find("hero_every_pt"), r.heroEvery);
    r.heroDrop = number(items, "hero_drop_pt", r.heroDrop);
    const base::Dict& tilt = section(items, "tilt");
    r.jitterDeg = number(tilt, "jitter_deg", r.jitterDeg);
    r.kTangent = number(tilt, "k_tangent", r.kTangent);
    r.scaleJitter = range(items.find("scale_jitter"), r.scaleJitter);
    r.first = range(items.find("first_pt"), r.first);
    r.gap = range(items.find("gap_pt"), r.gap);
    readMotion(m, r);
    return r;
}

// The class of a sprite name: its first non-empty piece between "_".
std::optional<std::string> classOf(const std::string& name) {
    // Empty pieces are skipped: "c7_red" and "_c7_red" both give "c7", while an empty name or one
    // made up of "_" gives nothing.
    std::size_t from = 0;
    while (from < name.size()) {
        const std::size_t end = std::min(name.find('_', from), name.size());
        if (end > from) return name.substr(from, end - from);
        from = end + 1;
    }
    return std::nullopt;
}

struct Depth {
    double any = 0;
    double solid = 0;
};

std::map<std::string, Depth> depthTable(const DecorPack& pack) {
    std::map<std::string, Depth> table;
    for (const auto& [name, sprite] : pack.sprites) {
        // The dim and low looks are partners of a lit sprite, so they take no part in the class
        // depth.
        if (name.ends_with("_dim") || name.ends_with("_low")) continue;
        const auto cls = classOf(name);
        if (!cls) continue;
        const double any = number(sprite.info, "depth_pt", sprite.sizePt.height);
        const double solid = number(sprite.info, "solid_depth_pt", sprite.solidBelowAnchorPt);
        auto [slot, fresh] = table.try_emplace(*cls, Depth{.any = any, .solid = solid});
        // Keeps the deepest value over all colours of a class. The class is chosen before the
        // colour, so the depth check has to hold whichever colour is drawn afterwards.
        if (!fresh) slot->second = {std::max(slot->second.any, any), std::max(slot->second.solid, solid)};
    }
    return table;
}

// low exists for heroes alone, and glow is the holder of the other bulbs. A span of -1, used for
// heroes and edge bulbs, keeps a lamp out of the chase.
struct Lamp {
    layers::LayerRef lit;
    layers::LayerRef low;
    double x = 0;
    int span = -1;
    layers::LayerRef glow;
};

// The ends are in layer units, already multiplied by k, but the sag is in points.
struct Span {
    double x0 = 0, x1 = 0, sag = 0;
};

// One build of the garland.
class Build {
  public:
    Build(const DecorPack& pack, layers::Layer& box, double W, double T, double k, double scale,
          SeededRandom& rng, double now, const DecorKit::Uniform& draw)
        : pack_(pack), box_(box), W_(W), T_(T), k_(k), scale_(scale), rng_(rng), now_(now),
          draw_(draw), r_(readRules(pack.manifest)), depth_(depthTable(pack)) {
        // One bag per class, so drawing a colour for one class does not use up those of another.
        for (const auto& [cls, names] : r_.colors) bags_.emplace(cls, Bag(names));
        notch_ = DecorBuild::preview ? std::nullopt : Decor::hugging();
        pill_ = DecorBuild::preview ? std::nullopt : Decor::pillCorners();
    }

    // layoutSpans sets the spans, the left margin and hugging_, and drawWire creates the layers
    // that bulbs and hooks are added to, so both come first. The light show, flicker and chase
    // need the finished lamps_ and must follow the bulbs.
    void run() {
        layoutSpans();
        drawWire();
        spanBulbs();
        if (notch_) notchBulbs();
        if (pill_ && !spans_.empty()) pillBulbs();
        lightShow();
        hooks();
        flicker();
        chase();
    }

  private:
    void layoutSpans();
    void drawWire();
    void spanBulbs();
    std::optional<std::string> chooseClass(double x, double d, double& h,
                                           const std::optional<std::string>& prev);
    void heroBulb(const DecorSprite& sprite, const std::string& name, gfx::Point at, double sj);
    void spanBulb(const DecorSprite& sprite, const std::string& name, int span, gfx::Point at,
                  double angle, double sj);
    void dip(layers::Layer& lit);
    void edgeBulb(gfx::Point p, double angle, const std::string& cls, double lampX);
    void notchBulbs();
    void pillBulbs();
    void lightShow();
    void hooks();
    void flicker();
    void chase();
    double halfW(const std::string& cls) const {
        // A class without an entry counts as 3 points to each side, the same as the default for
        // "c7".
        const auto found = r_.halfW.find(cls);
        return found == r_.halfW.end() ? 3.0 : found->second;
    }
    std::optional<std::string> colour(const std::string& cls) {
        const auto bag = bags_.find(cls);
        return bag == bags_.end() ? std::nullopt : bag->second.next(rng_);
    }
    double yL() const { return T_ - k_ * r_.wireRest; }
    double widthFactor() const { return std::max(300.0, W_ / k_) / 1440; }

    const DecorPack& pack_;
    layers::Layer& box_;
    double W_, T_, k_, scale_;
    SeededRandom& rng_;
    double now_;
    const DecorKit::Uniform& draw_;
    Rules r_;
    std::map<std::string, Depth> depth_;
    std::map<std::string, Bag> bags_;
    std::optional<NotchHug> notch_;
    std::optional<PillCorners> pill_;
    bool hugging_ = false;
    double mL_ = 0;
    std::vector<Span> spans_;
    std::vector<Lamp> lamps_;
    layers::LayerRef wire_, bulbs_, hooks_;
};

void Build::layoutSpans() {
    mL_ = rng_.next(r_.margin.lower, r_.margin.upper) * k_;
    const double mR = rng_.next(r_.margin.lower, r_.margin.upper) * k_;
    std::vector<std::pair<double, double>> segments{{mL_, W_ - mR}};
    if (notch_) {
        const double cutL = notch_->x0 - 3 - 8 * k_;
        const double cutR = notch_->x1 + 3 + 8 * k_;
        // The string is cut in two when more than 60 × k is left on both sides of the notch.
        // Otherwise it stays in one piece beneath it, and neither the detour nor the notch bulbs
        // are made.
        hugging_ = cutL - mL_ > 60 * k_ && (W_ - mR) - cutR > 60 * k_;
        if (hugging_) segments = {{mL_, cutL}, {cutR, W_ - mR}};
    }
    for (const auto& [a, b] : segments) {
        // The floor keeps a very narrow bar from giving a zero or negative length. On such a bar
        // the spans can reach beyond the segment's end.
        const double L = std::max(b - a, 30 * k_);
        // Aims at spans of 126 points, the middle of the default range of 112 to 140.
        const std::vector<double> lengths =
            fillLengths(spanCount(L, 126 * k_), r_.span, L, rng_);
        double x = a;
        for (double w : lengths) {
            const double sagShare = rng_.next(0.04, 0.055);
            // The sag is 4 to 5.5 percent of the span's length in points, so longer spans hang
            // deeper: 126 points gives about 5.0 to 6.9.
            spans_.push_back({.x0 = x, .x1 = x + w, .sag = w / k_ * sagShare});
            x += w;
        }
    }
}

void Build::drawWire() {
    gfx::Path path;
    for (const Span& s : spans_) addSag(path, s.x0, s.x1, yL(), s.sag, k_);
    if (hugging_) path.addLines(notch_->detour(yL(), 3, 8 * k_));
    if (pill_ && !spans_.empty()) {
        path.addLines(pill_->tail(true, yL(), spans_.front().x0));
        path.addLines(pill_->tail(false, yL(), spans_.back().x1));
    }
    // Made in this order so that the bulbs lie over the wire and the hooks over both.
    wire_ = plainLayer(box_, "wire");
    bulbs_ = plainLayer(box_, "bulbs");
    hooks_ = plainLayer(box_, "hooks");
    strokes(path, r_.strokes, k_, scale_, false, 1, *wire_);
}

// A hero when one is due and fits under the depth limit, else a bulb class drawn by weight
// among those that fit (no "c6" after "c6", no "c9" after "c9").
std::optional<std::string> Build::chooseClass(double x, double d, double& h,
                                              const std::optional<std::string>& prev) {
    const auto hero = depth_.find("hero");
    // A hero that is due but does not fit leaves h as it is, so it stays due and is tried again at
    // the following positions, nearer to a hook where the wire hangs higher.
    if (x >= h && hero != depth_.end() && r_.heroDrop + d + hero->second.any <= r_.anyMax) {
        h = x + rng_.next(r_.heroEvery.lower, r_.heroEvery.upper) * k_;
        return "hero";
    }
    std::map<std::string, double> candidates;
    for (const auto& [name, weight] : r_.weights) {
        const auto found = depth_.find(name);
        if (found == depth_.end() || (prev == name && (name == "c6" || name == "c9"))) continue;
        // The factor 1.05 leaves room for the largest default scale jitter. A class with solid
        // depth 14 on wire at 5 needs 14 × 1.05 + 5 = 19.7 and passes the default limit of 20.3;
        // on wire at 6 it needs 20.7 and is left out.
        if (found->second.solid * 1.05 + d <= r_.solidMax && found->second.any * 1.05 + d <= r_.anyMax)
            candidates[name] = weight;
    }
    return pick(candidates, std::nullopt, rng_);
}

void Build::spanBulbs() {
    // h is the position from which the next hero is due. It and prev carry on across the spans, so
    // neither hero spacing nor the rule against repeats starts anew at a hook.
    double h = DecorBuild::preview ? mL_ + 14 * k_
                                   : mL_ + k_ * rng_.next(r_.heroFirst.lower, r_.heroFirst.upper);
    std::optional<std::string> prev;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const Span s = spans_[i];
        double x = s.x0 + rng_.next(r_.first.lower, r_.first.upper) * k_;
        const double end = s.x1 - 6 * k_;
        while (x < end) {
            const Drop drop = dropAt(x, s.x0, s.x1, s.sag, r_.wireRest, k_);
            const std::optional<std::string> cls = chooseClass(x, drop.d, h, prev);
            const std::optional<std::string> c = cls ? colour(*cls) : std::nullopt;
            if (!c) {  // nothing fits or no colour: a bare stretch, the last class stays
                // Moving on by a small step lets the search go on: the wire may be higher a little
                // further along, and without the step the loop would not end.
                x += 4 * k_;
                continue;
            }
            const double sj = rng_.next(r_.scaleJitter.lower, r_.scaleJitter.upper);
            const std::string name = *cls + "_" + *c;
            const DecorSprite* sprite = pack_.sprite(name);
            // Set before the sprite is looked up, so a class whose sprite is missing still counts
            // as the last one.
            prev = cls;
            if (sprite == nullptr) {
                x += 4 * k_;
                continue;
            }
            const gfx::Point at{x, T_ - drop.d * k_};
            if (*cls == "hero") heroBulb(*sprite, name, at, sj);
            else spanBulb(*sprite, name, static_cast<int>(i), at, drop.angle, sj);
            // The step is the gap, the bulb's half width and 3 points more. A "c7" with half width
            // 3 and a gap of 5 to 10.5 moves on by 11 to 16.5 points. The floor of k keeps the
            // loop going forward.
            x += std::max((rng_.next(r_.gap.lower, r_.gap.upper) + halfW(*cls) + 3) * k_, k_);
        }
    }
}

// A hero hangs from a short stub and sways; its dimmed look waits under it for the flicker.
void Build::heroBulb(const DecorSprite& sprite, const std::string& name, gfx::Point at,
                     double sj) {
    // The holder's origin is the point on the wire, so stub and glass sway about it as one.
    const layers::LayerRef hold = holder(at, 0);
    const gfx::Point tip{0, -r_.heroDrop * k_};
    gfx::Path stub;
    stub.moveTo({0, 0});
    stub.lineTo(tip);
    const base::Array firstTwo(r_.strokes.begin(),
                               r_.strokes.begin() + std::min<std::ptrdiff_t>(2, std::ssize(r_.strokes)));
    strokes(stub, firstTwo, k_, scale_, true, 0.8, *hold);
    layers::LayerRef low;
    // Added before the lit glass so that it lies beneath, and invisible until flicker() raises it.
    // A pack without the low look leaves it null.
    if (const DecorSprite* dimmed = pack_.sprite(name + "_low")) {
        low = DecorKit::layer(*dimmed, tip, sj * k_, scale_);
        low->setOpacity(0);
        hold->addSublayer(low);
    }
    const layers::LayerRef lit = DecorKit::layer(sprite, tip, sj * k_, scale_);
    hold->addSublayer(lit);
    DecorKit::playStrip(*lit, sprite, std::nullopt, rng_.d(0, 1), now_);
    bulbs_->addSublayer(hold);
    // The phase runs through one turn per 700 points, so heroes along the bar swing one after
    // another. The two periods fit about 4 and 3 times into 10.667, so the motion closes on
    // itself.
    const double p = -2 * std::numbers::pi * (at.x / k_) / 700;
    DecorKit::sway(*hold, {{.deg = 3.5, .period = 2.667, .phase = p},
                           {.deg = 1.5, .period = 3.556, .phase = 1.3 * p}},
                   10.667, nullptr, "sway", now_);
    // glow is null here, so the light show works on the lit glass itself and not on the holder,
    // which also carries the stub and the low look.
    lamps_.push_back({.lit = lit, .low = low, .x = at.x, .span = -1, .glow = nullptr});
}

void Build::spanBulb(const DecorSprite& sprite, const std::string& name, int span, gfx::Point at,
                     double angle, double sj) {
    // The bulb follows only part of the wire's slope. At the default 0.4, a slope of 10 degrees
    // tilts it by 4, with up to 5 degrees of jitter either way.
    const double turn = angle * r_.kTangent + radians(rng_.d(-r_.jitterDeg, r_.jitterDeg));
    const layers::LayerRef hold = holder(at, turn);
    // The dim glass lies under the lit one in the same holder, so it stays to be seen when a dip,
    // flicker or chase takes the lit layer's opacity away.
    if (const DecorSprite* dim = pack_.sprite(name + "_dim"))
        hold->addSublayer(DecorKit::layer(*dim, {0, 0}, sj * k_, scale_));
    const layers::LayerRef lit = DecorKit::layer(sprite, {0, 0}, sj * k_, scale_);
    hold->addSublayer(lit);
    bulbs_->addSublayer(hold);
    dip(*lit);
    // With the holder as glow, the light show acts on dim and lit glass together, while the other
    // effects touch the lit layer alone.
    lamps_.push_back({.lit = lit, .low = nullptr, .x = at.x, .span = span, .glow = hold});
}

// A share of the span bulbs goes dark for a moment once per period: 0.3 s down, 0.25 s dark,
// 0.45 s back.
void Build::dip(layers::Layer& lit) {
    if (!rng_.chance(r_.dipFraction)) return;
    const double count = static_cast<double>(r_.dipPeriods.size());
    const auto index = static_cast<std::size_t>(rng_.d(0, count - 0.001));
    const double p = r_.dipPeriods[std::min(index, r_.dipPeriods.size() - 1)];
    // The values are offsets to the resting opacity, so -1 means fully dark and 0 leaves the bulb
    // as it was.
    layers::KeyframeAnimation fade =
        DecorKit::keyed("opacity", 0, {{0, 0}, {0.3, -1}, {0.55, -1}, {1.0, 0}}, 0.001, p, true);
    fade.duration = p;
    fade.repeatCount = layers::kForever;
    // Begins up to one period in the past, so bulbs that share a period are spread over its phases
    // and do not go dark together.
    fade.beginTime = now_ - rng_.d(0, p);
    lit.add(fade, "dip");
}

void Build::edgeBulb(gfx::Point p, double angle, const std::string& cls, double lampX) {
    const std::optional<std::string> c = colour(cls);
    // Without a colour or a sprite the place stays empty, and no lamp is recorded for it.
    const DecorSprite* sprite = c ? pack_.sprite(cls + "_" + *c) : nullptr;
    if (sprite == nullptr) return;
    const layers::LayerRef hold = holder(p, angle + radians(rng_.d(-4, 4)));
    if (const DecorSprite* dim = pack_.sprite(cls + "_" + *c + "_dim"))
        hold->addSublayer(DecorKit::layer(*dim, {0, 0}, k_, scale_));
    const layers::LayerRef lit = DecorKit::layer(*sprite, {0, 0}, k_, scale_);
    hold->addSublayer(lit);
    bulbs_->addSublayer(hold);
    lamps_.push_back({.lit = lit, .low = nullptr, .x = lampX, .span = -1, .glow = hold});
}

void Build::notchBulbs() {
    if (!hugging_) return;
    const auto step = [this] { return (rng_.next(r_.gap.lower, r_.gap.upper) + 6.5) * k_; };
    for (const NotchHug::Place& place : notch_->places(3, 5 * k_, 4, step)) {
        // Places higher than 1 unit below T_ get the small "c6" without a random draw; lower ones
        // get either class with equal chance. The lamp's position for the light show is place.wx,
        // not the x of the point itself.
        const bool small = place.p.y > T_ - 1 || !rng_.chance(0.5);
        edgeBulb(place.p, place.angle, small ? "c6" : "c7", place.wx);
    }
}

void Build::pillBulbs() {
    const auto step = [this] { return (rng_.next(r_.gap.lower, r_.gap.upper) + 6.5) * k_; };
    for (const bool left : {true, false})
        for (const PillCorners::Place& place : pill_->places(left, yL(), 6 * k_, 5 * k_, step)) {
            // Where f is above 0.5 the small class is certain and no random number is used;
            // elsewhere the choice is even.
            const bool small = place.f > 0.5 || rng_.chance(0.5);
            edgeBulb(place.p, place.angle, small ? "c6" : "c7", place.p.x);
        }
}

void Build::lightShow() {
    std::vector<LightShow::Lamp> lights;
    // Bulbs with a holder are dimmed through it, heroes through their lit glass. Positions go over
    // in points to match the width passed below.
    for (const Lamp& lamp : lamps_)
        lights.push_back({.layer = lamp.glow ? lamp.glow : lamp.lit, .x = lamp.x / k_});
    using M = LightShow::Mode;
    LightShow::run(lights, {M::wave, M::alternate, M::twinkle, M::chase, M::burst, M::breathe,
                            M::runner, M::blackout},
                   0.18, W_ / k_, 8, rng_, now_, "wave");
}

void Build::hooks() {
    const DecorSprite* hook = pack_.sprite("hook");
    if (hook == nullptr) return;
    // Hooks stand at the start of each span and at the end of the last. When the string is cut for
    // the notch, the left piece therefore has no hook at its inner end, where the wire turns into
    // the detour.
    for (const Span& s : spans_) hooks_->addSublayer(DecorKit::layer(*hook, {s.x0, yL()}, k_, scale_));
    if (!spans_.empty())
        hooks_->addSublayer(DecorKit::layer(*hook, {spans_.back().x1, yL()}, k_, scale_));
    if (!pill_) return;
    for (const PillCorners::End& end : pill_->ends(yL())) {
        const layers::LayerRef layer = DecorKit::layer(*hook, end.p, k_, scale_);
        layer->setTransform(layers::Transform3D::rotationZ(end.angle));
        hooks_->addSublayer(layer);
    }
}

// Now and then a single bulb flickers; a hero shows its dimmed look while its lit glass is dark.
void Build::flicker() {
    if (!r_.flickerEvery || lamps_.empty()) return;
    const double wf = widthFactor();
    // The number of independent flicker slots: 4 at 1440 points, at least 1. Each waits n times
    // the interval, so 25 to 70 seconds becomes 100 to 280 per slot and the bar as a whole keeps
    // its rate.
    const double n = std::max(1.0, std::round(4 * wf));
    const Range every{n * r_.flickerEvery->lower / wf, n * r_.flickerEvery->upper / wf};
    const std::vector<std::pair<double, double>> points{{0, 0},  {0.25, 1}, {0.5, 0.15},
                                                        {0.75, 1}, {1.2, 1}, {2.0, 0}};
    std::vector<std::pair<double, double>> dark;
    // The mirror image of the low look's curve, so the two cross-fade: at 0.5 s the lit glass is
    // down by 0.15 while the low one stands at 0.15.
    for (const auto& [t, v] : points) dark.emplace_back(t, -v);
    for (int slot = 0; slot < static_cast<int>(n); ++slot) {
        const double count = static_cast<double>(lamps_.size());
        // Each slot draws from all lamps, edge bulbs and heroes included, and keeps its lamp from
        // then on. Two slots may draw the same one.
        const auto index = std::min(static_cast<std::size_t>(rng_.d(0, count - 0.001)), lamps_.size() - 1);
        const Lamp& lamp = lamps_[index];
        const DecorKit::RareTiming tm = DecorKit::rareTiming(every, 2.0, now_, draw_);
        auto out = DecorKit::keyed("opacity", 0, dark, tm.start, tm.period, true);
        DecorKit::apply(out, *lamp.lit, "flicker", tm);
        if (!lamp.low) continue;
        auto in = DecorKit::keyed("opacity", 0, points, tm.start, tm.period, true);
        DecorKit::apply(in, *lamp.low, "flicker", tm);
    }
}

// Now and then a dark spot runs along a span from its left end.
void Build::chase() {
    if (!r_.chaseEvery) return;
    const double wf = widthFactor();
    const double spans = static_cast<double>(spans_.size());
    // Each span has its own timer, so the interval is multiplied by their number. With 11 spans on
    // a 1440 point bar, 40 to 90 seconds becomes 440 to 990 for each.
    const Range every{spans * r_.chaseEvery->lower / wf, spans * r_.chaseEvery->upper / wf};
    const double v = r_.chaseSpeed * k_;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const DecorKit::RareTiming tm = DecorKit::rareTiming(every, 3.5, now_, draw_);
        for (const Lamp& lamp : lamps_) {
            if (lamp.span != static_cast<int>(i)) continue;
            // The delay until the spot arrives: a bulb 75 points along at 150 points per second
            // starts to darken after 0.5 s. It is dark 0.25 s later and fully back after 0.8 s,
            // and these staggered dips make the spot seem to move.
            const double t0 = (lamp.x - spans_[i].x0) / v;
            auto dark = DecorKit::keyed("opacity", 0,
                                        {{t0, 0}, {t0 + 0.25, -1}, {t0 + 0.4, -1}, {t0 + 0.8, 0}},
                                        tm.start, tm.period, true);
            DecorKit::apply(dark, *lamp.lit, "chase", tm);
        }
    }
}

}  // namespace

// The Build lasts for this call alone. What remains afterwards are the layers under box and the
// animations attached to them.
void garland(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
             double scale, SeededRandom& rng, double now, const DecorKit::Uniform& draw) {
    Build(pack, box, W, T, k, scale, rng, now, draw).run();
}

}  // namespace tessaline::DecorBuild
