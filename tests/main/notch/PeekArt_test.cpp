// The card picture: its layout, colours, outline, name sizes, times and the rendered bitmaps.
// The pictures of a set of card states are written to shots/notch/peek-cards.png.
#include <gtest/gtest.h>

#include <cmath>

#include "main/notch/PeekArt.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/notch/PeekFixture.h"

namespace tessaline {
namespace {

// Builds small PeekContent values with song, cat, chips and card, then calls PeekArt's functions
// on them directly, without a window. Most tests change a field or two of a card and compare the
// rectangles of PeekArt::layout, which are in points with y growing upwards, while bitmap pixels
// are counted from the top. The colour, text and time tests pass plain values instead. The source
// given to PeekArt::setIcons3D outlives a call, so the test that installs one must also remove it.
// The last test draws four cards through PeekArt::image into one PNG.
PeekContent::Music song(bool progress) {
    PeekContent::Music m{.title = "Northern Lights Over the Quiet Harbour", .artist = "Aurora Set"};
    if (progress) {
        // The fraction shows that times are cut, not rounded: 61.9 s reads 1:01. Without these two
        // values the track has no position and so no progress row.
        m.pos = 61.9;
        m.duration = 75;
    }
    return m;
}

PeekContent::Pet cat(std::string action = "Погладить") {
    return {.name = "Кот", .mood = "гуляет по бару", .action = std::move(action)};
}

std::vector<PeekContent::Chip> chips(int n) {
    // The pairs repeat through i % 3, so chip 4 takes the colours of chip 1.
    const RGB palettes[][2] = {{{0.9, 0.3, 0.5}, {0.2, 0.3, 0.9}},
                               {{0.1, 0.7, 0.6}, {0.9, 0.8, 0.2}},
                               {{0.5, 0.2, 0.8}, {0.1, 0.1, 0.3}}};
    std::vector<PeekContent::Chip> out;
    for (int i = 0; i < n; ++i) {
        const auto& p = palettes[i % 3];
        // Chip 0 alone is the "none" chip, and chip 2 alone has a long hyphenated title; the
        // others get short names.
        out.push_back(
            {.id = "t" + std::to_string(i),
             .title = i == 2 ? "Северное-сияние-над-гаванью" : "Тема " + std::to_string(i),
             .colors = {p[0], p[1]},
             .none = i == 0});
    }
    return out;
}

using PeekArtTest = testing::PeekTest;

// The progress flag counts only together with music, because song() is not called otherwise. The
// current chip is the second one, "t1".
PeekContent card(bool music, bool progress, bool pet) {
    PeekContent c;
    if (music) c.music = song(progress);
    if (pet) c.pet = cat();
    c.tabTitles = {"Темы", "Музыка", "Украшения"};
    c.chips = chips(6);
    c.currentID = "t1";
    c.palette = {RGB{0.95, 0.35, 0.55}, RGB{0.25, 0.4, 1.0}, RGB{0.1, 0.1, 0.2}};
    return c;
}

TEST_F(PeekArtTest, CardHeightsFollowTheRowsShown) {
    struct Case {
        const char* sentence;
        bool music, progress, pet;
        double h;
    };
    // The heights add up: 105 for the bare card, 9 once there is a row at all, 50 for music, 12
    // for its progress and 40 for the pet. The last case is 105 + 9 + 50 + 12 + 40 = 216, so a
    // change to one row's height shifts several cases.
    const Case cases[] = {
        {"neither music nor pet", false, false, false, 105},
        {"a pet only", false, false, true, 154},
        {"music only", true, false, false, 164},
        {"music with progress", true, true, false, 176},
        {"music and a pet", true, false, true, 204},
        {"music with progress and a pet", true, true, true, 216},
    };
    for (const auto& c : cases) {
        const auto l = PeekArt::layout(card(c.music, c.progress, c.pet));
        EXPECT_DOUBLE_EQ(l.h, c.h) << c.sentence;
        EXPECT_EQ(l.progress.has_value(), c.progress) << c.sentence;
        EXPECT_EQ(l.buttons.size(), c.music ? 3u : 0u) << c.sentence;
        EXPECT_EQ(l.divider.has_value(), c.music || c.pet) << c.sentence;
    }
}

TEST_F(PeekArtTest, ACardWithoutRowsStartsItsTabsTwelvePointsFromTheTop) {
    const auto l = PeekArt::layout(card(false, false, false));
    ASSERT_EQ(l.tabs.size(), 3u);
    // The card's top edge is y = 105, since y grows upwards, so the tabs end at 93.
    EXPECT_DOUBLE_EQ(l.tabs[0].maxY(), 105 - 12);
    EXPECT_DOUBLE_EQ(l.tabs[0].minX(), 7);
    EXPECT_DOUBLE_EQ(l.tabs[1].minX(), l.tabs[0].maxX() + 2);
}

TEST_F(PeekArtTest, MusicRowsAndButtonsSitWhereTheCardExpectsThem) {
    // All rows together make the card 216 high. The expected values are written as distances down
    // from that top edge, so they stay readable when a row is added.
    const auto l = PeekArt::layout(card(true, true, true));
    ASSERT_TRUE(l.music && l.progress && l.pet && l.petButton);
    EXPECT_EQ(*l.music, (gfx::Rect{14, 216 - 52, 308, 40}));
    // Three buttons of 28 points touch each other: 238, 266 and 294. The last ends at 322, the
    // right edge that the music row, the progress bar and the pet button share.
    EXPECT_EQ(l.buttons[0], (gfx::Rect{238, 216 - 45, 28, 26}));
    EXPECT_EQ(l.buttons[2].minX(), 294);
    EXPECT_EQ(*l.progress, (gfx::Rect{64, 216 - 69, 258, 12}));
    EXPECT_DOUBLE_EQ(l.pet->maxY(), 216 - 74);
    EXPECT_DOUBLE_EQ(l.petButton->maxX(), 322);
    EXPECT_DOUBLE_EQ(*l.divider, 216 - 114);
}

TEST_F(PeekArtTest, NoProgressForAOneSecondTrackOrAnUnknownPosition) {
    auto c = card(true, true, false);
    // The position is still known here; the length alone rules the progress out.
    c.music->duration = 1;
    EXPECT_FALSE(PeekArt::layout(c).progress);
    // The card loses the 12 points of the progress row as well, 176 - 12 = 164, so no empty strip
    // is left.
    EXPECT_DOUBLE_EQ(PeekArt::layout(c).h, 164);
    c.music->duration = 75;
    // song() leaves the track paused, so without pos there is nothing to work the position out
    // from.
    c.music->pos.reset();
    EXPECT_FALSE(PeekArt::layout(c).progress);
}

TEST_F(PeekArtTest, APetWithoutActionHasNoButtonButKeepsItsRow) {
    auto c = card(false, false, true);
    c.pet->action.clear();
    // The height stays that of a card with a pet and a button, so an action that comes or goes
    // does not resize the card.
    const auto l = PeekArt::layout(c);
    EXPECT_FALSE(l.petButton);
    EXPECT_DOUBLE_EQ(l.h, 154);
}

TEST_F(PeekArtTest, SevenChipsGiveSixChipAndSixNameRectangles) {
    auto c = card(false, false, false);
    // One chip more than the row has places for; the seventh gets neither a chip nor a name
    // rectangle.
    c.chips = chips(7);
    const auto l = PeekArt::layout(c);
    ASSERT_EQ(l.chips.size(), 6u);
    ASSERT_EQ(l.names.size(), 6u);
    EXPECT_NEAR(l.chips[5].maxX(), 322, 1e-9);  // six chips and five gaps fill the row
    EXPECT_NEAR(l.names[0].minX(), 11.5, 1e-9);
}

TEST_F(PeekArtTest, AtScaleTwoA164PointCardIs700By328Pixels) {
    const auto c = card(true, false, false);
    const auto image = PeekArt::image(c, std::nullopt, 2, 0);
    ASSERT_TRUE(image);
    // The picture is wider than the 336-point body by an ear of 7 points on each side: (336 + 14)
    // * 2 = 700. The height is 164 * 2.
    EXPECT_EQ(image->width(), 700);
    EXPECT_EQ(image->height(), 328);
    // The ears flare into the top corners; below them the bitmap is clear.
    EXPECT_GT(image->pixel(2, 0).a, 0);
    // Row 327 is the bottom one. Column 2 lies one point in, inside the strip of the left ear,
    // which is painted only near the top.
    EXPECT_EQ(image->pixel(2, 327).a, 0);
}

TEST_F(PeekArtTest, AnEmptyPaletteGivesTheBlueAccentAndAThreeColourRim) {
    const auto t = PeekArt::tint({});
    EXPECT_EQ(t.accent, (RGB{0.35, 0.45, 1.0}));
    ASSERT_EQ(t.rim.size(), 3u);
    EXPECT_EQ(t.rim[0], t.accent);
    EXPECT_EQ(t.rim[1], t.accent.mix(RGB{1, 1, 1}, 0.35));
    EXPECT_EQ(t.rim[2], t.accent);
    EXPECT_EQ(t.top, (RGB{0.01, 0.01, 0.013}));
    // The tolerance allows for rounding when the colour is scaled down to exactly the limit.
    EXPECT_LE(PeekArt::lum(t.bottom), 0.05 + 1e-9);
}

TEST_F(PeekArtTest, DarkPalettesGetTheFallbackRimAndDimAccentsAreLifted) {
    // The largest channel in this palette is 0.3, so the rim does not use its two colours and the
    // accent is raised until its largest channel is 0.85.
    const auto dark = PeekArt::tint({RGB{0.3, 0.1, 0.1}, RGB{0.05, 0.2, 0.1}});
    EXPECT_EQ(dark.rim.size(), 3u);
    EXPECT_NEAR(std::max({dark.accent.r, dark.accent.g, dark.accent.b}), 0.85, 1e-12);
    const auto bright = PeekArt::tint({RGB{1, 0, 0}, RGB{0, 0.5, 1}});
    // Two rim colours for two palette colours: the three-colour fallback is not used.
    EXPECT_EQ(bright.rim.size(), 2u);
    EXPECT_EQ(bright.accent, (RGB{1, 0, 0}));  // highest score, largest channel above 0.85
}

TEST_F(PeekArtTest, NameSizeShrinksOnlyForTooWidePiecesInQuarterSteps) {
    const double wide = PeekArt::nameSize("Ааааааааааааааааааааа", 40, text::Weight::Regular);
    EXPECT_GE(wide, 7.5);
    EXPECT_LT(wide, 10);
    // A size in quarter steps gives a whole number when multiplied by four, as 7.75 gives 31.
    EXPECT_DOUBLE_EQ(wide * 4, std::floor(wide * 4));
    EXPECT_DOUBLE_EQ(PeekArt::nameSize("Луна", 50, text::Weight::Regular), 10);
    // Measured as "Север-", "сияние-", "гавань": each fits, so the base size stands.
    const std::string hyphenated = "Север-сияние-гавань";
    EXPECT_DOUBLE_EQ(PeekArt::nameSize(hyphenated, 50, text::Weight::Regular), 10);
    // The same letters without hyphens are a single piece, which has to shrink to fit the 50
    // points.
    EXPECT_LT(PeekArt::nameSize("Северсияниегавань", 50, text::Weight::Regular), 10);
}

TEST_F(PeekArtTest, TimesAreWholeMinutesAndSeconds) {
    EXPECT_EQ(PeekArt::time(61.9), "1:01");
    // Minutes run on past 59; there is no hour field.
    EXPECT_EQ(PeekArt::time(3600), "60:00");
    EXPECT_EQ(PeekArt::time(0.9), "0:00");
    EXPECT_EQ(PeekArt::time(0), "0:00");
    PeekContent::Music m{.pos = 61.9, .duration = 75};
    EXPECT_EQ(PeekArt::progressLabel(m, 0), "1:01 / 1:15");
    // At 900 this track starts 100 s from now. The negative position is held at 0.
    const PeekContent::Music future{.playing = true, .start = 1000, .duration = 75};
    EXPECT_EQ(PeekArt::progressLabel(future, 900), "0:00 / 1:15");
    // 900 s have passed on a 75 s track, so the position is held at the duration.
    const PeekContent::Music past{.playing = true, .start = 0, .duration = 75};
    EXPECT_EQ(PeekArt::progressLabel(past, 900), "1:15 / 1:15");
    // A paused track without pos has no position, hence no label at all rather than 0:00.
    m.pos.reset();
    EXPECT_EQ(PeekArt::progressLabel(m, 0), std::nullopt);
}

TEST_F(PeekArtTest, TheOutlineFlaresIntoEarsAndTheEasingEndsAtItsEnds) {
    // The body runs from 0 to 336, and the ears reach 7 points beyond it on both sides.
    const auto box = PeekArt::bodyPath(62).boundingBox();
    EXPECT_NEAR(box.minX(), -7, 1e-9);
    EXPECT_NEAR(box.maxX(), 343, 1e-9);
    EXPECT_NEAR(box.minY(), 0, 1e-9);
    EXPECT_NEAR(box.maxY(), 62, 1e-9);
    EXPECT_NEAR(PeekArt::lum({1, 1, 1}), 1, 1e-12);
    EXPECT_NEAR(PeekArt::lum({0, 1, 0}), 0.7152, 1e-12);
    EXPECT_NEAR(PeekArt::ease(0), 0, 1e-6);
    EXPECT_NEAR(PeekArt::ease(1), 1, 1e-6);
    EXPECT_GT(PeekArt::ease(0.3), 0.8);  // a fast start
}

TEST_F(PeekArtTest, TheMoodShrinksToFitBesideTheNameOrIsLeftOut) {
    EXPECT_EQ(PeekArt::moodSize("Кот", "спит", 200), 12);
    EXPECT_EQ(PeekArt::moodSize("Кот", "", 200), std::nullopt);
    const std::string mood = "еле держится на лапах";
    const double at12 = *PeekArt::moodSize("Кот", mood, 1000);
    EXPECT_EQ(at12, 12);
    // Find a width where only the smaller sizes fit, then one where none does.
    double width = 200;
    while (PeekArt::moodSize("Кот", mood, width) == 12.0) width -= 1;
    // The loop ends at the first width that does not give 12. An empty result ends it too, as it
    // never equals 12.0, so it must be ruled out before the dereference.
    const auto smaller = PeekArt::moodSize("Кот", mood, width);
    ASSERT_TRUE(smaller) << width;  // a point less room gives 11 pt, not nothing
    EXPECT_EQ(*smaller, 11);
    EXPECT_EQ(PeekArt::moodSize("Капибара Василиса Премудрая", mood, 160), std::nullopt);
}

// The columns between the first and the last one that text painted.
int inkWidth(const PeekArt::TextStyle& style, const std::string& s) {
    auto ctx = gfx::BitmapContext::make({200, 30}, 1);
    PeekArt::text(*ctx, s, {0, 0, 200, 30}, style);
    // These starting values lie outside the bitmap, so the first painted pixel replaces both. If
    // nothing is painted the result is -201, not 0.
    int first = 200, last = -1;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 30; ++y) {
            if (ctx->pixel(x, y).a > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return last - first;
}

TEST_F(PeekArtTest, TextTakesItsKerningAndIsCutWithAnEllipsisWhenTooWide) {
    const PeekArt::TextStyle plain{.size = 11};
    PeekArt::TextStyle kerned = plain;
    kerned.kern = 2;
    EXPECT_NEAR(inkWidth(kerned, "Музыка") - inkWidth(plain, "Музыка"), 10, 1.5);  // 5 gaps
    const std::string longTitle = "Northern Lights Over the Quiet Harbour and Far Beyond";
    auto ctx = gfx::BitmapContext::make({60, 20}, 1);
    PeekArt::text(*ctx, longTitle, {0, 0, 60, 20}, plain);
    int last = -1;
    for (int x = 0; x < 60; ++x) {
        for (int y = 0; y < 20; ++y) last = ctx->pixel(x, y).a > 0 ? std::max(last, x) : last;
    }
    EXPECT_GE(last, 40);  // it fills the width
    EXPECT_LT(last, 60);  // and stops inside it
}

TEST_F(PeekArtTest, ThreeDIconsComeFromTheInstalledSourceOrNotAtAll) {
    auto ctx = gfx::BitmapContext::make({20, 20}, 2);
    ASSERT_TRUE(ctx);
    // No source is installed yet, so the call reports false and, as the list checked below shows,
    // is not recorded.
    EXPECT_FALSE(PeekArt::icon3D(*ctx, "paw", {10, 10}, 10));
    std::vector<std::string> asked;
    PeekArt::setIcons3D([&](const std::string& name, double scale) -> gfx::ImageRef {
        asked.push_back(name + "@" + std::to_string(static_cast<int>(scale)));
        return name == "paw" ? gfx::Image::filled(4, 4, gfx::Color::rgba(1, 0, 0, 1)) : nullptr;
    });
    EXPECT_FALSE(PeekArt::icon3D(*ctx, "heart", {10, 10}, 10));
    EXPECT_TRUE(PeekArt::icon3D(*ctx, "paw", {10, 10}, 10));
    // The lambda holds a reference to the local list, so it must be removed before this test
    // returns; a later icon request would otherwise write to a dead object.
    PeekArt::setIcons3D(nullptr);
    // The scale passed to the source is the context's own, 2, and the source is asked even for a
    // name it has no picture of.
    EXPECT_EQ(asked, (std::vector<std::string>{"heart@2", "paw@2"}));
    EXPECT_EQ(ctx->pixel(20, 20).r, 255);  // the square's middle, in pixels from the top
    // The square covers points 5 to 15, which are pixels 10 to 30 at scale 2.
    EXPECT_EQ(ctx->pixel(4, 4).a, 0);      // outside the 10-point square
}

TEST_F(PeekArtTest, WithoutTheKitsRuleTheAccentPairIsTheFirstAndLastColour) {
    // The middle colour plays no part. An empty palette has no ends, so a fixed pair stands in for
    // it.
    EXPECT_EQ(PeekArt::accentPair({RGB{1, 0, 0}, RGB{0, 1, 0}, RGB{0, 0, 1}}),
              (std::pair{RGB{1, 0, 0}, RGB{0, 0, 1}}));
    EXPECT_EQ(PeekArt::accentPair({}), (std::pair{RGB::fromHex(0x5B6BFF), RGB::fromHex(0xE04FB0)}));
}

TEST_F(PeekArtTest, CardPicturesOfEveryRowAndHover) {
    struct Shot {
        PeekContent content;
        std::optional<PeekHit> hover;
    };
    std::vector<Shot> shots;
    shots.push_back({card(false, false, false), std::nullopt});
    shots.push_back({card(false, false, true), PeekHit::pet()});
    auto playing = card(true, true, true);
    playing.music->playing = true;
    // The pictures are drawn at time 1000, so this start puts the track at 61.9 s. The pos is
    // cleared to make the start the only source of the position.
    playing.music->start = 1000 - 61.9;
    playing.music->pos.reset();
    playing.tab = PeekContent::Tab::music;
    shots.push_back({playing, PeekHit::chip(3)});
    auto plain = card(true, false, false);
    plain.palette.clear();
    plain.tab = PeekContent::Tab::decor;
    shots.push_back({plain, PeekHit::button(1)});
    const double scale = 2;
    double height = 0;
    // Each card takes its own height and a gap of 10: 639 + 40 = 679 points for the four, and the
    // sheet adds 10 more.
    for (const auto& s : shots) height += PeekArt::layout(s.content).h + 10;
    auto sheet = gfx::BitmapContext::make({PeekArt::imageWidth + 20, height + 10}, scale);
    ASSERT_TRUE(sheet);
    // An opaque mid-grey ground, so that the clear areas around each card's outline show in the
    // picture.
    sheet->paint(gfx::Color::rgba(0.55, 0.58, 0.62, 1));
    // The cards are stacked from the top down while y grows upwards. The first spans 574 to 679,
    // the next one ends at 564, and the last starts at 10.
    double y = height;
    for (const auto& s : shots) {
        const auto image = PeekArt::image(s.content, s.hover, scale, 1000);
        ASSERT_TRUE(image);
        const double h = image->height() / scale;
        sheet->drawImage(*image, {10, y - h, image->width() / scale, h});
        y -= h + 10;
    }
    const auto path = testing_support::shotsDir("notch") / "peek-cards.png";
    // Only drawing and writing are checked; the pixels are compared with nothing, so the look has
    // to be judged by eye.
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), path).ok()) << path;
}

}  // namespace
}  // namespace tessaline
