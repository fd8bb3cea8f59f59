// The seven extra characters' atlases the build writes into Resources/Pets, read the way the
// application reads them (PetManifest, PetAtlas): every clip their behaviours, postures and
// stand-in tables ask for is there with enough frames for its cue and the right looping; every
// strip loads, plain, festive and in every skin; the robot's clips carry their screen quads on
// the blank screen and the alien's beam clip its beam and icon frames; and the generator writes
// the same bytes as the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "main/stage/PetAtlas.h"
#include "main/stage/PetManifest.h"
#include "main/stage/PetPostures.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/petgen/ClipNeed.h"
#include "tools/petgen/Atlas.h"

namespace {

using tessaline::PetAtlas;
using tessaline::PetClipInfo;
using tessaline::PetKind;

using petgen_test::Need;
using petgen_test::Play;

// One character's expectations, walked by most tests of the fixture below. A new character needs a
// row in kCharacters; its clips are then checked together with those in kCommon, so the row lists
// only what it has beyond them.
struct Character {
    const char* atlas;
    // Selects the PetSpecies whose sitting, lying and click clips must be in this atlas.
    PetKind kind;
    // Compared with the manifest's frame height and also with the height of each strip file, since
    // a strip is a single row of frames.
    double height;  // frame height; every frame is 134 wide
    // A third value in an entry is the least number of frames; without one the entry keeps the
    // default that Need gives.
    std::vector<Need> needs;
};

// What every kind plays: its walks, postures and reactions loop or end as the brain expects.
const std::vector<Need> kCommon{
    {"idle", Play::Loops},      {"walk", Play::Loops},        {"run", Play::Loops},
    {"turn", Play::Once},       {"sit_down", Play::Once},     {"lie_down", Play::Once},
    {"land", Play::Once},       {"shake", Play::Once},        {"scruff", Play::Loops},
    {"startle", Play::Once},    {"look_up", Play::Loops},     {"sit", Play::Loops},
    {"loaf", Play::Loops},      {"sleep", Play::Loops},       {"exhausted", Play::Loops},
    {"pant", Play::Loops},      {"dance", Play::Loops},       {"watch_typing", Play::Loops},
    {"stretch_yawn", Play::Once}, {"blink", Play::Once},      {"jump", Play::Once},
    {"wave", Play::Once},       {"dance_spin", Play::Loops},
};

// Each character's own clips. The minimum frames come from the cues: a strike clip must reach
// its strike frame, and the alien's beam lifts an icon up and down over three seconds.
const std::vector<Character> kCharacters{
    {"santa", PetKind::santa, 80,
     {{"laugh", Play::Once}, {"staff_tap", Play::Once, 4}, {"beard_stroke", Play::Loops},
      {"tea", Play::Loops}, {"frost_breath", Play::Once, 4}, {"kick", Play::Once, 4},
      {"dance_prisyadka", Play::Loops}, {"dance_staff", Play::Loops},
      {"dance_clap", Play::Loops}}},
    {"fox", PetKind::fox, 80,
     {{"yip", Play::Once}, {"listen", Play::Loops}, {"play_bow", Play::Once},
      {"tail_chase", Play::Once}, {"sniff", Play::Loops}, {"groom", Play::Loops},
      {"beg", Play::Loops}, {"chew", Play::Loops}, {"pounce", Play::Once, 8},
      {"dive", Play::Once, 6}, {"burrow_out", Play::Once, 6}, {"swat", Play::Once, 7},
      {"dance_hop", Play::Loops}, {"dance_tail", Play::Loops}, {"dance_sway", Play::Loops}}},
    {"dragon", PetKind::dragon, 80,
     {{"roar", Play::Once}, {"fire_puff", Play::Once, 6}, {"sneeze", Play::Once, 6},
      {"flap", Play::Once}, {"hop_fly", Play::Once}, {"preen", Play::Loops},
      {"chomp", Play::Loops}, {"sniff", Play::Loops}, {"nudge", Play::Once, 6},
      {"tail_swat", Play::Once, 5}, {"dance_wings", Play::Loops}, {"dance_stomp", Play::Loops},
      {"dance_bob", Play::Loops}}},
    {"rumpel", PetKind::rumpel, 80,
     {{"giggle", Play::Once}, {"shh", Play::Once, 5}, {"tiptoe", Play::Loops},
      {"scheme", Play::Loops}, {"stomp", Play::Once, 6}, {"spinning", Play::Loops},
      {"push", Play::Once, 6}, {"munch", Play::Loops}, {"dance_feet", Play::Loops},
      {"dance_tiptoe", Play::Loops}, {"dance_onefoot", Play::Loops}}},
    {"krampus", PetKind::krampus, 80,
     {{"tongue", Play::Once}, {"ring", Play::Once, 5}, {"switch_swat", Play::Once, 6},
      {"kick", Play::Once, 5}, {"goat_leap", Play::Once, 8}, {"scratch", Play::Loops},
      {"munch", Play::Loops}, {"sniff", Play::Loops}, {"dance_stomp", Play::Loops},
      {"dance_bells", Play::Loops}, {"dance_leap", Play::Loops},
      {"dance_headbang", Play::Loops}}},
    {"robot", PetKind::robot, 80,
     {{"beep", Play::Once}, {"scan", Play::Loops}, {"charge", Play::Loops},
      {"hover_up", Play::Once}, {"hover", Play::Loops}, {"hover_down", Play::Once},
      {"fly", Play::Loops}, {"tuck_walk", Play::Loops}, {"kick", Play::Once, 5},
      {"magnet", Play::Once, 6}, {"dance_robot", Play::Loops}, {"dance_hover", Play::Loops},
      {"dance_bounce", Play::Loops}, {"teleport_out", Play::Once},
      {"teleport_in", Play::Once}}},
    {"alien", PetKind::alien, 96,
     {{"boop", Play::Once}, {"ufo_up", Play::Once}, {"ufo_hover", Play::Loops},
      {"ufo_down", Play::Once}, {"ufo_fly", Play::Loops}, {"ufo_beam", Play::Once, 16},
      {"dance_ufo", Play::Loops}, {"scan", Play::Loops}, {"tuck_walk", Play::Loops},
      {"push", Play::Once, 6}, {"dance_antenna", Play::Loops},
      {"dance_moonwalk", Play::Loops}, {"edge_out", Play::Once}, {"edge_in", Play::Once}}},
};

// The developer stand-ins translate a character's clip names into another atlas's: the
// character's own atlas must have every name asked for, and a source atlas every clip it lends.
struct StandIn {
    // The character being stood in for; the keys of alias are clip names of its own atlas.
    const char* target;
    // The atlas that lends the pictures; the values of alias are clip names there.
    const char* source;
    // Each asked name has one answer, but a lent clip may answer several: santa's "laugh", "wave"
    // and "blink" all map to the capybara's "squeak".
    std::map<std::string, std::string> alias;
};
// A source may itself be a target: rumpel borrows from santa and krampus from the dragon. Their
// lent names are looked up in the real santa and dragon atlases, not followed on to the capybara
// or the duck, so a clip renamed in santa's atlas must be renamed in rumpel's row too.
const std::vector<StandIn> kStandIns{
    {"fox", "cat",
     {{"yip", "meow"}, {"listen", "hunt"}, {"play_bow", "stretch_yawn"},
      {"tail_chase", "chase_tail"}, {"dive", "pounce"}, {"chew", "groom"}, {"sniff", "hunt"},
      {"dance_hop", "dance_disco"}, {"dance_tail", "dance_twirl"},
      {"dance_spin", "dance_twirl"}, {"dance_sway", "dance_headbang"}}},
    {"santa", "capy",
     {{"laugh", "squeak"}, {"wave", "squeak"}, {"staff_tap", "nudge"}, {"kick", "nudge"},
      {"beard_stroke", "chew"}, {"frost_breath", "yawn"}, {"tea", "chew"},
      {"stretch_yawn", "yawn"}, {"pant", "exhausted"}, {"blink", "squeak"},
      {"dance_prisyadka", "dance_bounce"}, {"dance_staff", "dance_spin"},
      {"dance_clap", "dance_bounce"}}},
    {"dragon", "duck",
     {{"roar", "quack"}, {"fire_puff", "quack"}, {"hop_fly", "flap"}, {"nudge", "peck"},
      {"tail_swat", "peck"}, {"sneeze", "shake"}, {"chomp", "peck"}, {"lie_down", "sit_down"},
      {"loaf", "sit"}, {"stretch_yawn", "flap"}, {"pant", "exhausted"}, {"blink", "quack"},
      {"sniff", "peck"}, {"dance_wings", "dance_chicken"}, {"dance_stomp", "dance_bob"},
      {"dance_spin", "dance_twist"}}},
    {"rumpel", "santa",
     {{"giggle", "laugh"}, {"shh", "wave"}, {"tiptoe", "walk"}, {"stomp", "staff_tap"},
      {"spinning", "tea"}, {"push", "kick"}, {"scheme", "beard_stroke"}, {"munch", "tea"},
      {"dance_feet", "dance_clap"}, {"dance_tiptoe", "dance_prisyadka"},
      {"dance_onefoot", "dance_staff"}}},
    {"krampus", "dragon",
     {{"tongue", "roar"}, {"ring", "flap"}, {"switch_swat", "tail_swat"},
      {"goat_leap", "hop_fly"}, {"kick", "nudge"}, {"scratch", "preen"}, {"munch", "chomp"},
      {"dance_bells", "dance_wings"}, {"dance_leap", "dance_spin"},
      {"dance_headbang", "dance_bob"}}},
};

// Runs each test against the atlases in the build directory. The resource path belongs to the main
// bundle, which the whole test program shares, so every test gets it switched before and put back
// after.
class PetExtraAtlases : public testing::Test {
  protected:
    // The old path must be saved before it is overwritten. PetAtlas is purged after the switch
    // because named() is given a name and no path: an atlas kept from another resource directory
    // could not be told from the build's.
    void SetUp() override {
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        PetAtlas::purge({});
    }
    // Runs even when an ASSERT has ended the test early, so the path is restored on failure as
    // well. The purge keeps the build's atlases from being handed to later tests that use another
    // path.
    void TearDown() override {
        PetAtlas::purge({});
        base::Bundle::main().resourcePath = saved_;
    }

    // Looks an atlas up by name. ASSERT macros only work in functions returning void, so a missing
    // atlas is recorded with EXPECT and returned as null; each caller must assert the result
    // before using it.
    static PetAtlas::Ref atlas(const std::string& name) {
        PetAtlas::Ref found = PetAtlas::named(name);
        EXPECT_TRUE(found) << name;
        return found;
    }

    // For tests that go straight to a clip's fields. A missing clip is recorded as a failure and
    // read as a default entry, so the caller's own assertion on the optional field then ends the
    // test. The default is static because a reference to it is returned; for a found clip the
    // caller keeps the atlas Ref while it uses the reference.
    static const PetClipInfo& info(const PetAtlas& atlas, const std::string& clip) {
        static const PetClipInfo none{};
        const PetClipInfo* found = atlas.info(clip);
        EXPECT_TRUE(found) << clip;
        return found ? *found : none;
    }

  private:
    // The main bundle's resource path as it was before the test.
    std::filesystem::path saved_;
};

TEST_F(PetExtraAtlases, EveryClipTheCharactersAskForIsThereWithItsFramesAndLooping) {
    for (const Character& c : kCharacters) {
        const PetAtlas::Ref a = atlas(c.atlas);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->frameSize().width, 134) << c.atlas;
        EXPECT_EQ(a->frameSize().height, c.height) << c.atlas;
        // The anchor lies strictly inside the frame's width, but its y may equal the frame height:
        // a pet may stand on the very bottom edge.
        EXPECT_TRUE(a->anchor().x > 0 && a->anchor().x < 134 && a->anchor().y > 0 &&
                    a->anchor().y <= c.height)
            << c.atlas;
        // A fresh copy for each character, so one character's own clips are never asked of the
        // next.
        std::vector<Need> needs = kCommon;
        needs.insert(needs.end(), c.needs.begin(), c.needs.end());
        for (const Need& need : needs) {
            SCOPED_TRACE(std::string(c.atlas) + "/" + need.clip);
            // Asks the atlas directly instead of through info(), so that a missing clip stops the
            // test here under its own trace.
            const PetClipInfo* clip = a->info(need.clip);
            ASSERT_TRUE(clip);
            EXPECT_TRUE(clip->playable());
            EXPECT_GE(clip->n, need.minFrames);
            // Holds only for Loops and Once, the two values the tables above use. An Either entry
            // would be required not to loop, so adding one needs the exception that PetAtlas_test
            // makes for it.
            EXPECT_EQ(clip->loop, need.play == Play::Loops);
        }
    }
}

TEST_F(PetExtraAtlases, EveryPostureAndClickClipOfTheSpeciesIsThere) {
    for (const Character& c : kCharacters) {
        const PetAtlas::Ref a = atlas(c.atlas);
        ASSERT_TRUE(a);
        const tessaline::PetSpecies species = tessaline::PetSpecies::of(c.kind);
        // Gathers every clip name the species can ask for, sitting, lying, lying down and click
        // answer, so that one loop checks them all.
        std::vector<std::string> clips(species.sit.begin(), species.sit.end());
        clips.insert(clips.end(), species.lie.begin(), species.lie.end());
        clips.push_back(species.lieDown);
        clips.push_back(species.click);
        for (const std::string& clip : clips) EXPECT_TRUE(a->has(clip)) << c.atlas << "/" << clip;
        // A posture's clips hold the posture: sitting and lying clips loop or end in it, the
        // click answer ends.
        EXPECT_FALSE(a->info(species.click) && a->info(species.click)->loop) << c.atlas;
    }
}

// Checks names at both ends of every alias, not frames or looping. Asked names may come from
// kCommon as well as from a character's own list, as "lie_down" does for the dragon.
TEST_F(PetExtraAtlases, StandInsNameOnlyClipsTheRealAtlasesHave) {
    for (const StandIn& s : kStandIns) {
        const PetAtlas::Ref target = atlas(s.target);
        const PetAtlas::Ref source = atlas(s.source);
        ASSERT_TRUE(target && source);
        for (const auto& [asked, lent] : s.alias) {
            EXPECT_TRUE(target->has(asked)) << s.target << " lacks " << asked;
            EXPECT_TRUE(source->has(lent)) << s.source << " lacks " << lent;
        }
    }
}

// A PNG's width and height from its header, without decoding the picture.
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file) {
    const auto bytes = base::files::readBytes(file);
    // Width and height end at byte 24 of a PNG, after the 8-byte signature and the header chunk's
    // length and type. A shorter or unreadable file gives no size, which equals no expected pair
    // and so fails the comparison in the test.
    if (!bytes.ok() || bytes->size() < 24) return std::nullopt;
    // Reads four bytes, highest first, as PNG stores its numbers. The bytes 0, 0, 2, 24 give 2 *
    // 256 + 24 = 536, the width of a four-frame strip at 134 pixels a frame.
    auto word = [&](std::size_t at) {
        int v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<int>((*bytes)[at + k]);
        return v;
    };
    return std::pair{word(16), word(20)};
}

TEST_F(PetExtraAtlases, EveryStripLoadsPlainFestiveAndInEverySkin) {
    for (const Character& c : kCharacters) {
        const PetAtlas::Ref a = atlas(c.atlas);
        ASSERT_TRUE(a);
        // The empty entry stands for the character's ordinary look, so an atlas whose manifest
        // names no skins is still checked once plain and once festive.
        std::vector<std::optional<std::string>> skins{std::nullopt};
        for (const std::string& skin : a->manifest().skins.value_or(std::vector<std::string>{}))
            skins.push_back(skin);
        for (const auto& skin : skins)
            for (const bool hat : {false, true}) {
                // Every strip file is there with the manifest's size (no fallback to another
                // strip may hide a gap) ...
                for (const auto& [name, clip] : a->manifest().clips) {
                    SCOPED_TRACE(std::string(c.atlas) + "/" + skin.value_or("") + "/" + name +
                                 (hat ? " hat" : ""));
                    // A skin adds a directory level: Pets/santa/plain/idle.png for the ordinary
                    // look, Pets/santa/blue/plain/idle.png for the blue one.
                    std::filesystem::path file = std::filesystem::path("Pets") / c.atlas;
                    if (skin) file /= *skin;
                    file = file / (hat ? "hat" : "plain") / (name + ".png");
                    const auto found = base::Bundle::main().resource(file);
                    ASSERT_TRUE(found);
                    // The frames lie side by side, so 16 frames make a strip 2144 wide. The extra
                    // parentheses keep the macro from taking the comma inside the braces as the
                    // end of its argument.
                    EXPECT_EQ(pngSize(*found), (std::pair{clip.n * 134, static_cast<int>(c.height)}));
                }
                // ... and the atlas decodes them: the first and the last clip of each kind.
                for (const std::string& name :
                     {a->manifest().clips.begin()->first, a->manifest().clips.rbegin()->first}) {
                    // Goes through the atlas's own lookup and decoder, where the check above read
                    // only file headers. Two clips for each look keep the number of decoded
                    // pictures small.
                    const gfx::ImageRef strip = a->strip(name, hat, skin);
                    ASSERT_TRUE(strip) << c.atlas << "/" << name;
                    EXPECT_EQ(strip->width(), a->info(name)->n * 134);
                    EXPECT_EQ(strip->height(), c.height);
                }
            }
    }
}

TEST_F(PetExtraAtlases, SantaHasTwoMoreCoatsDrawnInTheirOwnColours) {
    const PetAtlas::Ref santa = atlas("santa");
    ASSERT_TRUE(santa);
    ASSERT_TRUE(santa->manifest().skins);
    // The order counts too, as vectors compare element by element.
    EXPECT_EQ(*santa->manifest().skins, (std::vector<std::string>{"blue", "green"}));
    // The coat's main colour dominates each skin's idle strip.
    auto count = [&](const std::optional<std::string>& skin, auto match) {
        // A strip that fails to load counts as 0 matches. The checks that demand more than 800
        // pixels then fail, so a missing skin cannot pass merely for having little red.
        const gfx::ImageRef strip = santa->strip("idle", false, skin);
        int n = 0;
        for (int y = 0; strip && y < strip->height(); ++y)
            for (int x = 0; x < strip->width(); ++x) n += match(strip->pixel(x, y));
        return n;
    };
    // The three tests cannot match the same pixel: red needs r above 150 while the other two need
    // it below 90, and blue needs b above 150 where green needs it below 120. The alpha limit
    // leaves out faint edge pixels.
    auto red = [](gfx::PixelRGBA8 p) { return p.a > 200 && p.r > 150 && p.g < 90 && p.b < 90; };
    auto blue = [](gfx::PixelRGBA8 p) { return p.a > 200 && p.b > 150 && p.r < 90; };
    auto green = [](gfx::PixelRGBA8 p) { return p.a > 200 && p.g > 120 && p.r < 80 && p.b < 120; };
    EXPECT_GT(count(std::nullopt, red), 800);
    // Some red may remain in a skin, but less than a quarter: if the ordinary strip had 2000 red
    // pixels, the blue one must have fewer than 500.
    EXPECT_LT(count("blue", red), count(std::nullopt, red) / 4);
    EXPECT_GT(count("blue", blue), 800);
    EXPECT_GT(count("green", green), 800);
}

TEST_F(PetExtraAtlases, StrikesLandOnTheirFramesAheadOfTheCharacter) {
    struct Case {
        const char* atlas;
        const char* clip;
        bool ahead;  // the strike lands in front of the character (its reach counts)
    };
    const Case cases[] = {
        {"santa", "staff_tap", true},    {"santa", "frost_breath", true}, {"santa", "kick", true},
        {"fox", "swat", true},           {"dragon", "fire_puff", true},   {"dragon", "sneeze", true},
        {"dragon", "nudge", true},       {"dragon", "tail_swat", false},  {"rumpel", "shh", true},
        {"rumpel", "stomp", false},       {"rumpel", "push", true},        {"krampus", "ring", false},
        {"krampus", "switch_swat", true}, {"krampus", "kick", true},      {"robot", "kick", true},
        {"robot", "magnet", true},       {"alien", "push", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.atlas) + "/" + c.clip);
        const PetAtlas::Ref a = atlas(c.atlas);
        ASSERT_TRUE(a);
        const PetClipInfo& clip = info(*a, c.clip);
        ASSERT_TRUE(clip.hit);
        ASSERT_EQ(clip.hit->size(), 3u);
        // A hit is three numbers: the strike's frame, then its x and y inside the frame.
        const double frame = (*clip.hit)[0];
        // The manifest's numbers are doubles, so a fractional frame is possible in the data and
        // has to be ruled out.
        EXPECT_EQ(frame, std::floor(frame));
        EXPECT_GT(frame, 0);
        // Frames count from 0, so the last one a clip can strike on is n - 1.
        EXPECT_LT(frame, clip.n);
        // Pixel rows count downwards, so the strike lies below the frame's top edge and at most
        // one pixel under the anchor.
        EXPECT_TRUE((*clip.hit)[2] > 0 && (*clip.hit)[2] <= a->anchor().y + 1);
        if (c.ahead) {
            // Ahead means larger x. With the anchor at x 60, a strike at 64 is too close and one
            // at 65 passes.
            EXPECT_GT((*clip.hit)[1] - a->anchor().x, 4) << "reach";
        }
    }
}

TEST_F(PetExtraAtlases, TravellingClipsCarryTheirSpeedsAndLeapsTheirTravel) {
    struct Case {
        const char* atlas;
        const char* clip;
        double low, high;
    };
    // The bounds are inclusive. Those of the slow gaits and the flights do not overlap, 6 to 24
    // against 40 to 90 for the robot and the alien, so swapping the two speeds would fail.
    const Case cases[] = {
        {"santa", "walk", 10, 30},   {"rumpel", "tiptoe", 6, 20},   {"robot", "fly", 40, 90},
        {"robot", "tuck_walk", 6, 24}, {"alien", "ufo_fly", 40, 90}, {"alien", "tuck_walk", 6, 24},
        {"alien", "run", 30, 80},    {"krampus", "run", 30, 80},    {"fox", "run", 30, 80},
    };
    for (const Case& c : cases) {
        const PetAtlas::Ref a = atlas(c.atlas);
        ASSERT_TRUE(a);
        const PetClipInfo& clip = info(*a, c.clip);
        ASSERT_TRUE(clip.speed) << c.atlas << "/" << c.clip;
        EXPECT_GE(*clip.speed, c.low) << c.atlas << "/" << c.clip;
        EXPECT_LE(*clip.speed, c.high) << c.atlas << "/" << c.clip;
    }
    for (const auto& [name, clipName] : {std::pair{"fox", "pounce"}, {"krampus", "goat_leap"}}) {
        const PetAtlas::Ref a = atlas(name);
        ASSERT_TRUE(a);
        const PetClipInfo& clip = info(*a, clipName);
        ASSERT_TRUE(clip.mx) << name;
        // mx holds one forward offset for each frame, starting at 0 where the pet stands and
        // ending at the leap's whole travel.
        ASSERT_EQ(static_cast<int>(clip.mx->size()), clip.n) << name;
        EXPECT_DOUBLE_EQ(clip.mx->front(), 0) << name;
        EXPECT_GT(clip.mx->back(), 20) << name << ": the leap's travel";
        // Equal neighbours count as sorted, so the pet may stay in place for some frames but not
        // slip back.
        EXPECT_TRUE(std::is_sorted(clip.mx->begin(), clip.mx->end())) << name << " goes forward";
    }
}

// The four corners of an entry as points.
std::array<gfx::Point, 4> quad(const std::vector<double>& e) {
    // Takes x and y in turn, corner by corner. The entry must have at least eight numbers, which
    // the test asserts first; further ones are ignored.
    return {gfx::Point{e[0], e[1]}, {e[2], e[3]}, {e[4], e[5]}, {e[6], e[7]}};
}

TEST_F(PetExtraAtlases, EveryRobotClipCarriesItsScreenOnTheBlankScreen) {
    const PetAtlas::Ref robot = atlas("robot");
    ASSERT_TRUE(robot);
    for (const auto& [name, clip] : robot->manifest().clips) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(clip.screen);
        // One entry for each frame, so the face can follow the screen through the whole clip.
        ASSERT_EQ(static_cast<int>(clip.screen->size()), clip.n);
        for (const std::vector<double>& entry : *clip.screen) {
            ASSERT_GE(entry.size(), 8u);
            const auto q = quad(entry);
            // p0 right of p1 keeps the face upright; p0–p1 is the wider side.
            EXPECT_GE(q[0].x, q[1].x);
            // Measured along the sides rather than by x and y differences, so a tilted screen is
            // judged by its true width and height.
            const double w = std::hypot(q[0].x - q[1].x, q[0].y - q[1].y);
            const double h = std::hypot(q[1].x - q[2].x, q[1].y - q[2].y);
            // rfind from position 0 is a prefix test. It exempts "teleport_out" and "teleport_in"
            // from the shape check only; their corners must still be in order.
            if (name.rfind("teleport", 0) != 0) {
                EXPECT_GT(w, h);
            }
        }
    }
    // In the standing frame, the middle of the quad is on the dark blank glass.
    const PetClipInfo& idle = info(*robot, "idle");
    const auto q = quad((*idle.screen)[0]);
    const gfx::ImageRef strip = robot->strip("idle");
    ASSERT_TRUE(strip);
    // The midpoint of the diagonal from p0 to p2: corners at (80, 20) and (60, 34) give pixel (70,
    // 27). Since this is frame 0, x within the frame is also x within the strip.
    const gfx::PixelRGBA8 middle =
        strip->pixel(static_cast<int>((q[0].x + q[2].x) / 2), static_cast<int>((q[0].y + q[2].y) / 2));
    // Opacity is checked as well as darkness, because an empty pixel with zero colour would also
    // count as dark.
    EXPECT_GT(middle.a, 200);
    EXPECT_LT(middle.r + middle.g + middle.b, 200);
    // The screen goes up with the robot at the top of its jump.
    const PetClipInfo& jump = info(*robot, "jump");
    // Index 1 is the y of the first corner, and smaller is higher: if it starts at 30, it must be
    // under 22 on frame 5.
    EXPECT_LT((*jump.screen)[5][1], (*jump.screen)[0][1] - 8);
}

TEST_F(PetExtraAtlases, TheAlienBeamsAnIconUpUnderItsSaucer) {
    const PetAtlas::Ref alien = atlas("alien");
    ASSERT_TRUE(alien);
    const PetClipInfo& beam = info(*alien, "ufo_beam");
    ASSERT_TRUE(beam.beam && beam.icon);
    // Both lists have an entry for every frame, and an entry may be empty, meaning no beam or no
    // icon on that frame.
    ASSERT_EQ(static_cast<int>(beam.beam->size()), beam.n);
    ASSERT_EQ(static_cast<int>(beam.icon->size()), beam.n);
    // The beam fades in and out: none on the first and last frames, full in the middle.
    EXPECT_FALSE(beam.beam->front());
    EXPECT_FALSE(beam.beam->back());
    // With 16 frames this is frame 8. A beam entry holds x, the y of its top, and its strength,
    // where 1 is full.
    const auto& middle = (*beam.beam)[beam.n / 2];
    ASSERT_TRUE(middle && middle->size() >= 3);
    EXPECT_DOUBLE_EQ((*middle)[2], 1);
    // The beam's top is under the saucer, well above the ground; the icon rises in it.
    EXPECT_LT((*middle)[1], alien->anchor().y - 15);
    EXPECT_NEAR((*middle)[0], alien->anchor().x, 6);
    // Finds the first and last frames that show the icon; -1 means none was seen.
    int first = -1, last = -1;
    for (int i = 0; i < beam.n; ++i)
        if ((*beam.icon)[i]) {
            if (first < 0) first = i;
            last = i;
            ASSERT_GE((*beam.icon)[i]->size(), 2u);
            // Must come before the next check, which reads this frame's beam entry.
            ASSERT_TRUE((*beam.beam)[i]) << "an icon rises only in the beam, frame " << i;
            // A larger y is lower, so the icon stays beneath the top of the beam on each frame it
            // is shown.
            EXPECT_GT((*(*beam.icon)[i])[1], (*(*beam.beam)[i])[1]);
        }
    // Also fails when no frame has an icon, because first is then still -1.
    EXPECT_GT(first, 0);
    // The icon's first and last frames are at least 8 apart, frames 4 and 12 for instance, which
    // spans nine frames.
    EXPECT_GE(last - first, 8);
    // The saucer's clips are the only ones with beam data.
    for (const auto& [name, clip] : alien->manifest().clips)
        if (name != "ufo_beam") {
            EXPECT_FALSE(clip.beam || clip.icon) << name;
        }
}

TEST_F(PetExtraAtlases, TheFestiveStripsDifferFromThePlainOnes) {
    for (const Character& c : kCharacters) {
        const PetAtlas::Ref a = atlas(c.atlas);
        ASSERT_TRUE(a);
        // Only the first frame is compared below: both strips hold more frames, but x stops at
        // 134.
        const gfx::ImageRef plain = a->strip("idle"), hat = a->strip("idle", true);
        ASSERT_TRUE(plain && hat);
        int differ = 0;
        for (int y = 0; y < plain->height(); ++y)
            for (int x = 0; x < 134; ++x) {
                const gfx::PixelRGBA8 p = plain->pixel(x, y), q = hat->pixel(x, y);
                // Adds 1 for each pixel whose three colour differences sum to more than 60. A
                // change of 20 in every channel sums to exactly 60 and does not count; 21 in every
                // channel does. Alpha is not compared.
                differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
            }
        EXPECT_GT(differ, 12) << c.atlas << ": the festive touch shows in the first frame";
    }
}

// Stands outside the fixture because it compares files directly and needs neither the bundle's
// path nor PetAtlas.
TEST(PetExtraGenerator, WritesTheSameBytesAsTheBuild) {
    // Drawn again here, the manifests and a clip of each character match the build's run byte
    // for byte (the clips with the most per-frame data: their last own clip).
    testing_support::TempDir dir;
    const auto built = testing_support::buildDir() / "Resources" / "Pets";
    for (const petgen::Atlas& atlas : petgen::extraAtlases()) {
        const petgen::Clip& clip = atlas.clips.back();
        // Writes under the atlas's name, as the build does, so a file's path relative to the
        // temporary directory also finds its counterpart in the build.
        ASSERT_TRUE(petgen::writeClip(atlas, clip, petgen::renderClip(atlas, clip), dir / atlas.name).ok());
        ASSERT_TRUE(petgen::writeManifest(atlas, dir / atlas.name).ok());
    }
    const auto files = base::files::enumerate(dir.path());
    // Without this an empty directory would pass, since the loop below would have nothing to
    // compare. Seven atlases with at least three files each make 21.
    EXPECT_GE(files.size(), 7u * 3);
    for (const auto& file : files) {
        const auto rel = std::filesystem::relative(file, dir.path());
        const auto a = base::files::readBytes(file);
        const auto b = base::files::readBytes(built / rel);
        // A file the build does not have fails here. The comparison runs one way: files found only
        // in the build are not looked at.
        ASSERT_TRUE(a.ok() && b.ok()) << rel;
        EXPECT_EQ(*a, *b) << rel << " differs from the build's";
    }
}

}  // namespace
