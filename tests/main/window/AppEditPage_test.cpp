// The window's edit page: its title from the first saved look the settings equal, else a ready
// look's translated name, else "Текущий набор"; the save-into button aimed at the first equal
// look; the now-showing card's tab mapping; the limit of 30 looks that disables only saving
// as new; and the bar tab's three editors, the tab switch and the back button.
#include <gtest/gtest.h>

#include <memory>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/themes/LookPresets.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppEditPage.h"
#include "platform/base/JsonReader.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

class AppEditPageTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        model_ = std::make_unique<BarModel>();
        looks_ = std::make_unique<SavedLooks>(base::UserDefaults::standard());
    }
    // The page in the host holds plain pointers to the model and the looks, so the host has to go
    // first.
    void TearDown() override {
        host_.reset();
        looks_.reset();
        model_.reset();
        KitSoundTest::TearDown();
    }
    BarModel& model() { return *model_; }
    // Builds a new host around the current model, looks and tab, replacing the earlier one. The
    // binding reads and writes tab_, so a click on a tab shows there, and each use of the back
    // button raises backs_.
    views::Host& mount() {
        AppEditPage page{.model = model_.get(),
                         .tab = views::Binding<AppEditTab>([this] { return tab_; },
                                                           [this](AppEditTab t) { tab_ = t; }),
                         .back = [this] { ++backs_; },
                         .editTheme = [](ThemeDraft) {},
                         .looks = looks_.get()};
        host_ = std::make_unique<views::Host>(
            views::View(page),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize({1000, 1400});
        host_->update();
        return *host_;
    }
    // Updates the host and takes a new accessibility tree, so the answer fits the present state.
    // The pointer leads into tree_, which the next call replaces, so it must not be kept across
    // two calls.
    const views::AxElement* find(const std::string& label) {
        host_->update();
        tree_ = host_->accessibility();
        return tree_.find(label);
    }
    void click(const std::string& label) {
        const views::AxElement* e = find(label);
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_NE(e, nullptr) << label << " in\n" << tree_.dump();
        host_->mouseDown(e->frame.center());
        host_->mouseUp(e->frame.center());
        host_->update();
        advance(0.05);
    }
    // Stores `looks` as the saved list and reads it back into a fresh store.
    void storeLooks(const std::vector<SavedLook>& looks) {
        // The looks take the same way as real ones, as JSON bytes under the store's key, so fields
        // that are not set stay unset on reading. The old store is destroyed at the end, and a
        // page mounted earlier still points to it, so mount() has to follow before the host is
        // used again.
        base::Array array;
        for (const SavedLook& look : looks) array.emplace_back(look.toJson());
        const auto text = base::writeJson(array);
        ASSERT_TRUE(text.ok());
        base::UserDefaults::standard().set(SavedLooks::key, base::Bytes(text->begin(), text->end()));
        looks_ = std::make_unique<SavedLooks>(base::UserDefaults::standard());
    }

    std::unique_ptr<BarModel> model_;
    std::unique_ptr<SavedLooks> looks_;
    std::unique_ptr<views::Host> host_;
    views::AxElement tree_;
    // Set it before mount() to open the page on another tab.
    AppEditTab tab_ = AppEditTab::bar;
    int backs_ = 0;
};

TEST_F(AppEditPageTest, TheTitleIsTheSavedLookElseTheReadyLookElseTheCurrentSet) {
    model().setSpeed(2.7);  // equals no ready look
    EXPECT_EQ(AppEditPage::title(model(), looks_->items()), "Текущий набор");
    mount();
    EXPECT_NE(find("Текущий набор"), nullptr);
    EXPECT_EQ(find("Сохранить в «Набор 1»"), nullptr) << "no saved look, no save-into button";

    const LookPreset& ready = LookPreset::all().front();
    LookPresets::apply(ready, model());
    EXPECT_EQ(AppEditPage::title(model(), looks_->items()), tr(ready.name));

    // Both are saved from the same settings, so both equal them and the order decides. The title
    // also moves from the ready look's name to the saved one, which shows that saved looks are
    // asked first.
    looks_->save("Первый", model());
    looks_->save("Второй", model());
    EXPECT_EQ(AppEditPage::title(model(), looks_->items()), "Первый")
        << "the first saved look the settings equal names the page";
    EXPECT_NE(find("Первый"), nullptr) << tree_.dump();
    EXPECT_NE(find("Сохранить в «Первый»"), nullptr) << tree_.dump();
    EXPECT_EQ(find("Сохранить в «Второй»"), nullptr);
    // One changed value is enough: the settings equal neither look now, so the button has no
    // target and disappears.
    model().setSpeed(0.4);
    EXPECT_EQ(find("Сохранить в «Первый»"), nullptr) << "an edit away from every saved look";
}

TEST_F(AppEditPageTest, SaveIntoRewritesTheFirstEqualLookOnly) {
    SavedLook first = SavedLook::capture(model(), "Первый", 100);
    // The missing flag serves as a marker: the look still counts as equal to the settings, and
    // saving into it writes false, so a rewritten look can be told from an untouched one.
    first.festive.reset();  // stored before the New Year flag existed
    SavedLook second = SavedLook::capture(model(), "Второй", 200);
    second.festive.reset();
    second.id = "6F1D2C3B-0000-4000-8000-000000000002";
    storeLooks({first, second});
    ASSERT_EQ(looks_->items().size(), 2u);
    mount();
    click("Сохранить в «Первый»");
    EXPECT_EQ(looks_->items()[0].festive, std::optional<bool>(false)) << "rewritten";
    // Saving into a look replaces its settings but keeps its identity and creation time.
    EXPECT_EQ(looks_->items()[0].id, first.id);
    EXPECT_EQ(looks_->items()[0].created, first.created);
    EXPECT_EQ(looks_->items()[1].festive, std::nullopt) << "the second look is not the target";
}

TEST_F(AppEditPageTest, AtThirtyLooksSavingAsNewIsDisabledAndSavingIntoStillWorks) {
    // 28 looks here and one from the button make 29, the last count at which canAdd() is true; the
    // look pushed below is number 30.
    for (int i = 0; i < 28; ++i) looks_->save("", model());
    mount();
    click("Сохранить как новый");
    ASSERT_EQ(looks_->items().size(), 29u);
    EXPECT_TRUE(looks_->canAdd());
    // The thirtieth look, at another speed and stored before the New Year flag existed.
    std::vector<SavedLook> stored = looks_->items();
    // The other looks were all saved at the earlier speed, so after this only the last one equals
    // the settings. Otherwise the save-into button would aim at the first of them.
    model().setSpeed(0.5);
    SavedLook last = SavedLook::capture(model(), "Последний", 300);
    last.festive.reset();
    stored.push_back(last);
    storeLooks(stored);
    ASSERT_FALSE(looks_->canAdd());
    // storeLooks has replaced the store, so the page is built again around the new one.
    mount();
    click("Сохранить как новый");
    EXPECT_EQ(looks_->items().size(), 30u) << "disabled at the limit";
    // Called past the button, to show that the limit is kept by the store itself and not only by
    // the disabled control.
    looks_->save("Ещё", model());
    EXPECT_EQ(looks_->items().size(), 30u) << "the store ignores a save at the limit too";
    click("Сохранить в «Последний»");
    EXPECT_EQ(looks_->items()[29].festive, std::optional<bool>(false))
        << "saving into the look still works at the limit";
    EXPECT_EQ(looks_->items()[29].id, last.id);
}

struct GoCase {
    PanelTab chip;
    AppEditTab tab;
};

TEST_F(AppEditPageTest, TheShowcaseChipsMapPetToPetExtrasToDecorAndTheRestToBar) {
    // Both looks and bar lead to the bar tab, so the mapping cannot be turned round.
    const GoCase cases[] = {{PanelTab::pet, AppEditTab::pet},
                            {PanelTab::extras, AppEditTab::decor},
                            {PanelTab::looks, AppEditTab::bar},
                            {PanelTab::bar, AppEditTab::bar}};
    for (const GoCase& c : cases) EXPECT_EQ(AppEditPage::tabFor(c.chip), c.tab) << c.chip.rawValue();
}

TEST_F(AppEditPageTest, TheBarTabShowsTheThemesAboveTheLookBesideTheMusic) {
    mount();
    // Frames are looked up by identifier, and the assertion below comes first because a missing
    // part has no frame to compare.
    const auto themes = host_->frameOf("editPage.bar.themes");
    const auto look = host_->frameOf("editPage.bar.look");
    const auto music = host_->frameOf("editPage.bar.music");
    ASSERT_TRUE(themes && look && music) << host_->dump();
    EXPECT_LT(themes->maxY(), look->minY());
    EXPECT_EQ(look->minY(), music->minY()) << "top-aligned in one row";
    EXPECT_LT(look->maxX(), music->minX());
    EXPECT_NEAR(look->minX(), 30, 0.5);
    // The host is 1000 wide, so a column ending at 930 leaves 70 free: it is the cap that stops it
    // and not the window's edge. Half a point is allowed for rounding.
    EXPECT_LE(music->maxX(), 30 + 900 + 0.5) << "the column stops at 900";
    // The click goes through the binding, so the new tab arrives in tab_ while the page itself
    // stays mounted.
    click(PanelTab(PanelTab::pet).title());
    EXPECT_EQ(tab_, AppEditTab::pet);
    click("‹ Наборы");
    EXPECT_EQ(backs_, 1);
}

TEST_F(AppEditPageTest, ThePetAndDecorTabsShowTheirStandIns) {
    tab_ = AppEditTab::decor;
    mount();
    EXPECT_TRUE(host_->frameOf("standIn.edit.tab.decor"));
    // Only the chosen tab is built, so the bar tab must have no frame at all.
    EXPECT_FALSE(host_->frameOf("editPage.tab.bar"));
    tab_ = AppEditTab::pet;
    mount();
    EXPECT_TRUE(host_->frameOf("standIn.edit.tab.pet"));
}

}  // namespace
