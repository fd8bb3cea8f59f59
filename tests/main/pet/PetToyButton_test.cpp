// The extra characters' toy buttons: every kind's title, help sentence and toy picture, the
// picture cut from the toy folder's strip or, without a usable folder, from the drawn art.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/pet/PetOnStage.h"
#include "main/pet/PetToyArt.h"
#include "main/pet/PetToyButton.h"
#include "main/pet/PetToyKind.h"
#include "main/stage/PetHooks.h"
#include "main/stage/PetSprite.h"
#include "tests/main/pet/ToyFixture.h"

namespace tessaline::testing {
namespace {

// What the button shows, by the picture's source.
enum class Icon { none, folder, drawn };

struct ButtonCase {
    const char* sentence;
    PetKind kind;
    std::string title;
    bool hasHelp;
    Icon icon;
    int folderWidth = 0;  // the picture's width when cut from the folder's strip
};

// Texts come back untranslated: the test's resources hold no tables. The stage's hooks are
// emptied afterwards.
class ButtonFixture : public ToyTest {
  protected:
    void SetUp() override {
        ToyTest::SetUp();
        L10n::reloadForTesting();
    }
    void TearDown() override {
        PetHooks::shared() = {};
        ToyTest::TearDown();
        L10n::reloadForTesting();
    }
};

class ToyButtonTest : public ButtonFixture, public ::testing::WithParamInterface<ButtonCase> {
  protected:
    // A strip whose first `first` columns are red and the rest white, 12 pixels high.
    static gfx::ImageRef redLeft(int width, int first) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * 12 * 4, 255);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < first; ++x) {
                const auto at = static_cast<std::size_t>(y * width + x) * 4;
                rgba[at + 1] = 0;
                rgba[at + 2] = 0;
            }
        return gfx::Image::fromRGBA(width, 12, rgba.data(), width * 4, gfx::AlphaMode::Straight);
    }

    // gift: no "frames", 160 px → 16 of 10; mouse: 4 frames of 20; wheel: 0 frames, the whole
    // strip; bell: a file name leaving its folder, so the drawn bell; orb: a frame count that is
    // not a number → 16 of 5. gem and nut have no folder.
    void writeFolders() {
        writeToy("gift", R"({"sprites": {"roll": {"file": "roll.png"}}})",
                 {{"roll.png", redLeft(160, 10)}});
        writeToy("mouse", R"({"sprites": {"roll": {"file": "run.png", "frames": 4}}})",
                 {{"run.png", redLeft(80, 20)}});
        writeToy("wheel", R"({"sprites": {"roll": {"file": "w.png", "frames": 0}}})",
                 {{"w.png", redLeft(36, 36)}});
        writeToy("bell", R"({"sprites": {"roll": {"file": "../gift/roll.png"}}})");
        writeToy("orb", R"({"sprites": {"roll": {"file": "o.png", "frames": "many"}}})",
                 {{"o.png", redLeft(80, 5)}});
    }
};

TEST_P(ToyButtonTest, ShowsTheKindsOwnTitleHelpAndPicture) {
    const ButtonCase& c = GetParam();
    writeFolders();
    EXPECT_EQ(trioToyTitle(c.kind), c.title) << c.sentence;
    EXPECT_EQ(!trioToyHelp(c.kind).empty(), c.hasHelp) << c.sentence;
    const gfx::ImageRef icon = trioToyIcon(c.kind);
    switch (c.icon) {
        case Icon::none:
            EXPECT_EQ(icon, nullptr) << c.sentence;
            break;
        case Icon::folder:
            ASSERT_NE(icon, nullptr) << c.sentence;
            EXPECT_EQ(icon->width(), c.folderWidth) << c.sentence;
            EXPECT_EQ(icon->height(), 12) << c.sentence;
            EXPECT_EQ(icon->pixel(0, 6).g, 0) << c.sentence << ": the leftmost frame is red";
            EXPECT_EQ(icon->pixel(c.folderWidth - 1, 6).g, 0) << c.sentence << ": all of it";
            break;
        case Icon::drawn: {
            const auto toy = petToyKind(c.kind);
            ASSERT_TRUE(toy);
            const auto art = PetToyArt::make(*toy, 0);
            ASSERT_TRUE(art && art->strip);
            ASSERT_NE(icon, nullptr) << c.sentence;
            EXPECT_EQ(icon->width(), art->strip->width() / 16) << c.sentence;
            EXPECT_EQ(icon->height(), art->strip->height()) << c.sentence;
            EXPECT_GT(icon->pixel(icon->width() / 2, icon->height() / 2).a, 0)
                << c.sentence << ": the toy is drawn in the middle of its frame";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ToyButtonTest,
    ::testing::Values(ButtonCase{"off has no button", PetKind::off, "", false, Icon::none},
                      ButtonCase{"the cat's button is the stage's own", PetKind::cat, "", false,
                                 Icon::none},
                      ButtonCase{"so is the capybara's", PetKind::capybara, "", false, Icon::none},
                      ButtonCase{"and the ducks'", PetKind::ducks, "", false, Icon::none},
                      ButtonCase{"Santa's gift without a frame count is cut into 16",
                                 PetKind::santa, "Дать подарок", true, Icon::folder, 10},
                      ButtonCase{"the fox's mouse in 4 frames", PetKind::fox, "Дать мышку", true,
                                 Icon::folder, 20},
                      ButtonCase{"the dragon's gem without a folder is drawn", PetKind::dragon,
                                 "Дать самоцвет", true, Icon::drawn},
                      ButtonCase{"Rumpelstiltskin's wheel of 0 frames is the whole strip",
                                 PetKind::rumpel, "Дать прялку", true, Icon::folder, 36},
                      ButtonCase{"Krampus's bell naming a file outside its folder is drawn",
                                 PetKind::krampus, "Дать колокольчик", true, Icon::drawn},
                      ButtonCase{"the robot's nut has neither folder nor drawing", PetKind::robot,
                                 "Дать гайку", true, Icon::none},
                      ButtonCase{"the alien's orb with an unreadable frame count is cut into 16",
                                 PetKind::alien, "Дать шарик", true, Icon::folder, 5}));

TEST_F(ButtonFixture, TheHelpSentenceIsTheRussianSourceText) {
    EXPECT_EQ(trioToyHelp(PetKind::santa),
              "Подарок упадёт с неба — Санта-Клаус постучит по нему посохом, погоняет валенком и "
              "откроет: конфетти и снег");
}

TEST_F(ButtonFixture, TheStageAsksTheCharactersForTheirButtons) {
    PetOnStage::installHooks({});
    EXPECT_EQ(PetSprite::toyTitle(PetKind::santa), "Дать подарок");
    EXPECT_EQ(PetSprite::toyTitle(PetKind::cat), "Дать клубок") << "the base toys keep their own";
    EXPECT_NE(PetSprite::toyIcon(PetKind::dragon), nullptr) << "the drawn gem";
    EXPECT_EQ(PetSprite::toyIcon(PetKind::robot), nullptr);
}

}  // namespace
}  // namespace tessaline::testing
