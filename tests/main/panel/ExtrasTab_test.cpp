// The extras tab: the banner field's 48-character cut and its switching the banner on, the
// counter, the switch that hands the field the focus, the fireworks button's reasons, the rows
// that come and go with the notch, the season and the decoration, the grid's columns and the
// sections a host asks for, always in case order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/banner/BannerStyles.h"
#include "main/decor/BarDecorText.h"
#include "main/kit/UI2Section.h"
#include "main/model/BarModel.h"
#include "main/panel/BarRoom.h"
#include "main/panel/ExtrasTab.h"
#include "platform/base/Observation.h"
#include "tests/main/panel/ExtrasTabFixture.h"

namespace {

using namespace tessaline;

// Returns an empty string when times is zero or less. It repeats whole units, not bytes: kAccented
// is 3 bytes long, so 60 times gives 180 bytes but 60 visible characters.
std::string extrasRepeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

// A letter with a combining acute accent: one character, two code points.
const std::string kAccented = "e\xCC\x81";

class ExtrasBannerTest : public ExtrasTabTest {
  protected:
    // Mounts the banner section alone. The tab holds a plain pointer to the model, so the
    // fixture's TearDown drops the host before the model.
    void mountBanner() {
        mount(View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::banner}}));
    }
    using View = views::View;
};

TEST_F(ExtrasBannerTest, PastingSixtyCharactersStoresTheFirstFortyEight) {
    mountBanner();
    click("extras.bannerField");
    // Sixty letters are 120 code points or 180 bytes. A cut after 48 code points would leave 24
    // letters and one after 48 bytes 16, so only a cut by visible characters gives the expected 48
    // letters (144 bytes). The click before it gives the field the focus, which the Command-V key
    // needs.
    paste(extrasRepeat(kAccented, 60));
    EXPECT_EQ(model().bannerText(), extrasRepeat(kAccented, 48))
        << "characters as the user sees them, not code points or bytes";
    EXPECT_EQ(ExtrasTab::counter(model()), "48/48");
    EXPECT_TRUE(model().bannerOn()) << "a pasted text switches the banner on";
}

TEST_F(ExtrasBannerTest, ALongTextFromElsewhereIsCountedInFullUntilTheFieldIsEdited) {
    // setBannerText stores the text whole, while an edit in the field goes through the cut. The
    // typed y makes 61 characters and the expected text has none of it: the first 48 characters
    // are kept and the rest, the new letter included, falls off.
    model().setBannerText(extrasRepeat("x", 60));
    mountBanner();
    EXPECT_EQ(ExtrasTab::counter(model()), "60/48");
    EXPECT_EQ(model().bannerText().size(), 60u) << "showing the field cuts nothing";
    click("extras.bannerField");
    type("y");
    EXPECT_EQ(model().bannerText(), extrasRepeat("x", 48));
    EXPECT_EQ(ExtrasTab::counter(model()), "48/48");
}

TEST_F(ExtrasBannerTest, TypingSwitchesTheBannerOnOnlyWithSomethingBesidesSpaces) {
    struct Step {
        const char* what;
        std::string text;  // what the field holds after the edit
        bool on;           // the banner switch afterwards
    };
    // Here only spaces and tabs count as blank. A line break counts as text and turns the banner
    // on, unlike in writeBannerOn, which treats a text of blanks and a line break as empty.
    const Step steps[] = {
        {"a space leaves the banner off", " ", false},
        {"spaces and a tab still leave it off", " \t ", false},
        {"a line break is not trimmed away, so it counts", " \n", true},
    };
    // Each step starts from off and empty. Writing a text never turns the banner back off, so a
    // step that turned it on would otherwise decide the next one, and a text equal to the stored
    // one is not written at all.
    for (const Step& s : steps) {
        model().setBannerOn(false);
        model().setBannerText("");
        ExtrasTab::writeText(model(), s.text);
        EXPECT_EQ(model().bannerOn(), s.on) << s.what;
    }

    model().setBannerOn(false);
    model().setBannerText("");
    mountBanner();
    click("extras.bannerField");
    type(" ");
    EXPECT_FALSE(model().bannerOn()) << "typing a space keeps the banner off";
    type("a");
    EXPECT_TRUE(model().bannerOn()) << "the first letter turns it on";
    EXPECT_EQ(model().bannerText(), " a");
    // Command-A selects the whole text and Backspace removes it. These keys go to the host
    // directly, without the type helper, so settle has to follow before the model is read. The
    // switch works one way: text can turn the banner on, but an emptied field leaves it as it was.
    host_->keyDown(views::KeyPress::character("a", views::kCommandKey));
    host_->keyDown(views::KeyPress::special(views::Key::Backspace));
    settle();
    EXPECT_EQ(model().bannerText(), "");
    EXPECT_TRUE(model().bannerOn()) << "clearing the field leaves the banner on";
}

TEST_F(ExtrasBannerTest, AnEqualTextIsNotWrittenAgain) {
    model().setBannerText("hello");
    int writes = 0;
    // The first closure reads the text, which registers it as observed; the second counts its
    // changes. The first "hello" is set before the watch begins so that it is not counted, and the
    // token is kept in a local so the watch lasts through writeText.
    base::TrackingToken watch =
        base::withObservationTracking([&] { (void)model().bannerText(); }, [&] { ++writes; });
    ExtrasTab::writeText(model(), "hello");
    EXPECT_EQ(writes, 0);
}

TEST_F(ExtrasBannerTest, SwitchingOnWithoutTextHandsTheFieldTheFocus) {
    struct Case {
        const char* what;
        std::string text;
        bool onBefore;
        bool focus;
    };
    // The result of writeBannerOn says whether the field should take the focus. That needs both a
    // change to on and a text that is blank once trimmed, line breaks included; switching off
    // gives false even with an empty text.
    const Case cases[] = {
        {"switched on with an empty text: focus", "", false, true},
        {"switched on with blanks only: focus", "  \n", false, true},
        {"switched on with a text: the focus stays", "Привет", false, false},
        {"switched off: the focus stays", "", true, false},
    };
    // The written value is the opposite of onBefore, so each case is a real change of the switch.
    // The switch is written whatever the answer about the focus is.
    for (const Case& c : cases) {
        model().setBannerText(c.text);
        model().setBannerOn(c.onBefore);
        EXPECT_EQ(ExtrasTab::writeBannerOn(model(), !c.onBefore), c.focus) << c.what;
        EXPECT_EQ(model().bannerOn(), !c.onBefore) << c.what;
    }

    model().setBannerText("");
    model().setBannerOn(false);
    mountBanner();
    // Only the switch is clicked, never the field. The typed Z can reach the text only if the
    // focus was handed over.
    click("extras.bannerSwitch");
    ASSERT_TRUE(model().bannerOn());
    type("Z");
    EXPECT_EQ(model().bannerText(), "Z") << "the keys go straight into the field";
}

TEST_F(ExtrasTabTest, TheFirstReasonAgainstFireworksWinsAndDisablesTheButton) {
    struct Case {
        const char* what;
        bool enabled;
        BarShape shape;
        std::optional<std::string> reason;
    };
    // The first case has both reasons at once and expects the switched-off one, which fixes the
    // order of the checks. An empty optional means the button works.
    const std::vector<Case> cases = {
        {"off and a line: the switch is the reason", false, BarShape::line, "Tessaline выключен"},
        {"off: the switch", false, BarShape::full, "Tessaline выключен"},
        {"on and a line: the shape", true, BarShape::line, "В «Линии» салюта нет"},
        {"on and any other shape: nothing stops them", true, BarShape::pill, std::nullopt},
    };
    for (const Case& c : cases) {
        model().setEnabled(c.enabled);
        model().setShape(c.shape);
        EXPECT_EQ(ExtrasTab::fireworksBlocked(model()), c.reason) << c.what;
    }

    // launchFireworks starts a show even with the application off and the line shape, so the block
    // lies in the button and not in the model. A working button would stop the running show on
    // this click, so a start value that is still set proves the click was ignored. The reason must
    // also be in the accessibility tree.
    model().setEnabled(false);
    model().setShape(BarShape::line);
    model().launchFireworks();
    mount(views::View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::festive}}));
    click("extras.fireworks");
    EXPECT_TRUE(model().fireworksStart()) << "a blocked button cannot stop a running show either";
    EXPECT_TRUE(sounds().empty());
    const views::AxElement tree = host_->accessibility();
    EXPECT_NE(tree.find("Tessaline выключен"), nullptr) << tree.dump();
}

TEST_F(ExtrasTabTest, TheFireworksButtonStartsAndStopsAShowAndComesBackByItself) {
    mount(views::View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::festive}}));
    click("extras.fireworks");
    ASSERT_TRUE(model().fireworksStart());
    click("extras.fireworks");
    EXPECT_FALSE(model().fireworksStart()) << "a second click stops the show";
    // Checked before the third click, which would add another sound. The start plays ui_on and the
    // stop ui_off.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_on", "ui_off"}));
    click("extras.fireworks");
    // 12.3 seconds pass the 12 second length with a margin. The update afterwards lets the button
    // evaluate again, so its title returns to the one that starts a show.
    advance(12.3);
    host_->update();
    EXPECT_FALSE(model().fireworksStart()) << "the show ends by itself after 12 s";
    EXPECT_NE(host_->accessibility().find("Запустить салют"), nullptr);
}

TEST_F(ExtrasTabTest, TheFireworksPillIsLitInThePanelPlainInTheWindowAndDimmedWhenBlocked) {
    struct Case {
        const char* what;
        bool inWindow;
        bool enabled;
        bool accent;   // the accent gradient, blue at its leading end, not a grey fill
        double alpha;  // the pill's opacity over a clear ground
    };
    // An alpha of -1 means the opacity is not checked for that case. The blocked pill must still
    // be blue: blocking dims the accent look but does not replace it with the plain one.
    const Case cases[] = {
        {"in the panel: the accent look", false, true, true, 1.0},
        {"in the window: the plain look", true, true, false, -1},
        {"blocked in the panel: dimmed to 45 %", false, false, true, 0.45},
    };
    for (const Case& c : cases) {
        model().setEnabled(c.enabled);
        const views::View tab(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::festive}});
        mount(c.inWindow ? ui2InWindow(tab) : tab, {420, 300});
        const auto pill = host_->frameOf("extras.fireworks");
        ASSERT_TRUE(pill) << c.what;
        const gfx::ImageRef picture = host_->render(2);
        // Samples 6 points inside the leading edge at half height. The picture has two pixels per
        // point, so a pill starting at x 20 is read at pixel 52.
        const gfx::Color at = picture->color(static_cast<int>((pill->minX() + 6) * 2),
                                             static_cast<int>(pill->midY() * 2));
        // A grey has equal red and blue, so a lead of more than 0.2 for blue tells the gradient
        // from a plain fill.
        const bool blue = at.b > at.r + 0.2;
        EXPECT_EQ(blue, c.accent) << c.what;
        if (c.alpha > 0) {
            // The tolerance accepts 0.39 to 0.51 for the dimmed pill, well apart from the 0.94 and
            // more of a full one.
            EXPECT_NEAR(at.a, c.alpha, 0.06) << c.what;
        }
    }
}

TEST_F(ExtrasTabTest, TheNotchRowShowsOnlyWithANotchAndADecorationThatFollowsIt) {
    // Covers each decoration, so a new one that follows the notch fails here until it is added to
    // the list below. The season is still off in this loop, which is why none is expected to show
    // no row.
    for (BarDecor decor : BarDecor::allCases()) {
        model().setDecor(decor);
        const bool follows = decor == BarDecor::neon || decor == BarDecor::cables ||
                             decor == BarDecor::pixels || decor == BarDecor::garland ||
                             decor == BarDecor::fairy;
        EXPECT_EQ(ExtrasTab::showsHugRow(model(), true), follows) << decor.rawValue();
        EXPECT_FALSE(ExtrasTab::showsHugRow(model(), false))
            << decor.rawValue() << ": never without a notch";
    }
    model().setDecor(BarDecor::none);
    model().setFestive(true);
    EXPECT_TRUE(ExtrasTab::showsHugRow(model(), true))
        << "no decoration in the season shows the garland, which follows the notch";

    // From here the row is checked in the mounted tab, where the notch comes from the simulated
    // desktop and not from an argument. The season goes off again so that only the chosen
    // decoration counts.
    model().setFestive(false);
    model().setDecor(BarDecor::fairy);
    mount(views::View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::decor}}));
    EXPECT_TRUE(shows("extras.hugNotch")) << "the MacBook of the desktop has a notch";
    click("decorRow.baubles");
    EXPECT_EQ(model().decor(), BarDecor::baubles);
    EXPECT_FALSE(shows("extras.hugNotch"));
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_select"});

    // Loads a desktop whose screen has no notch. Neon follows a notch, so the missing row can only
    // come from the screen.
    load("external-24.json");
    model().setDecor(BarDecor::neon);
    mount(views::View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::decor}}));
    EXPECT_FALSE(shows("extras.hugNotch")) << "a screen without a notch";
}

TEST_F(ExtrasTabTest, TheSeasonRowOfTheDecorationsShowsOnlyWithoutADecorationOfOnesOwn) {
    mount(views::View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::decor}}));
    EXPECT_FALSE(shows("extras.festiveRow"));
    // The model is changed behind the mounted tab, without a click, so the row must appear and go
    // through the tab's own observation at the next update.
    model().setFestive(true);
    host_->update();
    EXPECT_TRUE(shows("extras.festiveRow"));
    model().setDecor(BarDecor::stars);
    host_->update();
    EXPECT_FALSE(shows("extras.festiveRow")) << "an own decoration hangs instead";
}

TEST_F(ExtrasTabTest, TheGridHasAtLeastOneColumn) {
    struct Case {
        int asked;
        int columns;
    };
    // Zero and negative numbers are raised to 1; larger ones pass unchanged.
    for (const Case c : {Case{-2, 1}, Case{0, 1}, Case{1, 1}, Case{3, 3}})
        EXPECT_EQ(ExtrasTab::columns(c.asked), c.columns) << c.asked;

    // Each call mounts a new tab, so the positions compared come from separate hosts of the same
    // size. A row that is not there fails the expectation and gives -1.
    const auto rowX = [&](int cols, const char* decor) {
        mount(views::View(ExtrasTab{
                  .model = &model(), .parts = {ExtrasTab::Part::decor}, .decorCols = cols}),
              {700, 1200});
        const auto frame = host_->frameOf(std::string("decorRow.") + decor);
        EXPECT_TRUE(frame) << decor;
        return frame ? frame->origin.x : -1;
    };
    EXPECT_EQ(rowX(0, "none"), rowX(0, "neon")) << "0 columns lays the rows under one another";
    EXPECT_LT(rowX(3, "none"), rowX(3, "neon")) << "3 columns put the second row beside the first";
    // With 3 columns the fourth entry has index 3, and 3 modulo 3 is column 0, the same x as the
    // first.
    EXPECT_EQ(rowX(3, "none"), rowX(3, "plasma")) << "the fourth starts the next line";
}

TEST_F(ExtrasTabTest, SectionsFollowTheCaseOrderWhateverTheHostAsked) {
    mount(views::View(ExtrasTab{.model = &model(),
                                .parts = {ExtrasTab::Part::banner, ExtrasTab::Part::notch,
                                          ExtrasTab::Part::festive, ExtrasTab::Part::decor}}));
    // The expected order from top to bottom. The parts above are asked for in another order,
    // banner first and decor last, so keeping the asked order would fail.
    const std::vector<std::string> ids = {"extras.decor", "extras.notch",
                                          "extras.festive", "extras.banner"};
    // Comparing each section with the one before it is enough to prove the whole order.
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT(host_->frameOf(ids[i - 1])->origin.y, host_->frameOf(ids[i])->origin.y) << ids[i];

    mount(views::View(ExtrasTab{.model = &model(), .parts = {}}));
    for (const std::string& id : ids) EXPECT_FALSE(shows(id)) << "an empty set, an empty tab";
}

TEST_F(ExtrasTabTest, SummariesSayWhatIsChosen) {
    EXPECT_EQ(ExtrasTab::decorSummary(model()), "Без украшения");
    model().setDecor(BarDecor::garland);
    EXPECT_EQ(ExtrasTab::decorSummary(model()), title(BarDecor::garland));
    EXPECT_EQ(ExtrasTab::festiveSummary(model()), "Выключено");
    model().setFestive(true);
    EXPECT_EQ(ExtrasTab::festiveSummary(model()), "Включено");
    // While the banner is off its summary says so; the name of the style takes that place only
    // once it is on.
    EXPECT_EQ(ExtrasTab::bannerSummary(model()), "Выключено");
    model().setBannerOn(true);
    model().setBannerStyle(BannerStyle::retro);
    EXPECT_EQ(ExtrasTab::bannerSummary(model()), BannerStyles::title(BannerStyle::retro));
}

TEST_F(ExtrasTabTest, ChoosingAStyleClicksAndWritesIt) {
    mount(views::View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::banner}}));
    // Exactly one sound is expected, so choosing a style must not also play the sound of a switch.
    click("styleChip.pixel");
    EXPECT_EQ(model().bannerStyle(), BannerStyle::pixel);
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_select"});
}

TEST_F(ExtrasTabTest, ABannerWithoutRoomOffersToHideIconsUnlessTheyAreHidden) {
    // Sets the widest free place of the bar to 20 points by hand, too little for the text below.
    // The value is static and outlives the test, so the fixture's TearDown clears it.
    BarRoom::simWidest() = 20;
    model().setBannerText("Не отвлекать");
    model().setBannerOn(true);
    mount(views::View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::banner}}));
    EXPECT_FALSE(shows("extras.bannerHint")) << "the notice replaces the hint";
    // The tree needs a name of its own: action points into it and would dangle if the tree were a
    // temporary.
    const views::AxElement tree = host_->accessibility();
    const views::AxElement* action = tree.find("Спрятать лишние значки");
    ASSERT_NE(action, nullptr) << tree.dump();
    // The action is found by its text and clicked at the centre of its accessibility frame. Hiding
    // the icons removes the offer, but the notice stays because the simulated room is still 20.
    host_->mouseDown(action->frame.center());
    host_->mouseUp(action->frame.center());
    settle();
    EXPECT_TRUE(model().hideIcons());
    EXPECT_TRUE(shows("extras.bannerNotice"));
    EXPECT_EQ(host_->accessibility().find("Спрятать лишние значки"), nullptr)
        << "with the icons hidden already the card has no action";
    // Clearing the width changes nothing in the model, so the new text that follows is what makes
    // the section evaluate again and find the room.
    BarRoom::simWidest().reset();
    model().setBannerText("Да");  // the room is read afresh at the next evaluation
    host_->update();
    EXPECT_TRUE(shows("extras.bannerHint"));
}

}  // namespace
