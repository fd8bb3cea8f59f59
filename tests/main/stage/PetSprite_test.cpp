// Interface sprites cut from synthetic strips: frame counts, wrapping indices, trimming, the
// bounded frame cache and the toy buttons.
#include "main/stage/PetSprite.h"

#include <gtest/gtest.h>

#include "main/stage/PetHooks.h"
#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

// Writes a strip in which each frame carries its own number as the row of its mark, so a test can
// tell from the pixels alone which frame `PetSprite` cut out.
class PetSpriteTest : public StageTest {
  protected:
    // A cat "walk" strip of eight 134-pixel frames, frame f marked by an opaque pixel in row f.
    void SetUp() override {
        StageTest::SetUp();
        std::vector<std::array<int, 3>> marks;
        // Column 67 is the middle of a 134-pixel frame, so the mark survives trimming. Rows 0 to 7
        // fit into the strip's height of 10.
        for (int f = 0; f < 8; ++f) marks.push_back({f, 67, f});
        writeStrip("cat", "plain", "walk", *strip(8, 134, 10, marks));
    }
    // Gives the row of the first fully opaque pixel, which equals the frame number for the strip
    // above, or -1 if there is none.
    static int markedRow(const gfx::Image& frame) {
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.pixel(x, y).a == 255) return y;
        return -1;
    }
};

TEST_F(PetSpriteTest, AnyIndexWrapsIntoTheClip) {
    EXPECT_EQ(PetSprite::count("cat", "walk"), 8) << "1072 pixels at 134 a frame";
    struct Case {
        int index;
        int frame;
    };
    // With eight frames, 9 leaves 1 and 16 leaves 0. For -9 the C++ remainder is -1, which has to
    // be lifted by 8 to give 7.
    for (const Case c : {Case{0, 0}, Case{9, 1}, Case{-1, 7}, Case{-9, 7}, Case{16, 0}}) {
        const gfx::ImageRef frame = PetSprite::frame("cat", "walk", c.index, false);
        ASSERT_NE(frame, nullptr) << c.index;
        EXPECT_EQ(frame->width(), 134);
        EXPECT_EQ(markedRow(*frame), c.frame) << "index " << c.index;
    }
}

TEST_F(PetSpriteTest, TrimmingCutsSixteenPixelsOffEachSide) {
    const gfx::ImageRef trimmed = PetSprite::frame("cat", "walk", 2, true);
    ASSERT_NE(trimmed, nullptr);
    // The cut runs from 16.08 to 117.92. Widened outwards to 16 and 118, that leaves 102 pixels.
    EXPECT_EQ(trimmed->width(), 134 - 2 * 16) << "0.12 × 134 = 16.08, widened to whole pixels";
    EXPECT_EQ(markedRow(*trimmed), 2);
    EXPECT_EQ(trimmed->pixel(67 - 16, 2).a, 255) << "the frame's middle stays where it was";
}

TEST_F(PetSpriteTest, NarrowStripsUnknownAtlasesAndMissingStrips) {
    // 100 pixels hold no whole frame of 134, yet the count stays at least 1, so index 5 wraps to
    // frame 0.
    writeStrip("cat", "plain", "blink", *strip(1, 100, 10));
    EXPECT_EQ(PetSprite::count("cat", "blink"), 1) << "narrower than a frame: one frame";
    EXPECT_NE(PetSprite::frame("cat", "blink", 5, false), nullptr);
    // A missing strip also counts as one frame, so a count of 1 does not promise a picture and
    // callers have to check the frame for null.
    EXPECT_EQ(PetSprite::count("cat", "missing"), 1);
    EXPECT_EQ(PetSprite::frame("cat", "missing", 0, false), nullptr);

    writeStrip("fox", "plain", "walk", *strip(4, 50, 10));
    EXPECT_EQ(PetSprite::frame("fox", "walk", 0, false), nullptr) << "no frame width known";
    PetHooks::shared().manifestFrameWidth = [](const std::string& atlas) {
        // The strip is 200 pixels wide. Cutting 50.7 down to 50 gives four frames, while 51 or the
        // unrounded width would give only three.
        return atlas == "fox" ? std::optional<double>(50.7) : std::nullopt;
    };
    EXPECT_EQ(PetSprite::count("fox", "walk"), 4) << "the kit's manifest reading, whole pixels";
}

TEST_F(PetSpriteTest, TheFrameCacheStartsAgainOnceItHoldsMoreThanTwoHundred) {
    // The cache goes by the index as asked, not the wrapped one: 201 indices into an eight-frame
    // clip make 201 entries.
    for (int i = 0; i < 201; ++i) ASSERT_NE(PetSprite::frame("cat", "walk", i, false), nullptr);
    EXPECT_EQ(PetSprite::cachedFrames(), 201u) << "the 201st frame is stored with the others";
    ASSERT_NE(PetSprite::frame("cat", "walk", 3, false), nullptr);
    EXPECT_EQ(PetSprite::cachedFrames(), 201u) << "a kept frame is not cut again";
    // The size is tested before storing. The 201st frame found 200 entries and was added, whereas
    // this one finds 201, so the cache is emptied first.
    ASSERT_NE(PetSprite::frame("cat", "walk", 201, false), nullptr);
    EXPECT_EQ(PetSprite::cachedFrames(), 1u) << "the 202nd empties the cache, then is kept";
}

TEST_F(PetSpriteTest, ToyButtons) {
    std::filesystem::create_directories(resources() / "Pets" / "toys");
    // The yarn strip is wider than the 45 pixels of a button and gets cut. The dandelion's 20
    // pixels are fewer than that and still give a picture.
    writeStrip("toys", "yarn", "yarn_berry_roll", *strip(1, 80, 30));
    writeStrip("toys", "dandelion", "float_full", *strip(1, 20, 20));
    const gfx::ImageRef yarn = PetSprite::toyIcon(PetKind::cat);
    ASSERT_NE(yarn, nullptr);
    EXPECT_EQ(yarn->width(), 45) << "the leftmost 45 pixels";
    EXPECT_EQ(yarn->height(), 30);
    EXPECT_NE(PetSprite::toyIcon(PetKind::ducks), nullptr) << "the floating puff stands in";
    EXPECT_EQ(PetSprite::toyIcon(PetKind::capybara), nullptr);
    EXPECT_EQ(PetSprite::toyIcon(PetKind::off), nullptr);
    EXPECT_EQ(PetSprite::toyTitle(PetKind::cat), "Дать клубок");
    EXPECT_EQ(PetSprite::toyTitle(PetKind::ducks), "Дать одуванчик");
    EXPECT_EQ(PetSprite::toyTitle(PetKind::off), "");
    EXPECT_EQ(PetSprite::toyTitle(PetKind::fox), "") << "the characters' own, not installed";
    // The fox's title comes from this hook, so the same call that gave an empty string now returns
    // the hook's text.
    PetHooks::shared().trioToyTitle = [](PetKind) { return std::string("Дать косточку"); };
    EXPECT_EQ(PetSprite::toyTitle(PetKind::fox), "Дать косточку");
}

}  // namespace
}  // namespace tessaline::testing
