// Pet atlases written by the test: strict manifests, the shared cache and its purge, substitute
// atlases, the strip fallbacks and the two pixel measurements.
#include "main/stage/PetAtlas.h"

#include <gtest/gtest.h>

#include "main/stage/PetHooks.h"
#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

class PetAtlasTest : public StageTest {};

// A fragment of the clips object rather than a whole manifest, so tests can append further clips
// to it before passing it to manifest().
const char* kWalk = R"("walk": {"n": 2, "fps": 8, "loop": true})";

// Each error is looked up as a substring, so a case can name only the key path, as the beam case
// does, or just the prefix "manifest: " where the JSON parser words the rest. The well-formed
// manifest is the control: it shows that the refusals come from the changed key.
TEST(PetManifestReading, BadManifestsAreRefusedWithTheKeyPath) {
    struct Case {
        const char* what;
        std::string json;
        const char* error;  // empty: it reads
    };
    const std::string clip = R"("idle": {"n": 4, "fps": 6, "loop": true})";
    const Case cases[] = {
        {"a well-formed manifest", StageTest::manifest(clip), ""},
        {"a frame of one number", R"({"frame": [100], "anchor": [1, 2], "pxPerBar": 40,
            "clips": {}})", "manifest.frame: expected at least 2 numbers"},
        {"an anchor of one number", R"({"frame": [100, 80], "anchor": [1], "pxPerBar": 40,
            "clips": {}})", "manifest.anchor: expected at least 2 numbers"},
        {"no clips", R"({"frame": [100, 80], "anchor": [1, 2], "pxPerBar": 40})",
         "manifest.clips: missing"},
        {"a clip without its rate", StageTest::manifest(R"("idle": {"n": 4, "loop": true})"),
         "manifest.clips.idle.fps: missing"},
        {"a prop of the wrong type", StageTest::manifest(
             R"("idle": {"n": 4, "fps": 6, "loop": true, "prop": "ball"})"),
         "manifest.clips.idle.prop: expected a number"},
        {"beam frames may be null, not texts", StageTest::manifest(
             R"("idle": {"n": 2, "fps": 6, "loop": true, "beam": [null, "x"]})"),
         "manifest.clips.idle.beam[1]"},
        {"text instead of JSON", "frame: 100", "manifest: "},
    };
    for (const auto& c : cases) {
        auto read = PetManifest::decode(c.json);
        if (*c.error == '\0') {
            EXPECT_TRUE(read.ok()) << c.what << ": " << read.error();
        } else {
            // An accepted bad manifest ends the test here, because the next line asks for an error
            // that a successful reading does not have.
            ASSERT_FALSE(read.ok()) << c.what;
            EXPECT_NE(read.error().find(c.error), std::string::npos) << c.what << ": "
                                                                    << read.error();
        }
    }
}

// A failed load must leave nothing behind in the cache, or the corrected file written later would
// not be read.
TEST_F(PetAtlasTest, AManifestWhoseFrameHasOneNumberGivesNoAtlasAndSaysSo) {
    writeManifest("cat", R"({"frame": [100], "anchor": [50, 60], "pxPerBar": 40, "clips": {}})");
    EXPECT_EQ(PetAtlas::named("cat"), nullptr);
    EXPECT_FALSE(PetAtlas::all().contains("cat")) << "a failed load is not cached";
    // The log is copied before the retry, and the count is compared with exactly 1, so a repeated
    // message for a single failed request would fail too.
    const auto lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "pets: no atlas cat"), 1);

    writeManifest("cat", manifest(kWalk));
    auto atlas = PetAtlas::named("cat");
    ASSERT_NE(atlas, nullptr) << "the next request tries again";
    EXPECT_EQ(PetAtlas::named("cat"), atlas) << "one shared atlas per name";
    EXPECT_EQ(atlas->frameSize(), (gfx::Size{100, 80}));
    EXPECT_EQ(atlas->anchor(), (gfx::Point{50, 60}));
}

// Optional clip fields stay absent when the manifest leaves them out, while offset() always
// answers with a number, so callers need no check of mx themselves. In pounce the list has two
// entries for three frames: frame 1 gives 4 and frame 2, past its end, gives 0.
TEST_F(PetAtlasTest, ClipRecordsAndScales) {
    writeManifest("cat", manifest(std::string(kWalk) +
                                      R"(, "pounce": {"n": 3, "fps": 10, "loop": false,
                                          "speed": 40, "mx": [0, 4]})",
                                  R"(, "bodyScale": 1.2)"));
    auto atlas = PetAtlas::named("cat");
    ASSERT_NE(atlas, nullptr);
    const PetClipInfo* walk = atlas->info("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->speed.has_value()) << "no speed given: none, travel 0";
    EXPECT_FALSE(walk->mx.has_value());
    EXPECT_EQ(walk->offset(1), 0);
    EXPECT_EQ(atlas->info("pounce")->offset(1), 4);
    EXPECT_EQ(atlas->info("pounce")->offset(2), 0) << "past the list: 0";
    EXPECT_FALSE(atlas->has("sit"));
    EXPECT_DOUBLE_EQ(atlas->bodyScale(), 1.2);
    EXPECT_DOUBLE_EQ(atlas->widthScale(), 1.2) << "the width follows the body without its own";
}

// The second argument asks for the festive strip and the third names the skin. Strips of different
// widths show which file was chosen: the atlas's plain strip is 2 frames of 4 pixels, so 8 wide,
// and the skin's is 2 frames of 6, so 12 wide.
TEST_F(PetAtlasTest, StripsFallBackFromSkinAndHatToThePlainOnes) {
    writeManifest("cat", manifest(kWalk, R"(, "skins": ["winter"])"));
    writeStrip("cat", "plain", "walk", *strip(2, 4, 4));
    auto atlas = PetAtlas::named("cat");
    ASSERT_NE(atlas, nullptr);
    const gfx::ImageRef plain = atlas->strip("walk");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(atlas->strip("walk", true, "winter"), plain)
        << "no festive or plain strip in the skin, no festive one: the atlas's plain strip";

    // This strip appears after the same request has already fallen back once. The earlier fallback
    // must not be remembered as the skin's answer, or the new file would go unseen.
    writeStrip("cat", "winter/plain", "walk", *strip(2, 6, 4));
    const gfx::ImageRef skinned = atlas->strip("walk", true, "winter");
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->width(), 12) << "the skin's own plain strip comes before the atlas's";
    EXPECT_EQ(atlas->strip("sit"), nullptr);
    // The skin name would lead back to the cat folder by a path outside it. It is treated like a
    // skin without strips, so the result is the very image already loaded.
    EXPECT_EQ(atlas->strip("walk", false, "../../cat"), plain)
        << "a skin that climbs out of the atlas is no folder";
}

TEST_F(PetAtlasTest, ReachIsTheFarthestVisibleColumnFromTheAnchor) {
    // Frames of 20 pixels for a frame 100 wide: the anchor column is 10; pixels at 2 and 17.
    writeManifest("cat", manifest(R"("swat": {"n": 2, "fps": 8, "loop": false},
                                     "ghost": {"n": 2, "fps": 8, "loop": true},
                                     "none": {"n": 0, "fps": 8, "loop": true})"));
    // Each pixel is given as frame, column and row. Frame 0 has column 8, which is 2 from the
    // anchor column 10; frame 1 has column 17, which is 7 away, and column 2, which is 8 away but
    // on row 3. One strip pixel stands for 100 / 20 = 5 manifest pixels, so the answer is 35,
    // where scanning odd rows would give 40.
    writeStrip("cat", "plain", "swat", *strip(2, 20, 6, {{0, 8, 0}, {1, 17, 2}, {1, 2, 3}}));
    writeStrip("cat", "plain", "ghost", *strip(2, 20, 6));
    // This strip does have a visible pixel, so the missing reach can only come from the clip's
    // count of 0 frames.
    writeStrip("cat", "plain", "none", *strip(2, 20, 6, {{0, 1, 0}}));
    auto atlas = PetAtlas::named("cat");
    ASSERT_NE(atlas, nullptr);
    EXPECT_DOUBLE_EQ(*atlas->reach("swat"), 100.0 * 7 / 20)
        << "column 17 on an even row; column 2 lies on an odd row and is not scanned";
    // Zero and no value mean different things: ghost was measured and found empty, while a clip
    // without frames or without a record cannot be measured at all.
    EXPECT_EQ(atlas->reach("ghost"), 0.0) << "a fully transparent strip reaches 0";
    EXPECT_FALSE(atlas->reach("none").has_value()) << "no frames, no reach";
    EXPECT_FALSE(atlas->reach("missing").has_value());
}

// The measurement belongs to the atlas object, and finding nothing counts as an answer. Without
// that, a blank strip would be scanned again at every call.
TEST_F(PetAtlasTest, ScruffTopIsMeasuredOnceEvenWhenItFindsNothing) {
    writeManifest("cat", manifest(R"("scruff": {"n": 1, "fps": 1, "loop": true})"));
    writeStrip("cat", "plain", "scruff", *strip(1, 10, 8));
    auto atlas = PetAtlas::named("cat");
    ASSERT_NE(atlas, nullptr);
    EXPECT_FALSE(atlas->scruffTop().has_value());
    // This strip has a visible pixel and would change the answer if it were measured, so the check
    // below proves that the first result was kept.
    writeStrip("cat", "hat", "scruff", *strip(1, 10, 8, {{0, 3, 2}}));
    EXPECT_FALSE(atlas->scruffTop().has_value()) << "the answer is kept";

    // Clearing the cache makes named() build a new atlas, which has no kept answer and reads the
    // files again. The plain strip is still blank, so the value found now comes from the hat
    // strip: row 2 times 80 / 8 gives 20.
    PetAtlas::all().clear();
    auto fresh = PetAtlas::named("cat");
    ASSERT_NE(fresh, nullptr);
    EXPECT_DOUBLE_EQ(*fresh->scruffTop(), 2.0 * 80 / 8) << "row 2 of 8, a frame 80 high";
}

// The set passed to purge names what stays, not what goes.
TEST_F(PetAtlasTest, PurgeKeepsOnlyTheNamedAtlases) {
    writeManifest("cat", manifest(kWalk));
    writeManifest("duck", manifest(kWalk));
    // This reference is taken before the purge and held through it. The cache gives up its own
    // reference, but the atlas is destroyed only when the last holder lets go.
    auto duck = PetAtlas::named("duck");
    ASSERT_NE(PetAtlas::named("cat"), nullptr);
    PetAtlas::purge({"cat"});
    EXPECT_EQ(PetAtlas::all().size(), 1u);
    EXPECT_TRUE(PetAtlas::all().contains("cat"));
    EXPECT_TRUE(duck->has("walk")) << "a dropped atlas lives on with whoever holds it";
}

TEST_F(PetAtlasTest, SubstituteAtlasesMapClipsTheyLackAndAreNotCached) {
    writeManifest("capy", manifest(R"("idle": {"n": 2, "fps": 4, "loop": true})"));
    // Each pair maps a wanted clip to the one to show. The first is kept; jump is dropped because
    // its target fly does not exist, and idle is dropped because the atlas already has its own
    // idle.
    auto standIn = PetAtlas::standIn("capy", {{"sit", "idle"}, {"jump", "fly"}, {"idle", "sit"}});
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->alias(), (std::map<std::string, std::string>{{"sit", "idle"}}))
        << "only a clip it lacks mapped to a clip it has";
    // The pointers are compared, so the alias leads to the same record and not to a copy of it.
    EXPECT_EQ(standIn->info("sit"), standIn->info("idle"));
    EXPECT_FALSE(PetAtlas::all().contains("capy"));
    // A substitute needs a manifest of its own, and none was written for fox.
    EXPECT_EQ(PetAtlas::standIn("fox", {}), nullptr);

    // The same atlas that was not cached as capy is cached as fox once named() receives it from
    // this hook, because the cache is keyed by the name asked for.
    PetHooks::shared().standInAtlas = [&](const std::string& name) {
        return name == "fox" ? standIn : nullptr;
    };
    EXPECT_EQ(PetAtlas::named("fox"), standIn) << "the characters' lookup stands in";
    EXPECT_TRUE(PetAtlas::all().contains("fox"));
    // The missing-atlas message is written only when the substitute lookup also finds nothing.
    const auto lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "pets: no atlas fox"), 0);
}

}  // namespace
}  // namespace tessaline::testing
