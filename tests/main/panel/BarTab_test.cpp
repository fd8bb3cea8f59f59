// The bar editor: the shelves and their counts, the live items with and without a battery, the
// grid's columns, picking tiles, the import (an equal theme, a failure's hint under the manual
// clock, a stray identifier), the music switch and sensitivity, the look's transparency, speed
// and chips, and the tiles that are not redrawn when an unrelated setting changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "main/infra/Log.h"
#include "main/model/Presets.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "tests/main/panel/BarTabFixture.h"

namespace {

using namespace tessaline;

// Mounts the bar tab through the shared fixture, clicks elements found by their accessibility
// label and then checks the model, the sounds and the recorded callbacks. The fixture's importer
// only stores its completion, so a test decides when and how an import ends by calling pending_.
// Looking up a label refreshes the host first, so a model change made just before is already on
// screen; it also replaces the tree, so element pointers from earlier lookups must not be used
// afterwards. The last fixture counts view bodies through the debug log.
Preset ownTheme(const std::string& id, const std::string& name, std::uint32_t hex) {
    return Preset{id, name, {RGB::fromHex(hex), RGB::fromHex(0x445566)}, RenderStyle::aurora, 1.0,
                  {}, true, ThemeCategory::custom};
}

// Keeps the order of the tiles, because the tests compare order as well as content.
std::vector<std::string> idsOf(const std::vector<TileItem>& items) {
    std::vector<std::string> ids;
    for (const TileItem& t : items) ids.push_back(t.id);
    return ids;
}

TEST_F(BarTabTest, TheShelvesComeInOrderAndTheEmptyCustomShelfShowsItsHint) {
    std::vector<std::string> ids;
    for (const BarShelf& s : BarTab::shelves()) ids.push_back(s.id());
    EXPECT_EQ(ids, (std::vector<std::string>{"all", "live", "gradients", "abstract", "calm",
                                             "pixel", "music", "custom"}));
    model().select(Presets::byID("aiglow"));
    mount(tab({BarTab::Part::themes}));
    // The dropdown is labelled with the current shelf, so finding it under this title already
    // shows that the tab opened on the shelf of the selected theme.
    const std::vector<UI2MenuItem> rows = openMenu(BarShelf::cat(ThemeCategory::abstract).title());
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[7].title, "Свои");
    EXPECT_EQ(rows[7].detail, "0");
    EXPECT_TRUE(rows[3].checked) << "the shelf follows the theme on the bar: abstract";
    EXPECT_EQ(rows[0].detail, std::to_string(BarTab::tiles(model(), BarShelf::all(), {}, 0).size()));
    // Same order as in the fixture's choose(): the menu closes, then the row acts. The rows are a
    // copy and stay usable after the close.
    menu_->close();
    rows[7].action();
    EXPECT_NE(find("Своих тем пока нет. «Своя тема» — копия текущей: поменяйте цвета, движение и "
                   "скорость, а потом поделитесь ссылкой."),
              nullptr)
        << tree_.dump();
    EXPECT_EQ(model().presetID(), "aiglow") << "choosing a shelf changes nothing in the model";
}

// One row of the live shelf table: an empty battery stands for a machine without one, and an empty
// selected means that no live tile is marked.
struct LiveCase {
    const char* what;
    std::optional<double> battery;
    Mode mode;
    std::vector<std::string> ids;
    std::optional<std::string> selected;
};

// The battery tile needs either a battery level or battery mode. The second row matters most:
// without it the active mode could have no tile on its own shelf.
TEST_F(BarTabTest, TheLiveShelfHoldsTheBatteryOnlyWithABatteryOrInBatteryMode) {
    const std::vector<std::string> tod{"tod-valley", "tod-window", "tod-dial"};
    std::vector<std::string> withBattery = tod;
    withBattery.push_back("battery");
    const LiveCase cases[] = {
        {"a machine without a battery shows the three scenes", std::nullopt, Mode::theme, tod,
         std::nullopt},
        {"battery mode without a battery keeps its tile, selected", std::nullopt, Mode::battery,
         withBattery, "battery"},
        {"a machine with a battery lists it last", 0.4, Mode::timeOfDay, withBattery, "tod-valley"},
    };
    for (const LiveCase& c : cases) {
        model().apply(PowerState{.onBattery = c.battery.has_value(), .level = c.battery});
        model().setMode(c.mode);
        const std::vector<TileItem> items = BarTab::liveItems(model(), 1'750'000'000);
        EXPECT_EQ(idsOf(items), c.ids) << c.what;
        // Collects the marked tile, which stays empty in theme mode because the choice then
        // belongs to a theme and not to a live tile.
        std::optional<std::string> selected;
        for (const TileItem& t : items) {
            if (t.selected) selected = t.id;
        }
        EXPECT_EQ(selected, c.selected) << c.what;
    }
}

TEST_F(BarTabTest, TheLiveShelfOnScreenFollowsTheModeAndCountsItsTiles) {
    model().setMode(Mode::battery);
    mount(tab({BarTab::Part::themes}));
    // Battery mode makes the live shelf the current one, so its title is the label of the
    // dropdown.
    const std::vector<UI2MenuItem> rows = openMenu("Живые");
    EXPECT_TRUE(rows[1].checked);
    EXPECT_EQ(rows[1].detail, "4") << "three scenes and the battery of battery mode";
    // Index 3 is the battery, which follows the three scenes.
    const views::AxElement* battery = find(Presets::title(BarTab::liveItems(model(), 0)[3].preset, true));
    ASSERT_NE(battery, nullptr) << tree_.dump();
    EXPECT_TRUE(battery->has(views::kAxSelected));
}

// The distinct left edges of the theme tiles on screen.
std::set<int> columnsOf(const std::vector<views::AxElement>& buttons, const std::set<std::string>& titles) {
    std::set<int> xs;
    for (const auto& b : buttons) {
        if (titles.contains(b.label)) xs.insert(static_cast<int>(b.frame.origin.x));
    }
    return xs;
}

// Columns are counted as distinct left edges of the theme tiles. Zero columns must still give one,
// since a grid without columns would have nowhere to put its tiles.
TEST_F(BarTabTest, ZeroGridColumnsLayOutOneColumnAndFourLayOutFour) {
    model().select(Presets::byID("aiglow"));
    std::set<std::string> titles;
    for (const Preset& p : Presets::list(ThemeCategory::abstract)) titles.insert(Presets::title(p, false));
    // With fewer than four themes the first row could not fill four columns and the last check
    // would fail for the wrong reason.
    ASSERT_GE(titles.size(), 4u);
    // Tiles are labelled with the title for the opposite of lightText, so light text on matches
    // the titles collected with false.
    model().setLightText(true);
    mount(tab({BarTab::Part::themes}, 0));
    EXPECT_EQ(columnsOf(withRole(views::AxRole::Button), titles).size(), 1u);
    mount(tab({BarTab::Part::themes}, 4));
    EXPECT_EQ(columnsOf(withRole(views::AxRole::Button), titles).size(), 4u);
}

TEST_F(BarTabTest, ClickingTilesPicksTheThemeTheSceneOrTheBattery) {
    model().select(Presets::byID("aiglow"));
    model().setLightText(true);
    mount(tab({BarTab::Part::themes}));
    const Preset other = Presets::list(ThemeCategory::abstract)[1];
    click(Presets::title(other, false));
    EXPECT_EQ(model().presetID(), other.id);
    EXPECT_EQ(model().mode(), Mode::theme);
    EXPECT_EQ(sounds().back(), "ui_select");
    // The shelf is changed through its menu because the scene tiles are not on the abstract shelf;
    // row 1 is the live shelf.
    choose("Абстракция", 1);  // live
    click(TodVariant(TodVariant::dial).title());
    EXPECT_EQ(model().mode(), Mode::timeOfDay);
    EXPECT_EQ(model().todVariant(), TodVariant::dial);
    // The scene changes the mode and keeps the stored preset, so the theme is still known when the
    // mode goes back.
    EXPECT_EQ(model().presetID(), other.id) << "the theme choice stays";
}

// The imported theme has another identifier but the same name and colours as the stored one. It
// counts as already present, so the list stays at one and the stored identifier is selected.
TEST_F(BarTabTest, ImportingATakenLinkSelectsTheStoredThemeWithoutACopy) {
    model().saveCustom(ownTheme("custom-a", "Моя", 0x112233));
    model().select(Presets::byID("aiglow"));
    mount(tab({BarTab::Part::themes}));
    click("Импорт…");
    ASSERT_TRUE(pending_);
    // The second argument tells whether the panel was cancelled; false with a theme means a
    // successful import.
    pending_(ownTheme("custom-other-id", "Моя", 0x112233), false);
    EXPECT_EQ(model().customThemes().size(), 1u);
    EXPECT_EQ(model().presetID(), "custom-a");
    // The tab asks to be held open when the import starts and lets go when it ends.
    EXPECT_EQ(sticky_, (std::vector<bool>{true, false}));
    EXPECT_TRUE(openMenu("Свои")[7].checked) << "the grid moves to the custom shelf";
}

// The reverse of the case above: the same identifier with different content. The newcomer gets a
// fresh identifier, goes to the front of the list and is selected, so the saved theme is not
// overwritten.
TEST_F(BarTabTest, AnImportCarryingAStoredThemesIdentifierIsAddedBesideIt) {
    model().saveCustom(ownTheme("custom-a", "Моя", 0x112233));
    mount(tab({BarTab::Part::themes}));
    click("Импорт…");
    pending_(ownTheme("custom-a", "Чужая", 0xAA0000), false);
    ASSERT_EQ(model().customThemes().size(), 2u);
    EXPECT_EQ(model().customThemes()[1].name, "Моя") << "the stored theme is untouched";
    EXPECT_EQ(model().customThemes()[1].id, "custom-a");
    EXPECT_EQ(model().customThemes()[0].name, "Чужая");
    EXPECT_NE(model().customThemes()[0].id, "custom-a");
    EXPECT_EQ(model().presetID(), model().customThemes()[0].id);
}

// The hint lasts three seconds, counted anew from each failure. The steps are chosen so that a
// timer left over from the first failure would run out while the second hint is still due.
TEST_F(BarTabTest, AFailedImportShowsItsHintForThreeSecondsAfterTheLatestFailure) {
    const std::string hint = "Не удалось прочитать тему Tessaline";
    mount(tab({BarTab::Part::themes}));
    click("Импорт…");
    pending_(std::nullopt, true);
    EXPECT_EQ(find(hint), nullptr) << "a cancelled panel shows nothing";
    click("Импорт…");
    pending_(std::nullopt, false);
    EXPECT_EQ(sounds().back(), "ui_error");
    EXPECT_NE(find(hint), nullptr);
    advance(2.0);
    // A click also moves the clock by 0.05 s, so the second failure comes 2.05 s after the first.
    click("Импорт…");
    pending_(std::nullopt, false);  // a second failure, 2 s after the first
    // Now 3.55 s have passed since the first failure but only 1.5 s since the second.
    advance(1.5);
    EXPECT_NE(find(hint), nullptr) << "the first failure's timer must not clear the second's hint";
    advance(1.4);
    EXPECT_NE(find(hint), nullptr) << "2.95 s after the latest failure";
    // 1.5 + 1.4 + 0.2 makes 3.1 s since the second failure, just past the limit.
    advance(0.2);
    EXPECT_EQ(find(hint), nullptr);
    // Three imports, one cancelled and two failed, each give one true and one false, so the hold
    // is released on these endings too.
    EXPECT_EQ(sticky_, (std::vector<bool>{true, false, true, false, true, false}));
}

// Both buttons hand a draft to the edit callback, and isNew tells them apart: the copy is new and
// has a numbered name, while the edit draft keeps the identifier of the saved theme.
TEST_F(BarTabTest, TheCustomThemeButtonAndTheEditButtonOpenTheEditor) {
    model().saveCustom(ownTheme("custom-a", "Моя", 0x112233));
    mount(tab({BarTab::Part::themes}));
    click("Своя тема");
    ASSERT_EQ(drafts_.size(), 1u);
    EXPECT_EQ(drafts_[0].name, "Моя 2") << "a copy of the current theme";
    EXPECT_TRUE(drafts_[0].isNew);
    click("Изменить тему «Моя»");
    ASSERT_EQ(drafts_.size(), 2u);
    EXPECT_EQ(drafts_[1].name, "Моя") << "the saved theme itself";
    EXPECT_EQ(drafts_[1].id, "custom-a");
    EXPECT_FALSE(drafts_[1].isNew);
    model().select(Presets::byID("aiglow"));
    EXPECT_EQ(find("Изменить тему «Моя»"), nullptr) << "only while the custom theme is selected";
}

TEST_F(BarTabTest, ShuffleOnChangesTheThemeAtOnceAndTheTransportHidesInMusicMode) {
    model().select(Presets::byID("aiglow"));
    mount(tab({BarTab::Part::themes}));
    click("Перемешивать");
    EXPECT_TRUE(model().shuffle());
    EXPECT_NE(model().presetID(), "aiglow") << "turning shuffle on picks another theme at once";
    EXPECT_EQ(find("Перемешивать")->value, "включено");
    // Shuffle has just replaced the theme, so the new one is remembered here to show that
    // switching off does not bring the old one back.
    const std::string picked = model().presetID();
    click("Перемешивать");
    EXPECT_FALSE(model().shuffle());
    EXPECT_EQ(model().presetID(), picked) << "turning it off changes nothing else";
    model().setMode(Mode::music);
    EXPECT_EQ(find("Перемешивать"), nullptr) << "no transport in music mode";
    EXPECT_EQ(find("Следующая тема (⌃⌥⌘→)"), nullptr);
}

TEST_F(BarTabTest, HoveringATileHoversItsStripOnlyWhileLivePreviewsAreOn) {
    model().select(Presets::byID("aiglow"));
    mount(tab({BarTab::Part::themes}));
    const views::AxElement* tile = find(Presets::title(Presets::byID("aiglow"), !model().lightText()));
    ASSERT_NE(tile, nullptr) << tree_.dump();
    // The point is copied out because a later lookup would replace the element it comes from.
    const views::Point over = tile->frame.center();
    UI2Live::setEnabled(false);
    host_->mouseMoved(over);
    EXPECT_EQ(UI2Live::current(), std::nullopt) << "switched off: hovering calls nothing";
    // Leaves the tile before previews are switched on, so the next move enters it afresh; without
    // a new entry the hover might not be reported.
    host_->mouseExited();
    UI2Live::setEnabled(true);
    host_->update();
    host_->mouseMoved(over);
    EXPECT_EQ(UI2Live::current(), std::optional<std::string>("tile:aiglow"));
    host_->mouseMoved({2, 2});
    EXPECT_EQ(UI2Live::current(), std::nullopt) << "leaving the tile un-hovers it";
}

// One row of the switch table: the mode remembered from before music and the mode that switching
// off must lead to.
struct MusicOffCase {
    const char* what;
    Mode before;
    Mode after;
};

// A remembered music mode has to fall back to the theme, or switching the equaliser off would lead
// straight back into music.
TEST_F(BarTabTest, TurningTheEqualiserOffGoesBackToTheModeBeforeMusic) {
    const MusicOffCase cases[] = {
        {"from the time of day back to it", Mode::timeOfDay, Mode::timeOfDay},
        {"a remembered music mode falls back to the theme", Mode::music, Mode::theme},
        {"from the battery back to it", Mode::battery, Mode::battery},
    };
    for (const MusicOffCase& c : cases) {
        model().setMode(Mode::music);
        // Set after the mode, so that the row's own value is the one that stands when the switch
        // is read.
        model().setModeBeforeMusic(c.before);
        EXPECT_EQ(BarTab::musicSwitchMode(model(), false), c.after) << c.what;
    }
    // The same fallback once more, this time by clicking the real switch, which must also write
    // the result to the model.
    model().setMode(Mode::music);
    model().setModeBeforeMusic(Mode::music);
    mount(tab({BarTab::Part::music}));
    const auto switches = withRole(views::AxRole::Switch);
    ASSERT_EQ(switches.size(), 1u) << tree_.dump();
    clickAt(switches[0].frame.center());
    EXPECT_EQ(model().mode(), Mode::theme);
}

TEST_F(BarTabTest, SensitivityReadsAsAWholePercentRoundedHalfAway) {
    // 0.125 is exact in binary, so this is a true half: 12.5 goes up to 13, where rounding to even
    // would give 12.
    EXPECT_EQ(BarTab::percent(0.125), "13%");
    EXPECT_EQ(BarTab::percent(0), "0%");
    EXPECT_EQ(BarTab::percent(1), "100%");
    EXPECT_EQ(BarTab::percent(0.5), "50%");
    model().setMusicSensitivity(0.125);
    mount(tab({BarTab::Part::music}));
    const views::AxElement* slider = find("Чувствительность");
    ASSERT_NE(slider, nullptr) << tree_.dump();
    EXPECT_EQ(slider->value, "13%");
    EXPECT_EQ(BarTab::musicStatus(model()), "Любой плеер");
}

TEST_F(BarTabTest, TheLookShowsTransparencySpeedAndFourChips) {
    mount(tab({BarTab::Part::look}, 2), {364, 700});
    // The slider shows the reverse of the stored intensity: 0.9 in the model reads as 10%
    // transparency.
    EXPECT_DOUBLE_EQ(model().intensity(), 0.9);
    const views::AxElement* transparency = find("Прозрачность");
    ASSERT_NE(transparency, nullptr) << tree_.dump();
    EXPECT_EQ(transparency->value, "10%");
    EXPECT_EQ(find("Скорость")->value, "×1.0");
    const views::Rect track = find("Прозрачность")->frame;
    host_->mouseDown(track.center());
    // The drag ends 50 pt beyond the track to show that the value stops at the limit, 80%
    // transparency, and the bar cannot be made invisible.
    host_->mouseDragged({track.maxX() + 50, track.center().y});
    host_->mouseUp({track.maxX() + 50, track.center().y});
    refresh();
    EXPECT_NEAR(model().intensity(), 0.2, 1e-9) << "the slider's end leaves the bar 20 % opaque";
    // Sparkles is stored on purpose, so its missing chip cannot be explained by the effect being
    // off.
    model().setEffects({Effect::sparkles, Effect::glow});
    std::vector<std::string> chips;
    for (Effect e : Effect::allCases()) {
        if (find(PanelTexts::effectTitle(e))) chips.push_back(std::string(e.rawValue()));
    }
    EXPECT_EQ(chips, (std::vector<std::string>{"sheen", "rim", "glow", "react"}))
        << "sparkles never has a chip, even when stored";
}

// The shapes are changed while the tab stays mounted, so the hints must come and go with the
// model.
TEST_F(BarTabTest, TheLineShapeFreezesTheChipsAndIslandsAskForAccess) {
    const std::string access = "Без «Универсального доступа» края меню примерные.";
    mount(tab({BarTab::Part::look}, 2), {364, 800});
    model().setShape(BarShape::islands);
    model().setAxTrusted(false);
    EXPECT_NE(find(access), nullptr) << tree_.dump();
    model().setAxTrusted(true);
    EXPECT_EQ(find(access), nullptr);
    model().setShape(BarShape::line);
    // Compares with the value before the click, so the test does not depend on whether glow is on
    // by default.
    const bool glowWas = model().effects().contains(Effect::glow);
    click(PanelTexts::effectTitle(Effect::glow));
    EXPECT_EQ(model().effects().contains(Effect::glow), glowWas) << "the chips take no clicks";
    EXPECT_NE(find("В «Линии» эффектов нет — только светящаяся полоска."), nullptr);
    model().setShape(BarShape::full);
    click(PanelTexts::effectTitle(Effect::glow));
    // The same click on the full shape flips the effect, which shows that the line shape was what
    // blocked it.
    EXPECT_NE(model().effects().contains(Effect::glow), glowWas);
}

// Sends the log to a temporary folder so that the body counts can be read back from it. The log
// takes its folder when it reloads, so the setting is changed first and the reload follows, both
// on the way in and on the way out.
class BarTabBodiesTest : public BarTabTest {
  protected:
    void SetUp() override {
        BarTabTest::SetUp();
        base::Bundle::main().info.set("QVDebugLogDir", dev_.path().string());
        Log::reloadForTesting();
        UI2Trace::resetForTesting();
    }
    void TearDown() override {
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        UI2Trace::resetForTesting();
        BarTabTest::TearDown();
    }
    // The body counts of one model write: the write, a pass, then past the 5 s report.
    std::string countsOf(const std::function<void()>& write) {
        // Finishes any pending redraw before the counters are cleared, so bodies from mounting are
        // not charged to the write.
        host_->update();
        UI2Trace::resetForTesting();
        // Start and End are markers that appear in the expected lines. End is counted after 5.5 s,
        // once the interval is over, and the report that follows includes it.
        UI2Trace::body("Start");
        write();
        host_->update();
        advance(5.5);
        UI2Trace::body("End");
        // Runs the work still queued on the main loop before the log file is read.
        base::RunLoop::main().drain();
        const auto lines = testing_support::logMessages(dev_.path() / "runtime.log");
        // Several calls share one log file, so the last line belongs to this call; an empty log
        // gives an empty string and a plain mismatch.
        return lines.empty() ? std::string() : lines.back();
    }
    testing_support::TempDir dev_;
};

// Guards the cost of a redraw with exact counts. In the expected line the highest count comes
// first and equal counts go by name, so Tile=2 stands before BarTab=1. A tile that starts to read
// another model setting would show up here as extra Tile bodies.
TEST_F(BarTabBodiesTest, AnUnrelatedWriteDoesNotRedrawTheTilesButASelectionRedrawsTwo) {
    model().select(Presets::byID("aiglow"));
    mount(tab());
    EXPECT_EQ(countsOf([&] { model().setShape(BarShape::pill); }),
              "ui2 bodies 5s: BarTab=1 End=1 Start=1")
        << "the tab reads the shape, its tiles do not";
    EXPECT_EQ(countsOf([&] { model().select(Presets::list(ThemeCategory::abstract)[1]); }),
              "ui2 bodies 5s: Tile=2 BarTab=1 End=1 Start=1")
        << "the old and the new selection";
}

}  // namespace
