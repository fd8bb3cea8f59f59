// The looks gallery: which looks are holiday looks and the chips' counts, the cards a filter
// shows, the picture of a saved look, saving up to the limit, the quick looks of the control
// panel, the look card's worn marks and ways into the editor, and the own-icon notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2Colors.h"
#include "main/menubar/MenuBar27Geometry.h"
#include "main/model/BarModel.h"
#include "main/settings/UsageStatistics.h"
#include "main/themes/LookPresets.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppLookCard.h"
#include "main/window/AppLooksPage.h"
#include "main/window/AppWindowView.h"
#include "main/window/QuickLooks.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// Only the parameters differ between looks made here; the id is the same for all of them, so they
// cannot be told apart by it. A festive of nullopt stands for a look stored without that flag.
SavedLook savedLookOf(std::string pet, std::string presetID, std::optional<bool> festive) {
    SavedLook look;
    look.id = "0F0E0D0C-0B0A-4908-8706-050403020100";
    look.name = "Мой";
    look.mode = "theme";
    look.presetID = std::move(presetID);
    look.pet = std::move(pet);
    look.decor = "none";
    look.festive = festive;
    return look;
}

// For a saved look one sign is enough: one of three pets, the winter theme or the flag. The cases
// set one sign at a time and keep the rest at cat, moon and not true, so a failure names the sign
// that broke. A ready look is judged by its flag alone.
TEST(LooksHolidayTest, SavedLooksByPetWinterThemeOrFlagReadyLooksOnlyByTheirFlag) {
    struct Case {
        const char* what;
        SavedLook look;
        bool holiday;
    };
    for (const Case& c : {
             Case{"Santa with New Year off is a holiday look", savedLookOf("santa", "moon", false),
                  true},
             Case{"so is Krampus", savedLookOf("krampus", "moon", std::nullopt), true},
             Case{"and Rumpelstiltskin", savedLookOf("rumpel", "moon", false), true},
             Case{"the winter pixel theme makes one", savedLookOf("cat", "pxwinter", false), true},
             Case{"the New Year flag makes one", savedLookOf("cat", "moon", true), true},
             Case{"a cat on the moon without the flag is none", savedLookOf("cat", "moon", false),
                  false},
             Case{"a look stored without the flag counts as not festive",
                  savedLookOf("fox", "moon", std::nullopt), false},
         })
        EXPECT_EQ(AppLooks::isHoliday(c.look), c.holiday) << c.what;
    // The fairy-tale look has Rumpelstiltskin but is not festive: not a holiday look.
    const auto fairytale = LookPreset::byID("fairytale");
    ASSERT_TRUE(fairytale.has_value());
    EXPECT_EQ(fairytale->variant.pet, PetKind::rumpel);
    // The same pet in a saved look does make it a holiday look, see the table above; the two
    // overloads follow different rules.
    EXPECT_FALSE(AppLooks::isHoliday(*fairytale));
    for (const LookPreset& look : LookPreset::all())
        EXPECT_EQ(AppLooks::isHoliday(look), look.variant.festive) << look.id;
}

// Ready looks are counted from the catalogue, so a new plain one needs no change here, while a new
// festive one changes the 2 in the holiday sum. With 11 ready looks, all is 13 and holiday is
// Santa's saved look plus two, 3.
TEST(LooksHolidayTest, CountsAddTheSavedAndReadyLooks) {
    const std::vector<SavedLook> saved{savedLookOf("santa", "moon", false),
                                       savedLookOf("cat", "moon", false)};
    const AppLooks::Counts counts = AppLooks::counts(saved);
    const int ready = static_cast<int>(LookPreset::all().size());
    EXPECT_EQ(counts, (AppLooks::Counts{.all = 2 + ready,
                                        .mine = 2,
                                        .ready = ready,
                                        .holiday = 1 + 2}));  // two festive ready looks
}

TEST(LooksPictureTest, AMusicLookPicturesItsMusicThemeAnyOtherModeItsTheme) {
    // The two theme ids differ, so the picture's id tells which field it was taken from. A mode
    // nobody knows is treated like theme.
    SavedLook look = savedLookOf("cat", "moon", false);
    look.musicPresetID = "eqpeaks";
    struct Case {
        const char* mode;
        const char* shown;  // nullptr: no picture
    };
    for (const Case& c : {Case{"music", "eqpeaks"}, Case{"theme", "moon"}, Case{"time", "moon"},
                          Case{"bogus", "moon"}}) {
        look.mode = c.mode;
        const auto picture = AppLooks::pictureOf(look);
        ASSERT_TRUE(picture.has_value()) << c.mode;
        EXPECT_EQ(picture->id, c.shown) << c.mode;
    }
    // presetID is still the valid moon here, so an empty result also shows that a lost music theme
    // does not fall back to the other one.
    look.mode = "music";
    look.musicPresetID = "gone";
    EXPECT_FALSE(AppLooks::pictureOf(look).has_value()) << "a theme the catalogue lost";
}

// Holds the page with its model and records in opened_ the editor parts that the views ask for.
// Saved looks, ready looks and the status icon are state of the whole process, so the set-up
// clears them before the model is built.
class LooksPageTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        SavedLooks::resetForTesting();
        LookPresets::resetForTesting();
        StatusIcon27::shared().resetForTesting();
        model_ = std::make_unique<BarModel>();
    }
    // The host goes before the model its views point at. The statistics are dropped before the
    // base fixture ends, because they read the defaults of this test.
    void TearDown() override {
        host_.reset();
        Usage::setShared(nullptr);  // the usage notice line's statistics read this test's defaults
        StatusIcon27::shared().resetForTesting();
        SavedLooks::resetForTesting();
        model_.reset();
        KitSoundTest::TearDown();
    }
    // services_ is handed over when the host is built, so a test that replaces a service has to do
    // it before calling this.
    views::Host& show(views::View root, views::Size size = {880, 1400}) {
        host_ = std::make_unique<views::Host>(std::move(root),
                                              views::HostOptions{.services = services_});
        host_->setSize(size);
        host_->setVisible(true);
        host_->update();
        return *host_;
    }
    views::Host& showPage() {
        return show(View(AppLooksPage{.model = model_.get(),
                                      .open = [this](AppEditTab t) { opened_.push_back(t); },
                                      .newYear = [] {}}));
    }
    // Half a second passes after the release, long enough for the sound of the next click not to
    // be swallowed. As in the lookup of any frame, the layout is brought up to date first.
    void click(const std::string& id) {
        host_->update();
        const auto frame = host_->frameOf(id);
        ASSERT_TRUE(frame.has_value()) << id;
        host_->mouseDown({frame->midX(), frame->midY()});
        host_->mouseUp({frame->midX(), frame->midY()});
        advance(0.5);
        host_->update();
    }
    // Does not update the host, unlike click(). After changing the model or the icon directly, a
    // test must call update() itself or it reads the old layout.
    bool shows(const std::string& id) const { return host_->frameOf(id).has_value(); }
    using View = views::View;

    std::unique_ptr<BarModel> model_;
    std::unique_ptr<views::Host> host_;
    views::HostServices services_;
    std::vector<AppEditTab> opened_;
};

// The chips' labels as the accessibility tree reads them, in chip order.
std::vector<std::string> chipLabels(const views::AxElement& tree) {
    std::vector<std::string> labels;
    for (LooksFilter filter : kAllLooksFilters) {
        // A missing chip still takes its place in the result, so the labels stay in step with the
        // filters and a failed comparison shows which one is gone.
        const views::AxElement* chip =
            tree.findIdentifier("looksFilter." + std::string(rawValue(filter)));
        labels.push_back(chip ? chip->label : "no chip");
    }
    return labels;
}

// Two looks are saved, one with Santa and one with the cat, so one is a holiday look and the other
// is not. The cat is set last and must still be the model's pet after all four filters.
TEST_F(LooksPageTest, EachFilterShowsItsCardsAndNoneChangesTheCountsOrTheModel) {
    model_->setPet(PetKind::santa);
    SavedLooks::shared().save("Ёлка", *model_);
    model_->setPet(PetKind::cat);
    SavedLooks::shared().save("Кот", *model_);
    showPage();
    // items() keeps the order of saving, so index 0 is the look with Santa and index 1 the one
    // with the cat.
    const std::string holiday = "lookCard." + SavedLooks::shared().items()[0].id;
    const std::string plain = "lookCard." + SavedLooks::shared().items()[1].id;
    // Taken before the first click: the counts describe the whole gallery, not the cards the
    // current filter leaves.
    const std::vector<std::string> counts = chipLabels(host_->accessibility());
    const std::string preset = model_->presetID();
    struct Case {
        const char* filter;
        std::vector<std::string> shown, hidden;
    };
    // fairytale is hidden under holiday although its pet is Rumpelstiltskin, since ready looks go
    // by their flag.
    for (const Case& c : {
             Case{"mine", {holiday, plain}, {"lookCard.newyear", "lookCard.calm"}},
             Case{"ready", {"lookCard.newyear", "lookCard.calm"}, {holiday, plain}},
             Case{"holiday",
                  {holiday, "lookCard.newyear", "lookCard.krampus"},
                  {plain, "lookCard.calm", "lookCard.fairytale"}},
             Case{"all", {holiday, plain, "lookCard.newyear", "lookCard.calm"}, {}},
         }) {
        click(std::string("looksFilter.") + c.filter);
        for (const auto& id : c.shown) EXPECT_TRUE(shows(id)) << c.filter << ": " << id;
        for (const auto& id : c.hidden) EXPECT_FALSE(shows(id)) << c.filter << ": " << id;
        EXPECT_EQ(chipLabels(host_->accessibility()), counts) << c.filter;
    }
    // 2 saved and 11 ready make 13; the 3 holiday looks are the saved Santa, newyear and krampus.
    EXPECT_EQ(counts,
              (std::vector<std::string>{"Все, 13", "Мои, 2", "Готовые, 11", "Праздничные, 3"}));
    EXPECT_EQ(model_->presetID(), preset);
    EXPECT_EQ(model_->pet(), PetKind::cat);
    EXPECT_EQ(sounds(), std::vector<std::string>(4, "ui_select"));
}

TEST_F(LooksPageTest, MineWithoutSavedLooksIsAnEmptyGridWithoutPlaceholder) {
    showPage();
    // Measured while the ready cards are still shown, as proof that the small height below comes
    // from the filter and not from a grid that was never filled.
    const double readyHeight = host_->frameOf("looks.grid")->height();
    click("looksFilter.mine");
    const auto grid = host_->frameOf("looks.grid");
    ASSERT_TRUE(grid.has_value());
    EXPECT_LT(grid->height(), 1) << "an empty grid takes no room and says nothing";
    EXPECT_GT(readyHeight, 100);
    for (const LookPreset& look : LookPreset::all()) EXPECT_FALSE(shows("lookCard." + look.id));
}

TEST_F(LooksPageTest, SavingAppendsTheNextNameWornAndStopsAtThirty) {
    // Three looks exist before the page is shown, so the one saved by the button must get number
    // 4.
    for (int i = 0; i < 3; ++i) SavedLooks::shared().save("", *model_);
    // Changed after the three saves: they still hold the old pet and no longer equal the settings,
    // so only the fourth can be the one worn.
    model_->setPet(PetKind::fox);
    showPage();
    click("looks.save");
    const auto& items = SavedLooks::shared().items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items.back().name, "Набор 4");
    const std::string card = "lookCard." + items.back().id;
    EXPECT_TRUE(shows(card + ".worn")) << "the new look equals the settings";
    EXPECT_FALSE(shows("lookCard." + items.front().id + ".worn")) << "the fox came after it";
    // The last saved card stands before the first ready one.
    const auto last = host_->frameOf(card), ready = host_->frameOf("lookCard.newyear");
    // Reading order in a grid: either a higher row, or the same row and further left. Which one
    // applies depends on the number of columns.
    ASSERT_TRUE(last && ready);
    EXPECT_TRUE(last->minY() < ready->minY() ||
                (last->minY() == ready->minY() && last->minX() < ready->minX()));

    while (SavedLooks::shared().canAdd()) SavedLooks::shared().save("", *model_);
    EXPECT_EQ(SavedLooks::shared().items().size(), 30u);
    host_->update();
    click("looks.save");
    EXPECT_EQ(SavedLooks::shared().items().size(), 30u) << "the button is disabled at 30";
    // Goes round the button, because the limit has to hold in the store itself as well.
    SavedLooks::shared().save("Ещё", *model_);
    EXPECT_EQ(SavedLooks::shared().items().size(), 30u) << "and saving ignores the 31st";
}

TEST_F(LooksPageTest, ACardWearsItsLookAndAPartChipWearsItThenOpensThePart) {
    showPage();
    // Makes sure that the match after the click is really the work of the click.
    EXPECT_FALSE(LookPreset::byID("calm")->matches(*model_));
    click("lookCard.calm");
    EXPECT_TRUE(LookPreset::byID("calm")->matches(*model_));
    EXPECT_EQ(model_->pet(), PetKind::capybara);
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_select"});
    EXPECT_TRUE(shows("lookCard.calm.worn"));
    EXPECT_TRUE(opened_.empty());
    // A worn card shows its chips: the pet chip of another look wears that one first.
    click("lookCard.night");
    // The click before it wears the night look, and that is what lays the chip out; an unworn card
    // has its chips only while hovered.
    click("lookCard.night.chip.pet");
    EXPECT_TRUE(LookPreset::byID("night")->matches(*model_));
    EXPECT_EQ(opened_, std::vector<AppEditTab>{AppEditTab::pet});
    // The edit button of the page opens the bar part, whichever part was opened last.
    click("looks.edit");
    EXPECT_EQ(opened_, (std::vector<AppEditTab>{AppEditTab::pet, AppEditTab::bar}));
    EXPECT_TRUE(LookPreset::byID("night")->matches(*model_)) << "editing changes no setting";
}

TEST_F(LooksPageTest, TheOwnIconNoticeComesAndGoesWithTheSystemAndTakesNoRoomOtherwise) {
    showPage();
    const double top = host_->frameOf("looks.grid")->minY();
    EXPECT_FALSE(shows("ownIconNotice"));
    // The notice follows the icon's state by itself: the test only updates the host and clicks
    // nothing.
    StatusIcon27::shared().setHiddenForTesting(true);
    host_->update();
    EXPECT_TRUE(shows("ownIconNotice")) << "no click needed";
    EXPECT_GT(host_->frameOf("looks.grid")->minY(), top);
    StatusIcon27::shared().setHiddenForTesting(false);
    host_->update();
    EXPECT_FALSE(shows("ownIconNotice"));
    // Exactly the old position, so no spacing is left behind where the notice stood.
    EXPECT_EQ(host_->frameOf("looks.grid")->minY(), top);
}

// Top to bottom: the usage notice line, the own-icon notice, the panel's notices, the header,
// the New Year card, the now-showing card, the chips and the grid; the now-showing card's
// chips open the edit page at their part.
TEST_F(LooksPageTest, TheNoticesLeadThePageAndTheNowShowingCardFollowsTheNewYearCard) {
    // Both states are set before the page is built, so the notices are already there in the layout
    // that is measured.
    model_->setEnabled(false);  // the switched-off notice shows
    StatusIcon27::shared().setHiddenForTesting(true);
    showPage();
    const views::AxElement tree = host_->accessibility();
    // The panel's notice is found by the label of its button, and the top of that button stands
    // for the position of the notice.
    const views::AxElement* switchOn = tree.find("Включить");
    ASSERT_NE(switchOn, nullptr) << tree.dump();
    std::vector<std::pair<std::string, double>> tops;
    for (const char* id : {"looks.usageNotice", "ownIconNotice", "panel notices", "looks.save",
                           "festiveCard", "looks.nowShowing", "looksFilter.all", "looks.grid"}) {
        // This entry is only a name for the failure message, not an id that frameOf could find.
        if (std::string(id) == "panel notices") {
            tops.emplace_back(id, switchOn->frame.minY());
            continue;
        }
        const auto frame = host_->frameOf(id);
        ASSERT_TRUE(frame.has_value()) << id << "\n" << host_->dump();
        tops.emplace_back(id, frame->minY());
    }
    // Comparing neighbours is enough, since each top must be strictly below the one before. Two
    // parts at the same height, side by side, would fail.
    for (std::size_t i = 1; i < tops.size(); ++i)
        EXPECT_LT(tops[i - 1].second, tops[i].second)
            << tops[i - 1].first << " stands above " << tops[i].first;

    // The chips are found by the names of what a fresh model wears: the cat, no decoration and the
    // theme of the bar. A change of the model's defaults means changing these labels.
    for (const auto& [chip, tab] : {std::pair{"Кот", AppEditTab::pet},
                                    std::pair{"Без украшения", AppEditTab::decor},
                                    std::pair{"Свечение ИИ", AppEditTab::bar}}) {
        opened_.clear();
        // The tree is read anew in each round and has to outlive e, which points into it.
        const views::AxElement chips = host_->accessibility();
        const views::AxElement* e = chips.find(chip);
        ASSERT_NE(e, nullptr) << chip << "\n" << chips.dump();
        host_->mouseDown(e->frame.center());
        host_->mouseUp(e->frame.center());
        host_->update();
        EXPECT_EQ(opened_, std::vector<AppEditTab>{tab}) << chip;
    }
}

// The list has five places. Up to four go to the first saved looks and ready looks fill the rest,
// so with six saved ones the fifth and sixth are left out and newyear alone remains of the ready
// ones.
TEST_F(LooksPageTest, QuickLooksAreReadyLooksFestiveFirstThenUpToFourSavedOnes) {
    std::vector<std::string> expected{"newyear", "krampus", "fairytale", "signature", "night"};
    std::vector<std::string> ids;
    for (const auto& row : QuickLooks::rows(*model_, SavedLooks::shared().items()))
        ids.push_back(row.id);
    EXPECT_EQ(ids, expected) << "no saved looks";

    for (int i = 0; i < 6; ++i) SavedLooks::shared().save("", *model_);
    const auto& saved = SavedLooks::shared().items();
    expected = {saved[0].id, saved[1].id, saved[2].id, saved[3].id, "newyear"};
    ids.clear();
    std::vector<std::string> names;
    for (const auto& row : QuickLooks::rows(*model_, saved)) {
        ids.push_back(row.id);
        names.push_back(row.name);
        // All six were saved from the unchanged model, so the four shown are on together; newyear
        // differs from the settings and is off.
        EXPECT_EQ(row.on, row.id != "newyear") << row.id << ": the saved looks equal the settings";
    }
    EXPECT_EQ(ids, expected) << "six saved looks";
    EXPECT_EQ(names.front(), "Набор 1");
    EXPECT_EQ(names.back(), "Новогодний");
}

TEST_F(LooksPageTest, AQuickRowOfASavedLookWithLostNamesShowsLessAndStillApplies) {
    SavedLooks::shared().save("Старый", *model_);
    // A copy is changed and given to rows() directly; the store keeps its valid look. This stands
    // for a look whose theme, decoration or mode is no longer known.
    SavedLook look = SavedLooks::shared().items()[0];
    struct Case {
        const char* what;
        const char* mode;
        const char* preset;
        const char* decor;
        const char* shown;  // the strip's theme; nullptr: none
        BarDecor hung;
    };
    // What is lost falls away by itself and takes nothing else with it: the unknown theme leaves
    // no strip but keeps its stars, and the unknown decoration becomes none while the moon theme
    // stays.
    for (const Case& c : {
             Case{"a theme the catalogue lost", "theme", "gone", "stars", nullptr, BarDecor::stars},
             Case{"a decoration no kind has", "theme", "moon", "bogus", "moon", BarDecor::none},
             Case{"a mode no one knows pictures the theme", "later", "moon", "none", "moon",
                  BarDecor::none},
         }) {
        look.mode = c.mode;
        look.presetID = c.preset;
        look.decor = c.decor;
        const auto rows = QuickLooks::rows(*model_, {look});
        // One saved look still gives a full list, as ready looks fill the other places; the saved
        // one comes first, at index 0.
        ASSERT_EQ(rows.size(), QuickLooks::kRows) << c.what;
        EXPECT_EQ(rows[0].preset.has_value(), c.shown != nullptr) << c.what;
        if (c.shown && rows[0].preset) {
            EXPECT_EQ(rows[0].preset->id, c.shown) << c.what;
        }
        EXPECT_EQ(rows[0].decor, c.hung) << c.what;
        // Needed for the lost theme: applying that look must leave the theme the model had, while
        // the other two cases set moon.
        const std::string before = model_->presetID();
        rows[0].apply();
        EXPECT_EQ(model_->presetID(), c.shown ? c.shown : before) << c.what;
    }
}

TEST_F(LooksPageTest, AQuickRowWearsItsLookWithTheClickAndAllOpensOnlyTheGallery) {
    int openedAll = 0;
    show(View(QuickLooks{.model = model_.get(), .openAll = [&] { ++openedAll; }}), {336, 400});
    click("quickLook.krampus");
    EXPECT_TRUE(LookPreset::byID("krampus")->matches(*model_));
    EXPECT_TRUE(model_->festive());
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_select"});
    // Only calls the callback; the look put on above must still match afterwards.
    click("quickLooks.all");
    EXPECT_EQ(openedAll, 1);
    EXPECT_TRUE(LookPreset::byID("krampus")->matches(*model_));
}

// Tests the card alone, without the page around it, so what it does by itself can be told from
// what its owner adds through action and open.
class LookCardTest : public LooksPageTest {
  protected:
    AppLookCard card(bool on, std::string id = "c", std::string detail = "Кот · Звёзды") {
        return AppLookCard{.id = std::move(id),
                           .title = "Ночной",
                           .detail = std::move(detail),
                           .tag = "Готовый",
                           .preset = std::nullopt,
                           .pet = PetKind::cat,
                           .decor = BarDecor::stars,
                           .on = on,
                           .action = [this] { ++actions_; },
                           .open =
                               [this](AppEditTab part) {
                                   opened_.push_back(part);
                                   // Records how many sounds had been played when open was called,
                                   // which is how a test can tell that the sound came before the
                                   // opening.
                                   soundsAtOpen_.push_back(sounds().size());
                               }};
    }
    int actions_ = 0;
    std::vector<std::size_t> soundsAtOpen_;
};

TEST_F(LookCardTest, AWornCardHasTheGreenBorderItsMarkAndItsChipsWithoutHover) {
    const UI2Colors colors(views::ColorScheme::Dark);
    // A worn card has a thicker border, 1.5 against 1, in its own green at 0.8 of its alpha.
    // Hovering changes the colour but not the width.
    EXPECT_EQ(AppLookCard::border(true, false, colors),
              (AppLookCard::Border{AppLookCard::wornGreen().multipliedAlpha(0.8), 1.5}));
    EXPECT_EQ(AppLookCard::border(false, true, colors), (AppLookCard::Border{colors.hi(), 1}));
    EXPECT_EQ(AppLookCard::border(false, false, colors), (AppLookCard::Border{colors.line(), 1}));

    // The width is fixed and the height left to the card. Nothing has moved the mouse over this
    // host, so the chips seen here are due to the worn state.
    show(View(card(true)).frame(230, std::nullopt), {300, 200});
    for (const char* part : {"bar", "pet", "decor"})
        EXPECT_TRUE(shows(std::string("lookCard.c.chip.") + part)) << part;
    EXPECT_TRUE(shows("lookCard.c.worn"));
    // A new host for the unworn card starts without a hover, which is why the chips must be absent
    // until the mouse moves in below.
    show(View(card(false)).frame(230, std::nullopt), {300, 200});
    EXPECT_FALSE(shows("lookCard.c.chip.bar"));
    EXPECT_FALSE(shows("lookCard.c.worn"));
    const auto frame = host_->frameOf("lookCard.c");
    ASSERT_TRUE(frame.has_value());
    host_->mouseMoved({frame->midX(), frame->midY()});
    // Gives the card time to react to the hover before the chips are looked up.
    advance(0.3);
    host_->update();
    EXPECT_TRUE(shows("lookCard.c.chip.bar")) << "the chips show while hovered";
}

TEST_F(LookCardTest, EveryCaptionIsAsHighWhateverTheDetailsLength) {
    const std::string longDetail =
        "Кот · Звёзды · Новый год · и ещё очень длинное описание, которое не помещается в две "
        "строки карточки и обрезается после второй";
    // Aligned to the top, so the row itself does not hide a difference in height; the long text
    // would need more than two lines at a width of 200.
    show(views::HStack({View(card(false, "short", "Кот")).frame(200, std::nullopt),
                        View(card(false, "long", longDetail)).frame(200, std::nullopt)},
                       views::VAlign::Top, 12),
         {500, 300});
    const auto shortCard = host_->frameOf("lookCard.short");
    const auto longCard = host_->frameOf("lookCard.long");
    ASSERT_TRUE(shortCard && longCard);
    EXPECT_EQ(shortCard->height(), longCard->height());
    // Guards the comparison above: two cards that had both lost their caption would be equally
    // high too.
    EXPECT_GT(shortCard->height(), AppLookCard::kPictureHeight + 30);
}

TEST_F(LookCardTest, TheBadgeTapsThenOpensTheBarTheMenuItemOpensItSilently) {
    std::vector<views::MenuEntry> menu;
    // Replaces the system's menu with one that keeps the entries, and has to be set before show()
    // builds the host.
    services_.popUpMenu = [&](std::vector<views::MenuEntry> items, views::Point) {
        menu = std::move(items);
    };
    show(View(card(false)).frame(230, std::nullopt), {300, 200});
    click("lookCard.c.badge");
    EXPECT_EQ(opened_, std::vector<AppEditTab>{AppEditTab::bar});
    // A value of 1 means that the tap had already been played when open was called; 0 would mean
    // the reverse order.
    EXPECT_EQ(soundsAtOpen_, std::vector<std::size_t>{1}) << "the tap sounds before opening";
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_tap"});
    EXPECT_EQ(actions_, 0) << "the badge does not wear the look";

    const auto frame = host_->frameOf("lookCard.c");
    ASSERT_TRUE(host_->rightMouseDown({frame->midX(), frame->maxY() - 10}));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].title, "Открыть и изменить");
    // No real menu is open, so the entry's action is called directly, as choosing it would do.
    menu[0].action();
    EXPECT_EQ(opened_, (std::vector<AppEditTab>{AppEditTab::bar, AppEditTab::bar}));
    EXPECT_EQ(sounds().size(), 1u) << "the menu item plays nothing";

    click("lookCard.c");
    EXPECT_EQ(actions_, 1);
    // The select sound heard in the page's tests therefore comes from the action the page gives
    // the card, not from the card.
    EXPECT_EQ(sounds().size(), 1u) << "the card itself has no sound of its own";
}

// The keys the gallery's views hand to the tables, with their Russian texts.
std::vector<std::string> looksTableKeys() {
    // The Russian text is itself the key, so a change of wording, even of a dash or a quotation
    // mark, has to be made in the views, in the tables of all languages and here.
    std::vector<std::string> keys{
        "Мой набор",
        "Готовый",
        "Готовый · Праздник",
        "Открыть и изменить",
        "НАБОРЫ",
        "Все →",
        "Сохранить текущий",
        "Изменить текущий",
        "Значок Tessaline спрятан под « в строке меню. Нажмите «, чтобы его найти, или откройте "
        "Tessaline из папки «Программы».",
        "Все наборы в одном месте: ваши и готовые. Набор — это бар, питомец и украшение: щелчок — "
        "надеть, «Изменить» — поменять любую часть."};
    // Taken from the code rather than written out, so a new filter is checked without a change
    // here. The same holds for the names of the ready looks below.
    for (LooksFilter filter : kAllLooksFilters) keys.emplace_back(titleKey(filter));
    for (const LookPreset& look : LookPreset::all())
        if (look.id != "space") keys.push_back(look.name);  // the model's table has it
    return keys;
}

// The keys of the window's own table: the sidebar and the column pages.
std::vector<std::string> windowTableKeys() {
    // Fixed texts that the loop below cannot reach; the titles and subtitles of the pages are
    // added from appPageTexts.
    std::vector<std::string> keys{
        "ВКЛ",
        "ВЫКЛ",
        "Включён",
        "Выключен",
        "Наборы",
        "Новогодний режим",
        "ДОПОЛНИТЕЛЬНО",
        "Эмблемы",
        "Вид бара",
        "Надпись на баре",
        "Вырез",
        "Лишние значки уходят за черту, строка меню свободнее.",
        "Зажмите ⌘ и перетащите лишние значки левее черты |. Показать: стрелка ‹ или ⌃⌥⌘H."};
    for (AppPage page : kAllAppPages) {
        const auto [title, subtitle] = appPageTexts(page);
        // Leaves out the subtitle of these three pages along with the title.
        if (page == AppPage::music || page == AppPage::icons || page == AppPage::settings)
            continue;  // the titles shared with the panel are in its table
        // A page may have no title or no subtitle; an empty text is not looked up as a key.
        if (*title) keys.emplace_back(title);
        if (*subtitle) keys.emplace_back(subtitle);
    }
    return keys;
}

// Reads the table files from the source tree and not through the localisation code, so a gap shows
// up here even if the program would cover it with another text. A failed ASSERT ends the whole
// check for this table, with the languages after it left unread.
void expectEveryLanguageHas(const char* table, const std::vector<std::string>& keys) {
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(std::string(language) + "/" + table);
        const auto text = base::files::readText(testing_support::sourceDir() /
                                                "Resources/Localization" / language / table);
        ASSERT_TRUE(text) << text.error();
        const auto json = base::parseJson(*text);
        ASSERT_TRUE(json && json->is_object());
        for (const std::string& key : keys) {
            ASSERT_TRUE(json->contains(key) && (*json)[key].is_string()) << key;
            const std::string shown = (*json)[key].get<std::string>();
            EXPECT_FALSE(shown.empty()) << key;
            // As keys are Russian texts, the Russian table has to give each key back unchanged.
            if (std::string(language) == "ru") {
                EXPECT_EQ(shown, key);
            }
            // The place for the number must be in the translation exactly when it is in the key.
            // Without it the number would be lost, and a surplus one would have no value to show.
            // Only its presence is compared, not how often it occurs.
            const bool counts = key.find("%lld") != std::string::npos;
            EXPECT_EQ(shown.find("%lld") != std::string::npos, counts) << key;
        }
    }
}

TEST(LooksLocalization, EveryLanguageHasEveryKeyOfTheGalleryAndTheWindow) {
    expectEveryLanguageHas("looks.json", looksTableKeys());
    expectEveryLanguageHas("window.json", windowTableKeys());
    expectEveryLanguageHas(
        "festive.json",
        {"Салют через %lld дн.", "Открыть →", "Запустить салют", "Остановить салют",
         "Снег и сугроб в баре, шапка на питомце, гирлянда, салют в полночь 1 января. "
         "Выключится сам 15 января.",
         "Снег", "Падает внутри бара и наметает сугроб. Никогда не поверх окон.", "Гирлянда",
         "Огоньки под строкой меню, и вокруг выреза тоже.", "Шапка Санты",
         "Питомец надевает её на праздники.", "Салют",
         "В полночь 1 января. Или прямо сейчас — кнопкой.", "Праздничные наборы",
         "Праздничные питомцы"});
}

// Runs the gallery in English with the real tables of the source tree, which changes the resource
// path and the loaded texts for the whole process.
class LooksInEnglishTest : public LooksPageTest {
  protected:
    // The path is put back first and the texts are loaded again last, after the base fixture is
    // torn down. Reloading earlier could carry this test's language over into the next one.
    void TearDown() override {
        base::Bundle::main().resourcePath = saved_;
        LooksPageTest::TearDown();
        L10n::reloadForTesting();
    }
    // Read when the fixture is constructed, before the test body puts its own path in.
    std::filesystem::path saved_ = base::Bundle::main().resourcePath;
};

TEST_F(LooksInEnglishTest, TheWindowsFixedTextsReadInTheUsersLanguage) {
    base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
    base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value("en")});
    // Only now do the new path and language take effect, so both have to be set before this call.
    L10n::reloadForTesting();
    // Stops here if the language was not taken up; otherwise each text below would fail for the
    // same reason.
    ASSERT_EQ(L10n::language(), "en");
    show(makeAppWindowView(*model_, AppPage::looks), {1120, 760});
    const views::AxElement tree = host_->accessibility();
    // The counts are those of a gallery without saved looks: 11 ready ones in all and 0 of the
    // user's own.
    for (const char* shown : {"Save current", "Edit current", "All, 11", "Mine, 0"})
        EXPECT_NE(tree.find(shown), nullptr) << shown << "\n" << tree.dump();
    // The English text could stand beside a Russian one left over elsewhere in the window, so the
    // absence is checked too.
    EXPECT_EQ(tree.find("Сохранить текущий"), nullptr);
}

}  // namespace
