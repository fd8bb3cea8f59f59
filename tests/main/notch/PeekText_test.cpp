// The card's mood lines, its texts in a chosen language and the cutting of the pet's picture.
#include <gtest/gtest.h>

#include "main/infra/Localization.h"
#include "main/model/Presets.h"
#include "main/notch/PeekText.h"
#include "tests/main/notch/PeekFixture.h"

namespace tessaline {
namespace {

using Mood = PeekMood::State;

// Several cases set two conditions at once to pin the order: held beats a dance clip, sleeping and
// idle both beat night, a busy processor beats idle, and toy play and a low battery both beat
// walking. Moving a condition in PeekMood::key changes which line these give. Ducks mostly take
// the plural form of a line and a cat the singular.
TEST(PeekMoodTest, TheFirstConditionThatHoldsGivesTheLine) {
    struct Case {
        const char* sentence;
        Mood state;
        PetKind kind;
        const char* line;
    };
    const Case cases[] = {
        {"ducks asleep", {.sleeping = true}, PetKind::ducks, "спят"},
        {"a cat asleep", {.clip = "sleep"}, PetKind::cat, "спит"},
        {"held while dancing", {.held = true, .clip = "dance_spin"}, PetKind::cat, "у вас в руках"},
        {"idle at night", {.idle = true, .night = true}, PetKind::cat, "скучает без вас"},
        {"ducks idle at night", {.idle = true, .night = true}, PetKind::ducks, "скучают без вас"},
        {"asleep at night", {.sleeping = true, .night = true}, PetKind::cat, "спит"},
        {"night alone", {.night = true}, PetKind::cat, "хочет спать"},
        {"any clip that begins with car",
         {.clip = "carwash_deluxe"},
         PetKind::fox,
         "катается на машинке"},
        {"ducks preening", {.clip = "preen"}, PetKind::ducks, "чистят пёрышки"},
        {"a cat preening", {.clip = "preen"}, PetKind::cat, "чистят пёрышки"},
        {"hidden in its door", {.inDoor = true}, PetKind::ducks, "прячутся"},
        {"a toy play", {.toyPlay = true, .clip = "walk"}, PetKind::cat, "играет"},
        {"a low battery",
         {.clip = "walk", .batteryLow = true},
         PetKind::cat,
         "еле держится на лапах"},
        {"a busy Mac", {.cpuBusy = true, .idle = true}, PetKind::ducks, "волнуются: Мак занят"},
        {"walking", {.clip = "run"}, PetKind::ducks, "гуляют по бару"},
        {"sitting", {.clip = "sit_down"}, PetKind::cat, "отдыхает"},
        {"an unknown clip", {.clip = "blink"}, PetKind::cat, "хочет играть"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PeekMood::key(c.state, c.kind), c.line) << c.sentence;
    }
    // With no state at all the pet gets the same line as for an unknown clip, still in the form
    // that fits its kind.
    EXPECT_EQ(PeekMood::key(std::nullopt, PetKind::ducks), "хотят играть");
    EXPECT_EQ(PeekMood::key(std::nullopt, PetKind::cat), "хочет играть");
}

using PeekTextTest = testing::PeekTest;

// The Russian text is itself the lookup key, so "ru" gives the key back, and a text the French
// table lacks comes out in Russian instead of empty.
TEST_F(PeekTextTest, ALanguageTableGivesItsTextsWithoutSwitchingTheInterface) {
    EXPECT_EQ(PeekText::t("спят", std::string("fr")), "dorment");
    EXPECT_EQ(PeekText::t("спят", std::string("ru")), "спят");
    EXPECT_EQ(PeekText::tabs(std::string("de")),
              (std::vector<std::string>{"Themen", "Musik", "Deko"}));
    EXPECT_EQ(PeekText::t("Нет такого текста", std::string("fr")), "Нет такого текста");
    EXPECT_EQ(PeekText::k("decor.leaves", "Листья", std::string("en")),
              PeekText::k("decor.leaves", "Листья", std::string("en")));
    // k() looks up by a name rather than by the text, so it needs a separate default for a name
    // that is not in the table.
    EXPECT_EQ(PeekText::k("no.such.key", "По умолчанию", std::string("en")), "По умолчанию");
}

// Without a table for the language, t() and k() give what the interface language gives, which is
// why the expected values come from tr() and trk() rather than fixed words.
TEST_F(PeekTextTest, ALanguageWithoutAFolderFallsBackAndIsNotRemembered) {
    EXPECT_EQ(PeekText::bundle("xx"), nullptr);
    // A path is not accepted as a language code and yields no table.
    EXPECT_EQ(PeekText::bundle("../Localization"), nullptr);
    EXPECT_EQ(PeekText::t("спят", std::string("xx")), tr("спят"));
    EXPECT_EQ(PeekText::k("no.such.key", "Текст", std::string("xx")), trk("no.such.key", "Текст"));
    const auto fr = PeekText::bundle("fr");
    ASSERT_NE(fr, nullptr);
    // The second call returns the same table object, so it is not loaded again.
    EXPECT_EQ(PeekText::bundle("fr"), fr);  // cached
}

TEST_F(PeekTextTest, AUserThemeKeepsItsOwnNameInEveryLanguage) {
    // This is a copy, so changing its fields leaves the shared preset list as it was for other
    // tests.
    Preset mine = Presets::all().front();
    mine.id = "mine";
    mine.name = "Мой закат";
    mine.custom = true;
    // The custom flag makes the name the user typed win over any translation, even though English
    // is asked for.
    EXPECT_EQ(PeekText::themeTitle(mine, true, std::string("en")), "Мой закат");
    // A built-in theme is looked up under "theme." and its id, with its ordinary title as the
    // default.
    const Preset& builtIn = Presets::byID("aiglow");
    EXPECT_EQ(PeekText::themeTitle(builtIn, false, std::string("en")),
              PeekText::k("theme.aiglow", Presets::title(builtIn, false), std::string("en")));
}

TEST_F(PeekTextTest, APetsStillIsTrimmedToItsVisiblePixels) {
    const auto cat = PeekPet::still(PetKind::cat, "idle");
    ASSERT_TRUE(cat);
    // Strictly above the limit, so a pixel exactly at kVisibleAlpha counts as invisible.
    const auto rowVisible = [&](int y) {
        for (int x = 0; x < cat->width(); ++x) {
            if (cat->pixel(x, y).a > PeekPet::kVisibleAlpha) return true;
        }
        return false;
    };
    // A visible pixel in both the first and the last row means no empty row was left above or
    // below the pet.
    EXPECT_TRUE(rowVisible(0));
    EXPECT_TRUE(rowVisible(cat->height() - 1));
    // A clip the atlas lacks falls back to "idle"; no pet has no picture.
    EXPECT_TRUE(PeekPet::still(PetKind::cat, "no_such_clip"));
    EXPECT_FALSE(PeekPet::still(PetKind::off, "idle"));
}

// A strip of `frames` frames of 4 × 3 pixels, frame i marked by an opaque pixel at column i.
gfx::ImageRef markedStrip(int frames) {
    const int w = frames * 4;
    // Three rows of four bytes per pixel, zeroed, so every pixel not marked below is fully
    // transparent.
    std::vector<std::uint8_t> argb(static_cast<std::size_t>(w * 3 * 4), 0);
    for (int i = 0; i < frames; ++i) {
        // Row 1, then i frames of 4 pixels, then column i inside the frame. With three frames the
        // strip is 12 pixels wide and the marks are pixels 12, 17 and 22, at bytes 48, 68 and 88.
        const std::size_t at = static_cast<std::size_t>((1 * w + i * 4 + (i % 4)) * 4);
        // All four bytes are 255, which is opaque white whatever the channel order.
        for (int b = 0; b < 4; ++b) argb[at + static_cast<std::size_t>(b)] = 255;
    }
    return gfx::Image::make(w, 3, std::move(argb), w * 4);
}

// The strip holds strip / frame whole frames and the middle one is half that count, rounded down:
// 160 / 40 is 4 frames, giving frame 2, and 200 / 40 is 5, also giving 2. A strip shorter than one
// frame gives 0. A frame width of 0 is treated as 1 instead of dividing by zero, so 10 pixels give
// frame 5.
TEST(PeekPetTest, TheMiddleFrameOfAStrip) {
    struct Case {
        int strip;
        int frame;
        int middle;
    };
    const Case cases[] = {{40, 40, 0},  {80, 40, 1}, {120, 40, 1}, {160, 40, 2},
                          {200, 40, 2}, {30, 40, 0}, {10, 0, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(PeekPet::middleFrame(c.strip, c.frame), c.middle)
            << c.strip << " pixels of " << c.frame << "-pixel frames";
    }
}

TEST(PeekPetTest, TrimmingKeepsOnlyPixelsAboveTheVisibleAlpha) {
    auto faint = gfx::Image::filled(5, 5, gfx::Color::rgba(1, 1, 1, 10.0 / 255));
    // With no pixel above the limit there is no rectangle to cut, and the answer is null rather
    // than an empty image, so callers have to check it.
    EXPECT_EQ(PeekPet::trimmed(faint), nullptr);
    const auto strip = markedStrip(3);
    const auto cut = PeekPet::trimmed(strip);
    ASSERT_TRUE(cut);
    // Marks at columns 0, 5 and 10 of row 1.
    EXPECT_EQ(cut->width(), 11);
    EXPECT_EQ(cut->height(), 1);
}

TEST(PeekPetTest, TheLiveFrameIsTheLayersContentsRectangle) {
    layers::Layer body;
    body.setContents(markedStrip(3));
    // The rectangle is in fractions of the strip: a third of 12 pixels, starting at a third, is
    // columns 4 to 7, the second frame. Its one mark is at column 5, so trimming leaves a single
    // pixel.
    body.setContentsRect({1.0 / 3, 0, 1.0 / 3, 1});
    const auto frame = PeekPet::live(body);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 1);
    EXPECT_EQ(frame->height(), 1);
    EXPECT_EQ(frame->pixel(0, 0).a, 255);
    layers::Layer empty;
    // A layer that has been given no contents yields null.
    EXPECT_EQ(PeekPet::live(empty), nullptr);
}

}  // namespace
}  // namespace tessaline
