// Sprite packs written by the tests: what the manifest's loose values read as, how the strips
// are measured, which packs are cached, and that a manifest can only name files inside its own
// pack folder.
#include <gtest/gtest.h>

#include <fstream>

#include "main/decor/DecorPack.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {
namespace {

class DecorPackTest : public DecorTest {
  protected:
    // A pack "p" with one sprite "s" whose entry is `entry`, drawn from a 100 × 30 strip.
    std::shared_ptr<DecorPack> oneSprite(const std::string& entry, const std::string& extra = "") {
        // The extra text is pasted in after the closed sprite map, so it must bring its own
        // leading comma, as in , "px_per_pt": 2.5.
        writePack("p", R"({"sprites": {"s": )" + entry + "}" + extra + "}",
                  {{"s.png", pixels(100, 30, {{0, 0}})}});
        return DecorPack::named("p");
    }
};

TEST_F(DecorPackTest, LooseSpriteValuesReadAsTheirDefaults) {
    struct Case {
        const char* entry;
        int frames;
        gfx::Point anchor;
        double fps;
    };
    // Each value falls back on its own, so a bad one leaves the rest of the entry in force. A
    // short anchor fills in x and keeps y at 0, and numbers past the second are dropped. One entry
    // that is not a number voids the whole anchor, including the good 0.2.
    const Case cases[] = {
        {R"({"file": "s.png"})", 1, {0.5, 0}, 12},
        {R"({"file": "s.png", "frames": 0})", 1, {0.5, 0}, 12},
        {R"({"file": "s.png", "frames": -2})", 1, {0.5, 0}, 12},
        {R"({"file": "s.png", "frames": 4, "fps": 8})", 4, {0.5, 0}, 8},
        {R"({"file": "s.png", "frames": 2.0})", 1, {0.5, 0}, 12},  // not an integer
        {R"({"file": "s.png", "anchor": [0.3]})", 1, {0.3, 0}, 12},
        {R"({"file": "s.png", "anchor": []})", 1, {0.5, 0}, 12},
        {R"({"file": "s.png", "anchor": [0.2, 0.9, 4]})", 1, {0.2, 0.9}, 12},
        {R"({"file": "s.png", "anchor": [0.2, "top"]})", 1, {0.5, 0}, 12},
        {R"({"file": "s.png", "fps": "fast"})", 1, {0.5, 0}, 12},
    };
    for (const Case& c : cases) {
        // Every round writes the same pack name, so without the reset the cache would answer with
        // the pack of the previous round.
        DecorPack::resetForTesting();
        const auto pack = oneSprite(c.entry);
        ASSERT_TRUE(pack) << c.entry;
        const DecorSprite* sprite = pack->sprite("s");
        ASSERT_NE(sprite, nullptr) << c.entry;
        EXPECT_EQ(sprite->frames, c.frames) << c.entry;
        EXPECT_DOUBLE_EQ(sprite->anchor.x, c.anchor.x) << c.entry;
        EXPECT_DOUBLE_EQ(sprite->anchor.y, c.anchor.y) << c.entry;
        EXPECT_DOUBLE_EQ(sprite->fps, c.fps) << c.entry;
        // Odd values do not count against completeness; the picture was found.
        EXPECT_TRUE(pack->complete);
    }
}

TEST_F(DecorPackTest, FramesDivideTheStripAndSizesAreInPoints) {
    const auto pack = oneSprite(R"({"file": "s.png", "frames": 4})", R"(, "px_per_pt": 2.5)");
    ASSERT_TRUE(pack);
    EXPECT_DOUBLE_EQ(pack->pxPerPt, 2.5);
    // Only the width is shared among the frames: 100 / 4 is 25 pixels, or 10 points at 2.5, while
    // the height stays 30 pixels, or 12 points.
    EXPECT_DOUBLE_EQ(pack->sprite("s")->sizePt.width, 25 / 2.5);
    EXPECT_DOUBLE_EQ(pack->sprite("s")->sizePt.height, 30 / 2.5);
}

TEST_F(DecorPackTest, AScaleThatIsNotAPositiveNumberReadsAsThree) {
    // The scale is a divisor for every size, so zero and negative values cannot be used. A number
    // in quotes is text and is not converted.
    for (const char* px : {"0", "-2", "-0.5", "\"2\"", "null"}) {
        DecorPack::resetForTesting();
        const auto pack = oneSprite(R"({"file": "s.png"})", std::string(R"(, "px_per_pt": )") + px);
        ASSERT_TRUE(pack) << px;
        EXPECT_DOUBLE_EQ(pack->pxPerPt, 3) << px;
        EXPECT_DOUBLE_EQ(pack->sprite("s")->sizePt.width, 100 / 3.0) << px;
    }
}

TEST_F(DecorPackTest, RestFramesComeFromTheEntryElseTheTopLevelMap) {
    // All five entries use one strip of 3 frames, so only the rest values differ and the highest
    // valid one is 2. An entry's own integer is looked at before the map.
    writePack("p", R"({
      "rest": {"sprites": {"a": 2, "b": 2, "c": 2}},
      "sprites": {
        "a": {"file": "s.png", "frames": 3},
        "b": {"file": "s.png", "frames": 3, "rest_frame": 0},
        "c": {"file": "s.png", "frames": 3, "rest_frame": 1.5},
        "d": {"file": "s.png", "frames": 3, "rest_frame": 3},
        "e": {"file": "s.png", "frames": 3, "rest_frame": 1}
      }})",
              {{"s.png", pixels(90, 10, {})}});
    const auto pack = DecorPack::named("p");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->sprite("a")->restFrame, 2);  // from the map
    EXPECT_EQ(pack->sprite("b")->restFrame, 0);  // the entry's own 0 wins
    EXPECT_EQ(pack->sprite("c")->restFrame, 2);  // not an integer: the map
    EXPECT_EQ(pack->sprite("d")->restFrame, 0);  // not below the frame count
    EXPECT_EQ(pack->sprite("e")->restFrame, 1);
}

TEST_F(DecorPackTest, EffectsJoinTheSpritesWithoutReplacingThem) {
    // The effect spark names a picture that does not exist. The sprite of that name wins and the
    // effect's file is not needed, or the pack would be incomplete.
    writePack("p", R"({
      "sprites": {"spark": {"file": "a.png"}},
      "effects": {"spark": {"file": "missing.png"}, "glint": {}, "flare": {"frames": 2}}})",
              {{"a.png", pixels(10, 10, {})},
               {"glint.png", pixels(12, 10, {})},
               {"flare.png", pixels(20, 10, {})}});
    const auto pack = DecorPack::named("p");
    ASSERT_TRUE(pack);
    EXPECT_TRUE(pack->complete);
    // The name spark appears in both maps and counts once, beside glint and flare.
    EXPECT_EQ(pack->sprites.size(), 3u);
    EXPECT_DOUBLE_EQ(pack->sprite("spark")->sizePt.width, 10 / 3.0);
    EXPECT_EQ(pack->sprite("flare")->frames, 2);
    // The file name made up from the effect's name is also written into the stored entry, so later
    // readers of info find it there.
    const base::Value* file = pack->sprite("flare")->info.find("file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(*file->string(), "flare.png");
    // An empty effect entry gets its file name and loads.
    EXPECT_NE(pack->sprite("glint"), nullptr);
}

TEST_F(DecorPackTest, MisshapenSpriteMapsCountAsEmpty) {
    // In the second manifest the single number beside a good entry empties the whole map, although
    // a.png exists.
    for (const char* manifest : {R"({})", R"({"sprites": {"a": {"file": "a.png"}, "b": 3}})",
                                 R"({"sprites": [1, 2]})"}) {
        DecorPack::resetForTesting();
        writePack("p", manifest, {{"a.png", pixels(4, 4, {})}});
        const auto pack = DecorPack::named("p");
        ASSERT_TRUE(pack) << manifest;
        EXPECT_TRUE(pack->sprites.empty()) << manifest;
        // Nothing usable was listed, so no picture is missing and the pack still counts as
        // complete.
        EXPECT_TRUE(pack->complete) << manifest;
        EXPECT_EQ(pack->sprite("a"), nullptr);
    }
}

TEST_F(DecorPackTest, UnreadableManifestsGiveNoPack) {
    // Three different failures give the same empty result: a folder that does not exist, JSON that
    // breaks off, and below them valid JSON whose top level is a list.
    EXPECT_FALSE(DecorPack::named("absent"));
    writePack("broken", "{\"sprites\": ");
    EXPECT_FALSE(DecorPack::named("broken"));
    writePack("list", "[1, 2]");
    EXPECT_FALSE(DecorPack::named("list"));
    EXPECT_FALSE(DecorPack::named("../Decor/list"));
}

TEST_F(DecorPackTest, AMissingPictureMakesThePackIncompleteAndUncached) {
    // The folder is kept so that the missing b.png can be added later without rewriting the
    // manifest.
    const auto folder = writePack("p", R"({"sprites": {"a": {"file": "a.png"}, "b": {"file": "b.png"}}})",
                                  {{"a.png", pixels(4, 4, {})}});
    const auto first = DecorPack::named("p");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->complete);
    EXPECT_NE(first->sprite("a"), nullptr);
    EXPECT_EQ(first->sprite("b"), nullptr);
    // An incomplete pack is handed out with the sprites it has but is not stored. Storing it would
    // hide a picture that arrives later.
    EXPECT_EQ(DecorPack::cache().count("p"), 0u);
    // The next call reads the folder again: the picture has arrived.
    ASSERT_TRUE(gfx::writePNG(*pixels(4, 4, {}), folder / "b.png"));
    const auto second = DecorPack::named("p");
    ASSERT_TRUE(second);
    // The first pack is still held here, so its address cannot have been reused and different
    // pointers do mean a fresh load.
    EXPECT_NE(second.get(), first.get());
    EXPECT_TRUE(second->complete);
    EXPECT_EQ(DecorPack::cache().count("p"), 1u);
    // Now that the pack is complete, the next call returns the very same object.
    EXPECT_EQ(DecorPack::named("p").get(), second.get());
}

TEST_F(DecorPackTest, EntriesWithoutATextFileAreIncomplete) {
    // A sprite entry gets no file name made up for it, unlike an effect: an empty entry loads as
    // an effect but leaves the pack incomplete here.
    for (const char* entry : {R"({})", R"({"frames": 2})", R"({"file": 3})"}) {
        DecorPack::resetForTesting();
        writePack("p", std::string(R"({"sprites": {"a": )") + entry + "}}");
        const auto pack = DecorPack::named("p");
        ASSERT_TRUE(pack) << entry;
        EXPECT_FALSE(pack->complete) << entry;
        EXPECT_TRUE(pack->sprites.empty()) << entry;
    }
}

TEST_F(DecorPackTest, FilesOutsideThePackFolderAreRefusedWithALogLine) {
    // A picture beside the pack folder that a climbing path would reach.
    ASSERT_TRUE(gfx::writePNG(*pixels(4, 4, {}), resources / "Decor" / "x.png"));
    // The picture really exists at this path, so a missing sprite below comes from the refusal and
    // not from a failed read.
    const std::string absolute = (resources / "Decor" / "x.png").string();
    // The second path enters a subfolder before climbing out, so looking only at how the text
    // begins would not catch it.
    for (const std::string& file : {std::string("../x.png"), std::string("sub/../../x.png"), absolute}) {
        DecorPack::resetForTesting();
        writePack("p", R"({"sprites": {"a": {"file": ")" + file + R"("}}})");
        const auto pack = DecorPack::named("p");
        ASSERT_TRUE(pack) << file;
        EXPECT_FALSE(pack->complete) << file;
        EXPECT_EQ(pack->sprite("a"), nullptr) << file;
        // The path as written in the manifest is part of the line, so each round counts its own
        // message. The count of 1 also rules out repeated logging.
        EXPECT_EQ(logCount("decor pack p: sprite a refused, its file \"" + file +
                           "\" lies outside the pack folder"),
                  1)
            << file;
    }
}

TEST_F(DecorPackTest, PathsInsideThePackFolderAreAccepted) {
    struct Case {
        const char* file;
        bool inside;
    };
    // What counts is where the path ends up after its dots are resolved. The empty path and a
    // single dot name the folder itself and no file in it, and a leading slash makes a path
    // absolute.
    for (const Case c : {Case{"a.png", true}, Case{"strips/a.png", true}, Case{"./a.png", true},
                         Case{"", false}, Case{".", false}, Case{"..", false},
                         Case{"../a.png", false}, Case{"a/../../b.png", false},
                         Case{"/etc/a.png", false}, Case{"//a.png", false}}) {
        EXPECT_EQ(isPackRelativePath(c.file), c.inside) << '"' << c.file << '"';
    }
    // The same rule is now tried through a real load, with the picture in a subfolder.
    writePack("p", R"({"sprites": {"a": {"file": "strips/a.png"}}})",
              {{"strips/a.png", pixels(4, 4, {})}});
    const auto pack = DecorPack::named("p");
    ASSERT_TRUE(pack);
    EXPECT_TRUE(pack->complete);
}

TEST_F(DecorPackTest, StripsAreMeasuredFromTheirSolidAndVisiblePixels) {
    // Two frames of 10 × 20 pixels: solid at column 2 of frame 0 (row 5) and column 7 of frame
    // 1 (row 11); a faint pixel further down at row 15.
    std::vector<std::pair<int, int>> solid{{2, 5}, {17, 11}};
    auto image = pixels(20, 20, solid);
    // Add the faint pixel by drawing it into a copy.
    auto context = gfx::BitmapContext::makePixels(20, 20, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                                  gfx::Origin::TopLeft);
    // The copy keeps the two solid pixels, so the faint one is the only difference between the
    // solid and the visible extent.
    context->drawImage(*image, {0, 0, 20, 20});
    context->setFillColor(gfx::Color::rgba(1, 0, 0, 0.1));
    // The context has its origin at the top left, so y 15 is row 15 counted downwards, below both
    // solid pixels.
    context->fillRect({4, 15, 1, 1});
    writePack("p", R"({"px_per_pt": 2, "sprites": {"s": {"file": "s.png", "frames": 2, "anchor": [0.5, 0.1]}}})",
              {{"s.png", context->makeImage()}});
    const auto pack = DecorPack::named("p");
    ASSERT_TRUE(pack);
    const DecorSprite& s = *pack->sprite("s");
    EXPECT_DOUBLE_EQ(s.sizePt.height, 10);
    // The lowest solid row is 11, whose lower edge is 12 of 20. Less the anchor's 0.1 that leaves
    // half of the 10-point height, 5 points.
    EXPECT_DOUBLE_EQ(s.solidBelowAnchorPt, (12.0 / 20 - 0.1) * 10);
    // The faint pixel at row 15 counts here: 16 / 20 less 0.1 is 0.7 of the height, 7 points.
    EXPECT_DOUBLE_EQ(s.anyBelowAnchorPt, (16.0 / 20 - 0.1) * 10);
    // Columns are taken within their frame and joined over all frames. Column 17 is column 7 of
    // frame 1, so columns 2 to 7 span 6 pixels, or 3 points at 2 pixels a point.
    EXPECT_DOUBLE_EQ(s.solidWidthPt, 10.0 * (7 - 2 + 1) / 10 / 2);
}

TEST_F(DecorPackTest, ExtentsNeverReachAboveTheAnchorAndDefaultWithoutSolidPixels) {
    // No scale is given, so 3 pixels make a point and each 6-pixel frame is 2 points high.
    writePack("p", R"({"sprites": {
        "low": {"file": "low.png", "anchor": [0.5, 0]},
        "high": {"file": "high.png", "anchor": [0.5, 0.9]},
        "clear": {"file": "clear.png", "frames": 2, "anchor": [0.5, 0.25]},
        "faint": {"file": "faint.png", "anchor": [0.5, 0.5]}}})",
              {{"low.png", pixels(6, 6, {{1, 5}})},
               {"high.png", pixels(6, 6, {{1, 1}})},
               {"clear.png", pixels(12, 6, {})},
               {"faint.png", pixels(6, 6, {{1, 1}}, 100)}});
    const auto pack = DecorPack::named("p");
    ASSERT_TRUE(pack);
    EXPECT_DOUBLE_EQ(pack->sprite("low")->solidBelowAnchorPt, pack->sprite("low")->sizePt.height);
    // The solid pixel ends at 2 / 6 of the height, above the anchor at 0.9; the negative distance
    // is raised to 0.
    EXPECT_DOUBLE_EQ(pack->sprite("high")->solidBelowAnchorPt, 0);
    const DecorSprite& clear = *pack->sprite("clear");
    // With no solid pixel the reach is everything below the anchor: 1 less 0.25, times 2 points.
    EXPECT_DOUBLE_EQ(clear.solidBelowAnchorPt, 0.75 * 2);
    EXPECT_DOUBLE_EQ(clear.anyBelowAnchorPt, 0.75 * 2);
    EXPECT_DOUBLE_EQ(clear.solidWidthPt, 2);  // the frame width in points
    // The faint pixel is not solid, so the default applies and gives 1 point. Had it counted, 2 /
    // 6 less 0.5 would be negative and the result 0.
    EXPECT_DOUBLE_EQ(pack->sprite("faint")->solidBelowAnchorPt, 0.5 * 2);
}

TEST_F(DecorPackTest, ReleaseKeepsTheLivePackOnly) {
    // An empty manifest makes a complete pack, and only complete packs are cached, so both names
    // start out in the cache.
    writePack("a", "{}");
    writePack("b", "{}");
    ASSERT_TRUE(DecorPack::named("a"));
    ASSERT_TRUE(DecorPack::named("b"));
    // Release compares names with this one: the call for a changes nothing, while b is dropped.
    DecorPack::live = "a";
    DecorPack::release("a");
    DecorPack::release("b");
    EXPECT_EQ(DecorPack::cache().count("a"), 1u);
    EXPECT_EQ(DecorPack::cache().count("b"), 0u);
}

TEST_F(DecorPackTest, PrefixListsAreSortedAndSkipExcludedNames) {
    // leaf_b is written before leaf_a, so the order expected below comes from sorting and not from
    // the manifest.
    writePack("p", R"({"sprites": {"leaf_b": {"file": "s.png"}, "leaf_a": {"file": "s.png"},
                                   "leaf_a_shadow": {"file": "s.png"}, "petal": {"file": "s.png"}}})",
              {{"s.png", pixels(4, 4, {})}});
    const auto pack = DecorPack::named("p");
    ASSERT_TRUE(pack);
    std::vector<std::string> names;
    // The second argument drops names that contain it: leaf_a_shadow has the right prefix and is
    // still left out, while petal fails on the prefix.
    for (const auto& [name, sprite] : pack->spritesWithPrefix("leaf_", "shadow")) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"leaf_a", "leaf_b"}));
    // Without an excluded word the shadow is listed too.
    EXPECT_EQ(pack->spritesWithPrefix("leaf_").size(), 3u);
}

}  // namespace
}  // namespace tessaline::testing
