// The pendants layout: ornaments hang on threads from the line under the bar, small ones in tight
// clusters with wider gaps between them and, at longer intervals, a larger hero on its own. A
// thread may carry a bead and a hanger cap may sit at its top. The motion of every ornament lives
// in PendantMotion.cpp.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "main/decor/DecorFX.h"
#include "main/decor/Pendants.h"
#include "main/infra/Log.h"

namespace tessaline::DecorBuild {
namespace {

using namespace PendantBuild;

const std::vector<double> kDefaultLevels{0, 0.5, 1};

std::vector<double> readLevels(const base::Value* value) {
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr) return kDefaultLevels;
    const auto levels = PendantKit::depthLevels(*list);
    // An empty list could never fill a cluster's depth order.
    if (!levels || levels->empty()) return kDefaultLevels;
    return *levels;
}

// Entries that are not numbers are skipped, fractions are cut and negatives become 0, a cluster
// that adds just its gap. A list with nothing usable stays empty, which clusterStep reads as 2.
std::vector<int> readCounts(const base::Value* value) {
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr) return {1, 2, 3};
    std::vector<int> out;
    for (const base::Value& item : *list)
        if (const auto n = item.asNumber()) out.push_back(std::max(0, static_cast<int>(*n)));
    return out;
}

const base::Dict* dictIn(const base::Dict& dict, std::string_view key) {
    const base::Value* value = dict.find(key);
    return value ? value->dict() : nullptr;
}

std::optional<std::string> stringIn(const base::Dict& dict, std::string_view key) {
    const base::Value* value = dict.find(key);
    if (value == nullptr || value->string() == nullptr) return std::nullopt;
    return *value->string();
}

std::vector<std::string> namesIn(const base::Dict& dict, std::string_view key) {
    const base::Value* value = dict.find(key);
    const base::Array* list = value ? value->array() : nullptr;
    std::vector<std::string> out;
    if (list != nullptr)
        for (const base::Value& item : *list)
            if (item.string() != nullptr) out.push_back(*item.string());
    return out;
}

// hero and sequin point into the pack's manifest, so the settings are valid only while the pack
// lives.
Settings readSettings(const DecorPack& pack, const base::Dict& layout) {
    const base::Dict& m = pack.manifest;
    const base::Dict& clusters = dictAt(layout, "clusters");
    const base::Dict& beads = dictAt(m, "thread_beads");
    const base::Dict& jitter = dictAt(m, "jitter");
    Settings s{
        .threads = dictAt(m, "threads"),
        .hardware = dictAt(m, "hardware"),
        .swing = dictAt(m, "swing"),
        .spin = dictAt(m, "spin"),
        .stillShare = DecorFX::num(m.find("spin_still_share"), 0),
        .thread = range(m.find("thread_pt"), {1.2, 13}),
        .beads = m.find("thread_beads") && m.find("thread_beads")->dict() ? &beads : nullptr,
        .hero = dictIn(layout, "hero"),
        .heroEvery = {150, 240},
        .start = range(layout.find("start_pt"), {4, 18}),
        .items = weights(clusters.find("items")),
        .counts = readCounts(clusters.find("count")),
        .levels = readLevels(clusters.find("depth_levels")),
        .innerGap = range(clusters.find("inner_gap_pt"), {0.5, 3}),
        .gap = range(clusters.find("gap_pt"), {20, 42}),
        .bottom = range(clusters.find("bottom_pt"), {9, 19.5}),
        .clusterThread = clusters.find("thread"),
        .clusterHardware = stringIn(clusters, "hardware"),
        .scaleJitter = range(jitter.find("scale"), {0.92, 1.08}),
        .restDeg = range(jitter.find("rest_deg"), {-1.5, 1.5}),
        .sizeBoost = DecorFX::num(m.find("size_boost"), 1),
        .stars = pack.id == "stars",
    };
    if (s.hero != nullptr) s.heroEvery = range(s.hero->find("every_pt"), s.heroEvery);
    const base::Value* motion = m.find("motion");
    const auto is = [](std::string t) { return [t](const std::string& v) { return v == t; }; };
    s.gust = entryWhere(motion, "event", is("gust"));
    s.twirl = entryWhere(motion, "event", is("twirl"));
    s.glint = entryWhere(motion, "type", is("glint"));
    s.sequin = motion && motion->array() ? PendantKit::sequinEntry(*motion->array()) : nullptr;
    return s;
}

// The top pad of a hardware name: how far below T its threads start.
double topPad(const Settings& s, const std::optional<std::string>& hw) {
    const base::Dict* dict = hw ? dictIn(s.hardware, *hw) : nullptr;
    return dict ? DecorFX::num(dict->find("thread_top_pt"), 0.6) : 0.6;
}

// The stroke list of the thread style a thread choice gives the ornament; none for no thread.
const base::Array* threadStrokes(const Settings& s, const base::Value* spec,
                                 const std::string& name) {
    // A plain string serves every ornament; a dictionary is asked for the ornament's name, then
    // for "default". With no choice or an unknown style the ornament hangs without a drawn thread.
    std::optional<std::string> style;
    if (spec != nullptr && spec->string() != nullptr) style = *spec->string();
    if (spec != nullptr && spec->dict() != nullptr) {
        style = stringIn(*spec->dict(), name);
        if (!style) style = stringIn(*spec->dict(), "default");
    }
    const base::Dict* styleDict = style ? dictIn(s.threads, *style) : nullptr;
    const base::Value* strokes = styleDict ? styleDict->find("strokes") : nullptr;
    const base::Array* list = strokes ? strokes->array() : nullptr;
    if (list == nullptr) return nullptr;
    for (const base::Value& item : *list)
        if (item.dict() == nullptr) return nullptr;
    return list;
}

// A bead on a cluster thread of length L, when the pack asks for one.
void bead(Run& run, layers::Layer& holder, double L) {
    const base::Dict* beads = run.s.beads;
    // Length is tested before the share, so a thread that is too short uses no random number.
    if (beads == nullptr || L < DecorFX::num(beads->find("min_thread_pt"), 4)) return;
    if (!run.rng.chance(DecorFX::num(beads->find("share"), 0))) return;
    const std::vector<std::string> names = namesIn(*beads, "sprites");
    if (names.empty()) return;
    const DecorSprite* art = run.pack.sprite(names[uniformIndex(names.size(), run.rng)]);
    if (art == nullptr) return;
    // t is the fraction of the thread above the bead: L = 10 and t = 0.5 put it 5k below the
    // holder.
    const double t = run.rng.next(range(beads->find("at"), {0.3, 0.7}).lower,
                                  range(beads->find("at"), {0.3, 0.7}).upper);
    holder.addSublayer(DecorKit::layer(*art, {0, -L * run.k * t}, run.k, run.scale));
}

}  // namespace

namespace PendantBuild {

void hang(Run& run, const Hang& h) {
    const DecorSprite* art = run.pack.sprite(h.name);
    if (art == nullptr) return;
    const Settings& s = run.s;
    const double k = run.k;
    const double jit = run.rng.next(s.scaleJitter.lower, s.scaleJitter.upper);
    const double pad = topPad(s, h.hw);
    const double lo = s.thread.lower;
    // fit is the scale at which the whole picture, on the shortest thread, just reaches 25.6 below
    // T. A boost above 1 enlarges the ornament up to fit but does not shrink it below jit. With
    // pad = 0.6, lo = 1.2 and 20 below the anchor, fit is 1.19, so jit = 1 and a boost of 1.3 give
    // sigma = 1.19.
    const double fit = (25.6 - pad - lo) / std::max(art->anyBelowAnchorPt, 1.0);
    const double sigma = std::min(std::max(jit, fit), jit * s.sizeBoost);
    const double d = art->solidBelowAnchorPt * sigma;
    // h.bottom is where the solid part should end, while 25.6 limits the full picture. With pad =
    // 0.6, d = 14 and bottom = 19.5, L is 4.9 if the picture leaves room. The minimum lo wins over
    // both.
    const double L = std::max(lo, std::min(25.6 - pad - art->anyBelowAnchorPt * sigma,
                                           h.bottom - pad - d));
    // Thread, bead and body are placed relative to this point at the thread's top, and swingOf
    // moves the holder, so they swing as one.
    const layers::LayerRef holder = zeroLayer({h.x, run.T - k * pad});
    const auto thread = std::make_shared<layers::Layer>();
    // Added first, even when nothing is drawn in it: sequins inserts at index 1 and counts on the
    // thread being at 0.
    holder->addSublayer(thread);
    if (const base::Array* list = threadStrokes(s, h.threadSpec, h.name)) {
        gfx::Path path;
        path.moveTo({0, 0.6 * k});
        path.lineTo({0, -L * k});
        strokes(path, *list, k, run.scale, true, 1, *thread);
    }
    if (!h.isHero) bead(run, *holder, L);
    const layers::LayerRef body = DecorKit::layer(*art, {0, -L * k}, k * sigma, run.scale);
    holder->addSublayer(body);
    run.ornaments->addSublayer(holder);
    const gfx::Point c{0, -L * k - d * k / 2};
    // size carries k and is at least 6k, so small ornaments get a visible sparkle too. x is a
    // place in the row, c a place in the holder.
    run.sparkles.push_back({.holder = holder, .c = c, .size = std::max(6 * k, d * k), .x = h.x});
    if (h.name.starts_with("foil"))
        run.foils.push_back({.holder = holder, .c = c, .depth = pad + L + d / 2});
    const base::Dict* hwDict = h.hw ? dictIn(s.hardware, *h.hw) : nullptr;
    const auto cap = hwDict ? stringIn(*hwDict, "sprite") : std::nullopt;
    // The cap sits in a group of its own, so it stays still while the holder swings.
    if (const DecorSprite* capArt = cap ? run.pack.sprite(*cap) : nullptr)
        run.caps->addSublayer(DecorKit::layer(*capArt, {h.x, run.T - k * pad}, k, run.scale));
    ownMotion(run, {.holder = holder, .body = body, .art = art, .L = L, .d = d, .sigma = sigma,
                    .x = h.x, .hero = h.isHero});
}

}  // namespace PendantBuild

namespace {

// Hangs one hero at the cursor.
void heroStep(Run& run, double& x, double& nextHero, std::optional<std::string>& lastHero,
              const std::vector<std::string>& choose) {
    // Avoids the same hero twice running; with a single name the list comes out empty and that
    // name repeats. walk calls this only when choose has a name, so front() is valid.
    const std::vector<std::string> candidates = PendantKit::choices(choose, lastHero);
    const std::string name =
        candidates.empty() ? choose.front() : candidates[uniformIndex(candidates.size(), run.rng)];
    lastHero = name;
    const DecorSprite* art = run.pack.sprite(name);
    // Half the width, which takes x from left edge to centre and on to right edge. A missing
    // picture counts as 14 wide; hang then draws nothing, yet the cursor moves on.
    const double h = (art ? art->solidWidthPt : 14) * run.k * run.s.sizeBoost / 2;
    const Range bottom = range(run.s.hero->find("bottom_pt"), {20, 23});
    const double depth = run.rng.next(bottom.lower, bottom.upper);
    x += h;
    const double centre = x;
    hang(run, {.name = name, .x = x, .bottom = depth, .threadSpec = run.s.hero->find("thread"),
               .hw = stringIn(*run.s.hero, "hardware"), .isHero = true});
    x += h + run.rng.next(run.s.gap.lower, run.s.gap.upper) * run.k;
    // Counted from this hero's centre, not from x, which is already past the gap.
    nextHero = centre + run.rng.next(run.s.heroEvery.lower, run.s.heroEvery.upper) * run.k;
}

// Reshuffles the depth levels in place and appends them until the order holds n values.
std::vector<double> depthOrder(std::vector<double>& levels, int n, SeededRandom& rng) {
    // Each level is used once before it comes again: with three levels and n = 5, two shuffles
    // give 6 values and the last goes unused. levels must not be empty, or the loop would not end.
    std::vector<double> order;
    while (static_cast<int>(order.size()) < n) {
        for (std::size_t i = levels.size() - 1; levels.size() >= 2 && i >= 1; --i) {
            // The 0.999 lets the truncated draw reach i itself, as an even shuffle needs.
            const auto j = static_cast<std::size_t>(rng.d(0, static_cast<double>(i) + 0.999));
            if (j != i) std::swap(levels[i], levels[j]);
        }
        order.insert(order.end(), levels.begin(), levels.end());
    }
    return order;
}

// Hangs one cluster at the cursor, then its gap.
void clusterStep(Run& run, double& x, double end, std::optional<std::string>& lastItem,
                 std::vector<double>& levels) {
    const Settings& s = run.s;
    const int n = s.counts.empty() ? 2 : s.counts[uniformIndex(s.counts.size(), run.rng)];
    const std::vector<double> order = depthOrder(levels, n, run.rng);
    const double pad = topPad(s, s.clusterHardware);
    for (int i = 0; i < n; ++i) {
        const auto name = pick(s.items, lastItem, run.rng);
        const DecorSprite* art = name ? run.pack.sprite(*name) : nullptr;
        if (art == nullptr) break;
        lastItem = name;
        const double h = art->solidWidthPt * run.k * s.sizeBoost / 2;
        x += h;
        const double lo = s.thread.lower;
        // The longest thread that keeps the solid part above bottom.upper, within the thread
        // range. With bottom.upper = 19.5, pad = 0.6 and a body of 10 it is 8.9; lo = 1.2 and
        // level 0.5 then give a length of 5.05, plus or minus 0.8.
        const double longest =
            std::max(lo, std::min(s.bottom.upper - pad - art->solidBelowAnchorPt, s.thread.upper));
        const double length = std::min(
            longest, std::max(lo, lo + (longest - lo) * order[i] + run.rng.next(-0.8, 0.8)));
        // hang takes a depth and subtracts pad and body again, so they are added here: 5.05 + 0.6
        // + 10 = 15.65.
        const double bottom = std::max(s.bottom.lower, length + pad + art->solidBelowAnchorPt);
        hang(run, {.name = *name, .x = x, .bottom = bottom, .threadSpec = s.clusterThread,
                   .hw = s.clusterHardware, .isHero = false});
        x += h + run.rng.next(s.innerGap.lower, s.innerGap.upper) * run.k;
        if (x >= end) break;
    }
    x += run.rng.next(s.gap.lower, s.gap.upper) * run.k;
}

// The layout walk from the start margin to W − 6k.
void walk(Run& run) {
    const Settings& s = run.s;
    double x = run.rng.next(s.start.lower, s.start.upper) * run.k;
    const Range first =
        range(s.hero ? s.hero->find("first_pt") : nullptr, {30, 110});
    // Drawn in a preview as well, so the random numbers after it do not shift; the preview makes a
    // hero due at once.
    const double firstDraw = run.rng.next(first.lower, first.upper);
    double nextHero = preview ? x : x + firstDraw * run.k;
    const std::vector<std::string> choose =
        s.hero ? namesIn(*s.hero, "choose") : std::vector<std::string>{};
    // A copy, because depthOrder shuffles in place; each cluster goes on from the order the one
    // before left.
    std::vector<double> levels = s.levels;
    std::optional<std::string> lastHero, lastItem;
    const double end = run.W - 6 * run.k;
    bool stalled = false;
    while (x < end) {
        const double before = x;
        // Tested between clusters, so a hero may come later than nextHero but does not split a
        // cluster.
        if (s.hero != nullptr && x >= nextHero && !choose.empty())
            heroStep(run, x, nextHero, lastHero, choose);
        else
            clusterStep(run, x, end, lastItem, levels);
        // Moving at least 1 pt a step makes the loop end; stalled limits the message to one per
        // walk.
        if (x >= before + 1) continue;
        // Gaps and widths that add up to nothing would never reach the end.
        if (!stalled) {
            std::ostringstream line;
            line << "decor " << run.pack.id << ": a pendant step advanced " << (x - before)
                 << " pt; moving on 1 pt a step";
            Log::write(line.str());
        }
        stalled = true;
        x = before + 1;
    }
}

}  // namespace

void pendants(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
              double scale, SeededRandom& rng, double now, const DecorKit::Uniform& draw) {
    const base::Value* layoutValue = pack.manifest.find("pendants");
    const base::Dict* layout = layoutValue ? layoutValue->dict() : nullptr;
    // Without a layout nothing is added and no random number is used.
    if (layout == nullptr) return;
    Run run{.pack = pack, .s = readSettings(pack, *layout), .box = box, .W = W, .T = T, .k = k,
            .scale = scale, .rng = rng, .now = now, .draw = draw};
    // Width relative to 1440, counted as at least 300 so that divisions by wf stay bounded: W =
    // 1440 gives 1 and W = 100 about 0.21.
    run.wf = std::max(W, 300.0) / 1440;
    // Drawn once for the row: swingOf hands the same pair to gust for each ornament, with just its
    // x and swing differing.
    run.G1 = rng.d(7, 10);
    run.G2 = rng.d(0, run.G1);
    run.ornaments = DecorFX::group(box);
    run.ornaments->setName("ornaments");
    run.caps = DecorFX::group(box);
    run.caps->setName("hardware");
    // walk must come first, because it fills the lists that wholeSetMotion animates.
    walk(run);
    wholeSetMotion(run);
}

}  // namespace tessaline::DecorBuild
