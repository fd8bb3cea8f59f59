// The icicle edge: clusters of icicles under a band of snow tiles, long ones in the middle of a
// cluster, a hero now and then, and a light that runs over them in a fixed 24-second cycle
// (each icicle steps through its strip, flashes a pale silhouette and, with a deep tip, shows a
// star glint at it). The row collects the icicles and the tips drops can form at for the rare
// events (IcicleEvents.cpp); a pill bar's ends get their own icicles and cap (IciclePill.cpp).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Decor.h"
#include "main/decor/DecorFX.h"
#include "main/decor/HangingDecor.h"
#include "main/decor/Icicles.h"
#include "main/infra/Log.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorBuild {

namespace IcicleBuild {
namespace {

// Items that are not strings are skipped, and a missing value or one that is not a list gives an
// empty result, so callers need only check for emptiness.
std::vector<std::string> textsOf(const base::Value* value) {
    std::vector<std::string> out;
    if (const base::Array* list = value ? value->array() : nullptr)
        for (const base::Value& item : *list)
            if (item.string() != nullptr) out.push_back(*item.string());
    return out;
}

}  // namespace

// Each value missing from the manifest keeps the default that Settings starts with, because that
// default is passed as the fallback.
Settings read(const base::Dict& m) {
    Settings s;
    const base::Dict& place = dictAt(m, "placement");
    for (const auto& [name, value] : dictAt(place, "classes")) s.classes[name] = textsOf(&value);
    const base::Dict& size = dictAt(place, "cluster_size");
    if (const base::Array* n = size.find("n") ? size.find("n")->array() : nullptr) {
        s.n.clear();
        for (const base::Value& v : *n)
            if (const auto x = v.asNumber()) s.n.push_back(static_cast<int>(*x));
    }
    if (const base::Array* w = size.find("weight") ? size.find("weight")->array() : nullptr) {
        for (const base::Value& v : *w)
            if (const auto x = v.asNumber()) s.weight.push_back(*x);
    } else {
        // Without a weight list every cluster size is equally likely. This needs the final s.n, so
        // the sizes have to be read first.
        s.weight.assign(s.n.size(), 1.0);
    }
    s.start = range(place.find("start_pt"), s.start);
    s.heroEvery = range(place.find("hero_every_pt"), s.heroEvery);
    s.jitter = range(place.find("scale_jitter"), s.jitter);
    s.gapIn = range(place.find("gap_in_cluster_pt"), s.gapIn);
    s.gapBetween = range(place.find("gap_between_clusters_pt"), s.gapBetween);
    s.rotDeg = DecorFX::num(place.find("rot_jitter_deg"), s.rotDeg);
    s.loneStub = DecorFX::num(place.find("lone_stub_in_gap"), s.loneStub);
    const base::Dict& cap = dictAt(m, "cap");
    s.tiles = textsOf(cap.find("tiles"));
    s.tilePt = DecorFX::num(cap.find("tile_pt"), s.tilePt);
    return s;
}

const std::vector<std::string>& classOf(const Settings& s, const std::string& name) {
    static const std::vector<std::string> none;
    const auto it = s.classes.find(name);
    return it == s.classes.end() ? none : it->second;
}

}  // namespace IcicleBuild

namespace {

using namespace IcicleBuild;
using Keys = std::vector<std::pair<double, double>>;
// Must agree with the cycle length EdgeKit::clean assumes: its cut-off just under 24 seconds
// leaves room for the closing key that cycle() puts at time 1.
constexpr double kCycle = 24;

double next(SeededRandom& rng, Range r) { return rng.next(r.lower, r.upper); }

// A tip's depth below the anchor line: its second number, 0 without one.
double depthOf(const base::Value& tip) {
    const base::Array* xy = tip.array();
    if (xy == nullptr || xy->size() < 2) return 0;
    return (*xy)[1].asNumber().value_or(0);
}

// Adds only methods to Run, so edge() can fill it by aggregate initialisation; a constructor or a
// virtual method would break that. The methods share one generator, so the order of their draws is
// part of the layout.
struct Edge : Run {
    void log(const std::string& what) const { Log::write("decor " + pack.id + ": " + what); }

    // One 24-second key-frame animation over the cleaned points, closed by `close`.
    void cycle(layers::Layer& layer, const std::string& key, const std::string& path,
               const Keys& points, double close, bool discrete, int frames) const {
        const Keys kept = EdgeKit::clean(points);
        layers::KeyframeAnimation a(path);
        for (const auto& [t, v] : kept) {
            a.keyTimes.push_back(t / kCycle);
            // With frames above 0 the values are frame numbers, turned into the part of the strip
            // to show; with 0 they are used as plain numbers such as an opacity or a scale.
            if (frames > 0)
                a.values.emplace_back(DecorKit::frameRect(static_cast<int>(v), frames));
            else
                a.values.emplace_back(v);
        }
        // The closing value also ends a flash cut off by the cycle. For a moment at 23 s the
        // shine's last key, at 24.25 s, is dropped by the cleaning, and this key brings the
        // opacity back to 0 at 24 s.
        a.keyTimes.push_back(1);
        if (frames > 0)
            a.values.emplace_back(DecorKit::frameRect(static_cast<int>(close), frames));
        else
            a.values.emplace_back(close);
        if (discrete) a.calculationMode = layers::CalculationMode::Discrete;
        a.duration = kCycle;
        a.repeatCount = layers::kForever;
        // The same start time for all these animations keeps strip, shine and glint in step, and
        // lets the delays from moments() read as one light travelling along the row.
        a.beginTime = now;
        a.preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 16};
        layer.add(a, key);
    }

    // The times in the cycle at which the light reaches x: four sweeps from the left at 560 points
    // a second, three from the right at 700, and two moments drawn for this icicle alone. At 560
    // points into a 1440-point row the sweeps arrive at 1, 3.5, 6 and 8.5 s, then at about 12.26,
    // 14.76 and 17.26 s.
    std::vector<double> moments(double x) {
        const double u = x / k;
        std::vector<double> out;
        for (double d : {0.0, 2.5, 5.0, 7.5}) out.push_back(u / 560 + d);
        for (double d : {11.0, 13.5, 16.0}) out.push_back((W / k - u) / 700 + d);
        const double a = rng.d(18, 20.4);
        out.push_back(a);
        // Starts 1.4 s after the other drawn moment, so the two are at least that far apart; as
        // `a` is at most 20.4, the lower bound stays below 23.
        out.push_back(rng.d(1.4 + a, 23));
        // On a very wide row a late sweep runs past the cycle and wraps to its beginning, 26 s
        // becoming 2 s, which is why the list is sorted afterwards.
        for (double& t : out) t = std::fmod(t, kCycle);
        std::sort(out.begin(), out.end());
        return out;
    }

    // The light cycle of one icicle; fills in the record's shine and glint (each none without
    // its picture).
    void light(Record& record, const std::string& name, const DecorSprite& art,
                           const layers::LayerRef& icicle, double x, double s, double wPt,
                           bool hero, const base::Array* tips) {
        const std::vector<double> ts = moments(x);
        const int n = art.frames;
        Keys strip{{0, 0}}, shine{{0, 0}}, glintOp{{0, 0}}, glintSc{{0, 0.3}};
        for (double t : ts) {
            // Frame 1 shows at the moment itself and frame 0 returns after the last one. With 4
            // frames at 10 a second and t = 3, frames 1, 2 and 3 start at 3.0, 3.1 and 3.2 s and
            // frame 0 at 3.3 s.
            for (int j = 1; j < n; ++j) strip.emplace_back(t + (j - 1) / art.fps, j);
            strip.emplace_back(t + (n - 1) / art.fps, 0);
            shine.insert(shine.end(), {{t, 0}, {t + 0.1, 1}, {t + 0.6, 0.55}, {t + 1.25, 0}});
            // The glint trails the shine: it starts 0.3 s after the moment, peaks at 0.4 s and is
            // gone by 1.02 s, while the shine peaks at 0.1 s. Keys of neighbouring moments may
            // interleave here; cycle() has them sorted.
            const double g = t + 0.32;
            glintOp.insert(glintOp.end(), {{g - 0.02, 0}, {g + 0.08, 1}, {g + 0.4, 0.75}, {g + 0.7, 0}});
            glintSc.insert(glintSc.end(),
                           {{g - 0.02, 0.3}, {g + 0.08, 1.1}, {g + 0.4, 0.8}, {g + 0.7, 0.3}});
        }
        cycle(*icicle, "wave", "contentsRect", strip, 0, true, n);
        const auto outline = DecorKit::silhouette(art, "icicles." + name,
                                                  gfx::Color::rgba(0.9, 0.97, 1.0, 1));
        if (outline) {
            record.shine = DecorKit::layer(*outline, {x, T}, k * s, scale);
            // The silhouette must take the icicle's tilt, or the flash would not cover the leaning
            // picture.
            record.shine->setTransform(icicle->transform());
            record.shine->setOpacity(0);
            container->addSublayer(record.shine);
            cycle(*record.shine, "shine", "opacity", shine, 0, false, 0);
        }
        double deepest = 0;
        const base::Value* first = nullptr;  // the first tip of the greatest depth
        for (const base::Value& tip : *tips)
            if (first == nullptr || depthOf(tip) > deepest) {
                first = &tip;
                deepest = depthOf(tip);
            }
        // Only a tip at least 12 points deep gets a star. With depths 8, 13 and 13 the second tip
        // is used, since a later tip has to be strictly deeper to replace it.
        const auto star = deepest >= 12 ? DecorKit::glintStar() : std::nullopt;
        const base::Array* xy = first ? first->array() : nullptr;
        if (!star || xy == nullptr || xy->size() < 2) return;
        const double tx = (*xy)[0].asNumber().value_or(0);
        // Tip coordinates are measured from the sprite's left edge and the anchor is a fraction of
        // its width, so the difference is the offset from x. For a 20-point sprite anchored at
        // 0.5, a tip at 14 lies 4 points right of x at factor 1.
        const gfx::Point at{(tx - art.anchor.x * wPt) * s * k + x, T - deepest * s * k};
        const layers::LayerRef glint = DecorKit::layer(*star, at, hero ? 1.25 * k : k, scale);
        glint->setOpacity(0);
        container->addSublayer(glint);
        cycle(*glint, "glintOp", "opacity", glintOp, 0, false, 0);
        cycle(*glint, "glintSc", "transform.scale", glintSc, 0.3, false, 0);
        record.glint = glint;
    }

    // Draws the scale first, for anything but a hero, and then the tilt; light() draws two more
    // numbers if the sprite has a strip. An unknown name returns before any draw. Changing this
    // order changes every icicle placed afterwards.
    void place(const std::string& name, double x, bool hero) {
        const DecorSprite* art = pack.sprite(name);
        if (art == nullptr) return;
        const double s = hero ? 1 : next(rng, this->s.jitter);
        const double wPt = DecorFX::num(art->info.find("w_pt"), art->sizePt.width);
        const layers::LayerRef icicle = DecorKit::layer(*art, {x, T}, k * s, scale);
        const double tilt = rng.d(-this->s.rotDeg, this->s.rotDeg);
        icicle->setTransform(layers::Transform3D::rotationZ(radians(tilt)));
        container->addSublayer(icicle);
        static const base::Array none;
        const base::Value* tipsValue = art->info.find("tips_pt");
        const base::Array* tips = tipsValue && tipsValue->array() ? tipsValue->array() : &none;
        double deepest = 0;
        for (const base::Value& tip : *tips) deepest = std::max(deepest, depthOf(tip));
        Record record{.icicle = icicle, .shine = nullptr, .glint = nullptr, .x = x};
        if (art->frames >= 2 && deepest >= 0)
            light(record, name, *art, icicle, x, s, wPt, hero, tips);
        // The list takes a copy, so light() must have filled in the shine and glint by now.
        records.push_back(record);
        const base::Value* dry = art->info.find("drop");
        if (dry != nullptr && dry->asBool().value_or(false)) return;
        for (const base::Value& tip : *tips) {
            const base::Array* xy = tip.array();
            const double depth = depthOf(tip);
            // The 9 to 14 point limits apply to the depth in the artwork, before scaling: a tip 10
            // points deep on an icicle of scale 0.8 qualifies and is stored 8 × k below the line.
            if (xy == nullptr || xy->size() < 2 || depth < 9 || depth > 14) continue;
            const double tx = (*xy)[0].asNumber().value_or(0);
            anchors.push_back({.x = (tx - art->anchor.x * wPt) * s * k + x,
                               .y = T - depth * s * k,
                               .s = s});
        }
    }

    // Picks a size by weight, subtracting each weight from the draw until one exceeds the rest.
    // With weights 1, 2, 1 and a draw of 2.5, the first leaves 1.5 and the second is chosen.
    // Surplus weights map to the last size, and a draw that no weight exceeds gives the first
    // size.
    int clusterSize() {
        double total = 0;
        for (double w : s.weight) total += w;
        double r = rng.d(0, total);
        if (s.n.empty()) return 1;
        for (std::size_t i = 0; i < s.weight.size(); ++i) {
            if (s.weight[i] > r) return s.n[std::min(i, s.n.size() - 1)];
            r -= s.weight[i];
        }
        return s.n.front();
    }

    // Long icicles go where the distance to the middle is under 0.6: one for an odd size, two for
    // an even one, such as positions 1 and 2 of 4. A class without names adds nothing, so the list
    // can be shorter than `size` or empty.
    std::vector<std::string> names(int size) {
        std::vector<std::string> out;
        const double mid = (size - 1) / 2.0;
        for (int j = 0; j < size; ++j) {
            std::string cls = "main_long";
            if (std::abs(j - mid) >= 0.6) cls = rng.chance(0.65) ? "main_short" : "secondary";
            if (const auto name = EdgeKit::choose(classOf(s, cls), rng)) out.push_back(*name);
        }
        return out;
    }

    // In points at size factor 1, so callers multiply by k; an unknown sprite or a missing width
    // counts as 10 points wide.
    double halfWidth(const std::string& name) const {
        const DecorSprite* art = pack.sprite(name);
        return (art ? DecorFX::num(art->info.find("w_pt"), 10) : 10) / 2;
    }

    void clusters(double x, double heroGap, double xEnd) {
        if (x >= xEnd) return;
        double nextHero = x + heroGap;
        const auto& heroes = classOf(s, "hero");
        bool stalled = false;
        while (x < xEnd) {
            const double before = x;
            std::vector<std::string> list = names(clusterSize());
            // Both emptiness tests are needed: one guards the index into the list, the other the
            // dereferenced result of choose(). A due hero waits for the next cluster if this one
            // came out empty.
            if (x >= nextHero && !list.empty() && !heroes.empty()) {
                list[list.size() / 2] = *EdgeKit::choose(heroes, rng);
                nextHero = x + next(rng, s.heroEvery) * k;
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                const double half = halfWidth(list[i]);
                // x is the centre of the icicle being placed. With halves of 4 and 6, a gap of 2
                // and k = 1, a first centre at 0 puts the second at 0 + 4 + 2 + 6 = 12.
                if (i > 0) x += half * k;
                place(list[i], x,
                      std::find(heroes.begin(), heroes.end(), list[i]) != heroes.end());
                x += (half + next(rng, s.gapIn)) * k;
            }
            const double g = next(rng, s.gapBetween) * k;
            // The chance comes first so that it takes its draw even when the gap is too narrow for
            // a stub; swapping the operands would shift all later draws.
            if (rng.chance(s.loneStub) && g > 12 * k)
                if (const auto stub = EdgeKit::choose(classOf(s, "secondary"), rng))
                    place(*stub, x + g / 2, false);
            x += g;
            if (x >= before + 1) continue;
            // Gaps and widths that add up to nothing would never reach the end.
            if (!stalled) log("a cluster advanced " + std::to_string(x - before) +
                              " pt; moving on 1 pt a cluster");
            // Limits the message to one line per row, however many clusters stall.
            stalled = true;
            x = before + 1;
        }
    }

    // The snow cap; false when there is none.
    bool cap(bool pill) {
        const double tileW = s.tilePt * k;
        if (s.tiles.empty()) return false;
        if (tileW <= 0.5) {  // tiles overlapping by half a point would never reach the end
            log("cap.tile_pt " + std::to_string(s.tilePt) + " is too narrow; no snow cap");
            return false;
        }
        // Starting up to half a tile to the left varies where the seams fall while the band still
        // begins at or before the left edge.
        double x = -rng.next(0, tileW / 2);
        layers::LayerRef host;
        if (pill) {
            host = std::make_shared<layers::Layer>();
            clipStraight(*host, W, T);
            box.addSublayer(host);
        }
        while (x < W) {
            const std::string& name = s.tiles[uniformIndex(s.tiles.size(), rng)];
            if (const DecorSprite* art = pack.sprite(name))
                (host ? *host : box).addSublayer(DecorKit::layer(*art, {x, T}, k, scale));
            // Each step is half a point short of a tile, so neighbours overlap and no seam shows;
            // a name without a sprite still advances.
            x += tileW - 0.5;
        }
        return true;
    }
};

}  // namespace

void edge(const DecorPack& pack, layers::Layer& box, double W, double T, double k, double scale,
          SeededRandom& rng, double now, const DecorKit::Uniform& draw) {
    Edge e{{.pack = pack, .s = read(pack.manifest), .box = box, .W = W, .T = T, .k = k,
            .scale = scale, .rng = rng, .now = now, .draw = draw, .container = nullptr,
            .records = {}, .anchors = {}}};
    const double x0 = next(rng, e.s.start);
    // Half the usual interval brings the first hero in early. The preview uses a fixed gap and
    // takes no draw, so its later draws differ from those of a full build.
    const double heroGap = preview ? 10 * k : next(rng, e.s.heroEvery) * k * 0.5;
    // Has to exist before clusters() runs, because place() and light() add their layers to it.
    e.container = DecorFX::group(box);
    e.container->setName("icicles");
    const std::optional<PillCorners> pill =
        preview ? std::nullopt : Decor::pillCorners();
    // Without a pill the row runs 10 × k past the right edge, so it does not end visibly inside
    // the box. This call fills the records and anchors and so precedes the event steps.
    e.clusters(x0 * k, heroGap, pill ? W - 4 * k : W + 10 * k);
    drops(e);
    if (!preview) breakAndGrow(e);
    // cap() runs for its effect as well as its result, so it must stay on the left of the test;
    // without a snow cap the pill ends are left out too.
    if (e.cap(pill.has_value()) && pill) pillEnds(e, *pill);
    glitter(e);
    clumps(e);
}

}  // namespace tessaline::DecorBuild
