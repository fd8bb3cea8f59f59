// The notch card's settings section: which rows show on a Mac with and without a notch, while a
// rival notch application runs and while the middle of the bar has no room; the switches write
// the card's settings through its controller; the middle-of-the-bar row dims and goes inert
// while the card is off; every text is in every language's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "main/infra/Localization.h"
#include "main/kit/UI2Section.h"
#include "main/model/BarModel.h"
#include "main/panel/NotchPeekModule.h"
#include "platform/base/Json.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace tessaline {
namespace {

using Kind = NotchPeek::Status::Kind;

// A 1512 × 982 screen whose top carries a notch from x 650 to 862, 32 pt deep under a 37 pt bar.
desk::Screen moduleNotchedScreen() {
    // The y axis grows upwards, so the two strips beside the notch start at 982 - 32 = 950. The
    // notch itself is the gap between them: the left one ends at 650 and the right one starts at
    // 862, which leaves 212 points.
    desk::Screen s;
    s.number = 1;
    s.frame = {0, 0, 1512, 982};
    s.visibleFrame = {0, 0, 1512, 982 - 37};
    s.safeAreaTop = 32;
    s.auxiliaryTopLeftArea = desk::Rect{0, 982 - 32, 650, 32};
    s.auxiliaryTopRightArea = desk::Rect{862, 982 - 32, 1512 - 862, 32};
    return s;
}

// A 1440 × 900 screen without a notch under a 24 pt bar.
desk::Screen modulePlainScreen() {
    // The safe area and the two top strips keep their defaults; their absence is what makes this a
    // screen without a notch.
    desk::Screen s;
    s.number = 2;
    s.frame = {0, 0, 1440, 900};
    s.visibleFrame = {0, 0, 1440, 900 - 24};
    return s;
}

// The stored settings of the card. They are removed before and after each test, so that no test
// starts from a switch another one flipped.
constexpr const char* kModuleKeys[] = {"notchPeekOn", "notchPeekCenter", "notchPeekForce",
                                       "notchPeekRecent"};

// Runs the real controller and its section against a made-up desktop. The section refers to the
// controller and the controller is started on the model, so they are built in the order model,
// controller, host and dropped in reverse.
class NotchPeekModuleTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        L10n::reloadForTesting();
        // Cleared before the model and the controller are made, so both start from the defaults.
        // The section's own stored state under its key goes too.
        for (const char* key : kModuleKeys) base::UserDefaults::standard().remove(key);
        base::UserDefaults::standard().remove(UI2Section::key("notch"));
        model = std::make_unique<BarModel>();
    }
    // The host goes first because its view refers to the controller, and the model goes last
    // because the controller was started on it.
    void TearDown() override {
        host.reset();
        peek.reset();
        model.reset();
        for (const char* key : kModuleKeys) base::UserDefaults::standard().remove(key);
        base::UserDefaults::standard().remove(UI2Section::key("notch"));
        KitSoundTest::TearDown();
        L10n::reloadForTesting();
    }
    // The controller on these screens, started, and its section in a 420 × 600 column.
    void show(std::vector<desk::Screen> shown) {
        // The closure below reads this member at each call instead of a copy. The rest of the
        // desktop is silent: no applications run and no button is pressed, so a rival can come
        // only from setRivalSim. A geometry a test needs from the start is set on the model before
        // this call.
        screens = std::move(shown);
        NotchPeek::Desk d;
        d.screens = [this] { return screens; };
        d.running = [] { return std::vector<desk::RunningApplication>{}; };
        d.mousePressed = [] { return false; };
        d.openApplication = [](const std::string&) { return false; };
        peek = std::make_unique<NotchPeek>(d, nullptr);
        peek->start(*model);
        host = std::make_unique<views::Host>(
            views::View(NotchPeekModule(*peek)).frame(420, 600, views::Alignment::topLeading()));
        host->setSize({420, 600});
        host->update();
    }
    // Updates first, so a change made in the controller or the model just before is already laid
    // out.
    bool shows(const std::string& id) {
        host->update();
        return host->frameOf(id).has_value();
    }
    // Takes the Russian key and looks for its translation, so the check holds in whichever
    // language the interface runs.
    bool showsText(const std::string& russian) {
        host->update();
        return host->accessibility().find(tr(russian)) != nullptr;
    }
    // A click on the switch at the right end of a row.
    void flip(const std::string& id) {
        host->update();
        const auto frame = host->frameOf(id);
        ASSERT_TRUE(frame) << id;
        // Aims 22 points inside the right edge at half height: in a row from x 0 to 420 that is x
        // 398. A failed assertion above leaves only this helper, and the test that called it goes
        // on.
        const views::Point at{frame->origin.x + frame->size.width - 22,
                              frame->origin.y + frame->size.height / 2};
        host->mouseDown(at);
        host->mouseUp(at);
        host->update();
    }
    // The darkest ink (largest of red, green and blue) of a row's texts in the picture, on the
    // light section.
    double darkest(const std::string& id) {
        // Each pixel counts by its largest channel, so a strong colour does not pass for dark ink:
        // pure blue gives 1, a grey of 0.2 gives 0.2. The smallest such value in the row wins. The
        // result is -1 if the row or the picture is missing.
        host->update();
        const auto frame = host->frameOf(id);
        // One pixel per point, so the frame's coordinates serve as pixel indices. The scan stops
        // 60 points before the right edge to keep the switch out of the measure.
        const auto picture = host->render(1);
        if (!frame || !picture) return -1;
        double best = 1;
        for (int y = static_cast<int>(frame->origin.y);
             y < static_cast<int>(frame->origin.y + frame->size.height); ++y)
            for (int x = static_cast<int>(frame->origin.x);
                 x < static_cast<int>(frame->origin.x + frame->size.width - 60); ++x) {
                // A row may reach past the edge of the picture; those pixels are skipped.
                if (x < 0 || y < 0 || x >= picture->width() || y >= picture->height()) continue;
                const gfx::Color c = picture->color(x, y);
                best = std::min(best, std::max({c.r, c.g, c.b}));
            }
        return best;
    }

    // Declared in the order they depend on one another, so that destruction in reverse is right
    // too.
    std::vector<desk::Screen> screens;
    std::unique_ptr<BarModel> model;
    std::unique_ptr<NotchPeek> peek;
    std::unique_ptr<views::Host> host;
};

TEST(NotchPeekModuleRows, EachOptionalRowShowsOnlyWhenItsCaseHolds) {
    struct Case {
        const char* sentence;
        bool hasNotch;
        std::optional<std::string> rival;
        NotchPeek::Status status;
        NotchPeekModule::Rows rows;
    };
    // The force row depends on the rival's name and not on the status: in the fourth case the card
    // works and the row stays, so that the choice can be taken back. The hint depends on the
    // status kind. Rows not named in an initializer are expected to be hidden.
    const Case cases[] = {
        {"a Mac with a notch shows the first row alone", true, std::nullopt, {Kind::works, true},
         {}},
        {"a Mac without one offers the middle of the bar", false, std::nullopt,
         {Kind::noNotch}, {.center = true}},
        {"a running rival offers to show anyway, with or without a notch", true, "NotchNook",
         {Kind::rival, false, "NotchNook"}, {.force = true}},
        {"a rival while forced still keeps its row", true, "NotchNook", {Kind::works, true},
         {.force = true}},
        {"no room in the middle adds the hint", false, std::nullopt, {Kind::noRoom},
         {.center = true, .noRoom = true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotchPeekModule::rowsFor(c.hasNotch, c.rival, c.status), c.rows) << c.sentence;
}

TEST_F(NotchPeekModuleTest, OnANotchedMacTheFirstRowAloneSwitchesTheCardOffAndOn) {
    show({moduleNotchedScreen()});
    EXPECT_TRUE(shows("notch.on"));
    EXPECT_FALSE(shows("notch.center")) << "the middle of the bar never shows under a notch";
    EXPECT_FALSE(shows("notch.force"));
    EXPECT_FALSE(shows("notch.noRoom"));
    EXPECT_TRUE(showsText("Задержите курсор на вырезе — выедет карточка: музыка, питомец, темы и "
                          "украшения"));
    EXPECT_TRUE(shows("notch.value.on"));
    // The keys were removed in SetUp, so this also shows that the card is on by default. The true
    // beside works goes with the notch; the card in the middle of the bar reports false.
    ASSERT_EQ(peek->status(), (NotchPeek::Status{Kind::works, true}));

    // One click has to reach the controller, the stored setting, the status and the header, so
    // each is checked separately.
    flip("notch.on");
    EXPECT_FALSE(peek->on());
    EXPECT_EQ(base::UserDefaults::standard().boolValue("notchPeekOn"), false);
    EXPECT_EQ(peek->status().kind, Kind::off) << "the controller refreshed";
    EXPECT_TRUE(shows("notch.value.off")) << "the header follows the switch";
    flip("notch.on");
    EXPECT_TRUE(peek->on());
    EXPECT_EQ(base::UserDefaults::standard().boolValue("notchPeekOn"), true);
    EXPECT_TRUE(shows("notch.value.on"));
}

TEST_F(NotchPeekModuleTest, WithoutANotchTheMiddleRowDimsAndGoesInertWhileTheCardIsOff) {
    show({modulePlainScreen()});
    EXPECT_TRUE(showsText("На этом Маке нет выреза — карточка может выезжать из середины строки "
                          "меню"));
    // Asserted before measuring: without the row darkest would give -1, and the comparison with
    // lit + 0.25 below would pass for almost any ink.
    ASSERT_TRUE(shows("notch.center"));
    const double lit = darkest("notch.center");
    // Turned on first, so that a click getting through the dimmed row later would show as a change
    // to off. The switch lies outside the measured part, so flipping it does not disturb lit.
    flip("notch.center");
    EXPECT_TRUE(peek->center());
    EXPECT_EQ(base::UserDefaults::standard().boolValue("notchPeekCenter"), true);

    flip("notch.on");
    ASSERT_FALSE(peek->on());
    // Half opacity moves the ink halfway to the light ground: ink of 0.1 on a ground of 1 becomes
    // 0.55, a rise of 0.45, well over the 0.25 asked for.
    EXPECT_GT(darkest("notch.center"), lit + 0.25) << "drawn at half opacity";
    flip("notch.center");
    // Switching the card off also leaves the choice of the middle as it was, so it is still there
    // when the card comes back on.
    EXPECT_TRUE(peek->center()) << "a click on the dimmed row changes nothing";
    EXPECT_EQ(base::UserDefaults::standard().boolValue("notchPeekCenter"), true);
}

TEST_F(NotchPeekModuleTest, ARivalNamesItselfInTheShowAnywayRowAndItsQuitRemovesTheRow) {
    show({moduleNotchedScreen()});
    // Sets the rival by hand, since the simulated desktop reports no running applications.
    peek->setRivalSim("NotchNook");
    ASSERT_TRUE(shows("notch.force"));
    EXPECT_TRUE(host->accessibility().find(
        L("Вырез занят программой %@ — карточку не показываю", std::string("NotchNook"))))
        << host->accessibility().dump();
    flip("notch.force");
    EXPECT_TRUE(peek->force());
    EXPECT_EQ(base::UserDefaults::standard().boolValue("notchPeekForce"), true);
    EXPECT_EQ(peek->status(), (NotchPeek::Status{Kind::works, true})) << "shown anyway";
    // Nothing has switched the force setting off at this point, so the row goes because the rival
    // is gone.
    peek->setRivalSim(std::nullopt);
    EXPECT_FALSE(shows("notch.force"));
}

TEST_F(NotchPeekModuleTest, TheNoRoomHintShowsWhileTheMiddleIsTooNarrowAndGoesWithIt) {
    // Set before show, so the controller starts with this geometry. The second geometry differs
    // only in its third number, 500 instead of 701, and that alone turns noRoom into works.
    model->setGeometry(BarGeometry::make(1440, 24, 701, 1000, std::nullopt));
    show({modulePlainScreen()});
    flip("notch.center");
    ASSERT_EQ(peek->status().kind, Kind::noRoom);
    EXPECT_TRUE(shows("notch.noRoom"));
    model->setGeometry(BarGeometry::make(1440, 24, 500, 1000, std::nullopt));
    // Makes the controller work out its status from the new geometry before it is read.
    peek->refresh();
    ASSERT_EQ(peek->status(), (NotchPeek::Status{Kind::works, false}));
    EXPECT_FALSE(shows("notch.noRoom"));
}

// A file that cannot be read or parsed gives a default Json, which the test rejects because it is
// not an object.
base::Json moduleTable(const std::string& language) {
    std::ifstream file(testing_support::sourceDir() / "Resources/Localization" / language /
                       "notchrows.json");
    std::stringstream text;
    text << file.rdbuf();
    auto json = base::parseJson(text.str());
    return json ? *json : base::Json();
}

TEST(NotchPeekModuleLocalization, EveryLanguageHasEveryTextOfTheSection) {
    const char* const keys[] = {
        "Вырез", "Включено", "Выключено", "Заглянуть в вырез",
        "Задержите курсор на вырезе — выедет карточка: музыка, питомец, темы и украшения",
        "На этом Маке нет выреза — карточка может выезжать из середины строки меню",
        "Показывать по центру строки меню",
        "Там щелчок открывает карточку, а рябь и «Спрятать значки» в этом месте не работают",
        "Показывать всё равно", "Вырез занят программой %@ — карточку не показываю",
        "Сейчас в середине строки меню нет места — карточка появится, когда меню станет "
        "короче"};
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const base::Json texts = moduleTable(language);
        ASSERT_TRUE(texts.is_object());
        // Copies each literal into a string, which the find and the comparison below need. A
        // failed ASSERT ends the whole test at the first missing text, and the trace names the
        // language it happened in.
        for (const std::string key : keys) {
            ASSERT_TRUE(texts.contains(key) && texts[key].is_string()) << key;
            const std::string text = texts[key].get<std::string>();
            EXPECT_FALSE(text.empty()) << key;
            // The keys are the Russian texts themselves, so that table must map each one to
            // itself.
            if (std::string(language) == "ru") {
                EXPECT_EQ(text, key);
            }
            // Without the placeholder the message would lose the name of the rival application.
            if (key.find("%@") != std::string::npos) {
                EXPECT_NE(text.find("%@"), std::string::npos) << "keeps the name's place";
            }
        }
    }
}

}  // namespace
}  // namespace tessaline
