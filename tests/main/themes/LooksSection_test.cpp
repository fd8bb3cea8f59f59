// The looks section as the user meets it: ready looks applied from their cards with an undo bar
// that returns to the state before the first of several applies and goes 15 s after the latest
// (manual clock), a ready look saved among the user's own from its context menu; and the saved
// looks: the add button's name row (next free name, cancel, save), applying a row, and renaming,
// refreshing and deleting through a row's menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/themes/LookPresets.h"
#include "main/themes/LooksSection.h"
#include "main/themes/SavedLooks.h"
#include "main/themes/SavedLooksViews.h"
#include "platform/base/RunLoop.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// Mounts one of the looks views in a host and works it with mouse and key events, then checks
// three things: the bar model, the shared SavedLooks list and which view ids have a frame. Input
// only shows after the main run loop is drained and the host updated, so the helpers settle after
// each action. Time moves only through advance, which lets the undo bar's timeout be tested
// without waiting.
class LooksSectionTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        SavedLooks::resetForTesting();
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        // The mounted view holds a raw pointer to the model, so the host has to go first.
        host_.reset();
        model_.reset();
        SavedLooks::resetForTesting();
        KitSoundTest::TearDown();
    }
    void mount(views::View view) {
        host_ = std::make_unique<views::Host>(
            std::move(view),
            views::HostOptions{.environment = views::Environment{}.with(views::env::colorScheme,
                                                                      views::ColorScheme::Dark),
                               // Context menus pop up on the simulated desktop.
                               .services = views::deskServices()});
        host_->setSize({364, 1400});
        host_->update();
    }
    // Reads the frames of the latest layout, so a change to the model or the clock needs settle()
    // before it is seen here.
    bool shows(const std::string& id) const { return host_->frameOf(id).has_value(); }
    views::Point centre(const std::string& id) const {
        const auto frame = host_->frameOf(id);
        EXPECT_TRUE(frame.has_value()) << id << "\n" << host_->dump();
        // A missing view is reported with a dump of the tree. The point returned then lies outside
        // the host, so the click that follows should not land on some other view.
        return frame ? views::Point{frame->midX(), frame->midY()} : views::Point{-1, -1};
    }
    void settle() {
        // Draining comes first so that work queued by the input has run before the layout is
        // brought up to date.
        base::RunLoop::main().drain();
        host_->update();
    }
    // Moves the clock on by 0.05 s as well, which tests with time limits have to count in.
    void click(const std::string& id) {
        const views::Point p = centre(id);
        host_->mouseDown(p);
        host_->mouseUp(p);
        settle();
        advance(0.05);  // clicks closer than 0.03 s play no second sound
        settle();
    }
    // Right-clicks the view and chooses the item of the menu that pops up.
    void choose(const std::string& id, const std::string& item) {
        // A failed ASSERT leaves only this helper; the calling test goes on, so its later checks
        // may fail as a consequence.
        ASSERT_TRUE(host_->rightMouseDown(centre(id))) << id;
        ASSERT_NE(desktop_->openMenu(), nullptr);
        ASSERT_TRUE(desktop_->chooseMenuItem(item)) << item;
        settle();
    }
    // Command-A selects the old text so that the new one replaces it rather than being added to
    // it. The whole text goes in as a single key press.
    void type(const std::string& field, const std::string& text) {
        click(field);
        host_->keyDown(views::KeyPress::character("a", views::kCommandKey));
        host_->keyDown(views::KeyPress::character(text));
        settle();
    }

    std::unique_ptr<BarModel> model_;
    std::unique_ptr<views::Host> host_;
};

TEST_F(LooksSectionTest, UndoAfterThreeAppliesReturnsToTheStateBeforeTheFirst) {
    model_->select(Presets::byID("aiglow"));
    const LookPresetSnapshot before = LookPresetSnapshot::of(*model_);
    mount(views::View(LookPresetsModule{.model = model_.get()}));
    EXPECT_FALSE(shows("looks.undo"));
    const std::vector<LookPreset>& all = LookPreset::all();
    // Each click wears another look, but the undo bar must keep the state from before look 0, not
    // the one before look 7.
    for (std::size_t i : {0u, 3u, 7u}) click("look." + all[i].id);
    ASSERT_TRUE(all[7].matches(*model_));
    // Without this, the comparison after the undo could pass although the undo did nothing.
    ASSERT_NE(LookPresetSnapshot::of(*model_), before);
    ASSERT_TRUE(shows("looks.undo"));
    click("looks.undo");
    EXPECT_EQ(LookPresetSnapshot::of(*model_), before);
    EXPECT_FALSE(shows("looks.undo"));
    // Three applies and one undo give exactly four sounds, which depends on the pause built into
    // click().
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_select", "ui_select", "ui_select", "ui_tap"}));
}

TEST_F(LooksSectionTest, TheUndoBarGoesFifteenSecondsAfterTheLatestApply) {
    mount(views::View(LookPresetsModule{.model = model_.get()}));
    const std::vector<LookPreset>& all = LookPreset::all();
    click("look." + all[1].id);  // t = 0 (the click's own 0.05 s aside)
    advance(10);
    click("look." + all[2].id);  // t = 10
    // Counting the clicks' own 0.05 s, the clock now reads 19.9 s. That is 19.9 s after the first
    // apply but only 9.85 s after the second, which began at 10.05 s.
    advance(9.8);                // 15 s after the first apply have passed
    settle();
    EXPECT_TRUE(shows("looks.undo")) << "the latest apply keeps it";
    // The clock reaches 25.2 s, 15.15 s after the second apply, just past the limit.
    advance(5.3);                // 15 s after the latest apply
    settle();
    EXPECT_FALSE(shows("looks.undo"));
    EXPECT_TRUE(all[2].matches(*model_)) << "going away undoes nothing";
}

TEST_F(LooksSectionTest, SavingAReadyLookWearsItAndAddsItToTheOwnLooksWithoutTheUndoBar) {
    mount(views::View(LooksTab{.model = model_.get()}));
    const LookPreset& look = LookPreset::all()[4];
    choose("look." + look.id, "Сохранить в Мои наборы");
    EXPECT_TRUE(look.matches(*model_));
    ASSERT_EQ(SavedLooks::shared().items().size(), 1u);
    EXPECT_EQ(SavedLooks::shared().items().front().name, look.name);
    // The saved look matches the model, so the ready look was put on before the state was saved.
    EXPECT_TRUE(SavedLooks::shared().items().front().matches(*model_));
    EXPECT_FALSE(shows("looks.undo"));
    EXPECT_TRUE(shows("savedLook." + SavedLooks::shared().items().front().id))
        << "the saved-looks block shows it at once";
}

TEST_F(LooksSectionTest, TheAddButtonOpensANameRowWithTheNextFreeNameAndCancelSavesNothing) {
    mount(views::View(LooksModule{.model = model_.get()}));
    EXPECT_TRUE(shows("looks.empty"));
    EXPECT_TRUE(shows("looks.add"));
    click("looks.add");
    EXPECT_FALSE(shows("looks.add"));
    // The hint for the empty list makes way for the name row although nothing has been saved yet.
    EXPECT_FALSE(shows("looks.empty"));
    ASSERT_TRUE(shows("looks.name"));
    EXPECT_NE(host_->accessibility().find("Название набора"), nullptr);
    EXPECT_EQ(host_->accessibility().find("Название набора")->value, "Набор 1");
    type("looks.name", "Черновик");
    click("looks.name.cancel");
    EXPECT_TRUE(SavedLooks::shared().items().empty());
    click("looks.add");
    // The cancelled draft text must not come back, and as nothing was stored the proposed number
    // is still 1.
    EXPECT_EQ(host_->accessibility().find("Название набора")->value, "Набор 1") << "filled anew";
    click("looks.name.save");
    ASSERT_EQ(SavedLooks::shared().items().size(), 1u);
    EXPECT_EQ(SavedLooks::shared().items().front().name, "Набор 1");
    EXPECT_FALSE(shows("looks.name"));
    EXPECT_FALSE(shows("looks.empty"));
}

TEST_F(LooksSectionTest, ARowAppliesItsLookAndItsMenuRenamesRefreshesAndDeletes) {
    model_->setPet(PetKind::allCases()[1]);
    SavedLooks::shared().save("Утро", *model_);
    const std::string id = SavedLooks::shared().items().front().id;
    mount(views::View(LooksModule{.model = model_.get()}));
    // The pet is switched off after saving, so only the click can bring the saved one back.
    model_->setPet(PetKind::off);
    click("savedLook." + id);
    EXPECT_EQ(model_->pet(), PetKind::allCases()[1]) << "a click applies the look";

    choose("savedLook." + id, "Переименовать");
    ASSERT_TRUE(shows("looks.rename"));
    // Three spaces count as blank: the save button closes the row and the old name stays.
    type("looks.rename", "   ");
    click("looks.rename.save");
    EXPECT_EQ(SavedLooks::shared().items().front().name, "Утро") << "a blank name changes nothing";
    EXPECT_FALSE(shows("looks.rename"));
    choose("savedLook." + id, "Переименовать");
    type("looks.rename", "Вечер");
    // Return confirms the name just as the save button does.
    host_->keyDown(views::KeyPress::special(views::Key::Return));
    settle();
    EXPECT_EQ(SavedLooks::shared().items().front().name, "Вечер");

    model_->setPet(PetKind::off);
    // Makes sure the look really differs from the bar, otherwise the refresh below would prove
    // nothing.
    ASSERT_FALSE(SavedLooks::shared().items().front().matches(*model_));
    choose("savedLook." + id, "Обновить из текущего");
    EXPECT_TRUE(SavedLooks::shared().items().front().matches(*model_));
    // The row's view id is built from the look's id, so the delete that follows finds the row only
    // because a refresh keeps it.
    EXPECT_EQ(SavedLooks::shared().items().front().id, id);
    choose("savedLook." + id, "Удалить");
    EXPECT_TRUE(SavedLooks::shared().items().empty());
    EXPECT_TRUE(shows("looks.empty"));
}

}  // namespace
