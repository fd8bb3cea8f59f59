// The decoration packs the build writes into Resources/Decor: every pack loads complete with the
// application's own pack reader, holds every sprite name and manifest key its builder reads,
// keeps its files inside its folder and its strips within what the sprite variants accept, its
// art fits the depth the builders allow, the pictures do what their names say (pixel probes;
// the contact sheets in shots/decorgen are for a person), and drawing it again gives the same
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "main/decor/DecorPack.h"
#include "tests/tools/decorgen/BuiltPacks.h"
#include "platform/base/Files.h"
#include "tools/decorgen/Pack.h"

namespace {

using tessaline::DecorPack;
using tessaline::DecorSprite;

// The folder names the load test walks, passed to pack() and joined to decorDir(). needs() spells
// out the same twelve packs by hand, so a new pack has to be added in both places: here to have
// its files checked, there to have its sprites and keys checked.
const std::vector<std::string> kPacks{"garland", "fairy", "edison",  "bunting", "sakura", "leaves",
                                      "baubles", "stars", "icicles", "neon",    "cables", "plasma"};

using decorgen_testing::decorDir;
using decorgen_testing::pack;

// The value at a path of keys ("item_rules/tilt/jitter_deg"); none when any step is missing.
const base::Value* at(const base::Dict& dict, const std::string& path) {
    const base::Dict* d = &dict;
    const base::Value* v = nullptr;
    std::size_t from = 0;
    // Each pass looks up one step of the path. For "item_rules/tilt/jitter_deg" the first pass
    // finds "item_rules" and moves `from` to 11, the second finds "tilt" and moves it to 16, and
    // the third meets no further slash and returns the value.
    while (d != nullptr) {
        const std::size_t slash = path.find('/', from);
        v = d->find(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        // One return serves two cases: a missing key gives null, and the last key gives its value,
        // whatever type that value has.
        if (v == nullptr || slash == std::string::npos) return v;
        // A step that exists but is not a dictionary makes `d` null, which ends the loop. Asking
        // for a key below an array therefore gives none, the same as a missing key.
        d = v->dict();
        from = slash + 1;
    }
    return nullptr;
}

// The strings of a list, in order. A null value or one that is not an array gives an empty list,
// and elements of other types are skipped without a failure, so a caller that needs at least one
// name must check for that itself.
std::vector<std::string> strings(const base::Value* v) {
    std::vector<std::string> out;
    if (v != nullptr && v->array() != nullptr)
        for (const base::Value& e : *v->array())
            if (e.string() != nullptr) out.push_back(*e.string());
    return out;
}

// The keys of a dictionary whose keys are themselves sprite or class names, as in the weight
// tables. Null, or a value that is not a dictionary, gives an empty list.
std::vector<std::string> keys(const base::Value* v) {
    std::vector<std::string> out;
    if (v != nullptr && v->dict() != nullptr)
        for (const auto& [k, value] : *v->dict()) out.push_back(k);
    return out;
}

// The first dictionary of a "motion" list whose `field` equals `value`.
const base::Dict* motionEntry(const DecorPack& p, const std::string& field, const std::string& value) {
    const base::Value* motion = p.manifest.find("motion");
    if (motion == nullptr || motion->array() == nullptr) return nullptr;
    // Entries that are not dictionaries, lack the field or hold something other than a string
    // there are passed over, because the entries of one motion list need not share the same
    // fields.
    for (const base::Value& e : *motion->array())
        if (const base::Dict* d = e.dict())
            if (const base::Value* f = d->find(field); f && f->string() && *f->string() == value)
                return d;
    return nullptr;
}

// A missing or non-numeric value becomes NaN instead of a default such as 0. Every comparison with
// NaN is false, so the EXPECT_GT, EXPECT_EQ, EXPECT_NEAR and range checks that use this fail on an
// absent key without a separate presence check.
double number(const base::Dict& d, const std::string& path) {
    const base::Value* v = at(d, path);
    return v && v->asNumber() ? *v->asNumber() : std::nan("");
}

TEST(DecorPacks, EveryPackLoadsCompleteWithTheApplicationsReaderAndStaysInItsFolder) {
    for (const std::string& id : kPacks) {
        SCOPED_TRACE(id);
        const DecorPack& p = pack(id);
        EXPECT_TRUE(p.complete);
        EXPECT_EQ(p.pxPerPt, 3);
        const base::Value* sprites = p.manifest.find("sprites");
        // An assertion, not an expectation, since the lines below dereference this dictionary.
        // When it fails, the whole test ends and the packs later in the list are not looked at.
        ASSERT_TRUE(sprites && sprites->dict());
        // Compares what the reader kept with what the manifest lists, so an entry the reader
        // dropped shows up as a difference in size.
        EXPECT_EQ(p.sprites.size(), sprites->dict()->size()) << "every entry loaded";
        EXPECT_FALSE(p.sprites.empty());
        for (const auto& [name, entry] : *sprites->dict()) {
            SCOPED_TRACE(name);
            const base::Value* file = entry.dict()->find("file");
            ASSERT_TRUE(file && file->string());
            EXPECT_TRUE(tessaline::isPackRelativePath(*file->string()));
            EXPECT_EQ(std::filesystem::path(*file->string()).parent_path(), "");
            const DecorSprite& s = p.sprites.at(name);
            // The rim variant refuses strips of 400,000 pixels and more.
            EXPECT_LT(s.image->width() * s.image->height(), 400000);
            // A strip holds its frames side by side at equal width. With 8 frames a strip 960
            // pixels wide gives 120 pixels a frame, while 961 leaves a remainder of 1 and would
            // put the frame edges between pixels.
            EXPECT_EQ(s.image->width() % s.frames, 0) << "frames of whole pixels";
        }
        // Nothing in the folder that the manifest does not name.
        for (const auto& item : std::filesystem::directory_iterator(decorDir() / id)) {
            const std::string file = item.path().filename().string();
            if (file == "manifest.json") continue;
            // The file name without its extension must be the sprite's name, so "hook.png" needs a
            // sprite called "hook". A sprite stored under a different file name fails here even
            // though the reader can load it.
            EXPECT_TRUE(p.sprites.contains(item.path().stem().string())) << file;
        }
    }
}

// What one pack must hold. Sprites are exact names and keys are slash-separated paths in the form
// at() takes. Only presence is tested from this, not the type or range of a value.
struct Needs {
    std::string pack;
    std::vector<std::string> sprites;
    std::vector<std::string> keys;
};

// The names and keys each builder reads, spelled out as the builders spell them: the strings
// of lights.
void lightNeeds(std::vector<Needs>& out) {
    Needs garland{"garland", {"hook"},
                  {"hooks/wire_rest_pt", "hooks/margin_pt", "wire/span_pt", "wire/strokes",
                   "item_rules/weights", "item_rules/colors", "item_rules/half_w_pt",
                   "item_rules/solid_max_pt", "item_rules/any_max_pt", "item_rules/hero_first_pt",
                   "item_rules/hero_every_pt", "item_rules/hero_drop_pt",
                   "item_rules/tilt/jitter_deg", "item_rules/tilt/k_tangent",
                   "item_rules/scale_jitter", "item_rules/first_pt", "item_rules/gap_pt", "motion"}};
    const DecorPack& g = pack("garland");
    for (const std::string cls : {"c6", "c7", "c9", "hero"}) {
        // The colours come from the manifest itself, so the required sprites follow the pack's own
        // rules. If class c7 listed "red", the pack would need c7_red and c7_red_dim; the hero
        // class would need hero_red and hero_red_low.
        const std::vector<std::string> colours = strings(at(g.manifest, "item_rules/colors/" + cls));
        // Without this check an empty or misspelled class would add no names at all, and the
        // sprite test would pass with nothing to look for.
        EXPECT_FALSE(colours.empty()) << "garland class " << cls << " has colours";
        for (const std::string& c : colours) {
            garland.sprites.push_back(cls + "_" + c);
            garland.sprites.push_back(cls + "_" + c + (cls == "hero" ? "_low" : "_dim"));
        }
    }
    out.push_back(garland);

    Needs fairy{"fairy", {"jar", "hook", "firefly"},
                {"strands/back/span_pt", "strands/back/sag_pt", "strands/back/scale",
                 "strands/back/opacity", "strands/back/wire_width_scale", "strands/back/first_pt",
                 "strands/back/step_pt", "strands/back/end_margin_pt", "strands/front/span_pt",
                 "strands/front/sag_pt", "strands/front/scale", "strands/front/wire_width_scale",
                 "strands/front/first_pt", "strands/front/step_pt", "strands/front/end_margin_pt",
                 "wire/strokes", "hooks/wire_rest_pt", "item_rules/temp_p/warm",
                 "item_rules/solid_max_pt", "item_rules/any_max_pt", "item_rules/jar_first_pt",
                 "item_rules/jar_every_pt", "item_rules/jar_drop_pt", "item_rules/seed_in_front"}};
    // Every combination is required, 4 kinds by 2 temperatures by 3 variants, which makes 24 names
    // such as dewb_amber_flare. Adding a kind or a temperature here therefore asks the pack for
    // its whole set.
    for (const std::string kind : {"seed", "dewa", "dewb", "dewc"})
        for (const std::string temp : {"warm", "amber"})
            for (const std::string variant : {"", "_dim", "_flare"})
                fairy.sprites.push_back(kind + "_" + temp + variant);
    out.push_back(fairy);

    Needs edison{"edison", {"canopy"},
                 {"size_boost", "cord/strokes", "thread_pt_by_kind", "item_rules/weights",
                  "item_rules/half_w_pt", "item_rules/cluster_n_p", "item_rules/in_gap_pt",
                  "item_rules/cluster_gap_pt", "item_rules/hero_first_pt", "item_rules/hero_every_pt",
                  "item_rules/any_max_pt", "item_rules/scale_jitter", "item_rules/stagger_min_pt",
                  "item_rules/deep_share_max", "motion"}};
    // Each kind that has a weight needs its sprites, so adding a kind to the manifest's weights
    // also obliges the pack to draw its _off and _low pictures.
    std::vector<std::string> kinds = keys(at(pack("edison").manifest, "item_rules/weights"));
    // Required whether or not the weights list it. If they did, the name would merely be checked
    // twice.
    kinds.push_back("g95");
    for (const std::string& k : kinds)
        for (const std::string variant : {"", "_off", "_low"}) edison.sprites.push_back(k + variant);
    out.push_back(edison);
}

// The cloth, the leaves and the branch.
void hangingNeeds(std::vector<Needs>& out) {
    // Only the rosette is named here. The pennants and pom-poms are found by their class and their
    // name prefix, and the test of pennants and leaves checks that they exist.
    out.push_back({"bunting", {"rosette"},
                   {"wire/end_y_pt", "wire/span_pt", "wire/strokes", "placement/pitch_pt",
                    "placement/pom_every_n_pennants", "placement/pom_extra_gap_pt",
                    "placement/first_last_margin_pt", "placement/scale_jitter", "motion"}});
    Needs sakura{"sakura", {"twig_hero", "petal_a", "petal_b", "petal_c", "petal_tumble"},
                 {"tiles/sprites", "tiles/tile_pt", "twigs/fill_probability", "twigs/weights",
                  "twigs/scale_jitter", "twigs/rot_jitter_deg", "motion"}};
    // Two sources of names: the tiles are a list of strings, while the twigs are the keys of a
    // weight table. A twig given a weight without a sprite is reported as missing.
    for (const std::string& name : strings(at(pack("sakura").manifest, "tiles/sprites")))
        sakura.sprites.push_back(name);
    for (const std::string& name : keys(at(pack("sakura").manifest, "twigs/weights")))
        sakura.sprites.push_back(name);
    out.push_back(sakura);
    out.push_back({"leaves",
                   {"birch_yellow", "acorns", "berries", "maple_hero", "tack", "fall_maple_gold",
                    "fall_oak_ochre"},
                   {"wire/end_y_pt", "wire/span_pt", "wire/sag_pt", "wire/strokes",
                    "placement/pitch_pt", "placement/first_last_margin_pt", "placement/scale_jitter",
                    "motion"}});
}

// Baubles and stars, the icicles, and the hardware of the decorations drawn in code.
void pendantAndEdgeNeeds(std::vector<Needs>& out) {
    // Both packs use the "pendants" layout and are held to one list of keys, so a key added for
    // one of them is demanded of the other as well.
    for (const std::string id : {"baubles", "stars"}) {
        Needs pendants{id, {"glint", "sequin"},
                       {"layout", "pendants/start_pt", "pendants/hero/choose", "pendants/hero/first_pt",
                        "pendants/hero/every_pt", "pendants/hero/bottom_pt", "pendants/hero/thread",
                        "pendants/hero/hardware", "pendants/clusters/items", "pendants/clusters/count",
                        "pendants/clusters/depth_levels", "pendants/clusters/inner_gap_pt",
                        "pendants/clusters/gap_pt", "pendants/clusters/bottom_pt",
                        "pendants/clusters/thread", "pendants/clusters/hardware", "threads",
                        "hardware", "thread_beads/min_thread_pt", "thread_beads/share",
                        "thread_beads/sprites", "thread_beads/at", "jitter/scale", "jitter/rest_deg",
                        "swing/k_period", "swing/tip_max_pt", "swing/wave_pt", "swing/mod_amp_factor",
                        "spin/mode", "spin/turn_s", "spin/torsion_period_s", "spin/torsion_amp_deg",
                        "spin/hero_torsion_amp_deg", "spin/sequence_fps", "spin_still_share",
                        "thread_pt", "size_boost", "motion"}};
        const DecorPack& p = pack(id);
        for (const std::string& n : strings(at(p.manifest, "pendants/hero/choose")))
            pendants.sprites.push_back(n);
        for (const std::string& n : keys(at(p.manifest, "pendants/clusters/items")))
            pendants.sprites.push_back(n);
        for (const std::string& n : strings(at(p.manifest, "thread_beads/sprites")))
            pendants.sprites.push_back(n);
        // The keys of "hardware" are not sprite names; each entry names its picture in its own
        // "sprite" field. That extra step is why the loop reads "hardware/<key>/sprite" instead of
        // pushing the key.
        for (const std::string& hw : keys(at(p.manifest, "hardware"))) {
            const base::Value* cap = at(p.manifest, "hardware/" + hw + "/sprite");
            EXPECT_TRUE(cap && cap->string()) << id << " hardware " << hw;
            // The expectation above does not stop the function, so the pointer is tested again
            // before it is used, and one bad entry leaves the others still checked.
            if (cap && cap->string()) pendants.sprites.push_back(*cap->string());
        }
        out.push_back(pendants);
    }
    Needs icicles{"icicles", {"drop", "glitter", "snow_clump"},
                  {"layout", "placement/classes", "placement/cluster_size/n",
                   "placement/cluster_size/weight", "placement/start_pt", "placement/hero_every_pt",
                   "placement/scale_jitter", "placement/gap_in_cluster_pt",
                   "placement/gap_between_clusters_pt", "placement/rot_jitter_deg",
                   "placement/lone_stub_in_gap", "cap/tiles", "cap/tile_pt", "motion"}};
    for (const std::string cls : {"main_long", "main_short", "secondary", "hero"}) {
        const std::vector<std::string> names =
            strings(at(pack("icicles").manifest, "placement/classes/" + cls));
        // As with the garland's colours, an empty class has to fail here, because it would add
        // nothing for the sprite test to miss.
        EXPECT_FALSE(names.empty()) << "icicle class " << cls;
        icicles.sprites.insert(icicles.sprites.end(), names.begin(), names.end());
    }
    for (const std::string& n : strings(at(pack("icicles").manifest, "cap/tiles")))
        icicles.sprites.push_back(n);
    out.push_back(icicles);
    // These three have an empty key list: only their sprites are required, and the fields inside
    // those sprites' info are checked in the last test for cables and plasma.
    out.push_back({"neon", {"boot_l", "boot_r", "clip"}, {}});
    out.push_back({"cables", {"port_a", "port_b", "port_c", "plug"}, {}});
    out.push_back({"plasma", {"electrode_s", "electrode_l", "toroid"}, {}});
}

// Collects the needs of all packs. The helpers load several packs and run expectations of their
// own while building the list, before the caller's trace names a pack, so their failure messages
// have to say which pack they mean.
std::vector<Needs> needs() {
    std::vector<Needs> out;
    lightNeeds(out);
    hangingNeeds(out);
    pendantAndEdgeNeeds(out);
    return out;
}

TEST(DecorPacks, EveryBuilderFindsTheSpritesAndKeysItReads) {
    for (const Needs& need : needs()) {
        SCOPED_TRACE(need.pack);
        const DecorPack& p = pack(need.pack);
        // Presence only, and with expectations, so that one run reports every missing name and key
        // of every pack instead of the first.
        for (const std::string& name : need.sprites) EXPECT_TRUE(p.sprite(name)) << name;
        for (const std::string& key : need.keys) EXPECT_TRUE(at(p.manifest, key)) << key;
    }
    // The motion entries the builders look for, by the field each one matches on.
    const struct {
        const char* pack;
        const char* field;
        const char* value;
    } entries[] = {
        {"garland", "what", "flicker"}, {"garland", "what", "chase"},
        {"fairy", "type", "sparkle"},   {"fairy", "type", "spark run"},
        {"fairy", "type", "firefly escapes"}, {"edison", "type", "struggles"},
        {"edison", "type", "nudge"},    {"bunting", "type", "flutter"},
        {"bunting", "type", "sway"},    {"sakura", "type", "event"},
        {"leaves", "what", "gust"},     {"leaves", "what", "lets go"},
        {"baubles", "event", "gust"},   {"baubles", "event", "twirl"},
        {"baubles", "event", "sequin"}, {"baubles", "type", "glint"},
        {"stars", "event", "gust"},     {"stars", "event", "twirl"},
        {"stars", "event", "sequin"},   {"stars", "type", "glint"},
        {"icicles", "sprite", "drop"},  {"icicles", "sprite", "snow_clump"},
    };
    // The whole string has to match in the given field. "sparkle" does not satisfy "spark run",
    // and an entry with the right word under "type" does not count when the table asks for "what".
    for (const auto& e : entries)
        EXPECT_TRUE(motionEntry(pack(e.pack), e.field, e.value)) << e.pack << " " << e.value;
    // The dip entry is recognised by holding a "fraction" key, not by a name, so it cannot go
    // through motionEntry and is searched for directly.
    const base::Value* dip = at(pack("garland").manifest, "motion");
    ASSERT_TRUE(dip && dip->array());
    EXPECT_TRUE(std::any_of(dip->array()->begin(), dip->array()->end(), [](const base::Value& v) {
        return v.dict() && v.dict()->contains("fraction");
    })) << "the garland's dip entry";
    // The list of needs asks only that "layout" exists; its value is compared here.
    EXPECT_EQ(*at(pack("baubles").manifest, "layout")->string(), "pendants");
    EXPECT_EQ(*at(pack("stars").manifest, "layout")->string(), "pendants");
    EXPECT_EQ(*at(pack("icicles").manifest, "layout")->string(), "edge");
}

TEST(DecorPacks, PennantsLeavesAndFallingSpritesCarryTheirInfo) {
    // Pennants and main leaves are marked; pennants flutter through 6 to 8 frames.
    int pennants = 0;
    // The mark is the string "main" in the sprite's "class" info. Sprites without a class, or with
    // another one, are skipped, which is why the marked ones are counted: with none marked the
    // frame checks would never run, and only the count after the loop would fail.
    for (const auto& [name, s] : pack("bunting").sprites)
        if (const base::Value* c = s.info.find("class"); c && c->string() && *c->string() == "main") {
            ++pennants;
            EXPECT_GE(s.frames, 6) << name;
            EXPECT_LE(s.frames, 8) << name;
        }
    EXPECT_GE(pennants, 4);
    EXPECT_FALSE(pack("bunting").spritesWithPrefix("pom_").empty());
    EXPECT_GE(pack("bunting").sprite("rosette")->frames, 2);
    // Same marking as for the pennants, but here the name matters too: a main leaf must begin with
    // maple, oak or birch, so marking a sprite such as "berries" as main fails.
    int leaves = 0;
    for (const auto& [name, s] : pack("leaves").sprites)
        if (const base::Value* c = s.info.find("class"); c && c->string() && *c->string() == "main") {
            ++leaves;
            EXPECT_TRUE(name.starts_with("maple") || name.starts_with("oak") || name.starts_with("birch"))
                << name << " can let go";
        }
    EXPECT_GE(leaves, 3);
    for (const char* name : {"fall_maple_gold", "fall_oak_ochre", "petal_a", "petal_tumble"}) {
        // The pack is chosen from the name's prefix: "fall_maple_gold" is looked up in leaves and
        // "petal_a" in sakura. A name from a third pack would need this choice extended.
        const DecorPack& p = pack(std::string(name).starts_with("fall") ? "leaves" : "sakura");
        const base::Value* c = p.sprite(name)->info.find("centre_pt");
        ASSERT_TRUE(c && c->array() && c->array()->size() == 2) << name;
    }
    EXPECT_GE(pack("leaves").sprite("fall_maple_gold")->frames, 2);
    EXPECT_GE(pack("sakura").sprite("petal_tumble")->frames, 2);
    // asBool() gives an optional, so a "loop" that is not a boolean compares unequal to true and
    // fails in the same way as false does.
    EXPECT_EQ(pack("sakura").sprite("petal_tumble")->info.find("loop")->asBool(), true);
}

TEST(DecorPacks, BranchTilesTwigsAndOrnamentsCarryTheirInfo) {
    // Branch tiles carry their attachment points inside the tile; twigs their lengths.
    for (const char* tile : {"branch_a", "branch_b"}) {
        const DecorSprite& s = *pack("sakura").sprite(tile);
        const base::Value* pts = s.info.find("attach_pt");
        ASSERT_TRUE(pts && pts->array() && pts->array()->size() >= 8) << tile;
        for (const base::Value& v : *pts->array()) {
            const double x = number(*v.dict(), "x"), y = number(*v.dict(), "y");
            // The bounds are strict on both sides: a point at x = 0 or exactly at the tile's width
            // is refused, so none lies on the edge where a tile ends. A missing coordinate arrives
            // as NaN and fails as well.
            EXPECT_TRUE(x > 0 && x < s.sizePt.width && y > 0 && y < 8) << tile << " " << x << "," << y;
        }
    }
    for (const std::string& twig : keys(at(pack("sakura").manifest, "twigs/weights"))) {
        const base::Dict& info = pack("sakura").sprite(twig)->info;
        EXPECT_GT(number(info, "len_pt"), 0) << twig;
        // A twig must reach further down than its own length: with a length of 20 points, a
        // below_pt of 20 fails and 21 passes.
        EXPECT_GT(number(info, "below_pt"), number(info, "len_pt")) << twig;
    }
    // Pendants: 8 to 12 turning ornaments of 12 to 16 frames; foil ones show where they glint.
    for (const std::string id : {"baubles", "stars"}) {
        const DecorPack& p = pack(id);
        // The ornaments are the cluster items and the heroes together, so the limits of 8 and 12
        // apply to the sum: 7 items and 3 heroes make 10. A name found in both lists would count
        // twice.
        std::vector<std::string> ornaments = keys(at(p.manifest, "pendants/clusters/items"));
        for (const std::string& hero : strings(at(p.manifest, "pendants/hero/choose")))
            ornaments.push_back(hero);
        EXPECT_GE(ornaments.size(), 8u) << id;
        EXPECT_LE(ornaments.size(), 12u) << id;
        int foil = 0;
        for (const std::string& name : ornaments) {
            const DecorSprite& s = *p.sprite(name);
            EXPECT_GE(s.frames, 12) << name;
            EXPECT_LE(s.frames, 16) << name;
            // Glint points are required of every ornament, foil or not, and the list may not be
            // empty. The "foil" prefix serves only for the count below.
            const base::Value* glints = s.info.find("glint_pt");
            ASSERT_TRUE(glints && glints->array() && !glints->array()->empty()) << name;
            // starts_with gives a bool, which adds 1 or 0.
            foil += name.starts_with("foil");
        }
        EXPECT_GE(foil, 1) << id << " sheds sequins";
    }
}

TEST(DecorPacks, IciclesAndTheDrawnDecorationsHardwareCarryTheirInfo) {
    // Icicles: widths, tips and the drop flag; strips of two frames or more get the shine.
    for (const auto& [name, s] : pack("icicles").sprites) {
        // Having "tips_pt" is what makes a sprite count as an icicle here; sprites without it are
        // left out of these checks.
        if (!s.info.contains("tips_pt")) continue;
        // The width is recorded twice, in the info and as the sprite's size in points, and the two
        // must agree to within 0.01 point. Resizing the art without updating w_pt fails here.
        EXPECT_NEAR(number(s.info, "w_pt"), s.sizePt.width, 0.01) << name;
        // Either value of the flag is accepted; it only has to be present as a real boolean.
        EXPECT_TRUE(s.info.find("drop")->asBool().has_value()) << name;
        EXPECT_GE(s.frames, 2) << name;
    }
    EXPECT_EQ(number(pack("icicles").manifest, "cap/tile_pt"), 400);
    EXPECT_GE(pack("icicles").sprite("glitter")->frames, 2);
    EXPECT_GE(pack("icicles").sprite("snow_clump")->frames, 2);
    // The procedural decorations' hardware.
    for (const char* port : {"port_a", "port_b", "port_c"}) {
        const base::Dict& info = pack("cables").sprite(port)->info;
        EXPECT_TRUE(info.contains("bar_edge") && info.contains("led")) << port;
    }
    EXPECT_TRUE(pack("cables").sprite("plug")->info.contains("tip"));
    for (const char* e : {"electrode_s", "electrode_l", "toroid"}) {
        const base::Dict& info = pack("plasma").sprite(e)->info;
        EXPECT_TRUE(info.contains("centre") && info.contains("radius_pt")) << e;
    }
    // Compared exactly, unlike the icicle widths, so a computed radius such as 2.3000001 fails.
    EXPECT_EQ(number(pack("plasma").sprite("toroid")->info, "radius_pt"), 2.3);
    EXPECT_TRUE(pack("edison").sprite("canopy")->info.contains("bar_edge_y"));
}

}  // namespace
