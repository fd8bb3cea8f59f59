// The Edison bulbs: clusters of big incandescent lamps, each on its own cord from a canopy at
// the bar's edge, with a globe lamp as the centre of a cluster now and then. The cords of a
// cluster are staggered so that neighbours never hang level. Filaments breathe, lamps swing as
// pendulums of their own length, a light programme runs over them, and now and then a lamp
// struggles or a cluster is nudged.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "main/decor/LightShow.h"
#include "main/decor/LightStrings.h"
#include "main/infra/Log.h"

namespace tessaline::DecorBuild {
namespace {

using namespace lamps;

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kMaxCluster = 6;  // every ordering of a cluster is tried: 6! = 720 at most
// Whole divisions of the 10.4 s sway loop (5, 4, 3 and 2 swings), so a lamp is back where it began
// when the loop repeats.
const std::vector<double> kPeriods{2.08, 2.6, 3.467, 5.2};

// Cord lengths in points: the usual range, and the one a lamp may use while the share of deep
// cords allows it.
struct Cords {
    Range normal{1, 6};
    Range deep{1, 6};
};

// A range from a list: its first number to the larger of its first and last; none for an
// empty list or one holding anything but numbers.
std::optional<Range> listRange(const base::Value* value) {
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr || list->empty()) return std::nullopt;
    for (const base::Value& v : *list)
        if (!v.asNumber()) return std::nullopt;
    // The middle numbers are ignored: [2, 9, 4] gives 2 to 4, and [5, 3] gives 5 to 5, so lower
    // never exceeds upper.
    const double first = *list->front().asNumber();
    return Range{first, std::max(first, *list->back().asNumber())};
}

// An entry is either one list, used for both ranges, or a dictionary with "normal" and "deep". A
// missing "deep" follows "normal", and a missing "normal" is 1 to 6; a kind without an entry gets
// 1 to 6 for both.
Cords cordsOf(const base::Dict& byKind, const std::string& kind) {
    const base::Value* entry = byKind.find(kind);
    if (entry == nullptr) return {};
    if (const auto both = listRange(entry)) return {.normal = *both, .deep = *both};
    const base::Dict* d = entry->dict();
    if (d == nullptr) return {};
    const Range normal = listRange(d->find("normal")).value_or(Range{1, 6});
    return {.normal = normal, .deep = listRange(d->find("deep")).value_or(normal)};
}

// The lamp count a cluster-size key spells: 2 for anything but a whole number from 0, at most
// kMaxCluster.
int clusterCount(const std::string& key) {
    int n = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), n);
    // The whole key has to be read: "3" gives 3, while "3x", "-1" and a number too large for int
    // give 2. "0" passes and makes an empty cluster.
    if (error != std::errc() || end != key.data() + key.size() || n < 0) return 2;
    if (n > kMaxCluster) {
        Log::write("decor edison item_rules.cluster_n_p key " + key + " is capped at 6 lamps");
        return kMaxCluster;
    }
    return n;
}

struct Rules {
    double boost = 1;
    base::Array cord;
    base::Dict threads;
    std::map<std::string, double> weights;
    std::map<std::string, double> halfW;
    std::map<std::string, double> clusterP;
    Range inGap{2.5, 5};
    Range clusterGap{34, 74};
    Range heroFirst{40, 130};
    Range heroEvery{140, 240};
    double anyMax = 25.6;
    Range scaleJitter{0.93, 1.03};
    double staggerMin = 1.5;
    double deepShare = 0;
};

// Each default passed here is the member's own initial value, so a missing manifest entry leaves
// the rule as declared in Rules.
Rules readRules(const base::Dict& m) {
    Rules r;
    r.boost = number(m, "size_boost", 1);
    if (const base::Value* s = section(m, "cord").find("strokes"); s && s->array()) r.cord = *s->array();
    r.threads = section(m, "thread_pt_by_kind");
    const base::Dict& items = section(m, "item_rules");
    r.weights = weights(items.find("weights"));
    r.halfW = weights(items.find("half_w_pt"));
    // The built-in table stands in only when the manifest's is empty; the two are not merged. A
    // kind missing from a partial table gets the 3.0 of halfW().
    if (r.halfW.empty()) r.halfW = {{"st64", 3.3}, {"t45", 2.4}, {"g40", 2.5}, {"g95", 5.5}};
    r.clusterP = weights(items.find("cluster_n_p"));
    if (r.clusterP.empty()) r.clusterP = {{"1", 0.25}, {"2", 0.4}, {"3", 0.35}};
    r.inGap = range(items.find("in_gap_pt"), r.inGap);
    r.clusterGap = range(items.find("cluster_gap_pt"), r.clusterGap);
    r.heroFirst = range(items.find("hero_first_pt"), r.heroFirst);
    r.heroEvery = range(items.find("hero_every_pt"), r.heroEvery);
    r.anyMax = number(items, "any_max_pt", r.anyMax);
    r.scaleJitter = range(items.find("scale_jitter"), r.scaleJitter);
    r.staggerMin = number(items, "stagger_min_pt", r.staggerMin);
    r.deepShare = number(items, "deep_share_max", r.deepShare);
    return r;
}

// The lit sprite lies inside glow and the unlit one beside it, both in holder. Breathing fades
// lit, the light show and struggles act on glow, and swings turn holder, so these motions combine
// without replacing one another.
struct Lamp {
    layers::LayerRef holder;
    layers::LayerRef lit;
    layers::LayerRef off;
    layers::LayerRef glow;
    double x = 0;
    int cluster = 0;
    double T = 2.6;  // swing period
};

// One cluster being laid: its lamps' kinds, positions, sizes and stagger values.
struct Cluster {
    // Index j means the same lamp in kinds, xs and sizes. The stagger values are not tied to a
    // lamp: score() deals them out by the ordering it is given.
    std::vector<std::string> kinds;
    std::vector<double> xs;
    std::vector<double> sizes;
    std::vector<double> stagger;
};

struct Ordering {
    std::vector<double> lengths;
    int deep = 0;
    bool staggered = false;
    bool heroLowest = true;
    // Starts above real steps, so a cluster of one lamp, having no neighbours, counts as
    // staggered.
    double minStep = 99;
};

// The criteria rank strictly: a later one decides only when the earlier ones are equal. A full tie
// returns false, which lets layout() keep the ordering it met first.
bool better(const Ordering& a, const Ordering& b) {
    if (a.staggered != b.staggered) return a.staggered;
    if (a.heroLowest != b.heroLowest) return a.heroLowest;
    if (a.minStep != b.minStep) return a.minStep > b.minStep;
    return a.deep < b.deep;
}

// One build of the Edison bulbs.
class Build {
  public:
    // pack, box, rng and draw are held by reference and have to outlive the build.
    Build(const DecorPack& pack, layers::Layer& box, double W, double T, double k, double scale,
          SeededRandom& rng, double now, const DecorKit::Uniform& draw)
        : pack_(pack), box_(box), W_(W), T_(T), k_(k), scale_(scale), rng_(rng), now_(now),
          draw_(draw), r_(readRules(pack.manifest)) {
        // The canopy's anchor sits below the bar's edge by this part of its height: anchor 0.5,
        // edge 0.1 and a height of 5 pt give 2 pt. Without a numeric "bar_edge_y" the default of
        // c_ stays.
        const DecorSprite* canopy = pack.sprite("canopy");
        const base::Value* edge = canopy ? canopy->info.find("bar_edge_y") : nullptr;
        if (edge && edge->asNumber())
            c_ = (canopy->anchor.y - *edge->asNumber()) * canopy->sizePt.height;
    }

    // Canopies are added after the lamps and so lie over the cords' upper ends. layout() has to
    // come before the rest, because the light show, struggle() and nudge() work on the lamps_ it
    // fills.
    void run() {
        lampsLayer_ = plainLayer(box_, "lamps");
        canopies_ = plainLayer(box_, "canopies");
        layout();
        using M = LightShow::Mode;
        std::vector<LightShow::Lamp> lights;
        for (const Lamp& lamp : lamps_) lights.push_back({.layer = lamp.glow, .x = lamp.x / k_});
        LightShow::run(lights, {M::wave, M::alternate, M::breathe, M::runner, M::twinkle,
                                M::chase, M::blackout},
                       0.06, W_ / k_, 8, rng_, now_, "none");
        struggle();
        nudge();
    }

  private:
    void layout();
    Cluster cluster(double& x, double& heroNext, std::optional<std::string>& last);
    Ordering score(const Cluster& cl, const std::vector<int>& order) const;
    void lamp(const std::string& kind, double x, double a, double t, int index);
    void swing(layers::Layer& holder, double x, double t, double a, double q, Lamp& lamp);
    void struggle();
    void nudge();
    // Half a lamp's width in points with the size boost applied; callers multiply by k_.
    double halfW(const std::string& kind) const {
        const auto found = r_.halfW.find(kind);
        return (found == r_.halfW.end() ? 3.0 : found->second) * r_.boost;
    }
    // Scales the number of rare events with the bar: 1 at 1440 pt, 0.5 at 720, and no less than
    // 300 / 1440 on a narrow one.
    double widthFactor() const { return std::max(300.0, W_ / k_) / 1440; }

    const DecorPack& pack_;
    layers::Layer& box_;
    double W_, T_, k_, scale_;
    SeededRandom& rng_;
    double now_;
    const DecorKit::Uniform& draw_;
    Rules r_;
    double c_ = 2.27;  // the cords' drop below T, pt
    // Totals over the clusters already laid; score() holds the share of deep cords against them.
    int lampsSoFar_ = 0;
    int deepSoFar_ = 0;
    layers::LayerRef lampsLayer_, canopies_;
    std::vector<Lamp> lamps_;
};

void Build::layout() {
    // The layout draws from rng_ in a fixed order, so a seed reproduces its arrangement. Adding,
    // dropping or moving a draw changes what existing seeds give.
    double x = rng_.next(8, 30) * k_;
    // In a preview the globe is due at once, so it appears in the first cluster that has lamps.
    double heroNext =
        DecorBuild::preview ? x : x + rng_.next(r_.heroFirst.lower, r_.heroFirst.upper) * k_;
    std::optional<std::string> last;
    int index = 0;
    // The right margin is tested where a cluster starts; once begun, the cluster is laid whole.
    while (x < W_ - 8 * k_) {
        const Cluster cl = cluster(x, heroNext, last);
        std::vector<int> indices;
        for (int j = 0; j < static_cast<int>(cl.kinds.size()); ++j) indices.push_back(j);
        std::optional<Ordering> best;
        for (const std::vector<int>& order : perms(indices)) {
            Ordering o = score(cl, order);
            if (!best || better(o, *best)) best = std::move(o);
        }
        // Raised only after an ordering is chosen, since every ordering of this cluster has to be
        // scored against the same totals.
        deepSoFar_ += best->deep;
        lampsSoFar_ += static_cast<int>(cl.kinds.size());
        // A kind without a sprite keeps its place in the spacing and in the totals but is not
        // drawn.
        for (std::size_t j = 0; j < cl.kinds.size(); ++j)
            if (pack_.sprite(cl.kinds[j]) != nullptr)
                lamp(cl.kinds[j], cl.xs[j], cl.sizes[j], best->lengths[j], index);
        ++index;
        const std::string tail = cl.kinds.empty() ? "st64" : cl.kinds.back();
        // Measured from the last lamp's centre, hence its half width. The floor of one k_ keeps x
        // moving, and the loop ending, even if the manifest gives a zero or negative gap.
        x += std::max((rng_.next(r_.clusterGap.lower, r_.clusterGap.upper) + halfW(tail)) * k_, k_);
    }
}

// Draws a cluster's size, kinds, hero, places, sizes and stagger values; x ends at its last lamp.
Cluster Build::cluster(double& x, double& heroNext, std::optional<std::string>& last) {
    double total = 0;
    for (const auto& [key, weight] : r_.clusterP) total += weight;
    // Weighted draw: r walks down the weights, which need not add up to 1. With the defaults, r =
    // 0.5 passes "1" (0.25), leaving 0.25, and stops at "2" (0.4). If no weight exceeds what is
    // left of r, the count stays 2.
    double r = rng_.d(0, total);
    int count = 2;
    for (const auto& [key, weight] : r_.clusterP) {
        if (weight > r) {
            count = clusterCount(key);
            break;
        }
        r -= weight;
    }
    Cluster cl;
    for (int i = 0; i < count; ++i) {
        const std::optional<std::string> kind = pick(r_.weights, last, rng_);
        // No kind to pick ends the cluster early, possibly empty; the steps below allow for that.
        if (!kind) break;
        cl.kinds.push_back(*kind);
        // Remembered before the globe is put in, so the next pick is given the kind drawn here,
        // not "g95".
        last = kind;
    }
    // The globe replaces the middle lamp: index 0 of one, 1 of two or three. The distance to the
    // next one is counted from the cluster's start, as x has not moved yet.
    if (x >= heroNext && !cl.kinds.empty()) {
        cl.kinds[cl.kinds.size() / 2] = "g95";
        heroNext = x + rng_.next(r_.heroEvery.lower, r_.heroEvery.upper) * k_;
    }
    for (std::size_t j = 0; j < cl.kinds.size(); ++j) {
        if (j > 0) {
            const double gap = rng_.next(r_.inGap.lower, r_.inGap.upper);
            // Centre to centre: at boost 1, st64 (3.3), a gap of 3 and t45 (2.4) make 8.7 pt. The
            // gap itself is not boosted.
            x += std::max((halfW(cl.kinds[j - 1]) + gap + halfW(cl.kinds[j])) * k_, k_);
        }
        cl.xs.push_back(x);
        // The globe keeps its full size and takes no random draw.
        cl.sizes.push_back(cl.kinds[j] == "g95"
                               ? r_.boost
                               : rng_.next(r_.scaleJitter.lower, r_.scaleJitter.upper) * r_.boost);
    }
    // Rising values at least 3 pt apart, such as 1.5, 4.9, 8.3. Neighbours can only come closer
    // than that once score() clamps them to their cords' ranges.
    double s = rng_.next(1, 2);
    for (std::size_t j = 0; j < cl.kinds.size(); ++j) {
        cl.stagger.push_back(s);
        s += rng_.next(3, 3.8);
    }
    return cl;
}

// The cord lengths the lamps get when they take the stagger values in this order, and how good
// that is: neighbours apart, the globe lowest, the steps large, few deep cords.
Ordering Build::score(const Cluster& cl, const std::vector<int>& order) const {
    Ordering o;
    const double count = static_cast<double>(cl.kinds.size());
    for (std::size_t j = 0; j < cl.kinds.size(); ++j) {
        const std::string& kind = cl.kinds[j];
        const Cords cords = cordsOf(r_.threads, kind);
        const DecorSprite* sprite = pack_.sprite(kind);
        const double d = sprite ? sprite->anyBelowAnchorPt : 16;
        const double g = kind == "g95" ? 1 : r_.scaleJitter.upper;
        // The longest cord that keeps the lamp's lowest visible row 0.3 pt inside anyMax, reckoned
        // with the largest jitter, not the size drawn. With anyMax 25.6, c_ 2.27, d 16, boost 1
        // and jitter 1.03 it is about 6.55 pt; it never falls below 0.6.
        const double m = std::max(0.6, (r_.anyMax - 0.3) - c_ - d * r_.boost * g);
        // Both ends are capped, so lower stays at or below upper, as std::clamp requires.
        const Range n{std::min(cords.normal.lower, m), std::min(cords.normal.upper, m)};
        const Range deep{std::min(cords.deep.lower, m), std::min(cords.deep.upper, m)};
        const double s = cl.stagger[static_cast<std::size_t>(order[j])];
        double length = std::clamp(s, n.lower, n.upper);
        // A deep cord needs a stagger value beyond the normal range and room in the share. After 7
        // lamps, a cluster of 3 at a share of 0.2 allows two deep cords in all; the default share
        // of 0 allows none. The globe never takes one.
        if (kind != "g95" && s > n.upper &&
            deepSoFar_ + o.deep + 1 <= (lampsSoFar_ + count) * r_.deepShare) {
            length = std::clamp(s, deep.lower, deep.upper);
            // Counts only if the cord really got longer than normal, so a deep range that adds
            // nothing uses up no share.
            if (length > n.upper) ++o.deep;
        }
        o.lengths.push_back(length);
    }
    for (std::size_t j = 1; j < o.lengths.size(); ++j)
        o.minStep = std::min(o.minStep, std::fabs(o.lengths[j] - o.lengths[j - 1]));
    o.staggered = o.minStep >= r_.staggerMin - 0.01;
    // Depth of the lamp's lowest solid row below T, in points, here with the size actually drawn.
    const auto bottom = [&](std::size_t j) {
        const DecorSprite* sprite = pack_.sprite(cl.kinds[j]);
        const double solid = sprite ? number(sprite->info, "solid_depth_pt", 10) : 10;
        return c_ + o.lengths[j] + cl.sizes[j] * solid;
    };
    const auto hero = std::find(cl.kinds.begin(), cl.kinds.end(), "g95");
    if (hero != cl.kinds.end()) {
        double lowest = 0;
        for (std::size_t j = 0; j < cl.kinds.size(); ++j) lowest = std::max(lowest, bottom(j));
        // The tolerance lets the globe share the lowest place. A cluster without a globe keeps
        // heroLowest true, so this criterion does not separate its orderings.
        o.heroLowest = bottom(static_cast<std::size_t>(hero - cl.kinds.begin())) >= lowest - 0.01;
    }
    return o;
}

// Needs a sprite for kind, which layout() has checked. Position x is in layer units, while the
// cord length t is in points and a is the lamp's size factor.
void Build::lamp(const std::string& kind, double x, double a, double t, int index) {
    const DecorSprite& sprite = *pack_.sprite(kind);
    const double q = number(sprite.info, "solid_depth_pt", sprite.solidBelowAnchorPt);
    // The pivot hangs c_ below T. Heights grow upwards, so the bulb lies at minus t on the
    // holder's own axis.
    const double y0 = T_ - c_ * k_;
    const gfx::Point bulbAt{0, -t * k_};
    const layers::LayerRef hold = holder({x, y0}, 0);
    gfx::Path cord;
    // Starts a little above the pivot, where the canopy is placed.
    cord.moveTo({0, 0.6 * k_});
    cord.lineTo(bulbAt);
    strokes(cord, r_.cord, k_, scale_, true, 1, *hold);
    // Sublayers go in from back to front: cord, rim, unlit glass, then glow with the low sprite
    // under the lit one.
    if (const auto rim = DecorKit::rimmed(sprite, "edison." + kind, 2, 0.8))
        hold->addSublayer(DecorKit::layer(*rim, bulbAt, k_ * a, scale_));
    Lamp out{.x = x, .cluster = index};
    if (const DecorSprite* unlit = pack_.sprite(kind + "_off")) {
        const auto dark = DecorKit::dimmed(*unlit, "edison.off." + kind, 0.62);
        out.off = DecorKit::layer(dark ? *dark : *unlit, bulbAt, k_ * a, scale_);
        hold->addSublayer(out.off);
    }
    out.glow = plainLayer(*hold, "glow");
    if (const DecorSprite* low = pack_.sprite(kind + "_low"))
        out.glow->addSublayer(DecorKit::layer(*low, bulbAt, k_ * a, scale_));
    out.lit = DecorKit::layer(sprite, bulbAt, k_ * a, scale_);
    out.glow->addSublayer(out.lit);
    lampsLayer_->addSublayer(hold);
    if (const DecorSprite* canopy = pack_.sprite("canopy"))
        canopies_->addSublayer(DecorKit::layer(*canopy, {x, y0}, k_, scale_));
    // The filament breathes between 0.5 and 1 on three slow sines.
    const double p1 = rng_.d(0, kTwoPi), p2 = rng_.d(0, kTwoPi), p3 = rng_.d(0, kTwoPi);
    layers::KeyframeAnimation breath("opacity");
    // 105 samples, 0.1 s apart, cover the 10.4 s loop. The three periods fit it 4, 3 and 2 times,
    // so the last value meets the first. The sine weights add up to 1, and a quarter of their sum
    // around 0.75 stays within 0.5 to 1.
    for (int i = 0; i <= 104; ++i) {
        const double u = i / 10.0;
        breath.values.emplace_back(0.75 + (0.5 * std::sin(kTwoPi * u / 2.6 + p1) +
                                           0.3 * std::sin(kTwoPi * u / 3.467 + p2) +
                                           0.2 * std::sin(kTwoPi * u / 5.2 + p3)) / 4);
    }
    breath.duration = 10.4;
    breath.repeatCount = layers::kForever;
    breath.beginTime = now_;
    breath.preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 20};
    out.lit->add(breath, "flicker");
    out.holder = hold;
    // Has to run before the lamp is stored: it sets the period T that nudge() reads from the copy
    // in lamps_.
    swing(*hold, x, t, a, q, out);
    lamps_.push_back(out);
}

// A pendulum of the lamp's own length: the period of the loop's divisions nearest to its
// natural one, a smaller swing for a longer lamp.
void Build::swing(layers::Layer& hold, double x, double t, double a, double q, Lamp& lamp) {
    // Grows with the square root of the length to the bulb's middle: 8 pt gives 2.2 s, for which
    // 2.08 is the nearest period. The floor of 0 keeps the root defined.
    const double natural = 2.2 * std::sqrt(std::max(t + c_ + a * q / 2, 0.0) / 8);
    lamp.T = kPeriods.front();
    for (double p : kPeriods)
        if (std::fabs(p - natural) < std::fabs(lamp.T - natural)) lamp.T = p;
    const double reach = std::max(t + c_ + a * q, 1e-6);
    // In degrees. A reach of 50 pt gives about 5.5; below roughly 42 pt the upper limit of 6.5
    // applies.
    const double amp = std::clamp(4 * std::atan(1.2 / reach) * 180 / std::numbers::pi, 4.5, 6.5);
    // The phase falls by a full turn every 700 pt, so the sway runs along the bar as a wave and
    // close neighbours move nearly together.
    const double p = -kTwoPi * (x / k_) / 700;
    // The shares 0.7 and 0.3 add up to amp, which the two sines together therefore cannot exceed.
    DecorKit::sway(hold, {{.deg = 0.7 * amp, .period = lamp.T, .phase = p},
                          {.deg = 0.3 * amp, .period = 5.2, .phase = 1.3 * p}},
                   10.4, nullptr, "sway", now_);
}

// Now and then a lamp goes dark and flickers back; its unlit glass shows meanwhile.
void Build::struggle() {
    // The manifest entry only switches this motion on; its other values are not read.
    const base::Dict* entry =
        motionEntry(pack_.manifest, "type", [](std::string_view t) { return t == "struggles"; });
    if (entry == nullptr || lamps_.empty()) return;
    const double f = widthFactor();
    const double count = static_cast<double>(lamps_.size());
    const double n = std::clamp(std::round(3 * f), 1.0, count);
    // Each lamp's interval grows with n, which keeps the overall rate steady: at 1440 pt three
    // lamps each wait 18 to 30 s, about one struggle every 6 to 10 s.
    const Range every{6 * n / f, 10 * n / f};
    for (int i = 0; i < static_cast<int>(n); ++i) {
        const auto at = std::min(static_cast<std::size_t>(rng_.d(0, count - 0.001)), lamps_.size() - 1);
        const DecorKit::RareTiming tm = DecorKit::rareTiming(every, 2.0, now_, draw_);
        // The points are changes in opacity: two dips to fully dark with a partial one between
        // them. They end at 0 after 2.0 s, the length given to rareTiming.
        auto dark = DecorKit::keyed("opacity", 0,
                                    {{0, 0}, {0.25, -1}, {0.5, 0}, {0.75, -0.65}, {1.05, -1},
                                     {1.35, -1}, {2.0, 0}},
                                    tm.start, tm.period, true);
        DecorKit::apply(dark, *lamps_[at].glow, "struggle", tm);
    }
}

// Now and then one lamp of a cluster is knocked: it swings 6° and sets its neighbours swinging
// 3°, 0.35 s later, all dying away.
void Build::nudge() {
    const base::Dict* entry =
        motionEntry(pack_.manifest, "type", [](std::string_view t) { return t == "nudge"; });
    if (entry == nullptr || lamps_.empty()) return;
    const Range every = evRange(entry->find("every_s"), {40, 100});
    // Collected from the drawn lamps, so each cluster listed has at least one member to choose
    // below.
    std::vector<int> clusters;
    for (const Lamp& lamp : lamps_)
        if (std::find(clusters.begin(), clusters.end(), lamp.cluster) == clusters.end())
            clusters.push_back(lamp.cluster);
    const double f = widthFactor();
    const double n = std::clamp(std::round(2 * f), 1.0, static_cast<double>(clusters.size()));
    // At 1440 pt two clusters are nudged, each at twice the manifest's interval.
    const Range interval{every.lower * n / f, every.upper * n / f};
    // Shuffles the list so that its first n entries are distinct random clusters; truncating the
    // draw gives an index from 0 to i. The list is not empty here, so size() - 1 does not wrap.
    for (std::size_t i = clusters.size() - 1; i >= 1; --i)
        std::swap(clusters[i], clusters[static_cast<std::size_t>(draw_(0, static_cast<double>(i) + 0.999))]);
    for (int c = 0; c < static_cast<int>(n); ++c) {
        // Pointers into lamps_ hold because the vector no longer grows after layout().
        std::vector<Lamp*> members;
        for (Lamp& lamp : lamps_)
            if (lamp.cluster == clusters[static_cast<std::size_t>(c)]) members.push_back(&lamp);
        const double size = static_cast<double>(members.size());
        const auto chosen = std::min(static_cast<std::size_t>(draw_(0, size - 0.001)), members.size() - 1);
        // One timing for the whole cluster keeps the neighbours 0.35 s behind the knocked lamp.
        // The last sample falls at 0.35 + 4.5 = 4.85 s, inside the 4.9 s given here.
        const DecorKit::RareTiming tm = DecorKit::rareTiming(interval, 4.9, now_, draw_);
        for (std::size_t j = 0; j < members.size(); ++j) {
            const double t0 = j == chosen ? 0 : 0.35;
            // Radians: 0.1047 is 6° and 0.0524 is 3°.
            const double A = j == chosen ? 0.1047 : 0.0524;
            std::vector<std::pair<double, double>> points{{t0, 0}};
            for (int s = 1; s <= 30; ++s) {
                const double u = 0.15 * s;
                // Each lamp swings in its own period T, starting from 0; after 4.5 s the decay has
                // left about 6 % of the swing.
                points.emplace_back(t0 + u, std::exp(-u / 1.6) * A * std::sin(kTwoPi * u / members[j]->T));
            }
            auto knock = DecorKit::keyed("transform.rotation.z", 0, points, tm.start, tm.period, true);
            DecorKit::apply(knock, *members[j]->holder, "nudge", tm);
        }
    }
}

}  // namespace

// The Build object lasts only for this call; the layers and animations it made stay on in box. The
// arrangement comes from rng, while the timing of rare events and the choice of nudged lamps come
// from draw.
void edison(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
            double scale, SeededRandom& rng, double now, const DecorKit::Uniform& draw) {
    Build(pack, box, W, T, k, scale, rng, now, draw).run();
}

}  // namespace tessaline::DecorBuild
