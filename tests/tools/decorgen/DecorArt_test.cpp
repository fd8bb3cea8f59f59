// The art of the decoration packs: it fits the depth under the bar that each builder allows
// (a bulb or ornament that does not fit is silently never hung), lit and unlit looks differ as
// their names say, animated strips move, tiles join without a seam, and the generator draws the
// same bytes every time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "main/decor/DecorPack.h"
#include "tests/tools/decorgen/BuiltPacks.h"
#include "platform/base/Files.h"
#include "tools/decorgen/Pack.h"

namespace {

using tessaline::DecorPack;
using tessaline::DecorSprite;

using decorgen_testing::decorDir;
using decorgen_testing::pack;

const DecorSprite& sprite(const std::string& id, const std::string& name) {
    static const DecorSprite none{.image = gfx::Image::filled(1, 1, gfx::Color::clear())};
    const DecorSprite* s = pack(id).sprite(name);
    if (s == nullptr) ADD_FAILURE() << id << "/" << name << " missing";
    return s ? *s : none;
}

double info(const DecorSprite& s, const std::string& key) {
    const base::Value* v = s.info.find(key);
    return v && v->asNumber() ? *v->asNumber() : std::nan("");
}

double maxRange(const DecorPack& p, std::initializer_list<const char*> path) {
    const base::Dict* d = &p.manifest;
    const base::Value* v = nullptr;
    for (const char* key : path) {
        v = d ? d->find(key) : nullptr;
        d = v ? v->dict() : nullptr;
    }
    if (v == nullptr) return std::nan("");
    if (v->asNumber()) return *v->asNumber();
    double hi = -1e9;
    for (const base::Value& e : *v->array()) hi = std::max(hi, *e.asNumber());
    return hi;
}

TEST(DecorArt, EveryPieceFitsTheDepthItsBuilderAllows) {
    // Garland: every bulb class can hang at a span's end, the small ones mid-span too, and the
    // hero on its stub where the wire rests.
    const DecorPack& g = pack("garland");
    const double rest = maxRange(g, {"hooks", "wire_rest_pt"});
    const double solidMax = maxRange(g, {"item_rules", "solid_max_pt"});
    const double anyMax = maxRange(g, {"item_rules", "any_max_pt"});
    const double midSpan = rest + 126 * 0.055;  // the deepest sag of a typical span
    for (const auto& [name, s] : g.sprites) {
        if (name == "hook" || name.ends_with("_dim") || name.ends_with("_low")) continue;
        SCOPED_TRACE(name);
        const double depth = info(s, "depth_pt"), solid = info(s, "solid_depth_pt");
        ASSERT_FALSE(std::isnan(depth) || std::isnan(solid));
        if (name.starts_with("hero")) {
            EXPECT_LE(maxRange(g, {"item_rules", "hero_drop_pt"}) + rest + depth, anyMax);
            continue;
        }
        EXPECT_LE(solid * 1.05 + rest, solidMax);
        EXPECT_LE(depth * 1.05 + rest, anyMax);
        if (!name.starts_with("c9")) {
            EXPECT_LE(solid * 1.05 + midSpan, solidMax);
        }
    }
    // Fairy: beads at the deepest sag of the front string, and jars on their longest thread.
    const DecorPack& f = pack("fairy");
    const double sagged = maxRange(f, {"hooks", "wire_rest_pt"}) + maxRange(f, {"strands", "front", "sag_pt"});
    for (const char* bead : {"seed_warm", "dewa_warm", "dewb_amber", "dewc_warm"})
        EXPECT_LE(sagged + sprite("fairy", bead).anyBelowAnchorPt, maxRange(f, {"item_rules", "any_max_pt"}))
            << bead;
    EXPECT_LE(maxRange(f, {"hooks", "wire_rest_pt"}) + 4 + maxRange(f, {"item_rules", "jar_drop_pt"}) +
                  sprite("fairy", "jar").anyBelowAnchorPt,
              maxRange(f, {"item_rules", "any_max_pt"}));
    // Edison: every lamp on its shortest cord under the canopy.
    const DecorSprite& canopy = sprite("edison", "canopy");
    const double drop = (canopy.anchor.y - info(canopy, "bar_edge_y")) * canopy.sizePt.height;
    EXPECT_NEAR(drop, 2.27, 0.4) << "the cords hang where the canopy's lower edge is";
    for (const char* kind : {"st64", "t45", "g40", "g95"})
        EXPECT_LE(drop + 1.5 + sprite("edison", kind).anyBelowAnchorPt * 1.03, 25.3) << kind;
    // Pendants: every ornament fits at its scale on the shortest thread; heroes reach their band.
    for (const std::string id : {"baubles", "stars"})
        for (const auto& [name, s] : pack(id).sprites) {
            if (s.frames < 12) continue;
            EXPECT_LE(1.2 + 1.2 + s.anyBelowAnchorPt * 1.08, 25.6) << id << "/" << name;
            if (name.starts_with("hero")) {
                EXPECT_GE(1.2 + 1.2 + s.solidBelowAnchorPt, 14) << name;
            }
        }
    // Hanging cloth, leaves and twigs stay within the hang at the deepest sag.
    for (const auto& [name, s] : pack("bunting").sprites)
        EXPECT_LE(1.8 + 170 * 0.055 + 0.8 + s.anyBelowAnchorPt, 25.6) << name;
    for (const auto& [name, s] : pack("leaves").sprites)
        if (!name.starts_with("fall") && name != "maple_hero") {
            EXPECT_LE(1.2 + 6.5 + s.anyBelowAnchorPt * 1.06, 25.6) << name;
        }
    for (const char* twig : {"twig_hero", "twig_a", "twig_b", "twig_c"})
        EXPECT_LE(7 + sprite("sakura", twig).anyBelowAnchorPt * 1.05, 25.6) << twig;
}

TEST(DecorArt, IciclesDripFromTheirTipsAndHeroesGlint) {
    int dripping = 0;
    for (const auto& [name, s] : pack("icicles").sprites) {
        const base::Value* tips = s.info.find("tips_pt");
        if (tips == nullptr) continue;
        double deepest = 0;
        for (const base::Value& tip : *tips->array()) {
            const double x = *(*tip.array())[0].asNumber(), depth = *(*tip.array())[1].asNumber();
            EXPECT_TRUE(x > 0 && x < s.sizePt.width) << name;
            EXPECT_LE(depth, s.anyBelowAnchorPt + 0.4) << name << ": no tip below the ice";
            deepest = std::max(deepest, depth);
            dripping += depth >= 9 && depth <= 14;
        }
        EXPECT_GE(deepest, s.anyBelowAnchorPt - 1.5) << name << ": the deepest tip is where the ice ends";
        if (name.starts_with("hero")) {
            EXPECT_GE(deepest, 12) << name << " shows the glint star";
        }
        EXPECT_LE(deepest, 21.5) << name << ": drops fall to 21.5 below the bar";
    }
    EXPECT_GE(dripping, 4) << "enough tips in the 9 to 14 band form drops";
}

// The mean brightness of the visible pixels of one frame, weighted by their cover.
double brightness(const DecorSprite& s, int frame = 0) {
    const int w = s.image->width() / s.frames;
    double sum = 0, cover = 0;
    for (int y = 0; y < s.image->height(); ++y)
        for (int x = frame * w; x < (frame + 1) * w; ++x) {
            const gfx::PixelRGBA8 p = s.image->pixel(x, y);
            sum += (p.r + p.g + p.b) / 3.0;  // premultiplied: already weighted by cover
            cover += p.a;
        }
    return cover > 0 ? sum / cover : 0;
}

TEST(DecorArt, LitLooksOutshineTheirUnlitOnes) {
    const struct {
        const char* pack;
        const char* lit;
        const char* dark;
    } pairs[] = {{"garland", "c7_red", "c7_red_dim"},   {"garland", "c9_blue", "c9_blue_dim"},
                 {"garland", "hero_gold", "hero_gold_low"}, {"fairy", "seed_warm", "seed_warm_dim"},
                 {"fairy", "dewb_amber", "dewb_amber_dim"}, {"fairy", "dewa_warm_flare", "dewa_warm"},
                 {"edison", "st64", "st64_off"},        {"edison", "g95", "g95_off"}};
    for (const auto& p : pairs)
        EXPECT_GT(brightness(sprite(p.pack, p.lit)), brightness(sprite(p.pack, p.dark)) * 1.15)
            << p.pack << ": " << p.lit << " over " << p.dark;
}

// How different two frames of a strip are: the mean absolute difference of their bytes.
double change(const DecorSprite& s, int a, int b) {
    const int w = s.image->width() / s.frames;
    double sum = 0;
    for (int y = 0; y < s.image->height(); ++y)
        for (int x = 0; x < w; ++x) {
            const gfx::PixelRGBA8 p = s.image->pixel(a * w + x, y), q = s.image->pixel(b * w + x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
        }
    return sum / (w * s.image->height());
}

TEST(DecorArt, AnimatedStripsMoveAndComeBackRound) {
    const struct {
        const char* pack;
        const char* name;
    } strips[] = {{"garland", "hero_red"},    {"fairy", "jar"},          {"bunting", "pennant_teal"},
                  {"bunting", "rosette"},     {"leaves", "maple_hero"},  {"leaves", "fall_oak_ochre"},
                  {"sakura", "petal_tumble"}, {"baubles", "ball_blue"},  {"baubles", "foil_pink"},
                  {"stars", "star_gold"},     {"stars", "hero_star_silver"}, {"icicles", "long_a"},
                  {"icicles", "glitter"},     {"icicles", "snow_clump"}};
    for (const auto& strip : strips) {
        const DecorSprite& s = sprite(strip.pack, strip.name);
        SCOPED_TRACE(std::string(strip.pack) + "/" + strip.name);
        ASSERT_GE(s.frames, 2);
        double most = 0;
        for (int i = 1; i < s.frames; ++i) most = std::max(most, change(s, 0, i));
        EXPECT_GT(most, 1.0) << "the frames differ";
        // Loops lead from the last frame back into the first (the clump crumbles once).
        if (std::string(strip.name) != "snow_clump") {
            EXPECT_LE(change(s, s.frames - 1, 0), most);
        }
    }
}

// The rows of a column that hold solid pixels: where a tile's branch or snow meets the edge.
std::pair<int, int> solidRows(const gfx::Image& image, int x) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y).a >= 128) {
            if (top < 0) top = y;
            bottom = y;
        }
    return {top, bottom};
}

TEST(DecorArt, TilesJoinWithoutASeam) {
    for (const auto& [id, a, b] : {std::tuple{"sakura", "branch_a", "branch_b"},
                                   std::tuple{"icicles", "cap_a", "cap_b"}}) {
        const gfx::Image& left = *sprite(id, a).image;
        const gfx::Image& right = *sprite(id, b).image;
        for (const auto& [first, second] :
             {std::pair{&left, &right}, {&right, &left}, {&left, &left}, {&right, &right}}) {
            const auto end = solidRows(*first, first->width() - 1);
            const auto start = solidRows(*second, 0);
            ASSERT_GE(end.first, 0) << id;
            EXPECT_LE(std::abs(end.first - start.first), 1) << id << ": the top edges meet";
            EXPECT_LE(std::abs(end.second - start.second), 1) << id << ": the bottom edges meet";
        }
    }
}

TEST(DecorArt, DrawingAgainGivesTheSameBytes) {
    testing_support::TempDir dir;
    const decorgen::Pack p = decorgen::garlandPack();
    ASSERT_TRUE(decorgen::writePack(p, decorgen::renderStrips(p), dir.path()));
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
        const auto again = base::files::readBytes(item.path());
        const auto built = base::files::readBytes(decorDir() / p.id / item.path().filename());
        ASSERT_TRUE(again.ok() && built.ok()) << item.path();
        EXPECT_TRUE(*again == *built) << item.path().filename().string();
        ++files;
    }
    EXPECT_EQ(files, static_cast<int>(p.sprites.size()) + 1) << "every strip and the manifest";
}

}  // namespace
