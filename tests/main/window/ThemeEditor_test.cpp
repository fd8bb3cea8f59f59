// The theme editor as the user meets it: the title, the delete button and the colour buttons
// for new and saved themes; plus, minus and a well's picker; saving (logged, selected, closed),
// deleting the current theme (the default theme comes back), sharing twice onto the simulated
// desktop's pasteboard with the title's 2-second reset on the manual clock; and the frame the
// live preview draws.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/model/TimeOfDay.h"
#include "main/themes/ThemeLink.h"
#include "main/window/ThemeEditor.h"
#include "platform/base/RunLoop.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// The custom flag also picks the id, so a saved and a built-in variant never share one. The
// effects include react so that the preview test can see it left out.
Preset editorTestTheme(std::vector<RGB> colors, bool custom = true) {
    return Preset{.id = custom ? "custom-SEA" : "sea",
                  .name = "Sea",
                  .colors = std::move(colors),
                  .style = RenderStyle::aurora,
                  .speed = 1.5,
                  .effects = {Effect::react, Effect::glow},
                  .custom = custom,
                  .category = ThemeCategory::scenes};
}

// Hosts one editor on a real model and drives it through its element ids, with the manual clock
// and simulated desktop standing behind it.
class ThemeEditorTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        Log::reloadForTesting();
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        // The host goes before the model because the editor inside it holds a raw pointer to that
        // model.
        host_.reset();
        model_.reset();
        KitSoundTest::TearDown();
        Log::reloadForTesting();
    }
    // Replaces any editor opened before and restarts the count of closings, so one test can go
    // through several drafts. model_ must stay alive as long as the host made here.
    void open(const ThemeDraft& draft) {
        closed_ = 0;
        host_ = std::make_unique<views::Host>(
            views::View(ThemeEditor{.model = model_.get(), .draft = draft, .onClose = [this] { ++closed_; }}),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize({364, 1200});
        // The first update has to come before frameOf() is asked about any element.
        host_->update();
    }
    bool shows(const std::string& id) const { return host_->frameOf(id).has_value(); }
    // Presses and releases at mid-height, at the fraction atX of the element's width: 0 is the
    // left edge, 0.5 the centre. A missing element fails the test, but ASSERT returns only from
    // this helper, so the caller's next lines still run.
    void click(const std::string& id, double atX = 0.5) {
        const auto frame = host_->frameOf(id);
        ASSERT_TRUE(frame.has_value()) << id << "\n" << host_->accessibility().dump();
        const views::Point p{frame->minX() + frame->size.width * atX, frame->midY()};
        host_->mouseDown(p);
        host_->mouseUp(p);
        // Work that the tap posted to the main loop runs before the update, so the tree read
        // afterwards already shows its result.
        base::RunLoop::main().drain();
        host_->update();
        // This also moves the manual clock, so a test that measures time has to add 0.05 s for
        // each click.
        advance(0.05);  // clicks closer than 0.03 s play no second sound
    }
    // The tree is kept in a member because the result points into it. The next call replaces the
    // tree, so use a result before searching again.
    const views::AxElement* find(const std::string& label) {
        tree_ = host_->accessibility();
        return tree_.find(label);
    }
    // Without a log location this returns an empty list instead of failing.
    std::vector<std::string> logged(const std::string& prefix) const {
        std::vector<std::string> out;
        if (auto url = Log::url())
            for (const auto& line : testing_support::logMessages(*url))
                if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }
    // Counts by probing ids from 0 up to the first one that is absent, so it relies on the wells
    // being numbered without gaps: wells 0, 1 and 2 give 3.
    int wells() const {
        int n = 0;
        while (shows("themeEditor.well." + std::to_string(n))) ++n;
        return n;
    }

    std::unique_ptr<BarModel> model_;
    // Declared after model_, so that even plain member destruction removes the host first.
    std::unique_ptr<views::Host> host_;
    views::AxElement tree_;
    // How often onClose has run since the last open().
    int closed_ = 0;
};

// One draft and what the editor must show for it; wells is the number drawn, which can be lower
// than the theme's number of colours.
struct EditorFaceCase {
    const char* sentence;
    Preset theme;
    bool asCopy;
    const char* title;
    bool trash;
    int wells;
    bool plus;
    bool minus;
};

TEST_F(ThemeEditorTest, TheTitleTrashAndColourButtonsFollowTheDraft) {
    std::vector<RGB> eight(8, RGB{0.2, 0.4, 0.6});
    // The built-in theme's expectations come from its own colour count n, so its palette can
    // change freely: min(n, 6) wells, plus while n is below 6, minus while n is above 2. By the
    // same rule eight colours give six wells with minus but no plus, and two colours give two
    // wells with plus but no minus.
    const std::vector<EditorFaceCase> cases{
        {"a copy of a built-in theme is a new theme", Presets::byID("aiglow"), true, "Новая тема",
         false, static_cast<int>(std::min<std::size_t>(Presets::byID("aiglow").colors.size(), 6)),
         Presets::byID("aiglow").colors.size() < 6, Presets::byID("aiglow").colors.size() > 2},
        {"a copy of eight colours shows six wells and no plus", editorTestTheme(eight), true,
         "Новая тема", false, 6, false, true},
        {"a saved theme of two colours can be deleted and shows no minus",
         editorTestTheme({RGB::white, RGB::black}), false, "Моя тема", true, 2, true, false},
    };
    for (const EditorFaceCase& c : cases) {
        open(ThemeDraft::from(c.theme, c.asCopy));
        // The message is built only on failure, after find() has refreshed tree_, so the dump
        // shows the very tree that was searched.
        EXPECT_NE(find(c.title), nullptr) << c.sentence << "\n" << tree_.dump();
        EXPECT_EQ(shows("themeEditor.delete"), c.trash) << c.sentence;
        EXPECT_EQ(find("Удалить тему") != nullptr, c.trash) << c.sentence;
        EXPECT_EQ(wells(), c.wells) << c.sentence;
        EXPECT_EQ(shows("themeEditor.plus"), c.plus) << c.sentence;
        EXPECT_EQ(shows("themeEditor.minus"), c.minus) << c.sentence;
    }
    // One colour is fewer than minus would ever leave, yet the editor must not pad the list when
    // it opens.
    open(ThemeDraft::from(editorTestTheme({RGB::white}), true));
    // Even an empty colour list has to yield a draft, and a copy's name gets a number: "Sea"
    // becomes "Sea 2".
    EXPECT_EQ(ThemeDraft::from(editorTestTheme({}), true).name, "Sea 2");
    EXPECT_EQ(wells(), 1) << "a single colour stays until plus is used";
}

TEST_F(ThemeEditorTest, PlusAfterBlackAddsDarkGreyAndSavingLogsSelectsAndCloses) {
    // Kept so that its id can be compared after saving: the theme must be stored and selected
    // under the id the draft already had.
    const ThemeDraft draft = ThemeDraft::from(editorTestTheme({RGB::white, RGB::black}), true);
    open(draft);
    click("themeEditor.plus");
    EXPECT_EQ(wells(), 3);
    EXPECT_TRUE(model_->customThemes().empty()) << "nothing reaches the model before saving";
    click("themeEditor.save");
    // Must be fatal, because front() on an empty list is undefined.
    ASSERT_EQ(model_->customThemes().size(), 1u);
    const Preset saved = model_->customThemes().front();
    ASSERT_EQ(saved.colors.size(), 3u);
    // Index 2 is the added colour, placed after white and black; the tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(saved.colors[2].r, 0.3, 1e-9);
    EXPECT_NEAR(saved.colors[2].g, 0.3, 1e-9);
    EXPECT_NEAR(saved.colors[2].b, 0.3, 1e-9);
    EXPECT_EQ(saved.id, draft.id);
    EXPECT_EQ(model_->presetID(), draft.id);
    EXPECT_EQ(logged("custom theme saved: "),
              std::vector<std::string>{"custom theme saved: Sea 2 style=aurora"});
    EXPECT_EQ(closed_, 1);
    // One sound for each click, in order: plus taps, save switches on. Both are heard only because
    // click() spaces them out.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_tap", "ui_on"}));
}

// The alert's answer and the state it must lead to.
struct DeleteCase {
    const char* sentence;
    int reply;             // the alert's button: 0 "Удалить", 1 "Отмена"
    bool current;          // the theme is the one the bar shows
    bool removed;
    const char* selected;  // the theme selected afterwards
    int closed;
};

TEST_F(ThemeEditorTest, DeletingAsksFirstAndTheCurrentThemeGivesWayToTheDefault) {
    const std::vector<DeleteCase> cases{
        {"cancel only closes the dialog", 1, true, false, "custom-SEA", 0},
        {"deleting the current theme selects the default and closes", 0, true, true, "aiglow", 1},
        {"deleting another theme leaves the selection", 0, false, true, "gr-orange", 1},
    };
    for (const DeleteCase& c : cases) {
        model_ = std::make_unique<BarModel>();
        model_->saveCustom(editorTestTheme({RGB::white, RGB::black}));
        // Saving has already selected the theme, so only the case about another theme needs a
        // different selection.
        if (!c.current) model_->select(Presets::byID("gr-orange"));
        open(ThemeDraft::from(model_->customThemes().front(), false));
        // The desktop keeps the alerts of earlier cases, so the check below compares against the
        // count before this click.
        const std::size_t asked = desktop_->alertsShown().size();
        // The reply is set beforehand because the alert is answered while the click is being
        // handled.
        desktop_->setAlertReply(c.reply);
        click("themeEditor.delete");
        ASSERT_EQ(desktop_->alertsShown().size(), asked + 1) << c.sentence;
        const desk::AlertOptions alert = desktop_->alertsShown().back();
        EXPECT_EQ(alert.messageText, "Удалить тему «Sea»?") << c.sentence;
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Удалить", "Отмена"})) << c.sentence;
        EXPECT_EQ(model_->customThemes().empty(), c.removed) << c.sentence;
        EXPECT_EQ(model_->presetID(), c.selected) << c.sentence;
        EXPECT_EQ(closed_, c.closed) << c.sentence;
        // The next case replaces model_, so the editor that points at the old model has to go
        // first.
        host_.reset();
    }
}

TEST_F(ThemeEditorTest, TwoSharesLeaveTheSecondLinkAndTheTitleReturnsTwoSecondsAfterTheFirst) {
    open(ThemeDraft::from(editorTestTheme({RGB::white, RGB::black}), true));
    click("themeEditor.share");
    const std::optional<Preset> first = ThemeStore::parse(desktop_->pasteboard().value_or(""));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->style, RenderStyle::aurora);
    EXPECT_NE(find("Ссылка скопирована"), nullptr);
    advance(1);
    // Picks a style that differs from the draft's aurora; otherwise both links would carry the
    // same style and the second could not be told from the first.
    const RenderStyle other = RenderStyle::creative()[0] == RenderStyle::aurora
                                  ? RenderStyle::creative()[1]
                                  : RenderStyle::creative()[0];
    click("themeEditor.style." + std::string(other.rawValue()));
    // While the confirmation shows, the button is reached under this other id.
    click("themeEditor.share.copied");
    const std::optional<Preset> second = ThemeStore::parse(desktop_->pasteboard().value_or(""));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->style, other) << "the draft as it was at the second tap";
    EXPECT_EQ(second->name, "Sea 2");
    advance(0.75);  // the clicks took 0.15 s
    host_->update();
    EXPECT_NE(find("Ссылка скопирована"), nullptr) << "1.9 s after the first share";
    // Since the first share: 0.05 + 1 + 0.1 + 0.75 makes 1.9 s, and this step makes 2.1 s. The
    // second share came at about 1.1 s, so a reset restarted by it would be due only near 3.1 s.
    advance(0.2);
    host_->update();
    EXPECT_EQ(find("Ссылка скопирована"), nullptr) << "2.1 s after the first share";
    EXPECT_NE(find("Поделиться"), nullptr);
    EXPECT_TRUE(model_->customThemes().empty()) << "sharing saves nothing";
}

TEST_F(ThemeEditorTest, ExportWritesTheDraftAsItIsNowWhereTheUserChose) {
    open(ThemeDraft::from(editorTestTheme({RGB::white, RGB::black}), true));
    click("themeEditor.plus");
    const auto file = home() / "Sea 2.tessaline";
    // The answer has to be in place before the click that asks for the path.
    desktop_->setSavePanelReply(file);
    click("themeEditor.export");
    // Reading the file back through the theme store checks that an export can be loaded again, not
    // merely that a file appeared.
    const std::optional<Preset> written = ThemeStore::read(file);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->name, "Sea 2");
    EXPECT_EQ(written->colors.size(), 3u) << "the colour added before exporting";
    EXPECT_TRUE(model_->customThemes().empty()) << "exporting saves nothing";
}

TEST_F(ThemeEditorTest, AWellOpensItsPickerWhoseSlidersChangeThatColour) {
    open(ThemeDraft::from(editorTestTheme({RGB{1, 0, 0}, RGB{0, 0, 1}}), true));
    EXPECT_FALSE(shows("themeEditor.picker"));
    // Wells count from 0, so this is the second colour, the blue one.
    click("themeEditor.well.1");
    ASSERT_TRUE(shows("themeEditor.picker"));
    // The fraction is taken over the whole control, not just the slider's track.
    click("themeEditor.picker.Яркость", 0.35);  // the slider's low end
    click("themeEditor.well.1");
    EXPECT_FALSE(shows("themeEditor.picker")) << "a second tap closes it";
    click("themeEditor.save");
    ASSERT_EQ(model_->customThemes().size(), 1u);
    const Preset saved = model_->customThemes().front();
    EXPECT_EQ(saved.colors[0], (RGB{1, 0, 0})) << "the other well keeps its colour";
    // Blue started at 1. Only an upper bound is checked, as the exact value depends on where the
    // click lands; red must stay at 0, so the colour gets darker without changing hue.
    EXPECT_LT(saved.colors[1].b, 0.5) << saved.colors[1].hex();
    EXPECT_EQ(saved.colors[1].r, 0);
}

TEST_F(ThemeEditorTest, ThePreviewDrawsTheDraftWithoutReactionOverTheModelsBar) {
    ThemeDraft draft = ThemeDraft::from(editorTestTheme({RGB::white, RGB::black}), true);
    const BarGeometry geometry = model_->geometry();
    bool sawNight = false, sawDay = false;
    // Twenty-four hourly steps cover a whole day, so both day and night come up whatever the local
    // time zone.
    for (int hour = 0; hour < 24; ++hour) {
        const double date = 1.7e9 + hour * 3600.0;
        const FrameParams p = ThemeEditor::previewParams(draft, geometry, date);
        EXPECT_EQ(p.spec.palette, draft.colors);
        EXPECT_EQ(p.spec.style, RenderStyle::aurora);
        EXPECT_EQ(p.spec.speed, 1.5);
        EXPECT_EQ(p.spec.effects, EffectSet{Effect::glow}) << "no reaction in the preview";
        EXPECT_EQ(p.opacity, 1);
        EXPECT_FALSE(p.veil.has_value());
        EXPECT_EQ(p.geometry, geometry);
        // The beat is constant, so the preview does not depend on any sound being played.
        EXPECT_EQ(p.beat, (std::array<double, 3>{0.8, 112, 7}));
        EXPECT_EQ(p.isNight, TimeOfDay::label(date) == "ночь") << hour;
        (p.isNight ? sawNight : sawDay) = true;
    }
    // Without this, the comparison of isNight could pass with only one of its two values ever
    // tried.
    EXPECT_TRUE(sawNight && sawDay);
    // previewParams filters react out of the frame alone; the draft, and so the theme saved from
    // it, is left untouched.
    EXPECT_EQ(draft.preset().effects, (EffectSet{Effect::react, Effect::glow}))
        << "the saved theme keeps react";
}

}  // namespace
