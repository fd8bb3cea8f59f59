// The menu-text colour decision: the luminance thresholds, the rules as a table of situations,
// and the whole decision on the simulated desktop with its launch hold, setting and log line.
#include <gtest/gtest.h>

#include "main/model/BarModel.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/MenuTextDecision.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

// Checks the choice between light and dark menu text in layers. Tables feed two plain functions
// first: one classifies a luminance, the other applies the rules to a struct of facts plus a
// remembered button answer. A fixture then runs the whole decision object against a simulated
// desktop, where model, status item and decision share one set-up and the measured wallpaper strip
// lives in static state that is reset around each test. Button appearance and model are set before
// update() is called, and the main run loop has to turn before a wallpaper measurement counts.
// Generated pictures finally test the strip reader by itself.
struct LumaCase {
    double luma;
    // An approximate luminance has to be further from the middle before it decides anything.
    bool exact;
    // True asks for light text because the background is dark; empty means the luminance lies in
    // the undecided middle.
    std::optional<bool> light;
};

TEST(MenuTextLumaTest, ThresholdsForExactAndApproximateLuminance) {
    // The values sit on both sides of each limit. An exact 0.42 still gives light text and 0.43
    // gives no answer; an approximate reading already stops deciding between 0.28 and 0.29. So
    // 0.42 appears twice with different results, and so does 0.58 at the bright end.
    const std::vector<LumaCase> cases = {
        {0.10, true, true},          {0.42, true, true},   {0.43, true, std::nullopt},
        {0.57, true, std::nullopt},  {0.58, true, false},  {0.90, true, false},
        {0.28, false, true},         {0.29, false, std::nullopt}, {0.42, false, std::nullopt},
        {0.58, false, std::nullopt}, {0.71, false, std::nullopt}, {0.72, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classifyLuma(c.luma, c.exact), c.light)
            << c.luma << (c.exact ? " exact" : " approximate");
    }
}

struct DecideCase {
    const char* what;
    MenuTextFacts facts;
    // The button answer remembered from earlier, before the decision runs; empty when there is
    // none.
    std::optional<bool> lastButton;
    bool light;
    // A separate answer for the left side. It stays empty unless the left side is to differ, which
    // happens here only for the dark button on a light system.
    std::optional<bool> left;
    const char* reason;
    // Defaults to false so that only the two cases without any wallpaper luminance have to state
    // it.
    bool unreadable = false;
};

// The sides are separate because they can classify differently: luma(0.5, 0.7) is undecided on the
// left and light on the right. With exact set to false, even 0.6 is undecided.
WallpaperLuma luma(double left, double right, bool exact = true) {
    return {.left = left, .right = right, .why = "store: Dunes.png", .exact = exact};
}

TEST(MenuTextRulesTest, DecisionRules) {
    const std::string dark = desk::kAppearanceDarkAqua;
    const std::string light = desk::kAppearanceAqua;
    // Neighbouring cases change few facts, so that each shows which fact takes precedence. With a
    // notch, luma(0.5, 0.7) has 0.7 on the right, above the exact limit of 0.58, and turns a dark
    // button's light text into dark text; without the notch, or with reduced transparency, the
    // button's answer stands. Off screen the order is wallpaper, last button answer, wallpaper
    // style, system theme, as far as each is known.
    const std::vector<DecideCase> cases = {
        {"before macOS 26 the button decides, even off screen",
         {.buttonMatch = dark, .buttonOnScreen = false, .wallpaper = luma(0.9, 0.9)}, {}, true,
         {}, "button"},
        {"a dark button on a light system gives light text whatever the wallpaper",
         {.buttonMatch = dark, .buttonOnScreen = true, .systemDark = false, .notch = true,
          .macOS26 = true, .wallpaper = luma(0.9, 0.9)},
         {}, true, false, "button, differs from system theme"},
        {"both dark with a notch and a light wallpaper on the right: dark text",
         {.buttonMatch = dark, .buttonOnScreen = true, .systemDark = true, .notch = true,
          .macOS26 = true, .wallpaper = luma(0.5, 0.7)},
         {}, false, {}, "wallpaper light, button = system theme"},
        {"the same without a notch keeps the button's answer",
         {.buttonMatch = dark, .buttonOnScreen = true, .systemDark = true, .notch = false,
          .macOS26 = true, .wallpaper = luma(0.5, 0.7)},
         {}, true, {}, "button"},
        {"reduce transparency keeps the button's answer beside a notch",
         {.buttonMatch = dark, .buttonOnScreen = true, .systemDark = true, .notch = true,
          .macOS26 = true, .reduceTransparency = true, .wallpaper = luma(0.5, 0.7)},
         {}, true, {}, "button"},
        {"off screen with reduce transparency: the last button answer",
         {.buttonMatch = light, .macOS26 = true, .reduceTransparency = true}, true, true, {},
         "last button answer, reduce transparency"},
        {"off screen with reduce transparency and no last answer: the system",
         {.systemDark = true, .macOS26 = true, .reduceTransparency = true}, {}, true, {},
         "system theme, reduce transparency"},
        {"off screen: a decided wallpaper",
         {.macOS26 = true, .wallpaper = luma(0.2, 0.1), .stripCached = true, .stripValid = true},
         false, true, {}, "wallpaper, button not on screen"},
        {"off screen: an approximate middle wallpaper leaves the last button answer",
         {.macOS26 = true, .wallpaper = luma(0.5, 0.6, false), .stripCached = true,
          .stripValid = true},
         false, false, {}, "last button answer, button not on screen"},
        {"off screen: the wallpaper style",
         {.macOS26 = true, .stripCached = true, .stripStyle = "dark"}, {}, true, {},
         "wallpaper style dark, button not on screen", true},
        {"off screen and nothing known: the system, unreadable without a picture",
         {.systemDark = false, .macOS26 = true, .stripCached = true}, {}, false, {},
         "system theme, button not on screen", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // decideMenuText() can write to this argument, so it gets a copy and the table keeps the
        // value to compare with.
        std::optional<bool> last = c.lastButton;
        MenuTextAnswer a = decideMenuText(c.facts, last);
        EXPECT_EQ(a.light, c.light);
        EXPECT_EQ(a.left, c.left);
        EXPECT_EQ(a.reason, c.reason);
        EXPECT_EQ(a.unreadable, c.unreadable);
        // The remembered answer follows the button even where another rule wins: in the notch case
        // the text comes out dark, yet the dark button is still stored as true. Before macOS 26
        // nothing is stored.
        if (c.facts.macOS26 && c.facts.buttonOnScreen) {
            EXPECT_EQ(last, c.facts.buttonMatch == dark);
        } else {
            EXPECT_EQ(last, c.lastButton);  // an off-screen button leaves it alone
        }
    }
}

class MenuTextDecisionTest : public SensingTest {
  protected:
    void SetUp() override {
        SensingTest::SetUp();
        // The strip is static, so one left by an earlier test would already count as a reading and
        // break the expected "wallpaper not read yet".
        MenuTextGuess::resetForTesting();
    }
    void TearDown() override {
        // The decision works on the model by reference and on the item by raw pointer, so it has
        // to go before both of them, and all three before the simulated desktop is taken down.
        decision.reset();
        item.reset();
        model.reset();
        MenuTextGuess::resetForTesting();
        SensingTest::TearDown();
    }
    // The notch MacBook on macOS 26, a light system, our item placed in its menu bar.
    void setUpDesktop(double start) {
        auto& d = load("macbook-notch.json");
        // The rules that weigh the wallpaper against an on-screen button apply from macOS 26;
        // before that the button alone decides.
        d.setOSVersion({26, 0, 0});
        model = std::make_unique<BarModel>();
        item = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
        item->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::black()), {18, 18}, true);
        // The launch hold is counted from start. Tests that pass mediaTime() - 10 are already past
        // it, while mediaTime() puts the first update inside it.
        decision = std::make_unique<MenuTextDecision>(*model, start);
        decision->setStatusItem(item.get());
    }
    std::unique_ptr<BarModel> model;
    std::shared_ptr<desk::StatusItem> item;
    // Declared last, so that it would also be destroyed first if TearDown() had not already
    // released it.
    std::unique_ptr<MenuTextDecision> decision;
};

TEST_F(MenuTextDecisionTest, DarkButtonOnALightSystem) {
    setUpDesktop(base::mediaTime() - 10);
    item->button()->setEffectiveAppearance(desk::kAppearanceDarkAqua);
    // The opposite of the expected answer, so the check for light text below proves that update()
    // wrote to the model.
    model->setLightText(false);
    decision->update();
    EXPECT_EQ(decision->appearanceLine(),
              "menu text light (button, differs from system theme) | button DarkAqua, system "
              "light, wallpaper not read yet");
    EXPECT_TRUE(model->lightText());
    // The automatic answer is stored for the hold at the next launch.
    EXPECT_EQ(base::UserDefaults::standard().boolValue(MenuTextDecision::kAutoLastKey), true);
    // The measurement of the wallpaper finishes and the decision runs again with it.
    base::RunLoop::main().drain();
    // update() only queued the measurement; the strip exists once the main run loop has drained.
    ASSERT_TRUE(MenuTextGuess::strip());
    EXPECT_EQ(MenuTextGuess::strip()->luma.size(), 32u);
    EXPECT_NE(decision->appearanceLine().find("wallpaper left "), std::string::npos)
        << decision->appearanceLine();
    // Read from the wallpaper store, so exact, with the store's choice.
    EXPECT_NE(decision->appearanceLine().find(
                  " — com.apple.wallpaper.choice.image: Dunes.png | chosen: "
                  "com.apple.wallpaper.choice.image, style fill"),
              std::string::npos);
    EXPECT_EQ(decision->appearanceLine().find("(approx)"), std::string::npos);
}

TEST_F(MenuTextDecisionTest, LaunchHoldKeepsTheStoredAnswerThenApplies) {
    // The stored answer is dark text. The button gives dark text as well, so the first update
    // shows the hold only in its reason; the difference appears once the wallpaper asks for light
    // text.
    base::UserDefaults::standard().set(MenuTextDecision::kAutoLastKey, false);
    setUpDesktop(base::mediaTime());
    // Button and system light; the dark sky of the wallpaper beside the notch asks for light
    // text once it has been measured.
    item->button()->setEffectiveAppearance(desk::kAppearanceAqua);
    model->setLightText(true);
    decision->update();
    EXPECT_TRUE(decision->appearanceLine().starts_with("menu text dark (held at launch (button))"))
        << decision->appearanceLine();
    // Without the hold the text would turn light here: the reason already names the dark
    // wallpaper, but the answer is still the stored one.
    advance(0.5);  // the measurement arrives, still inside the hold
    EXPECT_FALSE(model->lightText());
    EXPECT_FALSE(model->lightTextLeft());
    EXPECT_TRUE(decision->appearanceLine().starts_with("menu text dark (held at launch (wallpaper "
                                                       "dark, button = system theme))"))
        << decision->appearanceLine();
    // A held decision must not overwrite the stored answer with the one it is holding back.
    EXPECT_EQ(base::UserDefaults::standard().boolValue(MenuTextDecision::kAutoLastKey), false);
    // 0.5 + 1.2 = 1.7 s have now passed, just beyond the re-run at 1.6 s. The test does not call
    // update() again, so the decision must have scheduled that run itself.
    advance(1.2);  // the one re-run, 1.6 s after the first
    EXPECT_TRUE(model->lightText());
    EXPECT_EQ(base::UserDefaults::standard().boolValue(MenuTextDecision::kAutoLastKey), true);
    EXPECT_TRUE(decision->appearanceLine().starts_with(
        "menu text light (wallpaper dark, button = system theme)"))
        << decision->appearanceLine();
}

TEST_F(MenuTextDecisionTest, UserSettingWinsAndLeavesTheStoredAnswerAlone) {
    setUpDesktop(base::mediaTime() - 10);
    model->setMenuText(MenuTextMode::light);
    item->button()->setEffectiveAppearance(desk::kAppearanceAqua);
    decision->update();
    EXPECT_TRUE(model->lightText());
    EXPECT_FALSE(model->lightTextLeft());
    // The key holds automatic answers only. Storing the user's choice would make a later launch
    // hold start from an answer the rules never gave.
    EXPECT_FALSE(base::UserDefaults::standard().contains(MenuTextDecision::kAutoLastKey));
    EXPECT_TRUE(decision->appearanceLine().starts_with("menu text light (set by user)"));
    // The Aqua button was still read, which gives false, so an up-to-date button answer is there
    // when the mode goes back to automatic.
    EXPECT_EQ(decision->lastButtonLight(), false);  // still remembered
}

TEST_F(MenuTextDecisionTest, TheSameDecisionIsLoggedOnce) {
    setUpDesktop(base::mediaTime() - 10);
    item->button()->setEffectiveAppearance(desk::kAppearanceDarkAqua);
    decision->update();
    // The run loop does not turn between the two updates, so no measurement can arrive and change
    // the line.
    decision->update();
    EXPECT_EQ(countLogged(decision->appearanceLine()), 1);
}

TEST_F(MenuTextDecisionTest, SimulatedHiddenButtonCountsAsOffScreen) {
    setUpDesktop(base::mediaTime() - 10);
    // The button keeps its DarkAqua appearance and the line still names it; only its on-screen
    // state is simulated.
    DevSim::setMenuButton("hidden");
    item->button()->setEffectiveAppearance(desk::kAppearanceDarkAqua);
    decision->update();
    EXPECT_NE(decision->appearanceLine().find("| button DarkAqua (not on screen) [sim hidden], "),
              std::string::npos)
        << decision->appearanceLine();
}

TEST_F(MenuTextDecisionTest, WithoutAStatusItemNothingChanges) {
    setUpDesktop(base::mediaTime() - 10);
    // Clears the item that setUpDesktop() attached, so update() has no button to read and leaves
    // both model and line alone.
    decision->setStatusItem(nullptr);
    model->setLightText(false);
    decision->update();
    EXPECT_FALSE(model->lightText());
    EXPECT_TRUE(decision->appearanceLine().empty());
}

// A picture whose left half is black and right half white, with a grey band at the top.
gfx::ImageRef halves(int w, int h, int band) {
    // Widening before the multiplication keeps the size calculation out of int arithmetic.
    std::vector<std::uint8_t> argb(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The band spans the full width and takes precedence over the halves: rows above band
            // are 128, and below them columns left of w / 2 are 0 and the others 255.
            std::uint8_t v = y < band ? 128 : (x < w / 2 ? 0 : 255);
            std::uint8_t* p = &argb[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = v;  // ARGB32 in memory on little-endian: B G R A
            p[1] = v;
            p[2] = v;
            p[3] = 255;
        }
    }
    // Rows are packed without padding, so the stride is exactly w * 4 bytes.
    return gfx::Image::make(w, h, std::move(argb), w * 4);
}

TEST(MenuTextStripTest, TopStripReadsTheBandAsTheScreenShowsIt) {
    // Same aspect as the screen: the band is the top 3% of the picture, below the grey rows.
    auto strip = MenuTextGuess::topStrip(*halves(320, 200, 2), 1440, 900, 0.05);
    ASSERT_TRUE(strip);
    // The strip runs from left to right in 32 values, so front() lies in the black half and back()
    // in the white half.
    ASSERT_EQ(strip->size(), 32u);
    // These limits are looser than the 0.05 used for the tall picture, which leaves room for the
    // two grey rows.
    EXPECT_LT(strip->front(), 0.3);
    EXPECT_GT(strip->back(), 0.7);
    // A picture much taller than the screen is cut at top and bottom: the grey band is gone
    // and only black and white remain, black on the left.
    auto tall = MenuTextGuess::topStrip(*halves(160, 400, 100), 1440, 900, 0.03);
    // The screen's aspect is 1440 / 900 = 1.6, so a picture 160 wide shows 160 / 1.6 = 100 of its
    // 400 rows. Cut evenly, those are rows 150 to 249, clear of the grey rows 0 to 99.
    ASSERT_TRUE(tall);
    EXPECT_NEAR(tall->at(0), 0, 0.05);
    EXPECT_NEAR(tall->at(31), 1, 0.05);
}

}  // namespace
}  // namespace tessaline::testing
