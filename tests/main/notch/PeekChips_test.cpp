// Which chips the notch card offers on each tab, and the card content made from the settings
// model and the card's own state.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/notch/PeekCardContent.h"
#include "main/notch/PeekChips.h"
#include "tests/main/notch/PeekFixture.h"

namespace tessaline {
namespace {

// Checks the path from settings to card content: PeekChips picks the ids for a tab,
// PeekChips::build turns them into chips, and PeekCardContent joins them with the track and the
// pet. The content tests pass a BarModel together with a PeekCardState, which make also writes to,
// so the order of calls on one state matters. Custom presets and the source of theme stills are
// global, and the fixture clears both after each test.
std::vector<std::string> builtInMusicIDs() {
    std::vector<std::string> ids;
    for (const auto& p : Presets::all()) {
        if (p.style.isMusic()) ids.push_back(p.id);
    }
    return ids;
}

std::vector<std::string> chipIDsOf(const PeekContent& content) {
    std::vector<std::string> ids;
    for (const auto& c : content.chips) ids.push_back(c.id);
    return ids;
}

Preset userTheme(std::string id, RenderStyle style) {
    // Copying a catalogue entry fills the fields that are not set here.
    Preset p = Presets::all().front();
    p.id = std::move(id);
    p.name = "Мой закат";
    p.style = style;
    p.custom = true;
    p.category = ThemeCategory::custom;
    return p;
}

// A fake of the panel's thumbnail cache: a one-pixel still per theme, day looks white.
class FakeStills : public PeekChips::ThemeStills {
  public:
    // Records each request with its look and answers in white or black, so a test can tell from
    // one pixel which look a chip received.
    gfx::ImageRef image(const Preset& theme, bool day) override {
        asked.push_back(theme.id + (day ? "|day" : "|night"));
        return gfx::Image::filled(
            1, 1, day ? gfx::Color::rgba(1, 1, 1, 1) : gfx::Color::rgba(0, 0, 0, 1));
    }
    std::vector<std::string> asked;
};

// Custom themes and the still source outlive a test. Left in place, they could change the rows
// that the next test expects, so both are dropped before the base fixture is taken down.
class PeekChipsTest : public testing::PeekTest {
  protected:
    void TearDown() override {
        Presets::setCustom({});
        PeekChips::setThemeStills(nullptr);
        PeekTest::TearDown();
    }
};

TEST_F(PeekChipsTest, DecorRowStartsWithNoneThenTheCurrentThenThePicks) {
    // The row has six places. "none" comes first, then the current decoration, then the picks
    // without repeats, so a current one from the picks does not appear twice.
    EXPECT_EQ(PeekChips::decors(BarDecor::leaves),
              (std::vector<std::string>{"none", "leaves", "neon", "garland", "fairy", "sakura"}));
    EXPECT_EQ(PeekChips::decors(BarDecor::none),
              (std::vector<std::string>{"none", "leaves", "neon", "garland", "fairy", "sakura"}));
    // icicles is not among the picks, so it takes a place of its own and pushes the last pick,
    // sakura, out of the row.
    EXPECT_EQ(PeekChips::decors(BarDecor::icicles),
              (std::vector<std::string>{"none", "icicles", "leaves", "neon", "garland", "fairy"}));
}

TEST_F(PeekChipsTest, ACurrentMusicThemeBeyondTheSixthTakesTheSixthPlace) {
    const auto all = builtInMusicIDs();
    // all[6] below is the first theme beyond the row, so seven built-in ones are needed.
    ASSERT_GE(all.size(), 7u);
    const std::vector<std::string> firstSix(all.begin(), all.begin() + 6);
    // A current theme already in the row does not move to the front, and an unknown id changes
    // nothing.
    EXPECT_EQ(PeekChips::equalizers(all[1]), firstSix);
    EXPECT_EQ(PeekChips::equalizers("no-such-theme"), firstSix);
    // Only the sixth chip gives way; the first five stay where they are.
    std::vector<std::string> expected(all.begin(), all.begin() + 5);
    expected.push_back(all[6]);
    EXPECT_EQ(PeekChips::equalizers(all[6]), expected);
}

TEST_F(PeekChipsTest, UserMusicThemesAreNeverOfferedOnTheMusicTab) {
    Presets::setCustom({userTheme("mine-eq", RenderStyle::equalizer)});
    const auto all = builtInMusicIDs();
    // The user's own theme is current here, yet the row is the same as for an id that does not
    // exist.
    EXPECT_EQ(PeekChips::equalizers("mine-eq"),
              std::vector<std::string>(all.begin(), all.begin() + 6));
}

TEST_F(PeekChipsTest, ThemeRowTakesCurrentRecentAndStartersThenFillsFromTheCatalog) {
    const auto music = builtInMusicIDs();
    // The current theme is a music style: it is no theme chip. A deleted recent id is dropped.
    const auto ids = PeekChips::themes(music.front(), {"moon", "gone-theme", "aiglow"});
    // The two recent ids lead in the order given. aiglow would also come next by default, as the
    // row below shows, but it is not repeated.
    EXPECT_EQ(ids, (std::vector<std::string>{"moon", "aiglow", "nightcity", "pxsunset", "livesky",
                                             "paper"}));
    EXPECT_EQ(PeekChips::themes("calmsea", {}),
              (std::vector<std::string>{"calmsea", "aiglow", "nightcity", "pxsunset", "livesky",
                                        "paper"}));
}

TEST_F(PeekChipsTest, AUserThemeShowsOnlyAsCurrentOrRecent) {
    Presets::setCustom({userTheme("mine", RenderStyle::aurora)});
    // The theme leads the row here only because it is in the recent list; without that, the next
    // call does not offer it.
    EXPECT_EQ(PeekChips::themes(std::nullopt, {"mine"}).front(), "mine");
    const auto ids = PeekChips::themes(std::nullopt, {});
    EXPECT_EQ(std::ranges::count(ids, "mine"), 0);
    // Leaving the theme out costs no place: the row is still filled.
    EXPECT_EQ(ids.size(), PeekChips::slots);
}

TEST_F(PeekChipsTest, ChipsSkipIdsThatNoLongerResolveAndTakeStillsFromTheCache) {
    auto stills = std::make_shared<FakeStills>();
    PeekChips::setThemeStills(stills);
    const auto chips =
        PeekChips::build(PeekContent::Tab::themes, {"aiglow", "deleted", "moon"}, true, {});
    // "deleted" leaves no gap, so moon moves up to index 1. Code that pairs chips with the ids it
    // passed in must compare ids, not positions.
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0].id, "aiglow");
    EXPECT_EQ(chips[0].colors, Presets::byID("aiglow").colors);
    ASSERT_TRUE(chips[0].thumb);
    EXPECT_EQ(chips[0].thumb->pixel(0, 0).r, 255);  // the day still
    EXPECT_FALSE(chips[0].none);
    // The music tab never asks for day looks.
    PeekChips::build(PeekContent::Tab::music, {builtInMusicIDs().front()}, true, {});
    // Day looks were requested with true, but the request recorded for the music tab is the night
    // one.
    EXPECT_EQ(stills->asked.back(), builtInMusicIDs().front() + "|night");
}

TEST_F(PeekChipsTest, TheNoneDecorationChipHasNoStillAndSaysSo) {
    const auto chips = PeekChips::build(PeekContent::Tab::decor, {"none", "bogus"}, false, {});
    // "bogus" names no decoration and is dropped; the "none" id is kept as a chip of its own.
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_TRUE(chips[0].none);
    EXPECT_FALSE(chips[0].thumb);
    EXPECT_TRUE(chips[0].colors.empty());
}

TEST_F(PeekChipsTest, WithoutAModelTheContentIsEmptyOnTheThemesTab) {
    PeekCardState state;
    state.tab = PeekContent::Tab::decor;
    const auto content = PeekCardContent::make(nullptr, state, {}, 0);
    // The tab of the state is ignored without a model: decor goes in, themes comes out.
    EXPECT_EQ(content.tab, PeekContent::Tab::themes);
    EXPECT_TRUE(content.chips.empty() && content.tabTitles.empty() && content.palette.empty());
    EXPECT_FALSE(content.music || content.pet);
    // Nothing is frozen for an empty card, so the first call with a model still chooses the row
    // afresh.
    EXPECT_TRUE(state.frozen.empty());
}

TEST_F(PeekChipsTest, AFrozenRowKeepsItsOrderWhileOnlyTheCurrentMarkMoves) {
    BarModel model;
    model.setMode(Mode::theme);
    model.setPresetID("moon");
    PeekCardState state;
    // This first call stores the chosen row in state.frozen, and later calls with the same state
    // reuse it.
    const auto first = PeekCardContent::make(&model, state, {}, 0);
    EXPECT_EQ(first.currentID, "moon");
    ASSERT_EQ(first.chips.size(), 6u);
    EXPECT_EQ(first.tabTitles,
              (std::vector<std::string>{tr("Темы"), tr("Музыка"), tr("Украшения")}));
    model.setPresetID("paper");
    const auto second = PeekCardContent::make(&model, state, {}, 0);
    // Without the frozen row, paper would jump to the front under the pointer, as it does at the
    // end of this test.
    EXPECT_EQ(chipIDsOf(second), chipIDsOf(first));
    EXPECT_EQ(second.currentID, "paper");
    model.setMode(Mode::music);
    // In music mode no theme is current, so no chip on this tab is marked.
    EXPECT_EQ(PeekCardContent::make(&model, state, {}, 0).currentID, "");
    // Clearing the frozen row is what lets the next call choose again, with the current preset
    // first.
    state.frozen.clear();
    EXPECT_EQ(PeekCardContent::make(&model, state, {}, 0).chips.front().id, "paper");
}

TEST_F(PeekChipsTest, TheDecorTabMarksTheNoneChipWhenNothingHangs) {
    BarModel model;
    model.setDecor(BarDecor::none);
    // The decor tab has its own current mark: the decoration's id, not the preset's.
    PeekCardState state{.tab = PeekContent::Tab::decor};
    const auto content = PeekCardContent::make(&model, state, {}, 0);
    EXPECT_EQ(content.currentID, "none");
    EXPECT_EQ(chipIDsOf(content), PeekChips::decors(BarDecor::none));
}

// The artist stays empty on purpose, so that the album can be seen taking its place.
MusicInfo track(bool playing) {
    MusicInfo info;
    info.title = "Song";
    info.album = "Album";
    info.playing = playing;
    info.duration = 200;
    info.pos = 20;
    return info;
}

TEST_F(PeekChipsTest, APausedTrackShowsOnlyWhenHeldOrOverriddenToPlay) {
    BarModel model;
    model.setMode(Mode::music);
    model.setMusic(track(false));
    PeekCardState state;
    EXPECT_FALSE(PeekCardContent::music(model, state, 10));
    // The held title has to match the track's own title; the track itself is still paused.
    state.heldTitle = "Song";
    const auto held = PeekCardContent::music(model, state, 10);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->artist, "Album");  // an empty artist shows the album
    state.heldTitle.reset();
    // The override ends at its until time, not after it: 11.9 still counts, 12 does not.
    state.playOverride = PeekCardState::PlayOverride{.title = "Song", .playing = true, .until = 12};
    EXPECT_TRUE(PeekCardContent::music(model, state, 11.9));
    EXPECT_FALSE(PeekCardContent::music(model, state, 12));
    // An override made for one track must not bring up another, even while its time is running.
    state.playOverride->title = "Other";
    EXPECT_FALSE(PeekCardContent::music(model, state, 11));
}

TEST_F(PeekChipsTest, OutsideMusicModeTheOneShotReadIsTheCandidate) {
    BarModel model;
    model.setMode(Mode::theme);
    // The model's own track is playing and would show in music mode. In theme mode it is passed
    // over, and only state.playing can supply the music row.
    model.setMusic(track(true));
    PeekCardState state;
    EXPECT_FALSE(PeekCardContent::music(model, state, 0));
    state.playing = PeekContent::Music{.title = "Asked", .playing = true};
    EXPECT_EQ(PeekCardContent::music(model, state, 0)->title, "Asked");
}

TEST_F(PeekChipsTest, APetWithoutItsOwnBrainGetsTheBrainlessMoodAndAlternatingAction) {
    // Count 0 gives stroking and count 3 gives playing. The play flag follows the action, and the
    // mood is plural for the ducks but singular for the cat.
    const auto stroke = PeekCardContent::pet(PetKind::ducks, {}, 0);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->mood, tr("хотят играть"));
    EXPECT_EQ(stroke->action, tr("Погладить"));
    EXPECT_FALSE(stroke->play);
    // The details passed in belong to ducks while the pet shown is a cat, so they are not used for
    // it.
    const auto play = PeekCardContent::pet(PetKind::cat, {.kind = PetKind::ducks}, 3);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->mood, tr("хочет играть"));
    EXPECT_EQ(play->action, tr("Поиграть"));
    EXPECT_TRUE(play->play);
    EXPECT_FALSE(PeekCardContent::pet(PetKind::off, {}, 0));
}

TEST(PeekContentTest, ProgressNeedsALongerTrackAndAKnownPosition) {
    struct Case {
        const char* sentence;
        PeekContent::Music music;
        bool progress;
        // The position when asked at time 100: a start of 40 gives 60, and a start of 130 would
        // give -30 but is held at 0.
        std::optional<double> positionAt100;
    };
    const Case cases[] = {
        {"a paused track with a position keeps it", {.pos = 30, .duration = 200}, true, 30},
        {"a playing track counts from its start",
         {.playing = true, .start = 40, .duration = 200},
         true,
         60},
        {"a start in the future is position 0",
         {.playing = true, .start = 130, .duration = 200},
         true,
         0},
        {"a one-second track has no progress", {.pos = 0.5, .duration = 1}, false, 0.5},
        {"a paused start alone is no position",
         {.start = 40, .duration = 200},
         false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // A known position is not enough for progress: the one-second track has one, 0.5, and
        // still shows no bar.
        EXPECT_EQ(c.music.hasProgress(), c.progress) << c.sentence;
        EXPECT_EQ(c.music.position(100), c.positionAt100) << c.sentence;
    }
    EXPECT_EQ(PeekContent::tabFromRaw(2), PeekContent::Tab::decor);
    // A raw number outside the three tabs gives no tab, so the caller has to choose what to show
    // instead.
    EXPECT_EQ(PeekContent::tabFromRaw(3), std::nullopt);
    EXPECT_EQ(PeekContent::tabFromRaw(-1), std::nullopt);
}

}  // namespace
}  // namespace tessaline
