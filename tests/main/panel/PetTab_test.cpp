// The pet tab and its cards: the cards in the order of the offered kinds with "no pet" last,
// the size and adventure levels as stored values read and are written, the ducklings stepper's
// bounds, the reactions count, the trick and toy buttons and their tooltips, what a tab without
// a pet leaves out, the room notice and its button, and how a card answers the pointer and calm.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2PetAtlas.h"
#include "main/kit/UI2Section.h"
#include "main/model/BarModel.h"
#include "main/panel/BarRoom.h"
#include "main/panel/PanelNotices.h"
#include "main/panel/PetCard.h"
#include "main/panel/PetTab.h"
#include "main/pet/PetOnStage.h"
#include "main/pet/PetToyButton.h"
#include "main/stage/PetHooks.h"
#include "main/stage/PetKindInfo.h"
#include "main/stage/PetSprite.h"
#include "main/stage/PetStage.h"
#include "platform/base/Bundle.h"
#include "platform/base/NotificationCenter.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"
#include "tests/main/kit/KitSoundFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using Part = PetTab::Part;

// Mounts a PetTab in an offscreen host and checks its static rules as well as what clicks do to
// the model. A test sets up the model, mounts the parts it needs, finds elements by accessibility
// label and clicks their centres, then reads the model, the stage's request flags or the recorded
// sounds. Atlases, sprites, the live registry, the flags and the simulated bar room are shared
// statics, so SetUp and TearDown both put them back. Time moves only through advance(), which
// hover, tooltip and animation checks rely on.
class PetTabTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        // The atlases make the kinds offered; the sounds stay the synthesised clicks.
        std::filesystem::create_directory_symlink(testing_support::buildDir() / "Resources" / "Pets",
                                                  bundle_.path() / "Pets");
        // The link is made and the path switched before the resets, so whatever is loaded after
        // them is looked up in this test's bundle.
        base::Bundle::main().resourcePath = bundle_.path();
        UI2PetAtlas::resetForTesting();
        PetSprite::resetForTesting();
        UI2Live::resetForTesting();
        PetStage::trickRequest = false;
        PetStage::toyRequest = false;
        BarRoom::simWidest() = 2000;  // room enough: no notice unless a test asks for one
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        // The host goes first, since its view holds a plain pointer to the model.
        host_.reset();
        model_.reset();
        // Empties the simulated width, so that the next test does not inherit it.
        BarRoom::simWidest().reset();
        UI2::setWeakGPUForTesting(std::nullopt);
        UI2Live::resetForTesting();
        // A test that installs the pet hooks fills shared state; emptying the two here keeps it
        // from reaching other tests.
        PetHooks::shared().trioToyTitle = {};
        PetHooks::shared().trioToyIcon = {};
        PetStage::trickRequest = false;
        PetStage::toyRequest = false;
        UI2PetAtlas::resetForTesting();
        PetSprite::resetForTesting();
        KitSoundTest::TearDown();
    }
    BarModel& model() { return *model_; }
    // Changes a copy and stores it whole, so the fields that a test does not name keep their
    // values.
    void editPrefs(const std::function<void(PetPrefs&)>& change) {
        PetPrefs p = model().petPrefs();
        change(p);
        model().setPetPrefs(p);
    }
    // Each call replaces the previous host, so hover and animation state start afresh. The given
    // environment is kept except for the colour scheme, which is set to dark.
    views::Host& mount(views::View content, views::Environment env = {}) {
        host_ = std::make_unique<views::Host>(
            content.frame(364, 1300, views::Alignment::top()),
            views::HostOptions{.environment = env.with(views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize({364, 1300});
        host_->update();
        return *host_;
    }
    views::Host& mountTab(std::set<Part> parts = PetTab::allParts(), int cols = 3) {
        return mount(views::View(PetTab{.model = &model(), .parts = std::move(parts), .gridCols = cols}));
    }
    // The pointer leads into tree_, which the next find() overwrites. Copy the frame, as the tests
    // do, when it is needed after another lookup; null means no element has that label.
    const views::AxElement* find(const std::string& label) {
        tree_ = host_->accessibility();
        return tree_.find(label);
    }
    // Updates after the release, so that a following find() sees what the click changed.
    void clickAt(views::Point p) {
        host_->mouseDown(p);
        host_->mouseUp(p);
        host_->update();
        advance(0.05);  // past the sounds' guard
    }
    // A missing element fails the test, but the assertion leaves only this helper; the calling
    // test goes on to its next line.
    void click(const std::string& label) {
        const views::AxElement* e = find(label);
        ASSERT_NE(e, nullptr) << label << "\n" << tree_.dump();
        clickAt(e->frame.center());
    }
    // The labels of the elements in reading order whose label is one of `wanted`.
    static void collect(const views::AxElement& e, const std::set<std::string>& wanted,
                        std::vector<std::string>& out) {
        // The parent is taken before its children, and the children in their order, which makes
        // the result comparable with an expected sequence.
        if (wanted.contains(e.label)) out.push_back(e.label);
        for (const auto& c : e.children) collect(c, wanted, out);
    }

    std::unique_ptr<BarModel> model_;
    std::unique_ptr<views::Host> host_;
    views::AxElement tree_;
    testing_support::TempDir bundle_;
};

TEST_F(PetTabTest, TheCardsAreTheOfferedKindsThenNoPetLast) {
    std::vector<PetKind> expected;
    // "No pet" is dropped wherever choices() has it and added at the end below, so the expected
    // order does not depend on its place there.
    for (PetKind k : PetKindInfo::choices())
        if (k != PetKind::off) expected.push_back(k);
    // Without this minimum, a bundle with no atlases could leave only the "no pet" card and the
    // comparison would still pass.
    ASSERT_GE(expected.size(), 3u) << "the build's atlases offer the pets";
    expected.push_back(PetKind::off);
    EXPECT_EQ(PetTab::cardKinds(), expected);

    mountTab({Part::chooser});
    std::set<std::string> titles;
    std::vector<std::string> wantedOrder;
    for (PetKind k : expected) {
        titles.insert(PetCard::title(k));
        wantedOrder.push_back(PetCard::title(k));
    }
    std::vector<std::string> shown;
    // Compares what is on screen as well, because cardKinds() being right does not prove that the
    // grid lays the cards out in that order.
    collect(host_->accessibility(), titles, shown);
    EXPECT_EQ(shown, wantedOrder) << "the grid reads in that order, \"no pet\" last";
}

TEST_F(PetTabTest, CardsOfARowStandAtItsTopWhateverTheirNames) {
    mountTab({Part::chooser}, 4);
    // The first row: cat, capybara, ducks, Santa, whose name takes two lines in a quarter of
    // the panel.
    const views::Rect cat = find(PetCard::title(PetKind::cat))->frame;
    const views::Rect santa = find(PetCard::title(PetKind::santa))->frame;
    // Makes the next check meaningful: were both names one line high, the tops would agree even
    // with centred rows.
    ASSERT_GT(santa.height(), cat.height() + 5) << "a two-line name";
    EXPECT_DOUBLE_EQ(santa.minY(), cat.minY());
}

// Reading is by threshold and writing by exact level. A stored 0.85 is below 0.9 and selects the
// smaller size; 0.9 itself already selects the usual one. Values between the levels are thus shown
// without being rewritten until the user picks a size.
TEST_F(PetTabTest, TheSizeReadsByThePointNineRuleAndWritesExactLevels) {
    struct Case {
        double stored;
        const char* shown;
    };
    for (const Case& c : {Case{0.85, "Меньше"}, Case{0.82, "Меньше"}, Case{0.8, "Меньше"},
                          Case{0.9, "Обычный"}, Case{0.95, "Обычный"}, Case{1.2, "Обычный"}}) {
        SCOPED_TRACE(c.stored);
        model().setPet(PetKind::cat);
        editPrefs([&](PetPrefs& p) { p.size = c.stored; });
        mountTab({Part::character});
        const views::AxElement* selected = find(c.shown);
        ASSERT_NE(selected, nullptr) << tree_.dump();
        EXPECT_TRUE(selected->has(views::kAxSelected)) << tree_.dump();
        // Choosing the other level writes it exactly.
        const bool small = std::string(c.shown) == "Меньше";
        // Clicks the level that is not selected. From 0.85 that is the usual size, which stores
        // 1.0; from 0.95 it is the smaller one, which stores 0.82.
        click(small ? "Обычный" : "Меньше");
        EXPECT_EQ(model().petPrefs().size, small ? 1.0 : 0.82);
    }
}

// Only 0, 0.5, 1 and 2 have titles of their own. Other values, such as 0.7 between two levels or 3
// above the last, take the title of level 1, and 0.7 takes its help text too.
TEST_F(PetTabTest, AnAdventureLevelOffTheTableReadsAsUsual) {
    struct Case {
        double events;
        std::string_view title;
    };
    for (const Case& c : {Case{0, "Нет"}, Case{0.5, "Реже"}, Case{1, "Обычно"}, Case{2, "Чаще"},
                          Case{0.7, "Обычно"}, Case{3, "Обычно"}}) {
        EXPECT_EQ(PetTab::eventsTitle(c.events), c.title) << c.events;
    }
    EXPECT_EQ(PetTab::eventsHelp(0.7), PetTab::eventsHelp(1));
    model().setPet(PetKind::cat);
    mountTab({Part::character});
    click("Чаще");
    EXPECT_EQ(model().petPrefs().events, 2);
    // The line under the levels follows the new choice, so it must show the text for level 2 right
    // after the click.
    EXPECT_NE(find(tr("Приключение раз в 30–90 секунд.")), nullptr) << tree_.dump();
}

// The bounds stop a step but do not pull a stored value into range. A plain clamp to 0–3 would
// turn 5 into 3 on either button, and the last case would fail.
TEST_F(PetTabTest, TheDucklingsStepperStaysWithinZeroToThree) {
    struct Case {
        int stored;
        int afterMinus;
        int afterPlus;
    };
    // 0: minus disabled; 3: plus disabled; 5 (stored elsewhere): plus stays disabled, minus gives 4.
    for (const Case& c : {Case{0, 0, 1}, Case{2, 1, 3}, Case{3, 2, 3}, Case{5, 4, 5}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PetTab::ducklingsStep(c.stored, -1), c.afterMinus);
        EXPECT_EQ(PetTab::ducklingsStep(c.stored, +1), c.afterPlus);
        // Each direction is tried twice from the same stored count, once with the pointer and once
        // through the accessibility action, since both must obey the same bounds.
        for (const int delta : {-1, +1}) {
            model().setPet(PetKind::ducks);
            editPrefs([&](PetPrefs& p) { p.ducklings = c.stored; });
            mountTab({Part::character});
            const views::AxElement* stepper = find(L("Утят: %lld", c.stored));
            ASSERT_NE(stepper, nullptr) << tree_.dump();
            // Minus at the leading 28 points, then 8, the count's 18, 8 and plus.
            const views::Rect f = stepper->frame;
            // Aims at the middle of a button: 14 points in for minus, and 28 + 8 + 18 + 8 + 14 =
            // 76 points in for plus.
            clickAt({f.origin.x + (delta < 0 ? 14 : 28 + 8 + 18 + 8 + 14), f.center().y});
            EXPECT_EQ(model().petPrefs().ducklings, delta < 0 ? c.afterMinus : c.afterPlus)
                << "delta " << delta;
            // The click may have changed the count, and the label contains it. The stored count is
            // put back and the view updated, or the lookup below would find nothing to adjust.
            editPrefs([&](PetPrefs& p) { p.ducklings = c.stored; });
            host_->update();
            find(L("Утят: %lld", c.stored))->adjust(delta < 0 ? views::AdjustDirection::Decrement
                                                              : views::AdjustDirection::Increment);
            EXPECT_EQ(model().petPrefs().ducklings, delta < 0 ? c.afterMinus : c.afterPlus)
                << "adjust " << delta;
        }
    }
}

TEST_F(PetTabTest, OnlyTheDucksHaveTheDucklingsRow) {
    for (PetKind k : {PetKind::cat, PetKind::capybara, PetKind::ducks, PetKind::robot}) {
        model().setPet(k);
        mountTab({Part::character});
        // The label is built with 3, the count an unedited model has. Changing that default breaks
        // the ducks' case here although the row is still shown.
        EXPECT_EQ(find(L("Утят: %lld", 3)) != nullptr, k == PetKind::ducks) << k.rawValue();
    }
}

TEST_F(PetTabTest, TheReactionsCountCountsOnlyTheFiveReactions) {
    struct Case {
        const char* what;
        std::function<void(PetPrefs&)> change;
        const char* value;
    };
    const std::vector<Case> cases{
        {"all on", [](PetPrefs&) {}, "5/5"},
        {"grab off", [](PetPrefs& p) { p.grab = false; }, "5/5"},
        {"emotes off", [](PetPrefs& p) { p.emotes = false; }, "5/5"},
        {"main screen only on", [](PetPrefs& p) { p.mainScreenOnly = true; }, "5/5"},
        {"all three switches", [](PetPrefs& p) { p.grab = p.emotes = false, p.mainScreenOnly = true; }, "5/5"},
        {"music off", [](PetPrefs& p) { p.music = false; }, "4/5"},
        {"cursor and system off", [](PetPrefs& p) { p.cursor = p.system = false; }, "3/5"},
        {"all off", [](PetPrefs& p) { p.cursor = p.notifications = p.music = p.sleep = p.system = false; }, "0/5"},
    };
    for (const Case& c : cases) {
        PetPrefs p;
        // With this on, the five reactions and the three other switches are all on, so a count
        // that took in every switch would not give 5 in the first case.
        p.mainScreenOnly = true;  // all eight switches on
        c.change(p);
        EXPECT_EQ(PetTab::reactionsValue(p), c.value) << c.what;
    }
    model().setPet(PetKind::cat);
    // Two of the uncounted switches start off, so the 4/5 after the click comes from the music
    // chip alone.
    editPrefs([](PetPrefs& p) { p.grab = false, p.emotes = false; });
    mountTab({Part::reactions});
    click(tr("Музыка"));
    EXPECT_FALSE(model().petPrefs().music) << "a chip turns its field over";
    EXPECT_EQ(PetTab::reactionsValue(model().petPrefs()), "4/5");
    click(tr("Только на главном экране"));
    EXPECT_TRUE(model().petPrefs().mainScreenOnly) << "a switch row writes its field";
    // Looks at the earlier change again: a row that wrote back an old copy of the preferences
    // would have turned music on.
    EXPECT_FALSE(model().petPrefs().music);
}

TEST_F(PetTabTest, TheTrickButtonTapsAndRaisesTheStagesTrickFlag) {
    model().setPet(PetKind::cat);
    mountTab({Part::chooser});
    click(tr("Показать трюк"));
    EXPECT_TRUE(PetStage::trickRequest);
    // The two requests are separate flags, so the trick button must leave the toy's alone.
    EXPECT_FALSE(PetStage::toyRequest);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_tap"}));
    click(PetSprite::toyTitle(PetKind::cat));
    EXPECT_TRUE(PetStage::toyRequest);
    // The recorded sounds add up over the test, so the second click is expected as a second entry.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_tap", "ui_tap"}));
}

TEST_F(PetTabTest, TheToyTooltipIsTheKindsOwn) {
    PetOnStage::installHooks({});
    struct Case {
        PetKind kind;
        std::string tooltip;
    };
    for (const Case& c : {Case{PetKind::ducks, "Одуванчик для уток"},
                          Case{PetKind::robot, trioToyHelp(PetKind::robot)},
                          Case{PetKind::cat, PetTab::toyHelp(PetKind::cat)}}) {
        SCOPED_TRACE(c.kind.rawValue());
        EXPECT_EQ(PetTab::toyHelp(c.kind), c.tooltip);
        model().setPet(c.kind);
        mountTab({Part::chooser});
        const views::AxElement* toy = find(PetSprite::toyTitle(c.kind));
        ASSERT_NE(toy, nullptr) << tree_.dump();
        host_->mouseMoved(toy->frame.center());
        // The tooltip needs the pointer to rest for a while; the manual clock is moved past that
        // wait and the update lets it appear.
        advance(1.1);
        host_->update();
        ASSERT_TRUE(host_->tooltip().has_value());
        // toyHelp() returns the lookup key, while the host shows the translated text, hence tr()
        // on the expected side.
        EXPECT_EQ(*host_->tooltip(), tr(c.tooltip));
    }
    // Kinds that share the trio's help function must still get different texts.
    EXPECT_NE(PetTab::toyHelp(PetKind::robot), PetTab::toyHelp(PetKind::alien));
}

// The pet kind overrules the parts a host asks for. With no pet, the full set shrinks to the
// chooser and a request for the character alone gives an empty tab; with the cat, every requested
// part stays.
TEST_F(PetTabTest, WithoutAPetTheSectionsAndButtonsAreMissingWhateverTheHostAsks) {
    const std::vector<std::set<Part>> asked{PetTab::allParts(), {Part::character}, {Part::reactions},
                                            {Part::character, Part::reactions}};
    model().setPet(PetKind::off);
    for (const auto& parts : asked) {
        EXPECT_EQ(PetTab::sections(parts, PetKind::off),
                  parts.contains(Part::chooser) ? std::vector<Part>{Part::chooser} : std::vector<Part>{});
        EXPECT_EQ(PetTab::sections(parts, PetKind::cat).size(), parts.size());
        mountTab(parts);
        EXPECT_EQ(find(tr("Характер")), nullptr) << tree_.dump();
        EXPECT_EQ(find(tr("На что реагирует")), nullptr) << tree_.dump();
        EXPECT_EQ(find(tr("Показать трюк")), nullptr) << tree_.dump();
    }
    mountTab();
    EXPECT_NE(find(tr("Кот, капибара или утка с утятами гуляют по свободному месту строки меню, спят, "
                      "когда вы отошли, и отвечают на щелчок.")),
              nullptr)
        << tree_.dump();
    // Goes on in the same mounted tab, so the sections have to come and go with the model's pet,
    // without a new mount.
    click(PetCard::title(PetKind::capybara));
    EXPECT_EQ(model().pet(), PetKind::capybara);
    // Read before the next card is clicked, since that click may add a sound of its own.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_select"}));
    EXPECT_NE(find(tr("Характер")), nullptr) << "choosing a pet brings the sections";
    EXPECT_NE(find(tr("На что реагирует")), nullptr);
    click(PetCard::title(PetKind::off));
    EXPECT_EQ(model().pet(), PetKind::off);
    EXPECT_EQ(find(tr("Характер")), nullptr);
}

TEST_F(PetTabTest, WhileTheDecorationIsOffTheButtonsShowButDoNothing) {
    model().setPet(PetKind::cat);
    model().setEnabled(false);
    mountTab({Part::chooser});
    ASSERT_NE(find(tr("Показать трюк")), nullptr) << tree_.dump();
    // click() itself fails when the button is absent, so the unset flags below mean a press that
    // was ignored, not a missing target.
    click(tr("Показать трюк"));
    click(PetSprite::toyTitle(PetKind::cat));
    EXPECT_FALSE(PetStage::trickRequest);
    EXPECT_FALSE(PetStage::toyRequest);
    EXPECT_TRUE(sounds().empty());
}

// A notice needs too little room, and its button also needs icons that are not hidden yet. At 20
// points both hold; after the click the notice stays without its button; at 2000 points the notice
// goes as well.
TEST_F(PetTabTest, TheRoomNoticeOffersToHideIconsOnlyWhenThatCanHelp) {
    model().setPet(PetKind::cat);
    BarRoom::simWidest() = 20;
    ASSERT_TRUE(BarRoom::petNotice(model()));
    auto notice = PetTab::roomNotice(model());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kind, PanelNotice::Kind::warning);
    EXPECT_EQ(notice->symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(notice->text, *BarRoom::petNotice(model()));
    EXPECT_TRUE(notice->hasButton());

    mountTab({Part::character, Part::reactions});
    EXPECT_EQ(find(tr("Спрятать лишние значки")), nullptr) << "only an instance with the chooser";
    mountTab({Part::chooser});
    click(tr("Спрятать лишние значки"));
    EXPECT_TRUE(model().hideIcons());
    // The value is dereferenced on the next line, so its absence must end the test here.
    ASSERT_TRUE(PetTab::roomNotice(model()));
    EXPECT_FALSE(PetTab::roomNotice(model())->hasButton()) << "icons already hidden";
    BarRoom::simWidest() = 2000;
    EXPECT_FALSE(PetTab::roomNotice(model()));
}

// A figure is a clip, whether it moves, and an optional registry key. Selection or hover picks
// "walk" over "idle"; calm stops either clip; light mode stops only the resting one. The last row
// has the key: a resting, moving figure with layersOnly set.
TEST(PetCardFigure, TheFigureFollowsSelectionHoverCalmAndLightMode) {
    struct Case {
        bool selected, hover, calm, lite, layersOnly;
        PetCard::Figure figure;
    };
    const std::vector<Case> cases{
        {false, false, false, false, false, {"idle", true, std::nullopt}},
        {true, false, false, false, false, {"walk", true, std::nullopt}},
        {false, true, false, false, false, {"walk", true, std::nullopt}},
        {false, false, false, true, false, {"idle", false, std::nullopt}},  // light: still at rest
        {true, false, false, true, false, {"walk", true, std::nullopt}},    // selected moves anyway
        {false, true, false, true, false, {"walk", true, std::nullopt}},
        {true, true, true, false, true, {"walk", false, std::nullopt}},     // calm: still, no key
        {false, false, true, true, true, {"idle", false, std::nullopt}},
        {false, false, false, false, true, {"idle", true, "pet:cat"}},
    };
    // On a failure the five flags print as digits in the order of the arguments, so the seventh
    // case reads 11101.
    for (const Case& c : cases) {
        EXPECT_EQ(PetCard::figure(PetKind::cat, c.selected, c.hover, c.calm, c.lite, c.layersOnly), c.figure)
            << c.selected << c.hover << c.calm << c.lite << c.layersOnly;
    }
    EXPECT_EQ(PetCard::liveKey(PetKind::capybara), "pet:capybara");
}

TEST_F(PetTabTest, OnAWeakGPUHoveringACardTellsTheRegistryAndNoPetTellsNothing) {
    UI2::setWeakGPUForTesting(true);
    std::vector<std::string> posted;
    // The notification's object is recorded, with an empty string standing for a missing one, so
    // that an unexpected post still shows in the list.
    auto token = base::NotificationCenter::shared().addObserver(
        UI2Live::changed, [&](const base::Notification& n) { posted.push_back(UI2Live::object(n).value_or("")); });
    mountTab({Part::chooser}, 3);
    const views::Rect cat = find(PetCard::title(PetKind::cat))->frame;
    const views::Rect off = find(PetCard::title(PetKind::off))->frame;
    host_->mouseMoved(cat.center());
    host_->update();
    EXPECT_EQ(UI2Live::current(), std::optional<std::string>("pet:cat"));
    host_->mouseMoved(off.center());
    host_->update();
    EXPECT_EQ(UI2Live::current(), std::nullopt) << "leaving the cat clears it; the off card adds nothing";
    // The cat is posted twice, once when the hover sets it and once when leaving clears it: the
    // notification names the card whose state changed, not the current one.
    EXPECT_EQ(posted, (std::vector<std::string>{"pet:cat", "pet:cat"}));
    EXPECT_EQ(find(PetCard::title(PetKind::cat))->frame, cat) << "the card does not lift";
}

TEST_F(PetTabTest, OnAStrongGPUAHoveredCardLiftsUnlessMotionIsReduced) {
    UI2::setWeakGPUForTesting(false);
    for (const bool reduce : {false, true}) {
        // With no pet chosen the cat's card is unselected, so what changes between the two
        // pictures comes from the pointer.
        model().setPet(PetKind::off);
        mount(views::View(PetTab{.model = &model(), .parts = {Part::chooser}, .gridCols = 3}),
              views::Environment{}.with(ui2env::reduce, std::optional(reduce)));
        const views::Rect rest = find(PetCard::title(PetKind::cat))->frame;
        // The ring's top band across the middle of the card, and the card's row 3 points above.
        const int x = static_cast<int>(rest.center().x), band = static_cast<int>(rest.minY());
        const auto before = host_->render(1);
        // The ring and the page above it must differ in colour, or the comparison after the hover
        // could not tell a lifted card from a resting one.
        ASSERT_NE(before->pixel(x, band), before->pixel(x, band - 3));
        host_->mouseMoved(rest.center());
        host_->update();
        advance(1);
        host_->update();
        const auto after = host_->render(1);
        // At scale 1 a point is a pixel. A card lifted by 3 points puts the ring's old colour 3
        // rows higher; with reduced motion that row keeps the page's colour.
        EXPECT_EQ(after->pixel(x, band - 3), before->pixel(x, reduce ? band - 3 : band)) << "reduce " << reduce;
        EXPECT_EQ(UI2Live::current(), std::nullopt) << "the registry is not told";
    }
}

// How many pixels of the selected cat's stage change over 0.35 s, in an environment.
TEST_F(PetTabTest, InCalmModeEveryFigureStandsStill) {
    model().setPet(PetKind::cat);
    auto stageChanges = [this](const views::Environment& env) {
        mount(views::View(PetTab{.model = &model(), .parts = {Part::chooser}, .gridCols = 3}), env);
        const views::Rect card = find(PetCard::title(PetKind::cat))->frame;
        // The dot's entry has to be over before the first picture, or its movement would be
        // counted as the figure's.
        advance(1);  // the check dot has sprung in
        host_->update();
        const auto before = host_->render(1);
        advance(0.35);
        host_->update();
        const auto after = host_->render(1);
        int changed = 0;
        // The stage inside the ring's 2-point band; the name below it is left out.
        for (int y = static_cast<int>(card.minY()) + 2; y < static_cast<int>(card.minY()) + 2 + 88; ++y)
            for (int x = static_cast<int>(card.minX()) + 2; x < static_cast<int>(card.maxX()) - 2; ++x)
                changed += before->pixel(x, y) != after->pixel(x, y);
        return changed;
    };
    // Proves that the measurement notices a walking figure; without it, the zero expected in calm
    // mode would mean little.
    EXPECT_GT(stageChanges({}), 50) << "the selected cat walks";
    EXPECT_EQ(stageChanges(views::Environment{}.with(ui2env::calm, std::optional(true))), 0)
        << "calm: the selected cat stands still";
}

}  // namespace
