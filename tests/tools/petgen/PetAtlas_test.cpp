// The pet atlases the build writes into Resources/Pets: every clip the stage, the pet's
// behaviour, the toys and the notch card ask for is there with enough frames for its cues and
// the right looping; the strips have the sizes the manifests promise; and the pictures do what
// the clip names say (pixel probes; the contact sheets in shots/petgen are for a person).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "main/stage/PetManifest.h"
#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/petgen/ClipNeed.h"

namespace {

using ClipInfo = tessaline::PetClipInfo;
using Manifest = tessaline::PetManifest;

using petgen_test::Need;
using petgen_test::Play;

struct AtlasNeeds {
    const char* atlas;
    int frameWidth;  // the interface cuts frames at this width without reading the manifest
    std::vector<Need> needs;
    std::vector<const char*> absent;
};

// What the code plays: transitions and `play` steps must end (a looping one never finishes and
// freezes the pet); `loop` steps, walks and held poses loop. Frame minimums come from the frame
// cues: the cat's swat strikes at 6 and the yarn at 8, its pounce lands at 9 and its lie-down
// reaches the letters at 7; the capybara's shake throws at 4, its nudge pushes at 5 and its yawn
// drops the yuzu at 6; the duck flaps at 4 and pecks at 5; a duckling's hop bonks at 2.
const std::vector<AtlasNeeds> kNeeds{
    {"cat", 134,
     {{"idle", Play::Loops}, {"walk", Play::Loops}, {"run", Play::Loops},
      {"turn", Play::Once}, {"sit_down", Play::Once}, {"lie_down", Play::Once, 8},
      {"land", Play::Once}, {"shake", Play::Once}, {"startle", Play::Once},
      {"scruff", Play::Loops}, {"look_up", Play::Loops}, {"sit", Play::Loops},
      {"sleep", Play::Loops}, {"exhausted", Play::Loops}, {"pant", Play::Loops},
      {"dance", Play::Loops}, {"loaf", Play::Loops}, {"watch_typing", Play::Loops},
      {"stretch_yawn", Play::Once}, {"meow", Play::Once}, {"swat", Play::Once, 9},
      {"pounce", Play::Once, 10}, {"hunt", Play::Loops}, {"groom", Play::Loops},
      {"knead", Play::Loops}, {"beg", Play::Loops}, {"wave", Play::Once},
      {"blink", Play::Once}, {"jump", Play::Once}, {"sneeze", Play::Once},
      {"chase_tail", Play::Once}, {"sleep_belly", Play::Loops}, {"dance_disco", Play::Loops},
      {"dance_headbang", Play::Loops}, {"dance_twirl", Play::Loops},
      {"dance_moonwalk", Play::Loops}},
     {}},
    {"capy", 134,
     {{"idle", Play::Loops}, {"walk", Play::Loops}, {"run", Play::Loops},
      {"turn", Play::Once}, {"sit_down", Play::Once}, {"lie_down", Play::Once, 8},
      {"land", Play::Once}, {"shake", Play::Once, 5}, {"startle", Play::Once},
      {"scruff", Play::Loops}, {"look_up", Play::Loops}, {"sit", Play::Loops},
      {"sleep", Play::Loops}, {"exhausted", Play::Loops}, {"pant", Play::Loops},
      {"dance", Play::Loops}, {"loaf", Play::Loops}, {"watch_typing", Play::Loops},
      {"squeak", Play::Once}, {"yawn", Play::Once, 7}, {"nudge", Play::Once, 6},
      {"sniff", Play::Loops}, {"chew", Play::Loops}, {"bath", Play::Loops},
      {"bird", Play::Once}, {"dance_bounce", Play::Loops}, {"dance_spin", Play::Loops},
      {"dance_lowrider", Play::Loops}, {"car_ride", Play::Loops}, {"car_honk", Play::Once},
      {"car_board", Play::Once}, {"car_drive", Play::Either}},
     {}},
    {"duck", 134,
     {{"idle", Play::Loops}, {"walk", Play::Loops}, {"run", Play::Loops},
      {"turn", Play::Once}, {"sit_down", Play::Once}, {"land", Play::Once},
      {"shake", Play::Once}, {"startle", Play::Once}, {"scruff", Play::Loops},
      {"look_up", Play::Loops}, {"sit", Play::Loops}, {"sleep", Play::Loops},
      {"exhausted", Play::Loops}, {"pant", Play::Loops}, {"dance", Play::Loops},
      {"watch_typing", Play::Loops}, {"quack", Play::Once}, {"flap", Play::Once, 5},
      {"peck", Play::Once, 6}, {"preen", Play::Loops}, {"dance_chicken", Play::Loops},
      {"dance_bob", Play::Loops}, {"dance_twist", Play::Loops}},
     // The ducks settle with "sit_down" and never lie.
     {"lie_down", "loaf"}},
    {"duckling", 60,
     {{"idle", Play::Loops}, {"walk", Play::Loops}, {"run", Play::Loops},
      {"hop", Play::Once, 3}, {"peck", Play::Once}, {"tumble", Play::Once},
      {"sleep", Play::Loops}, {"dance", Play::Loops}},
     {}},
};

std::filesystem::path petsDir() { return testing_support::buildDir() / "Resources" / "Pets"; }

Manifest load(const std::string& atlas) {
    const auto text = base::files::readText(petsDir() / atlas / "manifest.json");
    EXPECT_TRUE(text.ok()) << atlas << ": " << text.error();
    // An unreadable manifest fails the test above and reads as an empty atlas below.
    const Manifest none = {.frame = {0, 0}, .anchor = {0, 0}};
    if (!text.ok()) return none;
    auto manifest = Manifest::decode(*text);
    EXPECT_TRUE(manifest.ok()) << atlas << ": " << manifest.error();
    return manifest.ok() ? *manifest : none;
}

gfx::ImageRef strip(const std::string& atlas, const std::string& clip, bool hat = false) {
    auto image = gfx::readPNG(petsDir() / atlas / (hat ? "hat" : "plain") / (clip + ".png"));
    EXPECT_TRUE(image.ok()) << atlas << "/" << clip << ": " << image.error();
    return image.ok() ? *image : nullptr;
}

// The rows of one frame that hold a clearly visible pixel (alpha above 40, as the stage counts).
struct Rows {
    int top = -1;
    int bottom = -1;
};

Rows visibleRows(const gfx::Image& image, int frame, int width) {
    Rows rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = frame * width; x < (frame + 1) * width; ++x)
            if (image.pixel(x, y).a > 40) {
                if (rows.top < 0) rows.top = y;
                rows.bottom = y;
                break;
            }
    return rows;
}

TEST(PetAtlases, EveryClipTheCodeAsksForIsThereWithItsFramesAndLooping) {
    for (const AtlasNeeds& atlas : kNeeds) {
        const Manifest m = load(atlas.atlas);
        EXPECT_EQ(m.frame[0], atlas.frameWidth) << atlas.atlas;
        EXPECT_GT(m.pxPerBar, 0) << atlas.atlas;
        EXPECT_TRUE(m.anchor[0] > 0 && m.anchor[0] < m.frame[0] && m.anchor[1] > 0 &&
                    m.anchor[1] <= m.frame[1])
            << atlas.atlas;
        for (const Need& need : atlas.needs) {
            SCOPED_TRACE(std::string(atlas.atlas) + "/" + need.clip);
            const auto it = m.clips.find(need.clip);
            ASSERT_NE(it, m.clips.end());
            const ClipInfo& clip = it->second;
            EXPECT_GE(clip.n, need.minFrames);
            EXPECT_GT(clip.fps, 0);
            if (need.play != Play::Either) {
                EXPECT_EQ(clip.loop, need.play == Play::Loops);
            }
        }
        for (const char* clip : atlas.absent)
            EXPECT_FALSE(m.clips.contains(clip)) << atlas.atlas << " has " << clip;
    }
}

TEST(PetAtlases, EveryStripHoldsItsFramesSideBySidePlainAndFestive) {
    for (const AtlasNeeds& atlas : kNeeds) {
        const Manifest m = load(atlas.atlas);
        for (const auto& [name, clip] : m.clips) {
            for (const bool hat : {false, true}) {
                SCOPED_TRACE(std::string(atlas.atlas) + "/" + name + (hat ? " hat" : ""));
                const gfx::ImageRef image = strip(atlas.atlas, name, hat);
                ASSERT_TRUE(image);
                EXPECT_EQ(image->width(), clip.n * static_cast<int>(m.frame[0]));
                EXPECT_EQ(image->height(), static_cast<int>(m.frame[1]));
            }
        }
    }
}

TEST(PetAtlases, TravellingClipsCarryTheirSpeeds) {
    struct Case {
        const char* atlas;
        const char* clip;
        double low, high;
    };
    const Case cases[] = {
        {"cat", "walk", 10, 30},          {"cat", "run", 30, 80},
        {"cat", "dance_moonwalk", 20, 50}, {"capy", "walk", 8, 30},
        {"capy", "run", 25, 80},           {"capy", "car_ride", 40, 60},
        {"duck", "walk", 8, 30},           {"duck", "run", 25, 80},
        {"duckling", "walk", 8, 30},       {"duckling", "run", 25, 80},
    };
    for (const Case& c : cases) {
        const ClipInfo clip = load(c.atlas).clips[c.clip];
        ASSERT_TRUE(clip.speed) << c.atlas << "/" << c.clip;
        EXPECT_GE(*clip.speed, c.low) << c.atlas << "/" << c.clip;
        EXPECT_LE(*clip.speed, c.high) << c.atlas << "/" << c.clip;
    }
    // A duckling that falls behind runs to catch up: its run outpaces its mother's walk.
    EXPECT_GT(*load("duckling").clips["run"].speed, *load("duck").clips["walk"].speed);
}

TEST(PetAtlases, StrikesLandAndPropsStandWhereTheCodeLooks) {
    const Manifest cat = load("cat");
    const ClipInfo& swat = cat.clips.at("swat");
    ASSERT_TRUE(swat.hit);
    ASSERT_EQ(swat.hit->size(), 3u);
    EXPECT_EQ((*swat.hit)[0], 6);
    EXPECT_GT((*swat.hit)[1], cat.anchor[0] + 8) << "the paw strikes ahead of the cat";

    const ClipInfo& pounce = cat.clips.at("pounce");
    ASSERT_TRUE(pounce.mx);
    ASSERT_EQ(static_cast<int>(pounce.mx->size()), pounce.n);
    EXPECT_NEAR(pounce.mx->back(), 30, 5) << "the reach of the pounce";
    EXPECT_TRUE(std::is_sorted(pounce.mx->begin(), pounce.mx->end())) << "a pounce goes forward";

    const Manifest capy = load("capy");
    const ClipInfo& board = capy.clips.at("car_board");
    ASSERT_TRUE(board.prop);
    // Climbing in ends where the car stands, so the ride carries on from the same spot.
    ASSERT_TRUE(board.mx);
    ASSERT_EQ(static_cast<int>(board.mx->size()), board.n);
    EXPECT_DOUBLE_EQ(board.mx->back(), *board.prop);
    EXPECT_DOUBLE_EQ(board.mx->front(), 0);
    const ClipInfo& bird = capy.clips.at("bird");
    EXPECT_GE(bird.n / bird.fps, 2.6) << "the bird's second note comes 2.6 s in";
}

TEST(PetAtlases, ThePetIsHeldByAVisiblePartOfItsScruff) {
    for (const char* atlas :
         {"cat", "capy", "duck", "santa", "fox", "dragon", "rumpel", "krampus", "robot", "alien"}) {
        SCOPED_TRACE(atlas);
        const Manifest m = load(atlas);
        const ClipInfo& scruff = m.clips.at("scruff");
        ASSERT_TRUE(scruff.grab);
        ASSERT_EQ(scruff.grab->size(), 2u);
        const gfx::ImageRef image = strip(atlas, "scruff");
        ASSERT_TRUE(image);
        const int gx = static_cast<int>((*scruff.grab)[0]), gy = static_cast<int>((*scruff.grab)[1]);
        int visible = 0;
        for (int y = gy - 3; y <= gy + 3; ++y)
            for (int x = gx - 3; x <= gx + 3; ++x) visible += image->pixel(x, y).a > 40;
        EXPECT_GT(visible, 20) << "the grab point is on the pet";
        const Rows rows = visibleRows(*image, 0, static_cast<int>(m.frame[0]));
        EXPECT_GT(rows.top, 0) << "the held pet is not cut off at the top";
        EXPECT_LE(rows.top, gy) << "nothing of the pet hangs above its hand";
    }
}

}  // namespace
