// The sakura branch: tiled branch sprites along the bar with blossom twigs hanging from their
// attachment points. The twigs sway all the time; a breeze now and then runs along the bar,
// jolts every twig in turn and shakes petals loose; petals also fall one by one, a flurry
// drifts across once per breeze cycle, and single twigs now and then shake and drop a few.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Decor.h"
#include "main/decor/DecorFX.h"
#include "main/decor/HangingDecor.h"
#include "main/infra/Log.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorBuild {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The defaults stand wherever the manifest has no usable value. shake borrows the manifest's event
// entry rather than copying it, so the pack has to outlive these settings, and null turns shakes()
// off.
struct Settings {
    std::vector<std::string> tiles{"branch_a", "branch_b"};
    double tile = 480;
    double fill = 0.4;
    std::map<std::string, double> weights;
    Range jitter{0.95, 1.05};
    double rotJitter = 4;
    const base::Dict* shake = nullptr;
};

// A placed twig, kept so that breezes() and shakes() can animate its layer later. x and cluster
// are box points, while depth is in k units below the bar's edge. Petals start around cluster.
struct Twig {
    layers::LayerRef layer;
    double x = 0;
    gfx::Point cluster;
    double depth = 0;
    bool hero = false;
};

// An attachment point in k units: x to the right of the tile's left edge, y down from the bar's
// lower edge.
struct Attach {
    double x = 0, y = 3;
};

Settings readSettings(const DecorPack& pack) {
    Settings s;
    const base::Dict& tiles = dictAt(pack.manifest, "tiles");
    // A sprites array replaces the default tiles entirely, even when it holds no string. The list
    // is then empty and tilesAndTwigs() places nothing.
    if (const base::Value* v = tiles.find("sprites"); v && v->array()) {
        s.tiles.clear();
        for (const base::Value& name : *v->array())
            if (name.string()) s.tiles.push_back(*name.string());
    }
    // A tile must move the tiling on by more than its half-point overlap at any size factor.
    s.tile = DecorFX::num(tiles.find("tile_pt"), s.tile);
    // tilesAndTwigs() advances by tile * k - 0.5 points. With a tile of 0 that would be -0.5, x0
    // would never reach W and the loop would not end. At the limit of 10 and k = 1 the step is
    // 9.5.
    if (s.tile < 10) {
        Log::write("decor " + pack.id + ": tiles.tile_pt " + std::to_string(s.tile) +
                   " pt is below 10 pt, using 480");
        s.tile = 480;
    }
    const base::Dict& twigs = dictAt(pack.manifest, "twigs");
    s.fill = DecorFX::num(twigs.find("fill_probability"), s.fill);
    s.weights = weights(twigs.find("weights"));
    s.jitter = range(twigs.find("scale_jitter"), s.jitter);
    s.rotJitter = DecorFX::num(twigs.find("rot_jitter_deg"), s.rotJitter);
    s.shake = entryWhere(pack.manifest.find("motion"), "type",
                         [](const std::string& t) { return t == "event"; });
    return s;
}

// A tile's attachment points; none unless every entry is a dictionary of numbers.
std::vector<Attach> attachments(const DecorSprite& tile) {
    const base::Value* v = tile.info.find("attach_pt");
    const base::Array* list = v ? v->array() : nullptr;
    if (list == nullptr) return {};
    std::vector<Attach> out;
    for (const base::Value& item : *list) {
        const base::Dict* entry = item.dict();
        if (entry == nullptr) return {};
        for (const auto& [key, value] : *entry)
            if (!value.asNumber()) return {};
        // An entry may leave out either key: an empty dictionary passes the check above and gives
        // the point {0, 3}.
        out.push_back({.x = DecorFX::num(entry->find("x"), 0), .y = DecorFX::num(entry->find("y"), 3)});
    }
    return out;
}

// The state of one build, filled in the order sakura() calls the methods: tilesAndTwigs() collects
// the twigs that breezes() and shakes() move, and petalList has to be filled before anything calls
// petal(). It refers to the caller's pack and generator, so it must not outlive the call; what
// remains afterwards is the layers and their animations.
struct Sakura {
    const DecorPack& pack;
    const Settings s;
    double W, T, k, scale;
    SeededRandom& rng;
    double now;
    layers::LayerRef twigsLayer, branch, petals;
    std::vector<Twig> twigs;
    std::vector<const DecorSprite*> petalList;
    // Extra sideways speed that petal() adds to the petals made while it is set: 40 for the
    // breezes, 8 for the flurry and 0 for the rest.
    double wind = 0;

    // Continues the branch round the pill's ends with short slices of the first tile, each turned
    // to the angle of its place. The corners are dereferenced unchecked, so the caller must have
    // made sure that they exist. The branch is clipped even if the tile's sprite is missing.
    void pillEnds() {
        clipStraight(*branch, W, T);
        const DecorSprite* first = s.tiles.empty() ? nullptr : pack.sprite(s.tiles.front());
        if (first == nullptr) return;
        const double pw = first->sizePt.width;
        const double n = first->frames;
        for (const bool left : {true, false}) {
            const auto places = Decor::pillCorners()->places(left, T, 0, 1.5 * k, [this] { return 2.4 * k; });
            for (const PillCorners::Place& at : places) {
                auto slice = std::make_shared<layers::Layer>();
                slice->setContents(first->image);
                slice->setContentsScale(scale);
                slice->setContentsGravity(layers::ContentsGravity::Resize);
                slice->setBounds({0, 0, 5 * k, first->sizePt.height * k});
                // Contents rectangles are fractions of the whole image, so a 5 pt slice is 5 / pw
                // of a frame, divided by the frame count. The start is drawn from the room that is
                // left, which keeps the slice inside the first frame: with pw = 480 and one frame,
                // u lies between about 0.10 and 0.79. The max covers tiles narrower than 5 pt.
                const double u = rng.d(0.1, 0.8) * std::max(1 - 5 / pw, 0.0) / n;
                slice->setContentsRect({u, 0, (5 / pw) / n, 1});
                slice->setAnchorPoint({0.5, 1 - first->anchor.y});
                slice->setPosition(at.p);
                // The slice keeps its full height up to f = 0.6 and then thins evenly: 0.775 at f
                // = 0.8 and 0.55 at f = 1.
                const double thin = 1 - 0.45 * std::max(at.f - 0.6, 0.0) / 0.4;
                slice->setTransform(layers::Transform3D::rotationZ(at.angle).scaled(1, thin));
                twigsLayer->addSublayer(slice);
            }
        }
    }

    // The twig sprite for an attachment point at x, moving the hero position on.
    const DecorSprite* twigAt(double x, double& hero, bool& isHero) {
        // The first point at or past the hero position gets the hero twig without the fill draw.
        // The position then moves on, so with k = 1 a hero at x = 50 puts the next one no earlier
        // than 170 to 300.
        isHero = x >= hero;
        if (isHero) {
            const DecorSprite* sprite = pack.sprite("twig_hero");
            if (sprite != nullptr) hero = x + rng.next(120, 250) * k;
            return sprite;
        }
        // A point that fails this draw stays bare and makes no draw for a name. Reordering the two
        // would change the layout a given seed produces.
        if (!rng.chance(s.fill)) return nullptr;
        const auto name = pick(s.weights, std::nullopt, rng);
        return name ? pack.sprite(*name) : nullptr;
    }

    // Hangs one twig and records it in twigs. The random tilt is set on the layer itself, and the
    // sway, jolts and shakes come on top of it as animations.
    void growTwig(const DecorSprite& sprite, double x, const Attach& at, bool hero) {
        const double size = rng.next(s.jitter.lower, s.jitter.upper);
        auto layer = DecorKit::layer(sprite, {x, T - at.y * k}, k * size, scale);
        layer->setTransform(layers::Transform3D::rotationZ(radians(rng.d(-s.rotJitter, s.rotJitter))));
        twigsLayer->addSublayer(layer);
        const double len = std::max(DecorFX::num(sprite.info.find("len_pt"), 8), 0.1);
        const double below = DecorFX::num(sprite.info.find("below_pt"), 12);
        // The 2.6 * sqrt(len / 10) term follows a pendulum: a twig of length 10 gets 2.6, one of
        // length 40 gets 5.2. The phase depends on x and completes a turn every 160 k units, so
        // neighbours move slightly apart in time.
        breathe(*layer, hero ? 10 : 8.5, 2.6 * std::sqrt(len / 10), 11,
                -kTwoPi * (x / k) / 160, (x / k) / 300, now);
        // Petals come from 70 % of the way down the hanging part: with at.y = 3 and below = 12 the
        // depth is 11.4. Sideways the cluster moves 60 % of the way from the anchor to the
        // sprite's middle.
        const double depth = at.y + 0.7 * below;
        const double cx = x + (0.5 - sprite.anchor.x) * sprite.sizePt.width * size * k * 0.6;
        twigs.push_back({.layer = layer, .x = x, .cluster = {cx, T - k * depth}, .depth = depth,
                         .hero = hero});
    }

    void tilesAndTwigs() {
        const double length = s.tile * k;
        // The first tile starts up to 0.6 of its length left of the box, so the branch does not
        // always begin at a tile's edge. For a 480 pt tile and k = 1 that is anywhere from -288 to
        // 0.
        double x0 = -rng.next(0, 0.6 * length);
        double hero = k * (preview ? 14 : rng.next(40, 160));
        while (x0 < W) {
            if (s.tiles.empty()) return;
            const DecorSprite* tile = pack.sprite(s.tiles[uniformIndex(s.tiles.size(), rng)]);
            // One missing tile sprite ends the branch here; the tiles and twigs already placed
            // stay.
            if (tile == nullptr) return;
            branch->addSublayer(DecorKit::layer(*tile, {x0, T}, k, scale));
            for (const Attach& at : attachments(*tile)) {
                const double x = x0 + at.x * k;
                // Points closer than 4 k to either side of the box are passed over before any draw
                // is made for them.
                if (!(4 * k < x && x < W - 4 * k)) continue;
                bool isHero = false;
                if (const DecorSprite* sprite = twigAt(x, hero, isHero)) growTwig(*sprite, x, at, isHero);
            }
            // The half point makes neighbouring tiles overlap, so no seam shows between them. The
            // step comes from the settings, not from the sprite's own width.
            x0 += length - 0.5;
        }
    }

    // One petal falling from `at` within the timing's window.
    void petal(gfx::Point at, double depth, const DecorKit::RareTiming& timing, double delay) {
        if (petalList.empty()) return;
        const DecorSprite& sprite = *petalList[uniformIndex(petalList.size(), rng)];
        const base::Value* centre = sprite.info.find("centre_pt");
        const base::Array* c = centre ? centre->array() : nullptr;
        if (c != nullptr && c->size() >= 2)
            at = {at.x - DecorFX::num(&(*c)[0], 0) * k, at.y + DecorFX::num(&(*c)[1], 0) * k};
        auto layer = DecorKit::layer(sprite, at, 2.9 * k, scale);
        // The petal stays invisible outside its fall; the faller's animation is what shows it.
        layer->setOpacity(0);
        petals->addSublayer(layer);
        // The negative middle value mirrors the petal, which reads as turning over. The track
        // begins and ends at 1, so the loop has no jump, and the random offset keeps petals from
        // flipping together.
        const double period = rng.d(0.9, 1.6);
        DecorFX::loop(*layer, "flip", "transform.scale.x", {1, 0.4, -0.85, 0.4, 1}, period,
                      rng.d(0, period), now, false, false);
        const double u = rng.d(2, 4);
        // The wind is read now and captured by value below, so it must be set before the petal is
        // made; changing it later has no effect on this one.
        const double drift = rng.d(-2, 4) + wind;
        const double phi = rng.d(0, kTwoPi);
        const double spin = rng.d(-70, 70);
        // The fall starts at speed u and gains 9 per second until it reaches 10 at tb, then stays
        // at 10. With u = 2, tb is 0.89 s and the petal has fallen 5.33 by then. Both branches
        // agree in place and speed at tb, so the motion has no kink.
        const double tb = (10 - u) / 9;
        faller(*layer, {.timing = timing, .delay = delay, .life = 2.4, .depth = depth,
                        .maxDepth = 21.5, .k = k,
                        .fall = [u, tb](double t) {
                            return t < tb ? u * t + 4.5 * t * t : u * tb + 4.5 * tb * tb + 10 * (t - tb);
                        },
                        .drift = [drift, phi](double t) {
                            // Subtracting sin(phi) makes the offset 0 at t = 0, so the petal
                            // leaves from its own place whatever its phase.
                            return drift * t + 2.5 * (std::sin(kTwoPi * t / 1.7 + phi) - std::sin(phi));
                        },
                        .spinDeg = spin, .fadeIn = 0.25, .fadeOut = {1.6, 2.4}, .strip = &sprite});
    }

    void ambient() {
        const int n = std::max(4, static_cast<int>(std::ceil(W / k / 100)));
        // The slots share a rate of 0.007 petals per second for each k unit of width: 200 units
        // give 4 slots, each asked to repeat about every 4 / 1.4 = 2.86 s. The 0.05 floor keeps
        // the divisor away from zero on tiny widths.
        const double base = n / std::max(0.007 * W / k, 0.05);
        for (int i = 0; i < n; ++i) {
            const double every = base * rng.d(0.8, 1.2);
            const auto timing =
                DecorKit::rareTiming({every, every}, 2.5, now, DecorKit::systemUniform());
            const double depth = rng.next(3, 6);
            // Below a width of 17 k the right-hand limit would drop under 9 k and could fall below
            // the left one; the max keeps the range from reversing.
            const double x = rng.next(8 * k, std::max(9 * k, W - 8 * k));
            petal({x, T - depth * k}, depth, timing, 0);
        }
    }

    // Swings one twig as breeze i passes. The front runs from the left at 520 k units per second,
    // so a twig at 260 k starts half a second after s, which here is the breeze's start and hides
    // the settings member. The swing starts from 9 degrees and dies away over 2.4 s, sampled every
    // 0.1 s.
    void jolt(const Twig& twig, int i, double s, const DecorKit::RareTiming& loop) {
        const double t0 = s + twig.x / (520 * k);
        std::vector<std::pair<double, double>> points;
        for (int j = 0; j <= 24; ++j) {
            const double t = 2.4 * j / 24;
            points.emplace_back(t0 + t, radians(std::sin(kTwoPi * t / 0.75) * std::exp(-t / 0.8) * 9));
        }
        auto turn = DecorKit::keyed("transform.rotation.z", 0, points, 0, loop.period, true);
        // The breeze's number is part of the key because each twig carries three of these
        // animations at once.
        DecorKit::apply(turn, *twig.layer, "gust" + std::to_string(i), loop);
    }

    // Petals shaken from the twig's blossoms, `delays` seconds into the timing's window.
    void shed(const Twig& twig, const DecorKit::RareTiming& timing, const std::vector<double>& delays) {
        for (double delay : delays) {
            const double x = twig.cluster.x + rng.next(-3, 3) * k;
            const double y = twig.cluster.y + rng.next(-2, 2) * k;
            petal({x, y}, twig.depth, timing, delay);
        }
    }

    // Builds three breezes and a flurry on one shared cycle. With gaps of 15 s they start at 4, 19
    // and 34 and the period is 45, so the next cycle's first breeze comes at 49, again 15 s later.
    // There must be at least one twig, since twigs are picked by index.
    void breezes() {
        const double a = rng.d(12, 18);
        const double b = rng.d(12, 18);
        const double c = rng.d(12, 18);
        const double starts[3] = {4, 4 + a, 4 + a + b};
        const DecorKit::RareTiming loop{.period = a + b + c, .start = 0, .end = 1, .begin = now};
        for (int i = 0; i < 3; ++i) {
            for (const Twig& twig : twigs) jolt(twig, i, starts[i], loop);
            wind = 40;
            // Five picks of eight petals make 40 per breeze. Picks may repeat, so one twig can
            // shed twice. Each petal leaves 0.1 to 0.94 s after the front reaches its twig.
            for (int n = 0; n < 5; ++n) {
                const Twig& twig = twigs[uniformIndex(twigs.size(), rng)];
                std::vector<double> delays;
                for (int j = 0; j < 8; ++j)
                    delays.push_back(twig.x / (520 * k) + starts[i] + 0.1 + 0.12 * j);
                shed(twig, loop, delays);
            }
        }
        wind = 8;
        const int flurry = std::max(12, static_cast<int>(36 * widthFactor(W, k)));
        for (int i = 0; i < flurry; ++i) {
            const double depth = rng.next(3, 7);
            const double x = rng.next(8 * k, std::max(9 * k, W - 8 * k));
            // The flurry's petals start 6 to 9 s after the second breeze. They live 2.4 s and the
            // third breeze is at least 12 s behind the second, so the flurry is over before it.
            const double delay = rng.d(0, 3) + starts[1] + 6;
            petal({x, T - depth * k}, depth, loop, delay);
        }
        // Clears the wind so that the petals shakes() drops next fall without it.
        wind = 0;
    }

    void shakes() {
        if (s.shake == nullptr || twigs.empty()) return;
        const Slots slot = slots(evRange(s.shake->find("every_s"), {30, 80}), widthFactor(W, k),
                                 static_cast<int>(twigs.size()));
        std::vector<const Twig*> heroes;
        for (const Twig& twig : twigs)
            if (twig.hero) heroes.push_back(&twig);
        for (int p = 0; p < slot.count; ++p) {
            // Slot p can favour only hero p, six times in ten, so favoured heroes are not shared
            // between slots. The bounds test comes first: it guards the index and spares the draw
            // when there is no such hero.
            const bool byHero = static_cast<std::size_t>(p) < heroes.size() && rng.chance(0.6);
            const Twig& twig = byHero ? *heroes[p] : twigs[uniformIndex(twigs.size(), rng)];
            // The 3.2 s window has to hold both the 3 s shake and its petals, of which the last
            // leaves at 0.65 s and lives 2.4 s, ending at 3.05.
            const auto timing = DecorKit::rareTiming(slot.every, 3.2, now, DecorKit::systemUniform());
            std::vector<std::pair<double, double>> points;
            for (int j = 0; j <= 30; ++j) {
                // The shake has a period of one second, so after three full swings it ends at
                // exactly zero and the twig returns to rest without a jump.
                const double t = 3.0 * j / 30;
                points.emplace_back(t, radians(std::sin(kTwoPi * t) * std::exp(-t / 1.2) * 4));
            }
            auto turn = DecorKit::keyed("transform.rotation.z", 0, points, timing.start,
                                        timing.period, true);
            DecorKit::apply(turn, *twig.layer, "shake", timing);
            shed(twig, timing, {0.2, 0.35, 0.5, 0.65});
        }
    }
};

}  // namespace

void sakura(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
            double scale, SeededRandom& rng, double now) {
    Sakura b{.pack = pack, .s = readSettings(pack), .W = W, .T = T, .k = k, .scale = scale,
             .rng = rng, .now = now};
    // Later groups are drawn over earlier ones: twigs behind the branch, petals in front of both.
    b.twigsLayer = DecorFX::group(box);
    b.branch = DecorFX::group(box);
    b.petals = DecorFX::group(box);
    if (!preview && Decor::pillCorners()) b.pillEnds();
    b.tilesAndTwigs();
    // Sprites the pack lacks are left out; if none is found, petal() returns at once and the
    // branch simply sheds nothing. This has to come before ambient(), the first to make petals.
    for (const char* name : {"petal_a", "petal_b", "petal_c", "petal_tumble"})
        if (const DecorSprite* sprite = pack.sprite(name)) b.petalList.push_back(sprite);
    b.ambient();
    if (!preview && !b.twigs.empty()) b.breezes();
    b.shakes();
}

}  // namespace tessaline::DecorBuild
